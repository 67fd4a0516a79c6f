#pragma once
// The module search hook "__msearch" behind the scripts' `require`, and the module-argument
// stack that keeps the globals `require`, `exports` and `module` right while compiled modules
// (which read them as globals) run inside one another.
//
// The stack is a script array in the stash under "mSearchArgs": level L holds, at 3L .. 3L+2,
// the values of `require`, `exports`, `module` for that level; level 0 holds the values the
// globals had before the first compiled module ran.
#include <cstdint>
#include <memory>
#include <vector>

#include "rix/rix.h"
#include "script_host/common_args.h"

namespace game {

class ModSearcher {
public:
    static std::shared_ptr<CommonArgs> args;
    static std::int32_t modLevel;

    // Registers "__msearch" (4 arguments) as a global function.
    static void Register(rix_state* ctx);
    // Stores a new empty array in the stash under "mSearchArgs".
    static void createMSearchArgsStack(rix_state* ctx);

    // (id, require, exports, module) -> the module's source text plus "\n", or nothing after
    // running a compiled module. A failure is raised in the calling script.
    static int csMSearch(rix_state* ctx);
    // Whether a module id names a module below the script root ("ui/main": no absolute path, no
    // empty, "." or ".." segment, no backslash, colon or NUL).
    static bool IsModuleId(const std::string& id);

private:
    static int inner_mSearch_byteCode(rix_state* ctx, const std::vector<std::uint8_t>& bytes);
    static void pushModSearchArgs(rix_state* ctx);
    static void setModSearchArgs(rix_state* ctx);
    static void popModSearchArgs(rix_state* ctx);
};

} // namespace game
