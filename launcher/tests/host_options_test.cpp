// The host's command line: good lines set the options, bad values and options of the other mode
// are refused with a message naming the option, --help describes every option.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "launcher/host_options.h"
#include "launcher/main_job.h"

namespace game {
namespace {

// Feeds argument lists to the command line parser and checks the status, the options and the two
// text streams it fills. Status -1 means the run goes on with the parsed options, 0 that help or
// version text was printed, and 2 that the line was refused with a message. The parse helper
// gathers all four results in one value, so a test can examine them together after a single call.
struct Parsed {
    int status;
    HostOptions options;
    std::string out;
    std::string err;
};

Parsed Parse(const std::vector<std::string>& args)
{
    // The braces zero the status and leave the options at their own defaults, such as 60 for fps,
    // before the parser changes them in place.
    Parsed p{};
    std::ostringstream out, err;
    p.status = ParseHostCommandLine(args, p.options, out, err);
    p.out = out.str();
    p.err = err.str();
    return p;
}

TEST(HostOptions, RejectsBadValuesAndOptionsOfTheOtherModeNamingTheOption)
{
    // The rows cover values that don't parse as a whole (12x), values out of range (-1 seconds, 0
    // fps), a missing value, and options of the wrong mode: --virtual is refused beside --script,
    // while --real-time and --script-dir are refused without it.
    const struct {
        std::vector<std::string> args;
        const char* mentions; // the message names this
    } cases[] = {
        {{"--seconds", "abc"}, "--seconds"},
        {{"--seconds", "-1"}, "--seconds"},
        {{"--fps", "0"}, "--fps"},
        {{"--fps", "12x"}, "--fps"},
        {{"--fps"}, "--fps"},
        {{"--script", "a.bytes", "--virtual"}, "--virtual"},
        {{"--real-time"}, "--real-time"},
        {{"--script-dir", "scripts"}, "--script-dir"},
        {{"--platform", "playstation"}, "--platform"},
        {{"--frames", "-3"}, "--frames"},
        {{"--frames", "many"}, "--frames"},
        {{"--remote-res-url", "ftp://127.0.0.1/"}, "--remote-res-url"},
        {{"--script", "a.bytes", "--headless"}, "--headless"},
        {{"--script", "a.bytes", "--platform", "android"}, "--platform"},
        {{"--no-such-option"}, "--no-such-option"},
        {{"stray"}, "stray"},
    };
    for (const auto& c : cases) {
        Parsed p = Parse(c.args);
        std::string line;
        for (const auto& a : c.args)
            line += a + " ";
        EXPECT_EQ(p.status, 2) << line;
        EXPECT_NE(p.err.find(c.mentions), std::string::npos) << line << ": " << p.err;
        EXPECT_NE(p.err.find("--help"), std::string::npos) << line;
    }
}

TEST(HostOptions, AcceptsEveryOptionWithItsMeaning)
{
    // No --script here, which selects the host mode; the second command line below has it and may
    // use --real-time and --script-dir.
    Parsed host = Parse({"--seconds", "2.5", "--virtual", "--fps", "30", "--remote-res-url", "http://127.0.0.1:9/",
                         "--data", "d", "--package", "p"});
    EXPECT_EQ(host.status, -1) << host.err;
    EXPECT_DOUBLE_EQ(host.options.seconds, 2.5);
    EXPECT_TRUE(host.options.virtualTime);
    EXPECT_EQ(host.options.fps, 30);
    EXPECT_EQ(host.options.remoteResUrl, "http://127.0.0.1:9/");
    EXPECT_EQ(host.options.dataDir, "d");
    EXPECT_EQ(host.options.packageDir, "p");

    Parsed script = Parse({"--script", "main.bytes", "--real-time", "--script-dir", "s", "--seconds", "1",
                           "--remote-res-url", "http://127.0.0.1:9/", "--data", "d"});
    EXPECT_EQ(script.status, -1) << script.err;
    EXPECT_EQ(script.options.script, "main.bytes");
    EXPECT_TRUE(script.options.realTime);
    EXPECT_EQ(script.options.scriptDir, "s");

    Parsed none = Parse({});
    EXPECT_EQ(none.status, -1);
    // A negative value marks seconds as not given, which works because the parser refuses negative
    // input such as -1.
    EXPECT_LT(none.options.seconds, 0); // unset: each mode has its own default
    EXPECT_EQ(none.options.fps, 60);
}

TEST(HostOptions, BootOptionsReachTheMainJob)
{
    Parsed boot = Parse({"--platform", "android", "--frames", "120", "--headless", "--sample", "s", "--ui-lines"});
    ASSERT_EQ(boot.status, -1) << boot.err;
    EXPECT_TRUE(boot.options.uiLines);
    EXPECT_FALSE(Parse({}).options.uiLines);
    EXPECT_EQ(boot.options.platform, "android");
    EXPECT_EQ(boot.options.frameCount, 120);
    EXPECT_TRUE(boot.options.headless);
    EXPECT_EQ(boot.options.sampleDir, "s");
    stage::RuntimePlatform platform{};
    // The options keep the platform as text; ParsePlatform turns it into the enum value through
    // its second argument.
    EXPECT_TRUE(ParsePlatform(boot.options.platform, platform));
    EXPECT_EQ(platform, stage::RuntimePlatform::Android);
}

TEST(HostOptions, HelpDescribesEveryOptionAndVersionPrintsIt)
{
    Parsed help = Parse({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* opt : {"--seconds", "--fps", "--remote-res-url", "--data", "--package", "--script", "--virtual",
                            "--real-time", "--script-dir", "--version", "--sample", "--platform", "--frames",
                            "--headless", "--ui-lines"})
        EXPECT_NE(help.out.find(opt), std::string::npos) << opt << "\n" << help.out;
    Parsed version = Parse({"--version"});
    EXPECT_EQ(version.status, 0);
    // Searching backwards from position 0 can match at the start only, so this is a prefix test.
    EXPECT_EQ(version.out.rfind("quvane ", 0), 0u) << version.out;
}

} // namespace
} // namespace game
