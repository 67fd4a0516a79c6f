#include "platform/camera_feed.h"

#include "stage/engine_log.h"
#include "stage/file_access.h"

namespace game {

DesktopCameraFeed::DesktopCameraFeed(int requestedWidth, int requestedHeight)
    : w(requestedWidth), h(requestedHeight), tex(stage::MakeRef<stage::Texture2D>(requestedWidth, requestedHeight))
{
}

bool DesktopCameraFeed::SetFiles(const std::vector<std::string>& paths, int framesPerPicture)
{
    files.clear();
    for (const std::string& path : paths) {
        std::vector<std::uint8_t> bytes;
        std::string error;
        stage::DecodedImage image;
        if (!stage::FileAccess::ReadAll(path, bytes, error) || !stage::DecodeImage(bytes, image, error)) {
            stage::EngineLog::LogWarning("camera: " + path + ": " + error);
            continue;
        }
        files.push_back(std::move(image));
    }
    framesPer = std::max(framesPerPicture, 1);
    fileIndex = 0;
    frameInFile = 0;
    if (!files.empty())
        Show(files[0]);
    return !files.empty();
}

void DesktopCameraFeed::Advance()
{
    if (!playing || files.empty())
        return;
    if (++frameInFile < framesPer)
        return;
    frameInFile = 0;
    fileIndex = (fileIndex + 1) % files.size();
    Show(files[fileIndex]);
}

bool DesktopCameraFeed::Feed(std::span<const std::uint8_t> rgba, int width, int height)
{
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192 ||
        rgba.size() != static_cast<std::size_t>(width) * height * 4)
        return false;
    if (tex->width() != width || tex->height() != height || tex->format() != stage::TextureFormat::RGBA32)
        tex->Reinitialize(width, height, stage::TextureFormat::RGBA32);
    tex->SetPixels(rgba);
    tex->Apply();
    w = width;
    h = height;
    hasFrame = true;
    return true;
}

bool DesktopCameraFeed::FeedImage(const stage::DecodedImage& image)
{
    if (image.format == stage::TextureFormat::RGBA32)
        return Feed(image.pixels, image.width, image.height);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(image.width) * image.height * 4);
    for (std::size_t i = 0, j = 0; i + 2 < image.pixels.size() && j + 3 < rgba.size(); i += 3, j += 4) {
        rgba[j] = image.pixels[i];
        rgba[j + 1] = image.pixels[i + 1];
        rgba[j + 2] = image.pixels[i + 2];
        rgba[j + 3] = 255;
    }
    return Feed(rgba, image.width, image.height);
}

void DesktopCameraFeed::Show(const stage::DecodedImage& image)
{
    FeedImage(image);
}

bool DesktopCameraFeed::GetPixels(std::vector<std::uint8_t>& rgba) const
{
    if (!playing || !hasFrame)
        return false;
    rgba.assign(tex->pixels().begin(), tex->pixels().end());
    return true;
}

} // namespace game
