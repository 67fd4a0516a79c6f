#pragma once
// Checks that a scope leaves the script value stack as it found it (plus `expected` values).
// Debug builds assert; release builds compile it away.
#include <cassert>
#include <exception>

#include "rix/rix.h"

namespace game {

class BindStackGuard {
public:
#ifndef NDEBUG
    explicit BindStackGuard(rix_state* ctx_, int expected_ = 0)
        : ctx(ctx_), top(gettop(ctx_)), expected(expected_), unwinding(std::uncaught_exceptions())
    {
    }
    ~BindStackGuard()
    {
        // A scope left by an exception is checked by whoever catches it.
        if (std::uncaught_exceptions() == unwinding)
            assert(gettop(ctx) == top + expected && "script value stack out of balance");
    }
#else
    explicit BindStackGuard(rix_state*, int = 0) {}
#endif
    BindStackGuard(const BindStackGuard&) = delete;
    BindStackGuard& operator=(const BindStackGuard&) = delete;

private:
#ifndef NDEBUG
    rix_state* ctx;
    int top;
    int expected;
    int unwinding;
#endif
};

} // namespace game
