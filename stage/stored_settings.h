#pragma once
// Stored settings: a small key-value store of ints, floats and strings kept in the data folder
// (Application::persistentDataPath()/"stored_settings.dat").
//
// The file is loaded on first use and written by `Save` through a
// temporary file renamed over the old one, so a failed or interrupted write keeps the previous
// settings. A file that cannot be parsed is left on disk untouched (renamed aside to
// "stored_settings.dat.bad" on the next save) and the store starts empty, with a warning.
//
// Format (text, version 1): the line "QSET 1", then one entry per line:
//   <kind> <key length> <key bytes> <value>
// with kind 'i' (decimal 32-bit integer), 'f' (float, shortest round-trip text) or 's' (then
// "<length> <bytes>"). Lengths make keys and strings free to hold spaces and newlines.
//
// A file is at most 16 MiB: a save that would write more is refused (so a saved file always loads
// again). When the data folder changes, unsaved settings are first written to the old one.
//
// Main thread only.
#include <cstdint>
#include <string>

namespace stage {

class StoredSettings {
public:
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    // A value of another kind under the key reads as the default.
    static std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = {});
    static void SetInt(const std::string& key, std::int32_t value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);

    // Writes the settings when they changed since the last write; false (with the reason logged)
    // when the write failed, in which case the settings stay dirty and in memory.
    static bool Save();
    // The file the settings live in.
    static std::string FilePath();
    // Forgets the in-memory state without writing (the next use loads the file again); for the
    // player's reset and tests that change the data folder.
    static void Unload();
};

} // namespace stage
