/*
 * Answers the scripts' `require` by reading a module from the workspace. Plain text goes back to
 * the script, which compiles it; bytecode is run here at once. As compiled modules take `require`,
 * `exports` and `module` from the globals, each run pushes its own three values, installs them,
 * and afterwards pops them and reinstalls those of the level below. The array in the stash and
 * `modLevel` describe the same stack and must change together.
 */
#include "script_host/mod_searcher.h"

#include <filesystem>
#include <string>

#include "script_host/bind_script_error.h"
#include "script_host/bug_report.h"
#include "script_host/byte_code.h"
#include "script_host/source_map.h"
#include "util/host_error.h"

namespace game {

std::shared_ptr<CommonArgs> ModSearcher::args;
std::int32_t ModSearcher::modLevel = 0;

namespace {

const char* const ARGS_KEY = "mSearchArgs";
const char* const GLOBAL_NAMES[3] = {"require", "exports", "module"};

// Pushes the module-argument array.
void PushArgsArray(rix_state* ctx)
{
    // The stash is removed from beneath the array, so callers find just one new value on the
    // stack.
    pushstash(ctx);
    getfieldstr(ctx, -1, ARGS_KEY);
    uremove(ctx, -2);
    if (!isarr(ctx, -1))
        throw HostError("module argument stack missing (\"mSearchArgs\" not in the stash)");
}

} // namespace

bool ModSearcher::IsModuleId(const std::string& id)
{
    // "/"-separated names; no empty, "." or ".." segment, no absolute path, no backslash or NUL.
    if (id.empty() || id.front() == '/' || id.back() == '/')
        return false;
    // Each pass checks one segment: "ui/main" gives "ui", then "main", and ends as no slash
    // follows. "ui//main" fails on its empty second segment.
    std::size_t start = 0;
    while (start <= id.size()) {
        std::size_t slash = id.find('/', start);
        std::string seg = id.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (seg.empty() || seg == "." || seg == ".." || seg.find('\\') != std::string::npos ||
            seg.find('\0') != std::string::npos || seg.find(':') != std::string::npos)
            return false;
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return true;
}

void ModSearcher::Register(rix_state* ctx)
{
    reg_start(ctx);
    reg_function(ctx, "__msearch", csMSearch, 4);
    reg_end(ctx);
}

void ModSearcher::createMSearchArgsStack(rix_state* ctx)
{
    pushstash(ctx);
    pusharr(ctx);
    putfieldstr(ctx, -2, ARGS_KEY);
    pop(ctx);
}

int ModSearcher::csMSearch(rix_state* ctx)
{
    return GuardedStub(ctx, [&]() -> int {
        if (!args)
            throw HostError("module search before the engine instance was created");
        std::string id = reqstr(ctx, 0);
        // Modules come from below the script root only: the hook is a global that scripts may
        // call directly, so the id is checked here and not only by the bootstrap's `require`.
        if (!IsModuleId(id))
            throw HostError("module id outside the script root: " + id);
        std::string path = args->workSpace + id + "." + args->ext;
        std::optional<std::vector<std::uint8_t>> bytes;
        if (args->readScript)
            bytes = args->readScript(path);
        if (!bytes)
            throw HostError("module not found: " + id + " (" + path + ")");
        // This branch returns no value to the script and the text branch below returns one, which
        // is how the caller tells them apart.
        if (ByteCode::IsByteCode(*bytes)) {
            // A compiled module carries no text: its source map, if the bundle has one, lies in
            // the parallel tree "__maps/<id>.<ext>" (see tools/compile_scripts.sh).
            std::string mapPath =
                (std::filesystem::path(args->workSpace) / (std::string(SourceMaps::MAP_FOLDER) + id + "." + args->ext))
                    .generic_string();
            std::optional<std::vector<std::uint8_t>> map;
            // An id inside the map folder gets no map lookup of its own.
            if (args->readScript && id.rfind(SourceMaps::MAP_FOLDER, 0) != 0 && !std::filesystem::path(id).is_absolute())
                map = args->readScript(mapPath);
            // Registered before the module runs, under the name "ui/main.js" for the id "ui/main"
            // and the extension "js"; a missing map is passed as empty text.
            SourceMaps::RegisterMap(id + "." + args->ext,
                                    map ? std::string(map->begin(), map->end()) : std::string());
            return inner_mSearch_byteCode(ctx, *bytes);
        }
        pushlstr(ctx, reinterpret_cast<const char*>(bytes->data()), bytes->size());
        pushlstr(ctx, "\n", 1);
        ustrcat(ctx, 2);
        return 1;
    });
}

int ModSearcher::inner_mSearch_byteCode(rix_state* ctx, const std::vector<std::uint8_t>& bytes)
{
    pushlstrd(ctx, bytes.data(), bytes.size());
    // A load failure is thrown before the argument stack is touched, so there is nothing to undo.
    if (loadfun(ctx) != 0) {
        std::string error = tostr(ctx, -1);
        pop(ctx);
        throw HostError(error);
    }
    pushModSearchArgs(ctx);
    setModSearchArgs(ctx);
    // A run failure is reported and not thrown: the pop and reinstall below must still happen, or
    // the caller would go on with this module's globals. The chunk's own return value is
    // discarded.
    if (pcall(ctx, 0) != 0)
        BugReport::Report(std::string("Error: ") + tostr(ctx, -1));
    pop(ctx);
    popModSearchArgs(ctx);
    setModSearchArgs(ctx);
    return 0;
}

void ModSearcher::pushModSearchArgs(rix_state* ctx)
{
    PushArgsArray(ctx);
    // Kept as an absolute index, because the pushes below would shift a relative one.
    int arr = gettop(ctx) - 1;
    // The first compiled module in a context saves the original globals at indexes 0 to 2. Later
    // pops bring `modLevel` back to 1 and not 0, so this happens once per context.
    if (modLevel == 0) {
        pushglobalobj(ctx);
        for (int k = 0; k < 3; ++k) {
            getfieldstr(ctx, -1, GLOBAL_NAMES[k]);
            putfieldidx(ctx, arr, k);
        }
        pop(ctx);
        modLevel = 1;
    }
    for (int k = 0; k < 3; ++k) {
        // Slots 1 to 3 are the hook's own arguments after the id, so this works only inside the
        // stack frame of csMSearch. The first module's values go to indexes 3 to 5 and leave
        // `modLevel` at 2; one nested in it uses 6 to 8.
        clone(ctx, 1 + k);
        putfieldidx(ctx, arr, 3 * modLevel + k);
    }
    ++modLevel;
    pop(ctx);
}

void ModSearcher::setModSearchArgs(rix_state* ctx)
{
    // `modLevel` counts the levels in use, so the top one is one less. After the first push it is
    // 2 and level 1 is installed; after the matching pop it is 1 and the original globals return.
    int level = modLevel - 1;
    if (level < 0)
        return;
    PushArgsArray(ctx);
    pushglobalobj(ctx);
    for (int k = 0; k < 3; ++k) {
        // At this point -2 is the array; once the value is pushed, -2 in the next line is the
        // global object.
        getfieldidx(ctx, -2, 3 * level + k);
        putfieldstr(ctx, -2, GLOBAL_NAMES[k]);
    }
    popn(ctx, 2);
}

void ModSearcher::popModSearchArgs(rix_state* ctx)
{
    // Lowered first, so that it names the level being left: going from 2 to 1 deletes indexes 5, 4
    // and 3. The array then no longer keeps that module's values alive. The globals still hold
    // them until setModSearchArgs runs, which must follow.
    --modLevel;
    PushArgsArray(ctx);
    for (int k = 2; k >= 0; --k)
        delfieldidx(ctx, -1, 3 * modLevel + k);
    pop(ctx);
}

} // namespace game
