/*
 * Gives a test a throwaway folder, fills it with input for the packer and reads the packed result
 * back. A test makes a TempDir first, passes its "content" and "scripts" subfolders to
 * MakeContent, and then packs with Options, which points at the same two names and at "out" beside
 * them. The helpers report trouble through EXPECT, so a failed read marks the test as failed but
 * lets it run on with empty bytes.
 */
#pragma once
// Shared pieces of the packer tests: a temporary folder, file helpers, a small game's content
// and the options that pack it.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "resources/lzma_container.h"
#include "resources/version_table.h"
#include "stage/file_access.h"
#include "stage/texture.h"
#include "tools/packer/packer.h"

namespace packer_test {

using namespace game;
namespace fs = std::filesystem;

struct TempDir {
    // Process id and test name keep parallel runs apart. The name comes from the running test, so
    // a TempDir belongs inside a test body, and two alive at once in one test would share a folder
    // that the first destructor removes.
    fs::path path = fs::temp_directory_path() /
                    ("packer_test_" + std::to_string(::getpid()) + "_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
};

inline void Write(const fs::path& p, const std::string& text)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

inline Bytes Read(const fs::path& p)
{
    Bytes out;
    std::string error;
    EXPECT_TRUE(stage::FileAccess::ReadAll(p.string(), out, error)) << error;
    return out;
}

inline std::string Png(int w, int h, std::uint8_t shade)
{
    stage::DecodedImage img{w, h, stage::TextureFormat::RGBA32, {}};
    // Green counts the pixels, so a picture is not one flat colour, and red carries the shade, so
    // two shades give different content.
    for (int i = 0; i < w * h; ++i)
        img.pixels.insert(img.pixels.end(), {shade, static_cast<std::uint8_t>(i), 0, 255});
    Bytes png;
    std::string error;
    EXPECT_TRUE(stage::EncodePng(img, png, error)) << error;
    return std::string(png.begin(), png.end());
}

// A small game: a loading view depending on its picture, scripts, a raw tile, a config file.
inline void MakeContent(const fs::path& content, const fs::path& scripts)
{
    Write(content / "ui" / "LoadingView.prefab",
          "template 1\nobject LoadingView\n  component UIRect\n    field sizeDelta \"100 40\"\n  end\n"
          "  object text\n  end\nend\n");
    Write(content / "images" / "loadingPage" / "0.png", Png(4, 4, 200));
    Write(content / "raw" / "tiles" / "1" / "0_0.bytes", std::string("\x52\x49\x46\x46tile", 8));
    Write(content / "data" / "config.json", "{\"a\":1}");
    Write(content / "packer.txt", "builtin ui/\nbuiltin tsbytes/\ndepend ui/loadingview.ab images/loadingPage/0.png\n");
    Write(scripts / "root.js", "require('ui/main');");
    Write(scripts / "ui" / "main.js", "export const main = 1;");
    Write(scripts / "ui" / "login.js", "export const login = 2;");
}

inline PackOptions Options(const TempDir& dir, std::int32_t version)
{
    PackOptions o;
    o.contentDir = (dir.path / "content").string();
    o.scriptsDir = (dir.path / "scripts").string();
    o.outDir = (dir.path / "out").string();
    o.version = version;
    o.lzmaPreset = 1;
    return o;
}

// Returns null, with the test already marked as failed, when the container does not decode;
// callers check before they use the rows.
inline std::unique_ptr<VersionTable> ReadTable(const fs::path& compressed)
{
    Bytes bytes = Read(compressed);
    std::string error;
    auto plain = DecodeLzmaContainer(bytes, error);
    EXPECT_TRUE(plain) << error;
    if (!plain)
        return nullptr;
    return ReadABConfigData(*plain, nullptr);
}

inline std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const auto& l : lines)
        out += l + "\n";
    return out;
}

} // namespace packer_test
