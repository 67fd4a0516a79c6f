/*
 * Keeps typed settings in one in-memory map that mirrors a text file. The public getters, setters
 * and deletes reach the map through Loaded, which reads the file on first use and again when the
 * data folder changes. Changes only set a dirty flag; the disk is touched when Save, or a folder
 * change, calls Write. Parse and Serialise are the two halves of the format and must change
 * together.
 */
#include "stage/stored_settings.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <variant>
#include <vector>

#include "stage/application.h"
#include "stage/engine_log.h"
#include "stage/file_access.h"

namespace stage {

namespace {

using Value = std::variant<std::int32_t, float, std::string>;

struct Store {
    bool loaded = false;
    bool dirty = false;
    bool badFile = false; // the file on disk could not be parsed: moved aside before the next write
    std::string path;     // the file the state was loaded from
    std::map<std::string, Value> values;
};

// Gives the raw state without loading it; code that needs current values goes through Loaded.
Store& State()
{
    static Store store;
    return store;
}

// The newline is part of the match, so a file starting with "QSET 10" is rejected instead of being
// read as version 1.
constexpr std::string_view HEADER = "QSET 1\n";
// The largest file read back; Save refuses to write more, so a saved file always loads.
constexpr std::int64_t MAX_BYTES = 16 * 1024 * 1024;

// Declared early because Loaded flushes unsaved settings through it.
bool Write(Store& store);

// Reads "<digits> " at `pos`; nullopt on malformed input.
std::optional<std::size_t> ReadLength(std::string_view text, std::size_t& pos)
{
    std::size_t value = 0;
    auto [end, ec] = std::from_chars(text.data() + pos, text.data() + text.size(), value);
    // The end-of-text test must come before *end is read, since the digits may run up to the last
    // byte.
    if (ec != std::errc() || end == text.data() + pos || end == text.data() + text.size() || *end != ' ')
        return std::nullopt;
    pos = static_cast<std::size_t>(end - text.data()) + 1;
    // Rejects a length larger than what is left, so callers can take that many bytes and advance
    // pos without leaving the text.
    if (value > text.size() - pos)
        return std::nullopt;
    return value;
}

// Returns false at the first malformed entry, with the earlier ones already in out, so callers
// must discard out on failure. A key that appears twice keeps its last value.
bool Parse(std::string_view text, std::map<std::string, Value>& out)
{
    if (text.substr(0, HEADER.size()) != HEADER)
        return false;
    std::size_t pos = HEADER.size();
    while (pos < text.size()) {
        if (pos + 2 > text.size() || text[pos + 1] != ' ')
            return false;
        char kind = text[pos];
        pos += 2;
        auto keyLength = ReadLength(text, pos);
        if (!keyLength)
            return false;
        std::string key(text.substr(pos, *keyLength));
        pos += *keyLength;
        if (pos >= text.size() || text[pos] != ' ')
            return false;
        ++pos;
        // Searched only from behind the key, which may itself hold newlines. String entries ignore
        // this position and go by their own length.
        std::size_t lineEnd = text.find('\n', pos);
        if (kind == 's') {
            auto valueLength = ReadLength(text, pos);
            if (!valueLength)
                return false;
            out[key] = std::string(text.substr(pos, *valueLength));
            pos += *valueLength;
            if (pos >= text.size() || text[pos] != '\n')
                return false;
            ++pos;
            continue;
        }
        if (lineEnd == std::string_view::npos)
            return false;
        const char* first = text.data() + pos;
        const char* last = text.data() + lineEnd;
        if (kind == 'i') {
            std::int32_t v = 0;
            auto [end, ec] = std::from_chars(first, last, v);
            // The number must fill the rest of the line: "12x" stops before last and fails, as
            // does a value out of range.
            if (ec != std::errc() || end != last)
                return false;
            out[key] = v;
        } else if (kind == 'f') {
            float v = 0;
            auto [end, ec] = std::from_chars(first, last, v);
            if (ec != std::errc() || end != last)
                return false;
            out[key] = v;
        } else {
            return false;
        }
        pos = lineEnd + 1;
    }
    return true;
}

// Lengths count bytes, not characters. The key "a b" with the string "hello" becomes "s 3 a b 5
// hello", and Parse takes exactly 3 and then 5 bytes, so nothing needs escaping.
std::string Serialise(const std::map<std::string, Value>& values)
{
    std::string text(HEADER);
    for (const auto& [key, value] : values) {
        char buffer[64];
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            auto r = std::to_chars(buffer, buffer + sizeof buffer, *i);
            text += "i " + std::to_string(key.size()) + " " + key + " " + std::string(buffer, r.ptr) + "\n";
        } else if (const auto* f = std::get_if<float>(&value)) {
            auto r = std::to_chars(buffer, buffer + sizeof buffer, *f);
            text += "f " + std::to_string(key.size()) + " " + key + " " + std::string(buffer, r.ptr) + "\n";
        } else {
            const auto& s = std::get<std::string>(value);
            text += "s " + std::to_string(key.size()) + " " + key + " " + std::to_string(s.size()) + " " + s + "\n";
        }
    }
    return text;
}

// The path is worked out on every call, which is how a changed data folder is noticed. The
// returned reference is to the single shared store, and its contents are replaced when that
// happens.
Store& Loaded()
{
    Store& store = State();
    std::string path = StoredSettings::FilePath();
    if (store.loaded && store.path == path)
        return store;
    if (store.loaded && store.dirty)
        Write(store); // the data folder moved: unsaved settings go to the old one first
    store = Store{};
    // Set before the file is read, so a missing or unreadable file is not tried again, nor its
    // warning repeated, on each access.
    store.loaded = true;
    store.path = path;
    if (!FileAccess::Exists(path))
        return store;
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!FileAccess::ReadAll(path, bytes, error, MAX_BYTES)) {
        EngineLog::LogWarning("Stored settings not read: " + error);
        store.badFile = true;
        return store;
    }
    // Parsed into a local map so that entries read before the damage do not end up in the store.
    std::map<std::string, Value> values;
    if (!Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), values)) {
        EngineLog::LogWarning("Stored settings file " + path + " is damaged; starting with no settings");
        store.badFile = true;
        return store;
    }
    store.values = std::move(values);
    return store;
}

// Variants are equal only when kind and value both match. Setting int 1 again changes nothing and
// causes no write, but float 1 over int 1 replaces the entry and marks the store dirty.
void Put(const std::string& key, Value value)
{
    Store& store = Loaded();
    auto it = store.values.find(key);
    if (it != store.values.end() && it->second == value)
        return;
    store.values[key] = std::move(value);
    store.dirty = true;
}

// T must be exactly one of the kinds in Value. There is no conversion: an int 3 read as a float
// gives the default.
template <typename T>
T Get(const std::string& key, T defaultValue)
{
    Store& store = Loaded();
    auto it = store.values.find(key);
    if (it == store.values.end())
        return defaultValue;
    if (const T* v = std::get_if<T>(&it->second))
        return *v;
    return defaultValue;
}

// Writes to store.path rather than the current FilePath, which lets Loaded flush to the old folder
// after a move. A clean store returns true without touching the disk, so a damaged file stays in
// place until a setting changes.
bool Write(Store& store)
{
    if (!store.dirty)
        return true;
    std::string text = Serialise(store.values);
    // Checked before the damaged file is renamed, so a refused save leaves the disk as it was.
    if (static_cast<std::int64_t>(text.size()) > MAX_BYTES) {
        EngineLog::LogError("Stored settings not saved: " + std::to_string(text.size()) + " bytes is over the " +
                            std::to_string(MAX_BYTES) + " a settings file may hold");
        return false;
    }
    if (store.badFile) {
        // Keep the damaged file for inspection instead of overwriting it.
        std::error_code ec;
        std::filesystem::rename(store.path, store.path + ".bad", ec);
        store.badFile = false;
    }
    std::string error;
    if (!FileAccess::WriteAll(store.path, std::vector<std::uint8_t>(text.begin(), text.end()), error)) {
        EngineLog::LogError("Stored settings not saved: " + error);
        return false;
    }
    // Cleared only after a successful write, so a later Save tries again after a failure.
    store.dirty = false;
    return true;
}

} // namespace

std::string StoredSettings::FilePath()
{
    return (std::filesystem::path(Application::persistentDataPath()) / "stored_settings.dat").string();
}

// True for a value of whatever kind, so a getter of another kind can still return its default.
bool StoredSettings::HasKey(const std::string& key) { return Loaded().values.count(key) != 0; }

// Removing an absent key does not mark the store dirty, so it causes no write.
void StoredSettings::DeleteKey(const std::string& key)
{
    if (Loaded().values.erase(key) != 0)
        State().dirty = true;
}

// Marks the store dirty even if it was already empty; the next Save then writes just the header,
// which Parse accepts as no settings.
void StoredSettings::DeleteAll()
{
    Store& store = Loaded();
    store.values.clear();
    store.dirty = true;
}

std::int32_t StoredSettings::GetInt(const std::string& key, std::int32_t defaultValue) { return Get(key, defaultValue); }
float StoredSettings::GetFloat(const std::string& key, float defaultValue) { return Get(key, defaultValue); }
std::string StoredSettings::GetString(const std::string& key, const std::string& defaultValue)
{
    return Get(key, defaultValue);
}
void StoredSettings::SetInt(const std::string& key, std::int32_t value) { Put(key, value); }
void StoredSettings::SetFloat(const std::string& key, float value) { Put(key, value); }
void StoredSettings::SetString(const std::string& key, const std::string& value) { Put(key, value); }

// Goes through Loaded, so a Save after a folder change first flushes to the old folder, then finds
// the newly loaded store clean.
bool StoredSettings::Save() { return Write(Loaded()); }

void StoredSettings::Unload() { State() = Store{}; }

} // namespace stage
