/*
 * Paints a few small images from arithmetic alone and writes them out as PNG files. Each painter
 * appends pixels row by row from the top into a fresh decoded image, so the loop order is the
 * memory layout. Save encodes such an image and writes it, and WriteSamplePictures runs the saves
 * one after another, ending with the map files in the same folder. The first failure skips
 * everything after it and leaves its message in the shared error string; files already written
 * stay.
 */
#include "tools/packer/sample_pictures.h"

#include <cmath>
#include <filesystem>

#include "stage/file_access.h"
#include "tools/packer/sample_map.h"
#include "stage/texture.h"

namespace game {

namespace {

// A vertical gradient from `top` to `bottom` with a lighter band across the middle.
stage::DecodedImage Backdrop(int w, int h, const int top[3], const int bottom[3])
{
    stage::DecodedImage img{w, h, stage::TextureFormat::RGB24, {}};
    img.pixels.reserve(static_cast<std::size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        // Runs from 0 on the first row to exactly 1 on the last, which needs h to be at least 2.
        const float t = static_cast<float>(y) / static_cast<float>(h - 1);
        // A bell curve that adds almost 40 at the middle row and has faded to about 0.7 at a
        // quarter of the height: (0.25 - 0.5) * 8 = -2, and exp(-4) * 40 = 0.73.
        const float band = std::exp(-std::pow((t - 0.5f) * 8.0f, 2.0f)) * 40.0f;
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                const float v = static_cast<float>(top[c]) * (1 - t) + static_cast<float>(bottom[c]) * t + band;
                img.pixels.push_back(static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f)));
            }
    }
    return img;
}

// A filled circle on a transparent square (a button or icon face).
stage::DecodedImage Disc(int side, const int rgb[3])
{
    stage::DecodedImage img{side, side, stage::TextureFormat::RGBA32, {}};
    const float r = static_cast<float>(side) / 2.0f;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - r, static_cast<float>(y) + 0.5f - r);
            // Coverage falls from 1 to 0 over the outermost pixel, which smooths the edge: with r
            // = 16, a distance of 15.5 gives 0.5 and an alpha of 127.
            const float a = std::clamp(r - d, 0.0f, 1.0f);
            // The colour is written even where alpha is 0, so smooth scaling does not pull a dark
            // fringe into the edge.
            img.pixels.insert(img.pixels.end(), {static_cast<std::uint8_t>(rgb[0]), static_cast<std::uint8_t>(rgb[1]),
                                                 static_cast<std::uint8_t>(rgb[2]),
                                                 static_cast<std::uint8_t>(a * 255.0f)});
        }
    return img;
}

// The joystick's pad: a dark translucent disc with a light rim; and its knob: a light disc with
// a soft edge.
stage::DecodedImage Pad(int side, bool knob)
{
    stage::DecodedImage img{side, side, stage::TextureFormat::RGBA32, {}};
    const float r = static_cast<float>(side) / 2.0f;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - r, static_cast<float>(y) + 0.5f - r);
            const float inside = std::clamp(r - d, 0.0f, 1.0f);
            // A ring centred 4 pixels inside the edge and fading out 2.5 pixels to either side:
            // for side 180 it peaks at distance 86 and is gone at 83.5 and 88.5.
            const float rim = std::clamp(1.0f - std::fabs(d - (r - 4.0f)) / 2.5f, 0.0f, 1.0f);
            // The knob darkens from 235 at the centre to 195 at its edge; the pad goes from 20 to
            // 220 on the rim.
            float shade = knob ? 235.0f - 40.0f * (d / r) : 20.0f + 200.0f * rim;
            float alpha = knob ? 225.0f : 110.0f + 130.0f * rim;
            img.pixels.insert(img.pixels.end(), {static_cast<std::uint8_t>(shade), static_cast<std::uint8_t>(shade),
                                                 static_cast<std::uint8_t>(std::min(255.0f, shade + 12.0f)),
                                                 static_cast<std::uint8_t>(alpha * inside)});
        }
    return img;
}

// Encoding happens in memory first, so a picture that cannot be encoded never touches the file.
bool Save(const std::filesystem::path& file, const stage::DecodedImage& img, std::string& error)
{
    std::vector<std::uint8_t> png;
    if (!stage::EncodePng(img, png, error))
        return false;
    return stage::FileAccess::WriteAll(file.string(), png, error);
}

} // namespace

bool WriteSamplePictures(const std::string& dir, std::string& error)
{
    const std::filesystem::path root(dir);
    const int dusk[3] = {24, 32, 64}, ember[3] = {160, 72, 40};
    const int green[3] = {60, 170, 90}, grey[3] = {120, 120, 130};
    return Save(root / "images" / "loadingPage" / "0.png", Backdrop(160, 90, dusk, ember), error) &&
           Save(root / "images" / "common" / "btnConfirm.png", Disc(32, green), error) &&
           Save(root / "images" / "common" / "btnCancel.png", Disc(32, grey), error) &&
           Save(root / "images" / "ui" / "joystickPad.png", Pad(180, false), error) &&
           Save(root / "images" / "ui" / "joystickKnob.png", Pad(72, true), error) &&
           WriteSampleMap(dir, error);
}

} // namespace game
