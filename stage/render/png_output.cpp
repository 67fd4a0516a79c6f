/*
 * Converts rendered frames to straight-alpha RGBA and writes them as PNG, and decodes PNG files to
 * that layout, through libpng's simplified API; failures return false with a message in `error`.
 */
#include "stage/render/png_output.h"

#include <png.h>

#include <cstring>

namespace stage {

bool WriteFramePng(const RenderFrame& frame, const std::string& path, std::string& error,
                   std::vector<std::uint8_t>* scratch)
{
    if (frame.width() <= 0 || frame.height() <= 0) {
        error = "frame of " + std::to_string(frame.width()) + "x" + std::to_string(frame.height()) +
                " pixels has nothing to write";
        return false;
    }
    std::vector<std::uint8_t> local;
    std::vector<std::uint8_t>& rgba = scratch ? *scratch : local;
    // Frame pixels are premultiplied but PNG stores straight alpha; the call resizes the buffer,
    // so a reused `scratch` needs no clearing.
    frame.ToStraightRGBA(rgba);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(frame.width());
    image.height = static_cast<png_uint_32>(frame.height());
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr)) {
        error = "cannot write PNG \"" + path + "\": " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

bool ReadPng(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgba,
             std::string& error)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = "cannot read PNG \"" + path + "\": " + image.message;
        png_image_free(&image);
        return false;
    }
    // Set after the header read, which fills in the file's own format, so that libpng converts to
    // four bytes a pixel.
    image.format = PNG_FORMAT_RGBA;
    // Checked before allocating: the largest accepted image, 16384 x 16384 x 4 bytes, already
    // takes 1 GiB.
    if (image.width > 16384 || image.height > 16384) {
        error = "PNG \"" + path + "\" is too large";
        png_image_free(&image);
        return false;
    }
    rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        error = "corrupt PNG \"" + path + "\": " + image.message;
        png_image_free(&image);
        return false;
    }
    // Assigned only after a full decode: a failed read leaves the caller's size alone, though
    // `rgba` may have been resized.
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return true;
}

} // namespace stage
