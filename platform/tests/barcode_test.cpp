// QR codes on ZXing: a code drawn by EncodeString, shown to the desktop camera feed, read by the
// decoder thread and delivered to onGetResult once; pausing, mirroring, files as frames. This
// folder's tests run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <thread>

#include "platform/barcode.h"
#include "stage/player.h"
#include "stage/scenode.h"
#include "util/host_error.h"

namespace game {
namespace {

// The QR picture placed on a white 640 × 480 camera frame.
std::vector<std::uint8_t> FrameWith(const stage::Texture2D& qr, int w = 640, int h = 480)
{
    // Four bytes of 255 per pixel make opaque white, which leaves the code a light margin on every
    // side.
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(w) * h * 4, 255);
    // The code's top left corner lands at column 150, row 100, so a 256 pixel square ends before
    // column 406 and row 356, inside 640 × 480. Nothing here clips: the picture's width + 150 and
    // height + 100 must fit in the frame.
    for (int y = 0; y < qr.height(); ++y)
        for (int x = 0; x < qr.width(); ++x)
            for (int c = 0; c < 4; ++c)
                frame[((y + 100) * w + x + 150) * 4 + c] = qr.pixels()[(y * qr.width() + x) * 4 + c];
    return frame;
}

// Resets the player before and after each test, so no scanner or clock setting carries over to the
// next one.
class BarcodeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        stage::Player::Reset();
        stage::Player::UseVirtualClock();
    }
    void TearDown() override { stage::Player::Reset(); }

    // Frames with a little real time each, until `done` or about `ms` of real time.
    template <typename F>
    bool Pump(F done, int ms = 5000)
    {
        // The limit is in real time although the player's clock is virtual: the decoder runs on
        // its own thread and needs actual machine time to read a frame.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        // The condition is tested before the limit, so a result that arrives in the last frame
        // still counts as success.
        while (!done()) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            stage::Player::Frame(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
};

TEST_F(BarcodeTest, EncodeStringMakesA256SquareQrThatZxingReadsBack)
{
    // Latin letters, digits, multi-byte UTF-8 and a 300 character text must all give the same 256
    // × 256 picture, so the size does not follow the amount of text.
    for (const std::string& text : std::vector<std::string>{"hello", "12345678", "二维码 ünïcode ✓", std::string(300, 'x')}) {
        auto tex = Barcode::EncodeString(text);
        ASSERT_TRUE(tex);
        EXPECT_EQ(tex->width(), 256);
        EXPECT_EQ(tex->height(), 256);
        EXPECT_EQ(tex->format(), stage::TextureFormat::RGBA32);
        EXPECT_EQ(Barcode::Decode(tex->pixels().data(), 256, 256), text);
    }
    // 5000 bytes are more than the largest QR code holds (2953 bytes at the lowest error
    // correction). The answer is an empty handle, not an exception.
    EXPECT_FALSE(Barcode::EncodeString(std::string(5000, 'x'))) << "too long for a QR code";
}

TEST_F(BarcodeTest, ScanRoundTripDeliversTheTextOncePerCallback)
{
    const std::string text = "https://127.0.0.1/扫码?id=7";
    auto node = stage::Scenode::Create("scanner");
    auto scanner = node->AddComponent<Barcode>();
    ASSERT_TRUE(scanner->desktopFeed());
    const auto frame = FrameWith(*Barcode::EncodeString(text));
    ASSERT_TRUE(scanner->desktopFeed()->Feed(frame, 640, 480));
    std::vector<std::string> got;
    scanner->onGetResult = [&](const std::string& t) { got.push_back(t); };
    ASSERT_TRUE(Pump([&] { return !got.empty(); }));
    EXPECT_EQ(got, std::vector<std::string>{text});
    // The code stays in view: further results reach nobody until the callback is set again.
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * Barcode::DECODE_INTERVAL_MS));
    // The condition is never true, so Pump uses up its whole time and returns false, which is why
    // its result is not asserted. Frames run for three more decode intervals, enough for the code
    // in view to be read and delivered again if the first callback were still set.
    Pump([] { return false; }, 3 * Barcode::DECODE_INTERVAL_MS);
    EXPECT_EQ(got.size(), 1u);
    // The added "#2" shows that the second entry came through the new callback and not the old
    // one.
    scanner->onGetResult = [&](const std::string& t) { got.push_back(t + "#2"); };
    ASSERT_TRUE(Pump([&] { return got.size() == 2; }));
    EXPECT_EQ(got[1], text + "#2");
}

TEST_F(BarcodeTest, FedPictureIsScannedLikeACameraFrame)
{
    auto node = stage::Scenode::Create("scanner");
    auto scanner = node->AddComponent<Barcode>();
    // The bare 256 pixel square goes in here, without the camera-sized white surround of
    // FrameWith.
    scanner->FeedFrame(Barcode::EncodeString("fed by a script"));
    std::string got;
    scanner->onGetResult = [&](const std::string& t) { got = t; };
    ASSERT_TRUE(Pump([&] { return !got.empty(); }));
    EXPECT_EQ(got, "fed by a script");
    EXPECT_THROW(scanner->FeedFrame(nullptr), HostError);
}

TEST_F(BarcodeTest, DisablingPausesAndDropsTheFrameAndEnablingResumes)
{
    auto node = stage::Scenode::Create("scanner");
    auto scanner = node->AddComponent<Barcode>();
    // The picture is fed before the pause, so there is something that could be delivered by
    // mistake while the scanner is disabled.
    scanner->desktopFeed()->Feed(FrameWith(*Barcode::EncodeString("again")), 640, 480);
    int calls = 0;
    scanner->onGetResult = [&](const std::string&) { ++calls; };
    scanner->SetEnabled(false); // joins the decoder
    EXPECT_TRUE(scanner->isPause());
    EXPECT_FALSE(scanner->camTexture->isPlaying());
    // Real time passes before the frames run, so a decoder that was still working would have a
    // result ready for one of the five frames below.
    std::this_thread::sleep_for(std::chrono::milliseconds(2 * Barcode::DECODE_INTERVAL_MS));
    for (int i = 0; i < 5; ++i)
        stage::Player::Frame(1.0f / 60.0f);
    EXPECT_EQ(calls, 0);
    scanner->SetEnabled(true);
    EXPECT_FALSE(scanner->isPause());
    // Nothing is fed after enabling, so this one call has to come from the picture given at the
    // start.
    ASSERT_TRUE(Pump([&] { return calls == 1; }));
}

TEST_F(BarcodeTest, MirroredFeedShowsUprightAndFilesPlayAsFrames)
{
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("barcode_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto qr = Barcode::EncodeString("from a file");
    stage::DecodedImage img{640, 480, stage::TextureFormat::RGBA32, FrameWith(*qr)};
    std::vector<std::uint8_t> png;
    std::string error;
    ASSERT_TRUE(stage::EncodePng(img, png, error));
    {
        // Both streams are temporaries, so each file is flushed and closed at the end of its
        // statement, before the scanner's feed opens it.
        std::ofstream((dir / "qr.png").string(), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        std::ofstream((dir / "broken.png").string()) << "not a picture";
    }
    auto node = stage::Scenode::Create("scanner");
    auto view = stage::Scenode::Create("view");
    auto scanner = node->AddComponent<Barcode>();
    scanner->imageTransform = stage::Ref<stage::Transform>(view->transform());
    scanner->desktopFeed()->SetMirrored(true);
    // The unreadable file comes first, so the text can arrive only if the feed gets past it.
    // SetFiles still accepts the list.
    ASSERT_TRUE(scanner->desktopFeed()->SetFiles({(dir / "broken.png").string(), (dir / "qr.png").string()}));
    std::string got;
    scanner->onGetResult = [&](const std::string& t) { got = t; };
    ASSERT_TRUE(Pump([&] { return !got.empty(); }));
    EXPECT_EQ(got, "from a file");
    // Mirroring is undone on the view by a y scale of -1; x and z stay 1.
    EXPECT_EQ(view->transform()->localScale(), (stage::Vector3{1, -1, 1}));
    EXPECT_TRUE(scanner->isFlip());
    stage::DestroyImmediate(node.Get()); // joins the decoder
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace game
