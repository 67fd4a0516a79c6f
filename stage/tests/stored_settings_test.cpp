// Stored settings: values survive a reload from the data folder, kinds are kept apart, awkward
// keys and values round-trip, and a damaged file or a failed write loses nothing.
#include "engine_fixture.h"

#include "stage/application.h"
#include "stage/stored_settings.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace stage::testing {
namespace {

class StoredSettingsTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The process id keeps test runs that are active at the same time apart, and remove_all
        // clears what a broken-off run may have left.
        folder = std::filesystem::temp_directory_path() / ("stored_settings_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        Application::SetPersistentDataPath(folder.string());
    }
    void TearDown() override
    {
        StoredSettings::Unload();
        std::filesystem::remove_all(folder);
        EngineTest::TearDown();
    }
    // Reads the whole file as raw bytes, without newline translation; a file that cannot be opened
    // gives an empty string.
    static std::string Read(const std::filesystem::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path folder;
};

TEST_F(StoredSettingsTest, SavedValuesOfEveryKindSurviveAReloadFromTheDataFolder)
{
    const std::string oddKey = "with space\nand newline \xE4\xB8\xAD";
    // The value looks like a stored record and contains newlines, so the reader has to go by the
    // stored lengths and not by line ends.
    const std::string oddValue = "s 3 abc\n\n 12 trailing ";
    // The lowest int is written as a subtraction, because 2147483648 itself does not fit into a
    // 32-bit int.
    StoredSettings::SetInt("level", -2147483647 - 1);
    StoredSettings::SetFloat("volume", 0.1f);
    StoredSettings::SetString(oddKey, oddValue);
    StoredSettings::SetString("empty", "");
    ASSERT_TRUE(StoredSettings::Save());
    EXPECT_EQ(StoredSettings::FilePath(), (folder / "stored_settings.dat").string());

    StoredSettings::Unload();
    EXPECT_EQ(StoredSettings::GetInt("level"), -2147483647 - 1);
    EXPECT_EQ(StoredSettings::GetFloat("volume"), 0.1f); // shortest round-trip text: exact
    EXPECT_EQ(StoredSettings::GetString(oddKey), oddValue);
    EXPECT_TRUE(StoredSettings::HasKey("empty"));
    EXPECT_EQ(StoredSettings::GetString("empty", "x"), "");
}

TEST_F(StoredSettingsTest, AValueOfAnotherKindOrAMissingKeyReadsAsTheDefault)
{
    StoredSettings::SetInt("n", 5);
    // The stored 5 is not converted to 5.0; a value of another kind reads like a missing key.
    EXPECT_EQ(StoredSettings::GetFloat("n", 1.5f), 1.5f);
    EXPECT_EQ(StoredSettings::GetString("n", "d"), "d");
    EXPECT_EQ(StoredSettings::GetInt("absent", 7), 7);
    StoredSettings::SetString("n", "now text"); // a set replaces the kind
    EXPECT_EQ(StoredSettings::GetInt("n", -1), -1);
    EXPECT_EQ(StoredSettings::GetString("n"), "now text");
}

TEST_F(StoredSettingsTest, DeletionsArePersistedOnlyBySave)
{
    StoredSettings::SetInt("a", 1);
    StoredSettings::SetInt("b", 2);
    ASSERT_TRUE(StoredSettings::Save());
    StoredSettings::DeleteKey("a");
    EXPECT_FALSE(StoredSettings::HasKey("a"));
    StoredSettings::Unload(); // not saved: the deletion is gone
    EXPECT_TRUE(StoredSettings::HasKey("a"));
    StoredSettings::DeleteAll();
    ASSERT_TRUE(StoredSettings::Save());
    StoredSettings::Unload();
    EXPECT_FALSE(StoredSettings::HasKey("a"));
    EXPECT_FALSE(StoredSettings::HasKey("b"));
}

TEST_F(StoredSettingsTest, ADamagedFileIsKeptAsideAndTheStoreStartsEmpty)
{
    // Each text fails in its own way: no header, a letter after a number, a string shorter than
    // its stated 100 bytes, a missing value, another header number, an unknown kind, and a length
    // too large for a 64-bit integer. In a good record such as "i 3 abc 12" the 3 is the length of
    // the key.
    const std::vector<std::string> damaged = {
        "not a settings file",
        "QSET 1\ni 3 abc 12x\n",
        "QSET 1\ns 3 abc 100 short\n",
        "QSET 1\nf 3 abc\n",
        "QSET 2\ni 1 a 1\n",
        "QSET 1\nq 1 a 1\n",
        "QSET 1\ni 99999999999999999999 a 1\n",
    };
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        StoredSettings::Unload();
        // Remove the copy from the previous round, or the comparison below could be made against
        // old content.
        std::filesystem::remove(folder / "stored_settings.dat.bad");
        // The temporary stream is closed at the end of this statement, so the store finds the
        // complete file.
        std::ofstream(folder / "stored_settings.dat", std::ios::binary) << text;
        LogCapture log;
        // This first access after Unload loads the file; nothing is taken from a damaged one, even
        // where it has a record for "a".
        EXPECT_FALSE(StoredSettings::HasKey("a"));
        EXPECT_EQ(log.Count(LogType::Warning), 1);
        StoredSettings::SetInt("fresh", 1);
        ASSERT_TRUE(StoredSettings::Save());
        EXPECT_EQ(Read(folder / "stored_settings.dat.bad"), text);
        StoredSettings::Unload();
        EXPECT_EQ(StoredSettings::GetInt("fresh"), 1);
        std::filesystem::remove(folder / "stored_settings.dat");
    }
}

TEST_F(StoredSettingsTest, AFailedWriteReportsFalseAndKeepsTheValuesForTheNextSave)
{
    // A data folder below a regular file cannot be created (whoever runs the test).
    std::ofstream(folder / "blocker") << "x";
    Application::SetPersistentDataPath((folder / "blocker" / "data").string());
    StoredSettings::SetInt("kept", 2);
    LogCapture log;
    EXPECT_FALSE(StoredSettings::Save());
    EXPECT_EQ(log.Count(LogType::Error), 1);
    EXPECT_EQ(StoredSettings::GetInt("kept"), 2);
    // With the file out of the way the folder can be created, and the path set above becomes
    // usable.
    std::filesystem::remove(folder / "blocker");
    ASSERT_TRUE(StoredSettings::Save()); // still unsaved: the next save writes it
    StoredSettings::Unload();
    EXPECT_EQ(StoredSettings::GetInt("kept"), 2);
}

TEST_F(StoredSettingsTest, AnOversizedStoreIsRefusedAndAMovedDataFolderKeepsUnsavedValues)
{
    // 17 MiB is above the size that Save accepts, and the refusal leaves no file behind.
    StoredSettings::SetString("huge", std::string(17 * 1024 * 1024, 'x'));
    LogCapture log;
    EXPECT_FALSE(StoredSettings::Save());
    EXPECT_EQ(log.Count(LogType::Error), 1);
    EXPECT_FALSE(std::filesystem::exists(folder / "stored_settings.dat"));
    StoredSettings::DeleteKey("huge");

    StoredSettings::SetInt("before move", 4);
    Application::SetPersistentDataPath((folder / "elsewhere").string());
    EXPECT_FALSE(StoredSettings::HasKey("before move")); // the new folder has its own settings
    // No Save ran in between, so the value has to be preserved by the change of folder itself.
    Application::SetPersistentDataPath(folder.string());
    EXPECT_EQ(StoredSettings::GetInt("before move"), 4);
}

} // namespace
} // namespace stage::testing
