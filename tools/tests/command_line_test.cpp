// The packer's and the development server's command lines: bad values and missing options are
// refused with a message naming the option, good lines keep every option's meaning, --help
// describes every option.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tools/dev_server/dev_server_cli.h"
#include "tools/packer/packer_cli.h"

namespace game {
namespace {

// Joins the arguments for failure messages, so a failing table row can be recognised by its
// command line.
std::string Join(const std::vector<std::string>& args)
{
    std::string s;
    for (const auto& a : args)
        s += a + " ";
    return s;
}

// Runs a table of bad lines through both parsers. Each row must give status 2 and an error text
// containing the row's last column.
TEST(ToolCommandLines, BadLinesAreRefusedNamingTheOption)
{
    // Rows cover a missing required option, a value that is out of range or not a number, two
    // options that exclude each other, an unknown option, and an option at the end of the line
    // without its value. Port 70000 is refused because ports end at 65535.
    const struct {
        bool packer; // else the development server
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {true, {"--out", "o", "--version", "1"}, "--content"},
        {true, {"--content", "c", "--version", "1"}, "--out"},
        {true, {"--content", "c", "--out", "o"}, "--version or --next-version"},
        {true, {"--content", "c", "--out", "o", "--version", "0"}, "--version"},
        {true, {"--content", "c", "--out", "o", "--version", "abc"}, "--version"},
        {true, {"--content", "c", "--out", "o", "--version", "2", "--next-version"}, "--next-version"},
        {true, {"--content", "c", "--out", "o", "--version", "2", "--preset", "10"}, "--preset"},
        {true, {"--content", "c", "--out", "o", "--version", "2", "--bogus"}, "--bogus"},
        {false, {}, "--root"},
        {false, {"--root", "r", "--port", "70000"}, "--port"},
        {false, {"--root", "r", "--port", "eighty"}, "--port"},
        {false, {"--root"}, "--root"},
    };
    for (const auto& c : cases) {
        // Fresh streams for each row, so a message left by an earlier row cannot satisfy the
        // search below.
        std::ostringstream out, err;
        int status;
        if (c.packer) {
            PackOptions options;
            bool quiet = false;
            status = ParsePackerCommandLine(c.args, options, quiet, out, err);
        } else {
            DevServerOptions options;
            status = ParseDevServerCommandLine(c.args, options, out, err);
        }
        EXPECT_EQ(status, 2) << Join(c.args);
        EXPECT_NE(err.str().find(c.mentions), std::string::npos) << Join(c.args) << ": " << err.str();
    }
}

// Status -1 means the line was accepted and the program should carry on, unlike 0 (help or version
// was printed) and 2 (refused). The status is asserted, since the fields mean nothing after a
// refused line.
TEST(ToolCommandLines, PackerOptionsKeepTheirMeaning)
{
    PackOptions o;
    bool quiet = false;
    std::ostringstream out, err;
    ASSERT_EQ(ParsePackerCommandLine({"--content", "a", "--content", "b", "--content", "c", "--out", "o", "--version",
                                      "7", "--scripts", "s", "--builtin", "ui/", "--builtin", "fonts/", "--raw", "x/",
                                      "--platform", "ios", "--freeze", "1.0,,1.1", "--preset", "3", "--quiet"},
                                     o, quiet, out, err),
              -1)
        << err.str();
    // The first --content is the main folder; later ones are collected as extra folders in the
    // order given.
    EXPECT_EQ(o.contentDir, "a");
    EXPECT_EQ(o.extraContentDirs, (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(o.outDir, "o");
    EXPECT_EQ(o.version, 7);
    EXPECT_EQ(o.scriptsDir, "s");
    EXPECT_EQ(o.builtinPrefixes, (std::vector<std::string>{"ui/", "fonts/"}));
    // A given --raw replaces the default prefix instead of adding to it: "raw/" is absent here.
    EXPECT_EQ(o.rawPrefixes, (std::vector<std::string>{"x/"}));
    EXPECT_EQ(o.platform, "ios");
    // The empty item between the two commas of "1.0,,1.1" is dropped.
    EXPECT_EQ(o.freezeVersions, (std::vector<std::string>{"1.0", "1.1"}));
    EXPECT_EQ(o.lzmaPreset, 3u);
    EXPECT_TRUE(quiet);

    PackOptions d;
    // The first parse set this to true, so it is cleared before reuse.
    quiet = false;
    ASSERT_EQ(ParsePackerCommandLine({"--content", "a", "--out", "o", "--next-version"}, d, quiet, out, err), -1);
    EXPECT_TRUE(d.nextVersion);
    EXPECT_EQ(d.rawPrefixes, (std::vector<std::string>{"raw/"})); // the default stays without --raw

    DevServerOptions s;
    ASSERT_EQ(ParseDevServerCommandLine({"--root", "r"}, s, out, err), -1);
    EXPECT_EQ(s.port, 8650);
    // Port 0 is a valid value, unlike version 0 for the packer; the server tests start on it to
    // get a free port.
    ASSERT_EQ(ParseDevServerCommandLine({"--root", "r", "--port", "0"}, s, out, err), -1);
    EXPECT_EQ(s.port, 0);
}

// Both information requests return 0 and write to the output stream, even though the required
// options are missing.
TEST(ToolCommandLines, HelpDescribesEveryOptionAndTheVersionPrints)
{
    std::ostringstream out, err;
    PackOptions o;
    bool quiet = false;
    EXPECT_EQ(ParsePackerCommandLine({"--help"}, o, quiet, out, err), 0);
    for (const char* opt : {"--content", "--out", "--version", "--next-version", "--scripts", "--builtin", "--raw",
                            "--platform", "--freeze", "--preset", "--quiet", "--tool-version"})
        EXPECT_NE(out.str().find(opt), std::string::npos) << opt;
    // A separate stream, because the check wants the version text at the very start and the help
    // is already in the other one.
    std::ostringstream v;
    EXPECT_EQ(ParsePackerCommandLine({"--tool-version"}, o, quiet, v, err), 0);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(v.str().rfind("packer ", 0), 0u) << v.str();

    std::ostringstream sh, sv;
    DevServerOptions s;
    EXPECT_EQ(ParseDevServerCommandLine({"--help"}, s, sh, err), 0);
    for (const char* opt : {"--root", "--port", "--version"})
        EXPECT_NE(sh.str().find(opt), std::string::npos) << opt;
    // Here --version prints the server's version, while the packer's --version takes a content
    // number and its own version is under --tool-version.
    EXPECT_EQ(ParseDevServerCommandLine({"--version"}, s, sv, err), 0);
    EXPECT_EQ(sv.str().rfind("dev_server ", 0), 0u) << sv.str();
}

} // namespace
} // namespace game
