#pragma once
// QR codes: `Barcode` scans the camera feed for a QR code on a decoder thread and hands the text
// to `onGetResult` (one result per setting of the callback); `Barcode.EncodeString` draws a
// 256 × 256 QR code of a text. Both on ZXing.
//
// Each frame (main thread): the feed's picture is copied into the frame slot when the slot is
// free, and a result found by the decoder is delivered: the callback is taken and cleared, then
// called, so a second result before scripts set it again reaches nobody. The decoder thread
// takes the waiting frame every `DECODE_INTERVAL_MS` (auto-rotation and try-harder off),
// stores a found text as the result and frees the slot. Disabling the component pauses the feed,
// drops the waiting frame and joins the decoder; enabling starts both again.
//
// Threads: the frame slot (`c`, `realW`, `realH`, its busy flag) and `LastResult` are shared by
// the main thread and the decoder and guarded by one lock (`slotLock`); the decoder decodes a
// frame it has swapped out of the slot, so the lock is never held during a decode.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/camera_feed.h"
#include "stage/behaviour.h"
#include "stage/texture.h"
#include "stage/transform.h"

namespace game {

class Barcode : public stage::GameBehaviour {
    STAGE_COMPONENT(Barcode, stage::GameBehaviour)
public:
    static constexpr int W = 640;
    static constexpr int H = 480;
    static constexpr int DECODE_INTERVAL_MS = 200;
    static constexpr int QR_SIZE = 256;
    // Set on application quit: every decoder thread ends.
    static inline std::atomic<bool> isQuit{false};
    // Makes the camera feed (the desktop feed unless replaced, e.g. by a device build).
    static inline std::function<std::shared_ptr<CameraFeed>(int width, int height)> feedFactory;

    Barcode() = default;
    ~Barcode() override;

    stage::Ref<stage::Transform> imageTransform;
    std::function<void(const std::string&)> onGetResult;
    std::shared_ptr<CameraFeed> camTexture;

    stage::Ref<stage::Texture2D> texture() const { return camTexture ? camTexture->texture() : nullptr; }
    bool isFlip() const { return camTexture && camTexture->videoVerticallyMirrored(); }
    bool isPause() const { return paused.load(std::memory_order_relaxed); }
    // The desktop feed, when that is the feed (scripts and tests feed it frames).
    DesktopCameraFeed* desktopFeed() const { return dynamic_cast<DesktopCameraFeed*>(camTexture.get()); }

    // Shows a picture as the next camera frame of the desktop feed (scripts feed the scanner
    // this way where there is no camera). Raises HostError when the feed is a device camera or
    // the picture is none.
    void FeedFrame(const stage::Ref<stage::Texture2D>& picture);

    // A 256 × 256 RGBA picture of the QR code of `text` (UTF-8 bytes in byte mode, no ECI
    // segment); none when the text does not fit a QR code.
    static stage::Ref<stage::Texture2D> EncodeString(const std::string& text);
    // The text of a QR code in an RGBA frame, or none.
    static std::optional<std::string> Decode(const std::uint8_t* rgba, int width, int height);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationQuit() override { isQuit = true; }

private:
    void StartDecoder();
    void StopDecoder();
    void DecoderLoop();

    std::atomic<bool> paused{true};
    std::mutex slotLock;
    std::condition_variable wake;            // with slotLock: ends the decoder's sleep on stop
    std::vector<std::uint8_t> c;             // guarded by slotLock: the frame handed over
    bool frameWaiting = false;               // guarded by slotLock: `c` holds a frame (or it is decoding)
    int realW = W;                           // guarded by slotLock
    int realH = H;                           // guarded by slotLock
    std::optional<std::string> LastResult;   // guarded by slotLock
    bool stopDecoder = false;                // guarded by slotLock
    std::thread qrThread;                    // main thread only
};

} // namespace game
