/*
 * Turns program text or JSON into a script dump. Each compile runs in a fresh engine heap of its
 * own, which ContextPtr destroys on every way out. CompileData first parses its text as JSON in
 * one heap, then hands it to Compile, which uses a second.
 */
#include "script_host/byte_code.h"

#include <memory>

#include "rix/rix.h"

namespace game {

namespace {

struct ContextDeleter {
    void operator()(rix_state* s) const { destroy(s); }
};
using ContextPtr = std::unique_ptr<rix_state, ContextDeleter>;

std::optional<std::vector<std::uint8_t>> DumpTop(rix_state* s, std::string* error)
{
    if (dumpfun(s) != 0) {
        if (error)
            *error = tostr(s, -1);
        return std::nullopt;
    }
    // The bytes belong to the heap, which the caller destroys on return, so they are copied out.
    size_t len = 0;
    auto* p = static_cast<const std::uint8_t*>(tobuf(s, -1, &len));
    return std::vector<std::uint8_t>(p, p + len);
}

} // namespace

std::optional<std::vector<std::uint8_t>> ByteCode::Compile(const std::string& source,
                                                           const std::string& chunkName,
                                                           std::string* error)
{
    ContextPtr s(create());
    if (!s) {
        if (error)
            *error = "create rix heap failed";
        return std::nullopt;
    }
    pushstr(s.get(), chunkName.c_str());
    if (compilelstr(s.get(), source.data(), source.size(), 0) != 0) {
        if (error)
            *error = tostr(s.get(), -1);
        return std::nullopt;
    }
    return DumpTop(s.get(), error);
}

std::optional<std::vector<std::uint8_t>> ByteCode::CompileData(const std::string& json, std::string* error)
{
    // Checked as JSON first, so that the dump holds data and never code.
    ContextPtr s(create());
    if (!s) {
        if (error)
            *error = "create rix heap failed";
        return std::nullopt;
    }
    // Parsing happens inside a function that returns nothing, so only success or failure comes
    // back. The parentheses added around the text later matter for objects: a bare {"a":1} would
    // start a block statement instead of a value.
    static const char CHECK[] = "(function (t) { JSON.parse(t); })";
    pushstr(s.get(), "bjson-check");
    if (compilelstr(s.get(), CHECK, sizeof CHECK - 1, 0) != 0 || pcall(s.get(), 0) != 0)
        return std::nullopt;
    pushlstr(s.get(), json.data(), json.size());
    if (pcall(s.get(), 1) != 0) {
        if (error)
            *error = tostr(s.get(), -1);
        return std::nullopt;
    }
    pop(s.get());
    // A JSON text is a valid expression, so the chunk's completion value is the data.
    return Compile("(" + json + "\n)", "bjson", error);
}

} // namespace game
