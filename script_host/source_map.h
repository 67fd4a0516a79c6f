#pragma once
// Source maps of script modules, so that script traces name the TypeScript file and line.
//
// The compiler writes each module's map into the module's text (a trailing
// "//# sourceMappingURL=data:application/json;base64,..." comment). When a module is compiled
// the host keeps its map under the module's chunk name; `SourceMaps::MapTrace` then rewrites
// every "(<chunk>:<line>)" of a trace to "(<source>:<line>)" and drops the frames of host and
// engine sources (".c", ".cpp", ...), which say nothing to a script writer.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// One decoded map (format version 3). Lines and columns are 1-based in its answers.
class SourceMap {
public:
    struct Position {
        std::string source;
        std::int32_t line = 0;
    };

    // Parses the JSON text of a map; no value (and `error` set) when it is not a usable map.
    static std::optional<SourceMap> Parse(std::string_view json, std::string* error = nullptr);

    // The source position of generated line `line` (its first mapped segment), if it has one.
    std::optional<Position> Lookup(std::int32_t line) const;

    // Decodes one base64 VLQ run ("AAAA,SAAS" segments hold several); false on a bad digit or a
    // value that does not fit 32 bits.
    static bool DecodeVlq(std::string_view text, std::vector<std::int32_t>& out);

private:
    std::vector<std::string> sources;
    // For each generated line (index 0 = line 1): the source index and source line (0-based) of
    // its first mapped segment, or -1.
    std::vector<std::pair<std::int32_t, std::int32_t>> firstOnLine;
};

// The maps of the modules compiled in this run. Main thread only, like the engine.
class SourceMaps {
public:
    // Keeps the inline map of `source` (if it carries one) for chunk `chunkName`; a chunk without
    // one forgets any earlier map. The map is decoded on first use.
    static void RegisterModule(const std::string& chunkName, std::string_view source);
    // Keeps the map JSON `json` for chunk `chunkName` (a compiled module's map, shipped beside
    // it); empty forgets any earlier map.
    static void RegisterMap(const std::string& chunkName, std::string json);
    // Where a bundle keeps the maps of its compiled modules: "__maps/<module id>.<ext>".
    static constexpr const char* MAP_FOLDER = "__maps/";
    // Rewrites a trace or error text (see above); texts without known chunks pass unchanged
    // apart from the host frames.
    static std::string MapTrace(const std::string& text);
    // Forgets every map (a new engine instance).
    static void Clear();

    // The base64 payload of a trailing inline map comment, or empty.
    static std::string_view InlineMapPayload(std::string_view source);
    static std::optional<std::string> DecodeBase64(std::string_view text);

private:
    struct Entry {
        std::string payload; // base64 JSON (or the JSON itself), until decoded
        bool isJson = false;
        std::optional<SourceMap> map;
        bool decoded = false;
    };
    static std::map<std::string, Entry>& Registry();
    static const SourceMap* Find(const std::string& chunkName);
};

} // namespace game
