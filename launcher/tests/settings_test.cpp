/*
 * Checks the channel setting, the typed key-value register and the launcher's static
 * configuration. All three keep their state in statics that outlive a single test, so each test
 * first brings them to a known state or puts back what it changed. The channel tests point the
 * streaming-assets path at a scratch directory, write the file there, and only then ask for the
 * channel.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "launcher/config.h"
#include "stage/application.h"
#include "util/host_error.h"

namespace game {
namespace {

namespace fs = std::filesystem;

class ChannelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the name keeps test processes running at the same time out of each
        // other's directory.
        dir = fs::temp_directory_path() / ("quvane-channel-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        stage::Application::SetStreamingAssetsPath(dir.string());
        PCStreamingSetting::ResetForTests();
    }
    void TearDown() override
    {
        fs::remove_all(dir);
        stage::Application::Reset();
        // Drops the cached channel, which would otherwise carry over into later tests.
        PCStreamingSetting::ResetForTests();
    }
    fs::path dir;
};

TEST_F(ChannelTest, WithoutFileTheChannelIsZero) { EXPECT_EQ(PCStreamingSetting::channelID(), "0"); }

TEST_F(ChannelTest, FileTextIsTrimmedAndReadOnce)
{
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // first read.
    std::ofstream(dir / "cconfig.txt") << "  12 \n";
    EXPECT_EQ(PCStreamingSetting::channelID(), "12");
    std::ofstream(dir / "cconfig.txt") << "99";
    EXPECT_EQ(PCStreamingSetting::channelID(), "12"); // loaded once per process
}

TEST_F(ChannelTest, EmptyFileKeepsTheDefault)
{
    std::ofstream(dir / "cconfig.txt") << "";
    EXPECT_EQ(PCStreamingSetting::channelID(), "0");
}

TEST(MemValueRegisterTest, AbsentKeysGiveDefaults)
{
    MemValueRegister::Clear();
    EXPECT_EQ(MemValueRegister::GetInt("nothing"), 0);
    EXPECT_FALSE(MemValueRegister::GetBool("nothing"));
    // A missing key gives an empty string, which differs from the null returned for a key
    // registered with std::nullopt.
    EXPECT_EQ(MemValueRegister::GetString("nothing"), std::string());
}

TEST(MemValueRegisterTest, ReplacingWithAnotherKindMakesTheOldGetterATypeError)
{
    MemValueRegister::Clear();
    MemValueRegister::RegInt("k", 5);
    EXPECT_EQ(MemValueRegister::GetInt("k"), 5);
    // One key holds one value of one kind: this replaces the integer 5 rather than standing beside
    // it.
    MemValueRegister::RegBool("k", true);
    EXPECT_TRUE(MemValueRegister::GetBool("k"));
    EXPECT_THROW(MemValueRegister::GetInt("k"), HostError);
    EXPECT_THROW(MemValueRegister::GetString("k"), HostError);
    MemValueRegister::RegString("k", std::nullopt);
    EXPECT_EQ(MemValueRegister::GetString("k"), std::nullopt); // a stored null comes back as null
    EXPECT_THROW(MemValueRegister::GetBool("k"), HostError);
}

TEST(ConfigTest, DefaultsAndRemoteUrlSetting)
{
    EXPECT_EQ(Config::plat, 40);
    EXPECT_EQ(Config::gameid, 10600);
    EXPECT_EQ(Config::productName, "Quvane");
    EXPECT_EQ(Config::bundleId, "com.zelo.quvane");
    EXPECT_EQ(Config::apkpath, "quick/vezo_quvane");
    EXPECT_FALSE(BuildDefines::defines.empty());

    const std::string saved = Config::remoteResUrl;
    ::setenv(Config::REMOTE_RES_URL_ENV, "http://127.0.0.1:9999/res", 1);
    // The variable was set without a final slash; the returned URL has one added.
    EXPECT_EQ(Config::ApplyEnvironment(), "http://127.0.0.1:9999/res/");
    ::unsetenv(Config::REMOTE_RES_URL_ENV);
    Config::remoteResUrl = saved;
}

} // namespace
} // namespace game
