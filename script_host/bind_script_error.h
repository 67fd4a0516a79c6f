#pragma once
// Failures inside a host function that the wrapper stubs raise in the calling script.
//
// `ScriptError` is a script-level error (a value of the wrong kind, an unknown class name): its
// text is raised unchanged. Any other exception is a host failure, raised as "throw" followed by
// the failure's text (its type and message).
#include <exception>
#include <stdexcept>
#include <string>

#include "rix/rix.h"

namespace game {

class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A failure while reading argument `index` (-1: the receiver) of a bound member; its text is
// already the script error text of the failure.
class ArgumentFailure : public std::runtime_error {
public:
    ArgumentFailure(int index, std::string text) : std::runtime_error(std::move(text)), index(index) {}
    int index;
};

// A call no entry of the member fits; its text is complete.
class MismatchError : public ScriptError {
public:
    using ScriptError::ScriptError;
};

// The script error text for an exception caught in a stub.
std::string ScriptErrorText(const std::exception& e);

// Runs `body` (which returns the result count) and turns any exception into a script error,
// so that no host exception reaches the library.
template <typename Body>
int GuardedStub(rix_state* ctx, Body&& body)
{
    std::string message;
    try {
        return body();
    } catch (const std::exception& e) {
        message = ScriptErrorText(e);
    }
    // Anything else is the library's own error unwinding through the stub: it passes on.
    return throwerr(ctx, message.c_str());
}

} // namespace game
