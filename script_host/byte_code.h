#pragma once
// Compiled script dumps: telling them from source text, and making them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {

class ByteCode {
public:
    // A compiled dump: at least 2 bytes, the first being 255. Anything else is source text.
    static bool IsByteCode(const std::vector<std::uint8_t>& src)
    {
        return src.size() >= 2 && src[0] == 255;
    }

    // Compiles source text (program code) into a dump that the engine runs like the source;
    // no value (and `error` set, when given) on a compile error.
    static std::optional<std::vector<std::uint8_t>> Compile(const std::string& source,
                                                            const std::string& chunkName,
                                                            std::string* error = nullptr);

    // A dump of a function returning the JSON value `json` (the data format `__parse_bjson`
    // reads); no value when `json` is not valid JSON.
    static std::optional<std::vector<std::uint8_t>> CompileData(const std::string& json,
                                                                std::string* error = nullptr);
};

} // namespace game
