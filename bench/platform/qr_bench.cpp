// QR codes: Barcode::EncodeString and Barcode::Decode against ZXing called directly for the same
// work (writer to a 256 × 256 RGBA picture; reader on a 640 × 480 camera frame with the same
// options), as the median and range of interleaved repetitions. Ratio = baseline / ours.
#define ZX_USE_UTF8 1
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/ReadBarcode.h>

#include "platform/barcode.h"

namespace {

using Clock = std::chrono::steady_clock;
// Times QR encoding and decoding through the game's barcode class and through ZXing directly, and
// prints one row for each. Every repetition runs four blocks of calls in turn, ours then baseline
// for encoding and again for decoding, so both sides meet similar load. Each block yields one time
// per call in microseconds, and both decoders read the same prepared frame.
double Us(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

struct Stats {
    double median = 0, lo = 0, hi = 0;
};
// Takes a copy because it sorts. The list must not be empty; with 21 values the median is the
// eleventh.
Stats Of(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front(), v.back()};
}
// A ratio above 1 means ours is faster: 100 us against a baseline of 90 us gives 0.90. The goal is
// only printed, not enforced.
void Row(const char* what, const Stats& ours, const Stats& base)
{
    std::printf("%-30s ours %9.1f us [%9.1f .. %9.1f]  baseline %9.1f us [%9.1f .. %9.1f]  ratio %5.2f  goal >= 0.90\n",
                what, ours.median, ours.lo, ours.hi, base.median, base.lo, base.hi, base.median / ours.median);
}

std::vector<std::uint8_t> DirectEncode(const std::string& text)
{
    std::wstring bytes(text.begin(), text.end());
    // Each UTF-8 byte must become one wide character from 0 to 255. Where char is signed, the copy
    // above turns byte 0xE4 into a negative value; this writes 228 instead.
    for (std::size_t i = 0; i < text.size(); ++i)
        bytes[i] = static_cast<unsigned char>(text[i]);
    const ZXing::BitMatrix m = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode).encode(bytes, 256, 256);
    std::vector<std::uint8_t> px(256 * 256 * 4);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const std::uint8_t v = m.get(x, y) ? 0 : 255;
            std::uint8_t* p = &px[(y * 256 + x) * 4];
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    return px;
}

} // namespace

int main()
{
    const std::string text = "https://127.0.0.1/scan?id=1234567&role=二维码";
    constexpr int REPS = 21;
    constexpr int INNER = 20;
    std::vector<double> encOurs, encBase, decOurs, decBase;
    auto qr = game::Barcode::EncodeString(text);
    // A white frame with the code's left top corner at (150, 100), so it covers x 150 to 405 and y
    // 100 to 355 with white all round.
    std::vector<std::uint8_t> frame(640 * 480 * 4, 255);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            for (int c = 0; c < 4; ++c)
                frame[((y + 100) * 640 + x + 150) * 4 + c] = qr->pixels()[(y * 256 + x) * 4 + c];
    // Adding up something from each result, and printing it at the end, keeps the compiler from
    // dropping the calls.
    std::size_t sink = 0;
    for (int r = 0; r < REPS; ++r) {
        auto t0 = Clock::now();
        for (int i = 0; i < INNER; ++i)
            sink += game::Barcode::EncodeString(text)->pixels()[i];
        auto t1 = Clock::now();
        for (int i = 0; i < INNER; ++i)
            sink += DirectEncode(text)[i];
        auto t2 = Clock::now();
        for (int i = 0; i < INNER; ++i)
            sink += game::Barcode::Decode(frame.data(), 640, 480).value_or("").size();
        auto t3 = Clock::now();
        for (int i = 0; i < INNER; ++i) {
            // Built anew for each call, so setting the options counts as part of the baseline's
            // time.
            ZXing::DecodeHints hints;
            hints.setFormats(ZXing::BarcodeFormat::QRCode).setTryRotate(false).setTryHarder(false).setCharacterSet("UTF-8");
            sink += ZXing::ReadBarcode(ZXing::ImageView(frame.data(), 640, 480, ZXing::ImageFormat::RGBX), hints).text().size();
        }
        auto t4 = Clock::now();
        encOurs.push_back(Us(t1 - t0) / INNER);
        encBase.push_back(Us(t2 - t1) / INNER);
        decOurs.push_back(Us(t3 - t2) / INNER);
        decBase.push_back(Us(t4 - t3) / INNER);
    }
    Row("QR encode 256x256", Of(encOurs), Of(encBase));
    Row("QR decode 640x480 frame", Of(decOurs), Of(decBase));
    std::printf("(checksum %zu)\n", sink);
    return 0;
}
