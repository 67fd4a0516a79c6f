#pragma once
// Shared set-up of the cache tests: a fresh data folder and package folder in a temp directory,
// and the warnings and errors the code under test logged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "resources/asset_caching.h"
#include "resources/buildin_index.h"
#include "resources/res_log.h"
#include "resources/version_table.h"

namespace game::testing {

class CacheFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device rd;
        root = std::filesystem::temp_directory_path() /
               ("quvane_res_" + std::to_string(rd()) + "_" + std::to_string(rd()));
        std::filesystem::create_directories(root / "data");
        std::filesystem::create_directories(root / "package");
        AssetCaching::OnDestroy();
        AssetCaching::SetPersistentDataPath((root / "data").string());
        AssetCaching::SetStreamingAssetsPath((root / "package").string());
        AssetCaching::verifyDownloads = true;
        BuildinIndex::Clear();
        res_log::SetSink([this](res_log::Level level, const std::string& text) {
            std::lock_guard lock(logLock);
            (level == res_log::Level::Error ? errors : level == res_log::Level::Warning ? warnings : infos)
                .push_back(text);
        });
    }
    void TearDown() override
    {
        res_log::SetSink({});
        AssetCaching::OnDestroy();
        BuildinIndex::Clear();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    std::string Data(const std::string& rel = {}) const { return (root / "data" / rel).string(); }
    std::string Package(const std::string& rel = {}) const { return (root / "package" / rel).string(); }

    static void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static std::vector<std::uint8_t> ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    bool Logged(const std::vector<std::string>& lines, const std::string& part)
    {
        std::lock_guard lock(logLock);
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos)
                return true;
        return false;
    }
    bool Warned(const std::string& part) { return Logged(warnings, part); }
    bool Errored(const std::string& part) { return Logged(errors, part); }
    std::size_t LogCount()
    {
        std::lock_guard lock(logLock);
        return warnings.size() + errors.size();
    }

    static std::vector<std::uint8_t> Noise(std::size_t n, unsigned seed = 7)
    {
        std::mt19937 gen(seed);
        std::vector<std::uint8_t> v(n);
        for (auto& b : v)
            b = static_cast<std::uint8_t>(gen());
        return v;
    }
    // Compressible content: words from a small vocabulary.
    static std::vector<std::uint8_t> Text(std::size_t n, unsigned seed = 3)
    {
        static const char* words[] = {"tile ", "map ", "unit ", "bundle ", "script ", "role ", "guild ", "quest "};
        std::mt19937 gen(seed);
        std::vector<std::uint8_t> v;
        v.reserve(n);
        while (v.size() < n) {
            const char* w = words[gen() % 8];
            for (const char* p = w; *p && v.size() < n; ++p)
                v.push_back(static_cast<std::uint8_t>(*p));
        }
        return v;
    }

    std::filesystem::path root;
    std::mutex logLock;
    std::vector<std::string> warnings;  // guarded by logLock
    std::vector<std::string> errors;    // guarded by logLock
    std::vector<std::string> infos;     // guarded by logLock
};

inline ResInfo Row(const std::string& url, const std::string& hash, std::int32_t size = 10,
                   std::vector<std::string> deps = {}, std::uint8_t tag = 0)
{
    return ResInfo(url, hash, size, std::move(deps), 0, tag);
}

} // namespace game::testing
