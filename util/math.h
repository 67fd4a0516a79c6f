#pragma once
// The engine's math value types. They live below the engine so that plain utilities (the binary
// buffer) can read and write them; the engine layer extends them with its operations.
namespace stage {

struct Vector2 {
    float x = 0, y = 0;
};
struct Vector3 {
    float x = 0, y = 0, z = 0;
};
struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
};
// A colour as four floats 0 … 1.
struct Color {
    float r = 0, g = 0, b = 0, a = 0;
};

} // namespace stage
