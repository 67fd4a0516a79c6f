/*
 * Gives scripts a console made of a formatter written in script and two host functions. Register
 * compiles the formatter, calls it with LogFn and ClassNameFn, and stores the object of writers it
 * returns as a global. When a script logs, the formatter turns the arguments into one line, asking
 * ClassNameFn whether an object is bound to the host, and passes the level and finished text to
 * LogFn.
 */
#include "script_host/script_console.h"

#include <string>

#include "diagnostics/log.h"
#include "script_host/bind.h"
#include "script_host/bind_script_error.h"
#include "script_host/rix_script_manager.h"
#include "stage/engine_log.h"

namespace game {

namespace {

// The formatter, in script code: it reads values the way scripts see them. `log` and `cls` are
// the host functions below; they stay private to the closure.
const char CONSOLE_SOURCE[] = R"JS((function (log, cls) {
    var MAX_DEPTH = 3, MAX_ITEMS = 50;
    function num(n) { return String(n); }
    function show(v, depth, seen, top) {
        var t = typeof v;
        if (t === "string")
            return top ? v : JSON.stringify(v);
        if (t === "number" || t === "boolean" || v === undefined || v === null)
            return String(v);
        if (t === "function")
            return "[function " + (v.name || "anonymous") + "]";
        if (v instanceof Error)
            return String(v.stack || v);
        var name = cls(v);
        if (name !== undefined) {
            if (typeof v.x === "number" && typeof v.y === "number") {
                var parts = [num(v.x), num(v.y)];
                if (typeof v.z === "number") parts.push(num(v.z));
                if (typeof v.w === "number") parts.push(num(v.w));
                return "(" + parts.join(", ") + ")";
            }
            if (typeof v.r === "number" && typeof v.g === "number" && typeof v.b === "number")
                return "RGBA(" + [num(v.r), num(v.g), num(v.b), num(v.a)].join(", ") + ")";
            return "[" + name + "]";
        }
        for (var s = 0; s < seen.length; s++)
            if (seen[s] === v)
                return "[circular]";
        if (depth >= MAX_DEPTH)
            return Array.isArray(v) ? "[...]" : "{...}";
        seen.push(v);
        var out = [], i, more = false;
        if (Array.isArray(v)) {
            for (i = 0; i < v.length; i++) {
                if (i === MAX_ITEMS) { more = true; break; }
                out.push(show(v[i], depth + 1, seen, false));
            }
            seen.pop();
            return "[" + out.join(", ") + (more ? ", ..." : "") + "]";
        }
        var keys = Object.keys(v);
        for (i = 0; i < keys.length; i++) {
            if (i === MAX_ITEMS) { more = true; break; }
            out.push(keys[i] + ": " + show(v[keys[i]], depth + 1, seen, false));
        }
        seen.pop();
        return "{" + out.join(", ") + (more ? ", ..." : "") + "}";
    }
    function writer(level) {
        return function () {
            var parts = [];
            for (var i = 0; i < arguments.length; i++) {
                try {
                    parts.push(show(arguments[i], 0, [], true));
                } catch (e) {
                    parts.push("[unprintable: " + e + "]"); // a getter that throws
                }
            }
            log(level, parts.join(" "));
        };
    }
    return { log: writer(0), info: writer(0), warn: writer(1), error: writer(2) };
}))JS";

} // namespace

int ScriptConsole::LogFn(rix_state* ctx)
{
    return GuardedStub(ctx, [&] {
        const int level = reqint(ctx, 0);
        // GetString yields no value for a non-string, which becomes an empty line here instead of
        // an error.
        const std::string text = RixScriptManager::GetString(ctx, 1).value_or(std::string());
        // Levels above 2 count as errors, and whatever is neither 1 nor at least 2, negative
        // numbers included, is an ordinary line.
        if (level >= 2)
            Log::logError(text);
        else if (level == 1)
            Log::logWarning(text);
        else
            Log::log(text);
        return 0;
    });
}

int ScriptConsole::ClassNameFn(rix_state* ctx)
{
    return GuardedStub(ctx, [&] {
        const HostObject* obj = Bind::RequireCsObject(ctx, 0);
        // Returning no value makes `cls(v)` undefined in the formatter, which then walks the
        // object's contents as plain script data.
        if (obj == nullptr || obj->Empty() || obj->Type() == nullptr)
            return 0;
        const char* name = RixScriptManager::GetRixTypeName(obj->Type());
        // A bound type without a script class still needs a name. With no result here, the
        // formatter would list its keys as if it were a plain object.
        pushstr(ctx, name != nullptr ? name : obj->Type()->Name());
        return 1;
    });
}

void ScriptConsole::Register(rix_state* ctx)
{
    pushstr(ctx, "console");
    // The source is one parenthesised function expression, so this first call only evaluates it
    // and leaves the function on the stack. The size less one leaves out the terminating zero.
    if (compilelstr(ctx, CONSOLE_SOURCE, sizeof CONSOLE_SOURCE - 1, 0) != 0 || pcall(ctx, 0) != 0) {
        Log::logError(std::string("console: ") + tostr(ctx, -1));
        pop(ctx);
        return;
    }
    // The push order must match the formatter's parameters `(log, cls)`. The numbers 2 and 1 are
    // the argument counts of the two host functions.
    pushcfun(ctx, LogFn, 2);
    pushcfun(ctx, ClassNameFn, 1);
    if (pcall(ctx, 2) != 0) {
        Log::logError(std::string("console: ") + tostr(ctx, -1));
        pop(ctx);
        return;
    }
    pushglobalobj(ctx);
    // The stack is now console, global. Duplicating the console reference gives console, global,
    // console, so the store finds the global object at -2 and uses up the duplicate. The final pop
    // drops the two that remain, leaving the stack as it was on entry.
    clone(ctx, -2);
    putfieldstr(ctx, -2, "console");
    popn(ctx, 2);
}

} // namespace game
