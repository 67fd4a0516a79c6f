#pragma once
// Frames to PNG files (libpng), written as straight-alpha RGBA8.
#include <cstdint>
#include <string>
#include <vector>

#include "stage/render/raster.h"

namespace stage {

// Writes the frame to `path`; false with the reason in `error`. `scratch` holds the converted
// pixels between calls (pass the same vector every frame to avoid reallocating).
bool WriteFramePng(const RenderFrame& frame, const std::string& path, std::string& error,
                   std::vector<std::uint8_t>* scratch = nullptr);
// Reads a PNG file as straight RGBA8.
bool ReadPng(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgba,
             std::string& error);

} // namespace stage
