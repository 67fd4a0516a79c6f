// Draws text as a QR picture and reads QR codes from a camera feed on a worker thread. Enabling
// starts the feed and the thread, and disabling or destroying stops both. The main thread's
// `Update` puts a frame into a one-place slot (`c`, `realW`, `realH`, `frameWaiting`); the worker
// decodes it and leaves text in `LastResult`, which a later `Update` passes to `onGetResult`.
// `slotLock` guards that exchange. The macro must precede the ZXing headers, so that
// `Result::text()` gives a UTF-8 `std::string`.
#define ZX_USE_UTF8 1
#include "platform/barcode.h"

#include <chrono>
#include <cstring>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/ReadBarcode.h>

#include "stage/engine_log.h"
#include "util/host_error.h"

namespace game {

Barcode::~Barcode()
{
    StopDecoder();
}

stage::Ref<stage::Texture2D> Barcode::EncodeString(const std::string& text)
{
    // The UTF-8 bytes go in as Latin-1 characters: the writer then puts them in byte mode as they
    // are, without an ECI segment (readers recognise UTF-8 themselves).
    std::wstring bytes;
    bytes.reserve(text.size());
    // Unsigned, so that bytes from 0x80 up do not turn negative when widened: "é" (C3 A9) becomes
    // the two characters U+00C3 and U+00A9.
    for (unsigned char ch : text)
        bytes.push_back(static_cast<wchar_t>(ch));
    try {
        // (Naming a character set, even Latin-1, would make the writer add an ECI segment.)
        const ZXing::BitMatrix matrix =
            ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode).encode(bytes, QR_SIZE, QR_SIZE);
        // The picture is made in place and handed to the texture whole (no second copy).
        stage::DecodedImage image{QR_SIZE, QR_SIZE, stage::TextureFormat::RGBA32,
                                  std::vector<std::uint8_t>(static_cast<std::size_t>(QR_SIZE) * QR_SIZE * 4)};
        // When the matrix covers the whole picture the per-pixel bounds test is skipped; otherwise
        // pixels beyond its edge come out white.
        const bool fits = matrix.width() >= QR_SIZE && matrix.height() >= QR_SIZE;
        static constexpr std::uint8_t BLACK[4] = {0, 0, 0, 255};
        static constexpr std::uint8_t WHITE[4] = {255, 255, 255, 255};
        std::uint8_t* out = image.pixels.data();
        for (int y = 0; y < QR_SIZE; ++y)
            for (int x = 0; x < QR_SIZE; ++x, out += 4) {
                const bool dark = (fits || (y < matrix.height() && x < matrix.width())) && matrix.get(x, y);
                std::memcpy(out, dark ? BLACK : WHITE, 4);
            }
        auto tex = stage::MakeRef<stage::Texture2D>(std::move(image));
        tex->Apply();
        return tex;
    } catch (const std::exception& e) {
        stage::EngineLog::LogWarning(std::string("Barcode.EncodeString: ") + e.what());
        return nullptr;
    }
}

// Touches no member state, so the worker calls it without holding `slotLock`. A null or empty
// picture, one without a valid code and a decoder exception all give nullopt.
std::optional<std::string> Barcode::Decode(const std::uint8_t* rgba, int width, int height)
{
    if (!rgba || width <= 0 || height <= 0)
        return std::nullopt;
    try {
        ZXing::DecodeHints hints;
        // Codes without an ECI segment are read as UTF-8 (as EncodeString writes them).
        hints.setFormats(ZXing::BarcodeFormat::QRCode).setTryRotate(false).setTryHarder(false).setCharacterSet("UTF-8");
        const ZXing::Result result =
            ZXing::ReadBarcode(ZXing::ImageView(rgba, width, height, ZXing::ImageFormat::RGBX), hints);
        if (result.isValid())
            return result.text();
    } catch (const std::exception&) {
        // Decoding errors are swallowed: the next frame is tried.
    }
    return std::nullopt;
}

void Barcode::FeedFrame(const stage::Ref<stage::Texture2D>& picture)
{
    DesktopCameraFeed* feed = desktopFeed();
    if (!feed)
        throw HostError("Barcode.FeedFrame: the camera is a device camera");
    if (!picture || picture->IsDestroyed())
        throw HostError("Barcode.FeedFrame: the picture is none");
    stage::DecodedImage image{picture->width(), picture->height(), picture->format(), picture->pixels()};
    if (!feed->FeedImage(image))
        throw HostError("Barcode.FeedFrame: the picture cannot be a camera frame");
}

void Barcode::Awake()
{
    // Cleared before the worker starts, since `DecoderLoop` returns as soon as it sees `isQuit`.
    isQuit = false;
    camTexture = feedFactory ? feedFactory(W, H) : std::make_shared<DesktopCameraFeed>(W, H);
}

void Barcode::OnEnable()
{
    paused = false;
    if (camTexture)
        camTexture->Play();
    StartDecoder();
}

void Barcode::OnDisable()
{
    paused = true;
    if (camTexture)
        camTexture->Stop();
    // Joined before the slot is emptied, because a decode in progress still writes `frameWaiting`;
    // taking `slotLock` first would block that write and the join with it.
    StopDecoder();
    std::lock_guard lock(slotLock);
    frameWaiting = false;
    c.clear();
}

void Barcode::Update()
{
    if (!camTexture)
        return;
    camTexture->Tick();
    if (imageTransform && !imageTransform->IsDestroyed())
        imageTransform->SetLocalScale(camTexture->videoVerticallyMirrored() ? stage::Vector3{1, -1, 1}
                                                                            : stage::Vector3{1, 1, 1});
    std::optional<std::string> result;
    {
        std::lock_guard lock(slotLock);
        // One update either collects a result or offers a new frame, never both; while
        // `frameWaiting` is set no pixels are fetched.
        if (LastResult) {
            result = std::move(LastResult);
            // A moved-from optional still holds a value, so without the reset the next update
            // would report an empty text.
            LastResult.reset();
        } else if (!frameWaiting && camTexture->GetPixels(c)) {
            realW = camTexture->width();
            realH = camTexture->height();
            frameWaiting = true;
        }
    }
    if (result) {
        // Called outside the lock, so the callback may disable this component, which takes
        // `slotLock`. It is detached first: each callback hears one result and can install its
        // successor. A result without a callback is dropped.
        auto callback = std::move(onGetResult);
        onGetResult = nullptr;
        if (callback)
            callback(*result);
    }
}

void Barcode::OnDestroy()
{
    StopDecoder();
    if (camTexture)
        camTexture->Stop();
    camTexture.reset();
}

void Barcode::StartDecoder()
{
    // Assigning to a `std::thread` that is still joinable would terminate the program.
    if (qrThread.joinable())
        return;
    {
        std::lock_guard lock(slotLock);
        stopDecoder = false;
    }
    qrThread = std::thread(&Barcode::DecoderLoop, this);
}

void Barcode::StopDecoder()
{
    if (!qrThread.joinable())
        return;
    {
        std::lock_guard lock(slotLock);
        stopDecoder = true;
    }
    // Cuts the pause between decodes short; a decode already running is finished first, so the
    // join can take that long.
    wake.notify_all();
    qrThread.join();
}

void Barcode::DecoderLoop()
{
    std::vector<std::uint8_t> work;
    for (;;) {
        int w = 0;
        int h = 0;
        bool have = false;
        {
            std::unique_lock lock(slotLock);
            if (stopDecoder || isQuit)
                return;
            if (!paused && frameWaiting) {
                // The swap hands over the pixels without copying and leaves the previous buffer in
                // `c` for reuse.
                work.swap(c); // the slot stays taken until the decode is done
                w = realW;
                h = realH;
                have = true;
            }
        }
        if (have) {
            std::optional<std::string> text;
            // Widened before multiplying to avoid int overflow. A 640 × 480 frame needs 1,228,800
            // bytes; a shorter buffer is skipped, yet the slot is still released below.
            if (work.size() >= static_cast<std::size_t>(w) * h * 4)
                text = Decode(work.data(), w, h);
            std::lock_guard lock(slotLock);
            frameWaiting = false;
            if (text)
                LastResult = std::move(text);
        }
        std::unique_lock lock(slotLock);
        // The predicate is tested under the lock that guards `stopDecoder`, so a stop requested
        // just before the wait is not missed.
        wake.wait_for(lock, std::chrono::milliseconds(DECODE_INTERVAL_MS), [this] { return stopDecoder || isQuit.load(); });
    }
}

} // namespace game
