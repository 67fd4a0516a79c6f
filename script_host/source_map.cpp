/*
 * Rewrites script traces so that chunk names and generated lines become source files and lines.
 * RegisterModule and RegisterMap store a map's raw text under its chunk name in one shared
 * registry, and decoding waits until MapTrace meets that chunk and asks Find. Find runs
 * DecodeBase64 where needed, then Parse, and remembers the result or the failure. Parse reduces
 * the mappings to one source position per generated line, which Lookup reads. A map must be
 * registered before a trace is rewritten, since frames of unknown chunks keep their text.
 */
#include "script_host/source_map.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace game {

namespace {

// Gives 0 to 63, or -1 outside the alphabet. '=' counts as outside, so DecodeBase64 tests for
// padding before calling this.
int Base64Digit(char ch)
{
    if (ch >= 'A' && ch <= 'Z')
        return ch - 'A';
    if (ch >= 'a' && ch <= 'z')
        return ch - 'a' + 26;
    if (ch >= '0' && ch <= '9')
        return ch - '0' + 52;
    if (ch == '+')
        return 62;
    if (ch == '/')
        return 63;
    return -1;
}

// Case-sensitive, with at least one character needed before the extension: "bind.cpp" matches,
// ".c" alone does not.
bool IsHostSource(const std::string& file)
{
    static const char* const exts[] = {".c", ".cc", ".cpp", ".cxx", ".h", ".hpp"};
    for (const char* ext : exts) {
        const std::string e(ext);
        if (file.size() > e.size() && file.compare(file.size() - e.size(), e.size(), e) == 0)
            return true;
    }
    return false;
}

} // namespace

// Each character carries five value bits, lowest group first, and its bit worth 32 says that more
// follow. "gB" gives digits 32 and 1: the first adds 0 and continues, the second adds 1 << 5, so
// value is 32 and the result 16. Values decoded before a failure stay in out.
bool SourceMap::DecodeVlq(std::string_view text, std::vector<std::int32_t>& out)
{
    std::int64_t value = 0;
    int shift = 0;
    for (char ch : text) {
        int digit = Base64Digit(ch);
        if (digit < 0)
            return false;
        // Shifts 0 to 30 admit seven digits, or 35 bits, which fit the 64-bit value; the exact
        // range test follows once the sign is split off.
        if (shift > 30)
            return false; // more than 32 bits
        value |= static_cast<std::int64_t>(digit & 31) << shift;
        if (digit & 32) {
            shift += 5;
            continue;
        }
        // The lowest bit is the sign.
        std::int64_t magnitude = value >> 1;
        std::int64_t v = (value & 1) ? -magnitude : magnitude;
        if (v > std::numeric_limits<std::int32_t>::max() || v < std::numeric_limits<std::int32_t>::min())
            return false;
        out.push_back(static_cast<std::int32_t>(v));
        value = 0;
        shift = 0;
    }
    return shift == 0; // a run must not end inside a value
}

// Splits the mappings into lines at ';' and segments at ',', keeping each line's first segment
// that names a source. "AAAA;AACA" stores {0,0} and {0,1}, as the second segment decodes to
// 0,0,1,0. One bad segment rejects the whole map.
std::optional<SourceMap> SourceMap::Parse(std::string_view json, std::string* error)
{
    auto fail = [&](const std::string& why) -> std::optional<SourceMap> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    nlohmann::json doc = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return fail("not a JSON object");
    if (!doc.contains("version") || doc["version"] != 3)
        return fail("not a version 3 source map");
    if (!doc.contains("mappings") || !doc["mappings"].is_string() || !doc.contains("sources") ||
        !doc["sources"].is_array())
        return fail("no mappings or sources");
    SourceMap map;
    // A non-string entry still takes a slot, because segments refer to sources by index.
    for (const auto& s : doc["sources"])
        map.sources.push_back(s.is_string() ? s.get<std::string>() : std::string("?"));

    const std::string mappings = doc["mappings"].get<std::string>();
    // These sums carry on across ';': resetting them per line would shift every later position.
    std::int32_t source = 0, sourceLine = 0, sourceCol = 0, name = 0;
    std::vector<std::int32_t> fields;
    std::size_t pos = 0;
    // With <=, an empty string or the rest after a final ';' still adds an entry, so indexes match
    // generated lines.
    while (pos <= mappings.size()) {
        std::size_t lineEnd = mappings.find(';', pos);
        if (lineEnd == std::string::npos)
            lineEnd = mappings.size();
        std::pair<std::int32_t, std::int32_t> first{-1, -1};
        std::size_t seg = pos;
        while (seg < lineEnd) {
            std::size_t segEnd = mappings.find(',', seg);
            if (segEnd == std::string::npos || segEnd > lineEnd)
                segEnd = lineEnd;
            fields.clear();
            if (!DecodeVlq(std::string_view(mappings).substr(seg, segEnd - seg), fields))
                return fail("bad VLQ in mappings");
            if (fields.size() != 1 && fields.size() != 4 && fields.size() != 5 && !fields.empty())
                return fail("a segment of " + std::to_string(fields.size()) + " fields");
            if (fields.size() >= 4) {
                // Fields after the generated column are relative to the previous segment's.
                source += fields[1];
                sourceLine += fields[2];
                sourceCol += fields[3];
                if (fields.size() == 5)
                    name += fields[4];
                // Checked for each segment with a source, so Lookup can index sources without a
                // range test.
                if (source < 0 || static_cast<std::size_t>(source) >= map.sources.size() || sourceLine < 0)
                    return fail("a segment outside the sources");
                if (first.first < 0)
                    first = {source, sourceLine};
            }
            seg = segEnd + 1;
        }
        map.firstOnLine.push_back(first);
        if (lineEnd == mappings.size())
            break;
        pos = lineEnd + 1;
    }
    return map;
}

std::optional<SourceMap::Position> SourceMap::Lookup(std::int32_t line) const
{
    if (line < 1 || static_cast<std::size_t>(line) > firstOnLine.size())
        return std::nullopt;
    auto [source, sourceLine] = firstOnLine[static_cast<std::size_t>(line - 1)];
    if (source < 0)
        return std::nullopt;
    return Position{sources[static_cast<std::size_t>(source)], sourceLine + 1};
}

// ---- Registry ----------------------------------------------------------------------------------

std::map<std::string, SourceMaps::Entry>& SourceMaps::Registry()
{
    // Entries of a std::map stay in place when others are added, so a pointer from Find survives
    // the registration of other chunks.
    static std::map<std::string, Entry> registry;
    return registry;
}

// The result is a view into source and must be copied if it is to outlive that text. The last
// marker alone is considered, even when an earlier one exists.
std::string_view SourceMaps::InlineMapPayload(std::string_view source)
{
    static constexpr std::string_view MARK = "//# sourceMappingURL=data:application/json;base64,";
    std::size_t at = source.rfind(MARK);
    if (at == std::string_view::npos)
        return {};
    std::string_view rest = source.substr(at + MARK.size());
    std::size_t end = rest.find_first_of("\r\n");
    rest = rest.substr(0, end);
    // Only a comment at the end of the text (blank lines aside) is the module's own map.
    std::string_view after = end == std::string_view::npos ? std::string_view() : source.substr(at + MARK.size() + end);
    if (after.find_first_not_of(" \t\r\n") != std::string_view::npos)
        return {};
    return rest;
}

// Gathers six bits per character and emits a byte once eight are ready. "TWE=" gives 19, 22 and 4,
// or 18 bits: the two bytes "Ma", with two spare bits dropped.
std::optional<std::string> SourceMaps::DecodeBase64(std::string_view text)
{
    std::string out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t acc = 0;
    int bits = 0;
    for (char ch : text) {
        if (ch == '=')
            break;
        int d = Base64Digit(ch);
        if (d < 0)
            return std::nullopt;
        acc = (acc << 6) | static_cast<std::uint32_t>(d);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((acc >> bits) & 0xFF);
        }
    }
    return out;
}

void SourceMaps::RegisterModule(const std::string& chunkName, std::string_view source)
{
    std::string_view payload = InlineMapPayload(source);
    if (payload.empty()) {
        Registry().erase(chunkName);
        return;
    }
    // Reuses any existing entry, so map and decoded are reset; otherwise Find would go on
    // answering from the old map.
    Entry& e = Registry()[chunkName];
    e.payload = std::string(payload);
    e.isJson = false;
    e.map.reset();
    e.decoded = false;
}

void SourceMaps::RegisterMap(const std::string& chunkName, std::string json)
{
    if (json.empty()) {
        Registry().erase(chunkName);
        return;
    }
    Entry& e = Registry()[chunkName];
    e.payload = std::move(json);
    e.isJson = true;
    e.map.reset();
    e.decoded = false;
}

void SourceMaps::Clear() { Registry().clear(); }

const SourceMap* SourceMaps::Find(const std::string& chunkName)
{
    auto it = Registry().find(chunkName);
    if (it == Registry().end())
        return nullptr;
    Entry& e = it->second;
    if (!e.decoded) {
        // Set before the attempt, so a broken map is tried once and then gives null until the
        // chunk is registered again.
        e.decoded = true;
        if (e.isJson)
            e.map = SourceMap::Parse(e.payload);
        else if (std::optional<std::string> json = DecodeBase64(e.payload))
            e.map = SourceMap::Parse(*json);
        e.payload.clear();
    }
    return e.map ? &*e.map : nullptr;
}

namespace {

// A frame position "(file:line)" at `open` (the "("): the file and line, and the index after ")".
bool ParseFrame(const std::string& line, std::size_t open, std::string& file, std::int32_t& lineNo, std::size_t& after)
{
    std::size_t close = line.find(')', open + 1);
    if (close == std::string::npos)
        return false;
    std::size_t colon = line.rfind(':', close);
    // Refuses a colon outside the parentheses, an empty file and an empty number. At most nine
    // digits pass, so the conversion below fits 32 bits.
    if (colon == std::string::npos || colon <= open + 1 || colon + 1 == close || close - colon > 10)
        return false;
    for (std::size_t k = colon + 1; k < close; ++k)
        if (line[k] < '0' || line[k] > '9')
            return false;
    file = line.substr(open + 1, colon - open - 1);
    // For "((a:1)" the outer attempt yields "(a" and fails here; the caller then tries the inner
    // parenthesis.
    if (file.find_first_of("() \t:") != std::string::npos)
        return false;
    lineNo = static_cast<std::int32_t>(std::stol(line.substr(colon + 1, close - colon - 1)));
    after = close + 1;
    return true;
}

} // namespace

std::string SourceMaps::MapTrace(const std::string& text)
{
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        const std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? text.size() : end + 1;

        // Host frames are dropped on stack lines alone; a message that mentions "(x.cpp:3)" keeps
        // it.
        const bool frameLine = line.rfind("    at ", 0) == 0;
        bool drop = false;
        std::string mapped;
        std::size_t from = 0;
        for (std::size_t open = line.find('('); open != std::string::npos; open = line.find('(', open + 1)) {
            std::string file;
            std::int32_t jsLine = 0;
            std::size_t after = 0;
            if (!ParseFrame(line, open, file, jsLine, after))
                continue;
            if (frameLine && IsHostSource(file)) {
                drop = true; // a frame of the host or of the engine's own sources
                break;
            }
            mapped.append(line, from, open - from);
            std::string replacement = line.substr(open, after - open);
            if (const SourceMap* map = Find(file))
                if (auto p = map->Lookup(jsLine))
                    replacement = "(" + p->source + ":" + std::to_string(p->line) + ")";
            mapped += replacement;
            from = after;
            // The loop step searches from open + 1, the character after ')'.
            open = after - 1;
        }
        if (drop)
            continue;
        mapped.append(line, from, std::string::npos);
        // Written before a kept line, so dropped frames leave no blank lines.
        if (!out.empty())
            out += '\n';
        out += mapped;
    }
    // The loop makes no line for the empty rest after a final newline, so it is restored here.
    if (!text.empty() && text.back() == '\n')
        out += '\n';
    return out;
}

} // namespace game
