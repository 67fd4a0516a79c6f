/*
 * Gives each cache test fresh folders and an empty built-in index, and makes content to fill them
 * with. Set-up and tear-down clear the static state that the cache classes share, so tests do not
 * see each other's index or open files. The generators are seeded, which makes a failing test
 * repeat with the same bytes.
 */
#pragma once
// Shared set-up of the cache tests (folders and log capture from ResourceTestBase), and content
// makers for them.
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
#include "resources/tests/resource_test_base.h"

namespace game::testing {

class CacheFixture : public ResourceTestBase {
protected:
    void SetUp() override
    {
        SetUpFolders("quvane_res_");
        BuildinIndex::Clear();
    }
    void TearDown() override
    {
        // Closes the table file that SetFileDownloaded keeps open, which has to happen before the
        // folders are removed.
        AssetCaching::OnDestroy();
        BuildinIndex::Clear();
        TearDownFolders();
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
            // The length check inside the word cuts the last one short, so the result has exactly
            // n bytes.
            for (const char* p = w; *p && v.size() < n; ++p)
                v.push_back(static_cast<std::uint8_t>(*p));
        }
        return v;
    }
};

// The default tag 0 means neither raw nor downloaded.
inline ResInfo Row(const std::string& url, const std::string& hash, std::int32_t size = 10,
                   std::vector<std::string> deps = {}, std::uint8_t tag = 0)
{
    return ResInfo(url, hash, size, std::move(deps), 0, tag);
}

} // namespace game::testing
