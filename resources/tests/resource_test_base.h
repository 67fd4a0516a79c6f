#pragma once
// What every resource test starts from: a fresh data folder and package folder in a temp
// directory, handed to the cache, and the warnings and errors the code under test logged.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "resources/asset_caching.h"
#include "resources/res_log.h"

namespace game::testing {

class ResourceTestBase : public ::testing::Test {
protected:
    // Makes the folders, points the cache at them and starts capturing the log.
    void SetUpFolders(const std::string& prefix)
    {
        std::random_device rd;
        root = std::filesystem::temp_directory_path() / (prefix + std::to_string(rd()) + "_" + std::to_string(rd()));
        std::filesystem::create_directories(root / "data");
        std::filesystem::create_directories(root / "package");
        AssetCaching::OnDestroy();
        AssetCaching::SetPersistentDataPath((root / "data").string());
        AssetCaching::SetStreamingAssetsPath((root / "package").string());
        AssetCaching::verifyDownloads = true;
        res_log::SetSink([this](res_log::Level level, const std::string& text) {
            std::lock_guard lock(logLock);
            (level == res_log::Level::Error ? errors : level == res_log::Level::Warning ? warnings : infos)
                .push_back(text);
        });
    }
    // Stops the capture and removes the folders (after the cache let go of its files).
    void TearDownFolders()
    {
        res_log::SetSink({});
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

    std::filesystem::path root;
    std::mutex logLock;
    std::vector<std::string> warnings;  // guarded by logLock
    std::vector<std::string> errors;    // guarded by logLock
    std::vector<std::string> infos;     // guarded by logLock
};

} // namespace game::testing
