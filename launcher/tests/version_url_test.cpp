// Version numbers, URL joining and the http(s) check of package URLs.
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "launcher/apk_downloader.h"
#include "launcher/version_comparer.h"

namespace game {
namespace {

constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t MIN = std::numeric_limits<std::int64_t>::min();

TEST(VersionComparer, FourPartsMakeOneNumberOthersAreMinusOne)
{
    const struct {
        const char* ver;
        std::int64_t value;
    } cases[] = {
        {"1.0.2.0", 100000200000LL},
        {"1.0.1.9", 100000100009LL},
        {"0.0.0.0", 0},
        {"1.2.3.4", 100000000000LL + 200000000LL + 300000LL + 4},
        {"1.0.2", -1},
        {"1.0.2.0.0", -1},
        {"", -1},
        {"...", 0},                       // four empty parts count 0 each
        {"1.x.2.0", 100000200000LL},      // a part that does not parse counts 0
        {" 1 .+2.3.4", 100000000000LL + 200000000LL + 300000LL + 4},
        {"1.0.0.-1", 99999999999LL},
        {"1.0.0.99999999999999999999", 100000000000LL}, // beyond 64 bits: does not parse, 0
        {"92233720.0.0.0", 9223372000000000000LL},
        {"92233721.0.0.0", MAX},                         // saturates instead of wrapping
        {"9223372036854775807.9223372036854775807.0.0", MAX},
        {"-9223372036854775807.0.0.0", MIN},
        {"0.0.0.9223372036854775807", MAX},
    };
    // Streaming the input into the expectation names the failing row, and the loop still goes on
    // to the rest.
    for (const auto& c : cases)
        EXPECT_EQ(VersionComparer::GetVersion(c.ver), c.value) << c.ver;
}

TEST(VersionComparer, CompareIsNegativeWhenTheFirstIsOlderAndNeverWraps)
{
    EXPECT_GT(VersionComparer::Compare("1.0.2.0", "1.0.1.9"), 0);
    EXPECT_LT(VersionComparer::Compare("1.0.2.0", "1.0.2.1"), 0);
    EXPECT_EQ(VersionComparer::Compare("1.0.2.0", "1.0.2.0"), 0);
    // Three parts give -1, so a malformed version ranks below even 0.0.0.0.
    EXPECT_LT(VersionComparer::Compare("1.0.2", "0.0.0.0"), 0);
    EXPECT_LT(VersionComparer::Compare("1.0.0.0", "10.0.0.0"), 0);
    // 99999999 * 10^11 is already beyond 64 bits, so the two versions saturate to MAX and MIN.
    // Their difference must saturate as well, since a wrapped one would have the wrong sign.
    EXPECT_EQ(VersionComparer::Compare("99999999.0.0.0", "-99999999.0.0.0"), MAX);
    EXPECT_EQ(VersionComparer::Compare("-99999999.0.0.0", "99999999.0.0.0"), MIN);
}

TEST(UrlUtil, CombineurlAddsOneSlashBetweenParts)
{
    EXPECT_EQ(UrlUtil::Combineurl({"http://h/", "apk", "quick/vezo", "apkinfo.json"}), "http://h/apk/quick/vezo/apkinfo.json");
    EXPECT_EQ(UrlUtil::Combineurl({"http://h", "apk"}), "http://h/apk");
    // A part that already ends in a slash gets no second one.
    EXPECT_EQ(UrlUtil::Combineurl({"a/", "b/", "c"}), "a/b/c");
    EXPECT_EQ(UrlUtil::Combineurl({"a", "b/"}), "a/b/") << "the last part stays as it is";
    EXPECT_EQ(UrlUtil::Combineurl({"a"}), "a");
    EXPECT_EQ(UrlUtil::Combineurl({}), "");
    // An empty first part still counts as a part, so its separator becomes a leading slash.
    EXPECT_EQ(UrlUtil::Combineurl({"", "x"}), "/x");
}

TEST(UrlUtil, OnlyAbsoluteHttpUrlsWithAHostPass)
{
    const struct {
        const char* url;
        bool ok;
    } cases[] = {
        {"http://cdn.test/game.apk", true},
        {"https://cdn.test:8443/a/b.exe?x=1#y", true},
        {"HTTPS://CDN.TEST/A.EXE", true},
        {"http://127.0.0.1/x", true},
        {"http://[::1]:8080/x", true},
        {"", false},
        {"cdn.test/game.apk", false},
        {"file:///etc/passwd", false},
        {"ftp://cdn.test/x", false},
        {"javascript:alert(1)", false},
        {"cmd.exe /c calc", false},
        {"http://", false},
        {"http:///x", false},
        {"http://:80/x", false},
        {"http://user@evil.test/x", false},
        {"http://cdn.test/a b.exe", false},
        {"http://cdn.test/a\n.exe", false},
        {"http://cdn.test\\x", false},
        {"httpx://cdn.test", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UrlUtil::IsHttpUrl(c.url), c.ok) << c.url;
}

// Missing members are not errors: the text fields stay empty, size stays the string "0", and
// unknown members such as "other" are ignored. A member of the wrong type or broken JSON gives an
// empty optional, with the reason in error.
TEST(ApkInfo, AbsentMembersKeepTheirDefaults)
{
    std::string error;
    std::optional<ApkInfo> info = ParseApkInfo(R"({"curver":{"ver":"2.0.0.0"},"other":1})", error);
    ASSERT_TRUE(info) << error;
    EXPECT_EQ(info->curver.ver, "2.0.0.0");
    EXPECT_EQ(info->curver.fixver, "");
    EXPECT_EQ(info->curver.url, "");
    EXPECT_EQ(info->curver.size, "0");
    // Even without curver the parse succeeds, and the result carries the defaults rather than
    // values from the previous document.
    info = ParseApkInfo("{}", error);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->curver.size, "0");
    EXPECT_FALSE(ParseApkInfo(R"({"curver":"x"})", error));
    // The message has to name the member at fault, so a bad file can be traced to its field.
    EXPECT_NE(error.find("curver"), std::string::npos) << error;
    EXPECT_FALSE(ParseApkInfo("{", error));
    EXPECT_NE(error.find("parse_error"), std::string::npos) << error;
}

TEST(ApkInfo, TicksCountFromYearOne)
{
    // 2020-01-01 in ticks is 637134336000000000; any clock of this century is past it.
    const std::int64_t ticks = LocalTicksNow();
    EXPECT_GT(ticks, 637134336000000000LL);
    // A second is 10,000,000 ticks, so the upper bound lies 100 years of 365 days after the start
    // of 2020. A result in another unit or counted from another epoch, such as 1970, would fall
    // outside the range.
    EXPECT_LT(ticks, 637134336000000000LL + 100LL * 365 * 24 * 3600 * 10000000LL);
}

} // namespace
} // namespace game
