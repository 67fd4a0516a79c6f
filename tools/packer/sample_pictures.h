#pragma once
// The sample game's pictures, drawn at build time instead of being kept as binary files.
#include <string>

namespace game {

// Writes the sample pictures as PNG files below `dir` ("images/loadingPage/0.png", ...) and the
// sample map's files (tools/packer/sample_map.h).
// Returns false with `error` set when a file cannot be written.
bool WriteSamplePictures(const std::string& dir, std::string& error);

} // namespace game
