#pragma once
// The bundle container: our own format for a set of named objects.
//
// Layout (little-endian):
//   offset 0   4 bytes   magic "QVBN"
//   offset 4   uint16    format version (BUNDLE_FORMAT_VERSION); readers refuse any other
//   offset 6   uint16    flags, 0
//   offset 8   uint32    entry count
//   offset 12  entries, each:
//                uint16  name byte count, then the name in UTF-8 (1 ... 1024 bytes)
//                uint8   kind (BundleObjectKind)
//                uint32  payload byte count, then the payload
//   last 4     uint32    CRC-32 (zlib) of every byte before it
// Names are unique ignoring ASCII case. By convention they read
// "assets/assetsources/<source path>", e.g. "assets/assetsources/ui/LoadingView.prefab".
//
// Payloads by kind: a text asset holds its bytes as they are; a texture the PNG or JPEG file;
// an object template, a material and a shader their text forms (object_template.h, material.h,
// shader.h), UTF-8.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace stage {

inline constexpr std::uint16_t BUNDLE_FORMAT_VERSION = 1;
inline constexpr char BUNDLE_MAGIC[4] = {'Q', 'V', 'B', 'N'};
inline constexpr std::size_t BUNDLE_MAX_NAME_BYTES = 1024;

enum class BundleObjectKind : std::uint8_t {
    TextAsset = 1,
    Texture = 2,
    ObjectTemplate = 3,
    Material = 4,
    Shader = 5,
};

const char* ToString(BundleObjectKind kind);

struct BundleEntry {
    std::string name;
    BundleObjectKind kind = BundleObjectKind::TextAsset;
    std::vector<std::uint8_t> payload;
};

// ASCII lower case, as bundle names are compared.
std::string BundleNameKey(std::string_view name);

// Builds a bundle. Entries keep the order they were added in.
class BundleWriter {
public:
    // Returns false (nothing added) for an empty or over-long name, a name already present
    // (ignoring case), or an unknown kind; `error` says which.
    bool Add(std::string name, BundleObjectKind kind, std::vector<std::uint8_t> payload,
             std::string* error = nullptr);
    std::size_t Count() const { return entries.size(); }
    // The container bytes.
    std::vector<std::uint8_t> Finish() const;

private:
    std::vector<BundleEntry> entries;
};

// Parses and checks a container: magic, version, every length against the bytes present, the
// checksum, known kinds, unique names. On failure returns false with a sentence in `error`.
bool ReadBundleEntries(std::span<const std::uint8_t> bytes, std::vector<BundleEntry>& out,
                       std::string& error);

} // namespace stage
