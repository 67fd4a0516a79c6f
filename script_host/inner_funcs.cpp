#include "script_host/inner_funcs.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "script_host/bind.h"
#include "script_host/bind_marshal.h"
#include "script_host/bind_objects_mgr.h"
#include "script_host/bind_script_error.h"
#include "script_host/bug_report.h"
#include "script_host/composite_format.h"
#include "script_host/source_map.h"

namespace game {

std::shared_ptr<CommonArgs> InnerFuncs::args;

void InnerFuncs::Register(rix_state* ctx)
{
    reg_start(ctx);
    reg_function(ctx, "__bugReport", BugReportFn, 1);
    reg_function(ctx, "__is_cs_object", IsCsObject, 1);
    reg_function(ctx, "__format", Format, RIX_VARARGS);
    reg_function(ctx, "__read_alltext", ReadAllText, 1);
    reg_function(ctx, "__workSpace", WorkSpace, 0);
    reg_function(ctx, "__bytes2lstr", Bytes2LStr, 1);
    reg_function(ctx, "__reg_global", RegGlobal, 2);
    // Any count, so that the function itself can refuse a wrong one ("arg count error!").
    reg_function(ctx, "__parse_bjson", ParseBJson, RIX_VARARGS);
    reg_function(ctx, "__compile_module", CompileModule, 2);
    reg_end(ctx);
}

int InnerFuncs::BugReportFn(rix_state* ctx)
{
    return GuardedStub(ctx, [&] {
        std::string message = reqstr(ctx, 0);
        if (args)
            args->Report(message);
        return 0;
    });
}

int InnerFuncs::IsCsObject(rix_state* ctx)
{
    return GuardedStub(ctx, [&] {
        pushbool(ctx, BindObjectsMgr::GetCsObject(getptr(ctx, 0)) != nullptr);
        return 1;
    });
}

namespace {

// The text of a generic value inside a formatted string.
std::string VarText(const VarValue& v)
{
    if (v.IsBool())
        return v.Bool() ? "True" : "False";
    if (v.IsNumber())
        return NumberToText(v.Number());
    if (v.IsString())
        return v.String();
    if (v.IsArray()) {
        std::string out;
        for (size_t k = 0; k < v.Array().size(); ++k)
            out += (k ? "," : "") + VarText(v.Array()[k]);
        return out;
    }
    if (v.IsObject()) {
        const HostObject& h = v.Object();
        return h.Type() != nullptr ? h.Type()->Name() : "<null>";
    }
    return "<null>";
}

} // namespace

int InnerFuncs::Format(rix_state* ctx)
{
    return GuardedStub(ctx, [&] {
        int n = gettop(ctx);
        if (n == 0)
            return 0;
        if (n == 1) {
            clone(ctx, 0);
            return 1;
        }
        std::string format = reqstr(ctx, 0);
        std::vector<FormatArg> values;
        values.reserve(static_cast<size_t>(n - 1));
        for (int i = 1; i < n; ++i) {
            VarValue v = Bind::GetVarObject(ctx, i);
            if (v.IsNumber())
                values.push_back(FormatArg::Number(v.Number()));
            else if (!v.IsNone())
                values.push_back(FormatArg::Text(VarText(v)));
            else if (isfun(ctx, i))
                values.push_back(FormatArg::Text("<ts:fuction>"));
            else if (isobj(ctx, i))
                values.push_back(FormatArg::Text("<ts:object>"));
            else
                values.push_back(FormatArg::Text("<null>"));
        }
        std::string out = CompositeFormat(format, values);
        pushlstr(ctx, out.data(), out.size());
        return 1;
    });
}

int InnerFuncs::ReadAllText(rix_state* ctx)
{
    return GuardedStub(ctx, [&] {
        std::string path = reqstr(ctx, 0);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
            return 0;
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return 0;
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad())
            throw HostError("read failed: " + path);
        pushlstr(ctx, text.data(), text.size());
        return 1;
    });
}

int InnerFuncs::WorkSpace(rix_state* ctx)
{
    return GuardedStub(ctx, [&] {
        pushstr(ctx, args ? args->workSpace.c_str() : "");
        return 1;
    });
}

int InnerFuncs::Bytes2LStr(rix_state* ctx)
{
    return GuardedStub(ctx, [&] {
        const HostObject* obj = Bind::RequireCsObject(ctx, 0);
        if (obj == nullptr)
            return 0;
        auto* bytes = obj->As<HostArray<std::uint8_t>>();
        if (bytes == nullptr)
            return 0;
        // Read as UTF-8 like every text from outside: invalid bytes (an internal-key prefix among
        // them) become U+FFFD.
        pushlstr(ctx, reinterpret_cast<const char*>(bytes->items.data()), bytes->items.size());
        return 1;
    });
}

int InnerFuncs::RegGlobal(rix_state* ctx)
{
    return GuardedStub(ctx, [&] {
        std::string name = reqstr(ctx, 0);
        pushglobalobj(ctx);
        clone(ctx, 1);
        putfieldstr(ctx, -2, name.c_str());
        pop(ctx);
        return 0;
    });
}

int InnerFuncs::ParseBJson(rix_state* ctx)
{
    return GuardedStub(ctx, [&] {
        if (gettop(ctx) != 1) {
            BugReport::Report("arg count error!");
            return 0;
        }
        // Duktape's bytecode loader trusts its input: a dump a script assembled (with a correct
        // checksum, which is no secret) can corrupt the heap. So only bytes the host vouches for
        // are loaded: a bound host byte array marked verified (content that passed the resource
        // layer's digest check, or a file from the command line) and not written by a script since.
        const HostObject* obj = Bind::RequireCsObject(ctx, 0);
        const auto* bytes = obj ? obj->As<HostArray<std::uint8_t>>() : nullptr;
        if (bytes == nullptr || !bytes->verified) {
            BugReport::Report("Error: __parse_bjson: compiled data must come from verified content, not from a script");
            return 0;
        }
        // Straight into a buffer: the engine reads a string whose first byte is 255 (every dump)
        // as an internal symbol, which would not coerce back to the bytes.
        pushlstrd(ctx, bytes->items.data(), bytes->items.size());
        if (loadfun(ctx) != 0 || pcall(ctx, 0) != 0) {
            BugReport::Report(std::string("Error: ") + tostr(ctx, -1));
            pop(ctx);
            return 0;
        }
        return 1;
    });
}

int InnerFuncs::CompileModule(rix_state* ctx)
{
    return GuardedStub(ctx, [&]() -> int {
        std::string id = reqstr(ctx, 0);
        std::string src = reqstr(ctx, 1);
        const std::string chunk = id + "." + (args ? args->ext : std::string("js"));
        // The function header shares the text's first line, so every line keeps its number. A
        // text that closes the function early only runs its own code with its own rights, as it
        // would inside the function.
        std::string wrapped = "(function (require, exports, module, __filename, __dirname) {" + src + "\n})";
        SourceMaps::RegisterModule(chunk, src);
        pushstr(ctx, chunk.c_str());
        if (compilelstr(ctx, wrapped.data(), wrapped.size(), 0) != 0) {
            // The engine says "(line N)" of a syntax error; name the file (mapped to the source).
            std::string text = tostr(ctx, -1);
            pop(ctx);
            text = text.substr(0, text.find('\n'));
            std::size_t at = text.rfind(" (line ");
            std::string where = chunk;
            if (at != std::string::npos && text.back() == ')') {
                where += ":" + text.substr(at + 7, text.size() - at - 8);
                text.erase(at);
            }
            throw ScriptError(SourceMaps::MapTrace(text + " (" + where + ")"));
        }
        if (pcall(ctx, 0) != 0) {
            std::string text = tostr(ctx, -1);
            pop(ctx);
            throw ScriptError(SourceMaps::MapTrace(text));
        }
        return 1;
    });
}

} // namespace game
