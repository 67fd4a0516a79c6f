#pragma once
// The scripts' `console`: `console.log`, `console.warn` and `console.error` beside the library's
// `print`. Arguments are joined by spaces; each shows readably: strings as they are (quoted
// inside arrays and objects), numbers as scripts print them, arrays and plain objects with their
// contents (a few levels deep, cycles shown as "[circular]"), errors with their stack, vectors,
// rotations and colours as their numbers ("(1, 2)", "RGBA(1, 0, 0, 1)"), other bound objects by
// class name. The lines go to the engine log at the matching level.
#include "rix/rix.h"

namespace game {

class ScriptConsole {
public:
    // Defines the global `console` in a new context (once the library's built-ins exist).
    static void Register(rix_state* ctx);

    // (level 0 log / 1 warning / 2 error, text): writes one log line.
    static int LogFn(rix_state* ctx);
    // (value) -> the bound class's full name ("Game.Timer"), or nothing for other values.
    static int ClassNameFn(rix_state* ctx);
};

} // namespace game
