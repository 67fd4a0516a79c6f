/*
 * Writes and reads the bundle container. BundleWriter checks entries as they are added and Finish
 * lays them out in one buffer with a checksum at the end; ReadBundleEntries checks such a buffer
 * and splits it back into entries. Both sides share the name limit, the kind check and the case
 * folding of names, so a change to one of these affects both. Numbers are stored and read byte by
 * byte, which makes the format independent of the machine's byte order and alignment.
 */
#include "stage/bundle_format.h"

#include <zlib.h>

#include <cstring>
#include <unordered_set>

namespace stage {

namespace {
// Low byte first: 0x1234 is stored as 34 12.
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// Does no bounds check; the caller must know that two bytes are there. The same goes for GetU32
// and its four.
std::uint16_t GetU16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t GetU32(const std::uint8_t* p)
{
    // Each byte is widened to unsigned before shifting, because a plain byte promotes to int and
    // 0x80 shifted by 24 would not fit in one.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
// A range test, so the kinds must stay consecutive. A kind added after the last one has to become
// the new upper bound, or both Add and the reader refuse it.
bool KnownKind(std::uint8_t k)
{
    return k >= static_cast<std::uint8_t>(BundleObjectKind::TextAsset) &&
           k <= static_cast<std::uint8_t>(BundleObjectKind::Shader);
}
// zlib takes the length as uInt, which can be narrower than size_t, so the data goes in pieces of
// at most 1 GiB. Passing the running value back in gives the same result as a single pass.
std::uint32_t Crc(const std::uint8_t* data, std::size_t size)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    while (size > 0) {
        const uInt chunk = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
        crc = crc32(crc, data, chunk);
        data += chunk;
        size -= chunk;
    }
    return static_cast<std::uint32_t>(crc);
}
} // namespace

const char* ToString(BundleObjectKind kind)
{
    switch (kind) {
    case BundleObjectKind::TextAsset: return "text asset";
    case BundleObjectKind::Texture: return "texture";
    case BundleObjectKind::ObjectTemplate: return "object template";
    case BundleObjectKind::Material: return "material";
    case BundleObjectKind::Shader: return "shader";
    }
    return "unknown";
}

// Changes only A to Z and ignores the locale. The bytes of multi-byte UTF-8 characters stay as
// they are, so accented letters that differ in case make different names.
std::string BundleNameKey(std::string_view name)
{
    std::string key(name);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}

// All checks come before the push, so a refused entry leaves the writer as it was. Each call folds
// every name already held, so the cost of adding grows with the number of entries.
bool BundleWriter::Add(std::string name, BundleObjectKind kind, std::vector<std::uint8_t> payload,
                       std::string* error)
{
    auto fail = [&](std::string why) {
        if (error)
            *error = std::move(why);
        return false;
    };
    if (name.empty() || name.size() > BUNDLE_MAX_NAME_BYTES)
        return fail("bundle object names are 1 ... " + std::to_string(BUNDLE_MAX_NAME_BYTES) + " bytes: \"" + name + "\"");
    if (!KnownKind(static_cast<std::uint8_t>(kind)))
        return fail("unknown bundle object kind for \"" + name + "\"");
    // Keeps the size within the 32-bit length field that Finish writes.
    if (payload.size() > 0xFFFFFFF0u)
        return fail("object \"" + name + "\" is too large for a bundle");
    const std::string key = BundleNameKey(name);
    for (const BundleEntry& e : entries)
        if (BundleNameKey(e.name) == key)
            return fail("the bundle already holds an object named \"" + e.name + "\"");
    entries.push_back({std::move(name), kind, std::move(payload)});
    return true;
}

std::vector<std::uint8_t> BundleWriter::Finish() const
{
    std::vector<std::uint8_t> out;
    // 16 is the 12-byte header plus the 4-byte checksum; the 7 per entry is name length 2, kind 1
    // and payload length 4. One entry with a 3-byte name and 10 bytes of payload makes 16 + 20 =
    // 36.
    std::size_t total = 16;
    for (const BundleEntry& e : entries)
        total += 7 + e.name.size() + e.payload.size();
    out.reserve(total);
    for (char c : BUNDLE_MAGIC)
        out.push_back(static_cast<std::uint8_t>(c));
    PutU16(out, BUNDLE_FORMAT_VERSION);
    PutU16(out, 0);
    PutU32(out, static_cast<std::uint32_t>(entries.size()));
    for (const BundleEntry& e : entries) {
        // The cast loses nothing, since Add limits names to BUNDLE_MAX_NAME_BYTES.
        PutU16(out, static_cast<std::uint16_t>(e.name.size()));
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.push_back(static_cast<std::uint8_t>(e.kind));
        PutU32(out, static_cast<std::uint32_t>(e.payload.size()));
        out.insert(out.end(), e.payload.begin(), e.payload.end());
    }
    // The checksum is computed before PutU32 appends anything, so it covers all earlier bytes but
    // not itself.
    PutU32(out, Crc(out.data(), out.size()));
    return out;
}

// Entries go into `out` as they are read, so after a failure it may hold some of them; go by the
// return value. Throughout, `pos` never passes `body`, which keeps `body - pos` from wrapping.
bool ReadBundleEntries(std::span<const std::uint8_t> bytes, std::vector<BundleEntry>& out,
                       std::string& error)
{
    out.clear();
    const std::size_t size = bytes.size();
    const std::uint8_t* p = bytes.data();
    // 16 bytes is a bundle with no entries. Testing the size first keeps the reads of the header
    // and checksum inside the buffer.
    if (size < 16 || std::memcmp(p, BUNDLE_MAGIC, 4) != 0) {
        error = "not a bundle (no bundle signature)";
        return false;
    }
    const std::uint16_t version = GetU16(p + 4);
    // Checked before the checksum, so another version is reported as that and not as corruption.
    if (version != BUNDLE_FORMAT_VERSION) {
        error = "bundle format version " + std::to_string(version) + " is not supported (this build reads " +
                std::to_string(BUNDLE_FORMAT_VERSION) + ")";
        return false;
    }
    const std::size_t body = size - 4;
    if (Crc(p, body) != GetU32(p + body)) {
        error = "bundle is corrupt or truncated (checksum mismatch)";
        return false;
    }
    const std::uint32_t count = GetU32(p + 8);
    std::size_t pos = 12;
    std::unordered_set<std::string> seen;
    // Each entry takes at least 8 bytes, so a count that cannot fit is refused before reserving.
    if (count > (body - pos) / 8) {
        error = "bundle entry count " + std::to_string(count) + " exceeds its size";
        return false;
    }
    out.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (body - pos < 2) {
            error = "bundle truncated in entry " + std::to_string(i);
            return false;
        }
        const std::size_t nameLen = GetU16(p + pos);
        pos += 2;
        // The 5 covers the kind byte and the payload length, so both can be read below without
        // another check. A 10-byte name needs 15 bytes left.
        if (nameLen == 0 || nameLen > BUNDLE_MAX_NAME_BYTES || body - pos < nameLen + 5) {
            error = "bundle entry " + std::to_string(i) + " has a bad name length";
            return false;
        }
        BundleEntry e;
        e.name.assign(reinterpret_cast<const char*>(p + pos), nameLen);
        pos += nameLen;
        const std::uint8_t kind = p[pos++];
        if (!KnownKind(kind)) {
            error = "bundle object \"" + e.name + "\" has unknown kind " + std::to_string(kind);
            return false;
        }
        e.kind = static_cast<BundleObjectKind>(kind);
        const std::size_t payloadLen = GetU32(p + pos);
        pos += 4;
        // Comparing with what is left, not adding to `pos`, cannot overflow. A length of 0 is
        // valid and gives an empty payload.
        if (body - pos < payloadLen) {
            error = "bundle object \"" + e.name + "\" runs past the end of the bundle";
            return false;
        }
        e.payload.assign(p + pos, p + pos + payloadLen);
        pos += payloadLen;
        // Has to run before the entry is moved into `out`, as it still needs the name.
        if (!seen.insert(BundleNameKey(e.name)).second) {
            error = "bundle holds two objects named \"" + e.name + "\"";
            return false;
        }
        out.push_back(std::move(e));
    }
    // The entries must end exactly where the checksum starts.
    if (pos != body) {
        error = "bundle has " + std::to_string(body - pos) + " unexpected bytes after its entries";
        return false;
    }
    return true;
}

} // namespace stage
