#pragma once
// The project's error type for failures raised to a caller: a short read, a register type error,
// an index out of range, a failed cast. Script wrappers catch it and turn it into a script error.
#include <stdexcept>
#include <string>

namespace game {

class HostError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reading past the end of data.
class EndOfDataError : public HostError {
public:
    using HostError::HostError;
};

} // namespace game
