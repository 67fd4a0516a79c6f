#pragma once
// The camera feed the QR scanner reads (platform/barcode.h).
//
// `CameraFeed` is the device camera as the scanner uses it: play and stop, the current frame's
// pixels (8-bit RGBA, top row first) and size, whether the picture is mirrored vertically, and a
// texture showing it. The desktop build has no camera: `DesktopCameraFeed` plays frames read
// from picture files (PNG or JPEG, cycled at a fixed rate) or frames that scripts or tests feed
// it, one at a time.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "stage/texture.h"

namespace game {

class CameraFeed {
public:
    virtual ~CameraFeed() = default;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual bool isPlaying() const = 0;
    // The current frame's size (the requested size until the first frame).
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual bool videoVerticallyMirrored() const = 0;
    // Copies the current frame into `rgba` (resized to width × height × 4); false when there is
    // no frame yet or the feed is stopped.
    virtual bool GetPixels(std::vector<std::uint8_t>& rgba) const = 0;
    // The texture that shows the feed.
    virtual stage::Ref<stage::Texture2D> texture() const = 0;
    // Once per frame, from the scanner's Update (a feed that needs driving moves on here).
    virtual void Tick() {}
};

class DesktopCameraFeed : public CameraFeed {
public:
    DesktopCameraFeed(int requestedWidth, int requestedHeight);

    // Plays these picture files in turn, `framesPerPicture` frames each (Advance). Unreadable
    // files are skipped with a warning; false when none could be read.
    bool SetFiles(const std::vector<std::string>& paths, int framesPerPicture = 1);
    // Shows one frame of RGBA pixels (width × height × 4 bytes); false on a size mismatch.
    bool Feed(std::span<const std::uint8_t> rgba, int width, int height);
    // Shows a decoded picture (RGB or RGBA).
    bool FeedImage(const stage::DecodedImage& image);
    // Next frame of the file list (called once per frame by the scanner).
    void Advance();
    void SetMirrored(bool mirrored) { mirroredFlag = mirrored; }

    void Play() override { playing = true; }
    void Stop() override { playing = false; }
    bool isPlaying() const override { return playing; }
    int width() const override { return w; }
    int height() const override { return h; }
    bool videoVerticallyMirrored() const override { return mirroredFlag; }
    bool GetPixels(std::vector<std::uint8_t>& rgba) const override;
    stage::Ref<stage::Texture2D> texture() const override { return tex; }
    void Tick() override { Advance(); }

private:
    void Show(const stage::DecodedImage& image);

    int w;
    int h;
    bool playing = false;
    bool hasFrame = false;
    bool mirroredFlag = false;
    stage::Ref<stage::Texture2D> tex;
    std::vector<stage::DecodedImage> files;
    int framesPer = 1;
    std::size_t fileIndex = 0;
    int frameInFile = 0;
};

} // namespace game
