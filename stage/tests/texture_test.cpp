// Texture decoding through libpng and libjpeg.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>

#include "stage/texture.h"

using namespace stage;

namespace {
// Builds a test picture whose channels depend on x and y differently, so swapped axes or channels
// change the bytes. Both sides must be at least 2, because the ramps divide by w - 1 and h - 1. In
// a 33-wide picture, x = 32 gives red 32 * 255 / 32 = 255.
DecodedImage Gradient(int w, int h, TextureFormat format)
{
    DecodedImage img;
    img.width = w;
    img.height = h;
    img.format = format;
    const int bpp = BytesPerPixel(format);
    // Widening the first factor makes the whole product size_t arithmetic instead of int.
    img.pixels.resize(static_cast<std::size_t>(w) * h * bpp);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows lie one after another without padding, the top one first. In an 8-wide RGB
            // picture, pixel (2, 1) starts at byte (1 * 8 + 2) * 3 = 30.
            std::uint8_t* p = &img.pixels[(static_cast<std::size_t>(y) * w + x) * bpp];
            p[0] = static_cast<std::uint8_t>(x * 255 / (w - 1));
            p[1] = static_cast<std::uint8_t>(y * 255 / (h - 1));
            p[2] = static_cast<std::uint8_t>((x + y) & 0xFF);
            if (bpp == 4)
                p[3] = static_cast<std::uint8_t>((x * 7 + y * 3) & 0xFF);
        }
    return img;
}

DecodedImage Flat(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    // The braces fill the members in their declared order; the empty pixel list then grows by
    // three bytes a pixel.
    DecodedImage img{w, h, TextureFormat::RGB24, {}};
    for (int i = 0; i < w * h; ++i)
        img.pixels.insert(img.pixels.end(), {r, g, b});
    return img;
}
} // namespace

TEST(Texture, DecodesPngExactlyWithAlphaTopRowFirst)
{
    // The sides are odd and unequal, so mixing up width and height or assuming padded rows would
    // show in the byte comparison below.
    const DecodedImage original = Gradient(33, 17, TextureFormat::RGBA32);
    std::vector<std::uint8_t> png;
    std::string error;
    ASSERT_TRUE(EncodePng(original, png, error)) << error;

    Texture2D texture;
    ASSERT_TRUE(texture.LoadImage(png, &error)) << error;
    EXPECT_EQ(texture.width(), 33);
    EXPECT_EQ(texture.height(), 17);
    EXPECT_EQ(texture.format(), TextureFormat::RGBA32);
    EXPECT_EQ(texture.pixels(), original.pixels);
    // (32, 0): full red, no green, alpha 224: the top row comes first.
    EXPECT_EQ(texture.GetPixelRGBA(32, 0), (255u << 24) | (0u << 16) | (32u << 8) | 224u);
}

TEST(Texture, DecodesRgbPngIntoRgba)
{
    const DecodedImage original = Gradient(8, 8, TextureFormat::RGB24);
    std::vector<std::uint8_t> png;
    std::string error;
    ASSERT_TRUE(EncodePng(original, png, error)) << error;
    DecodedImage decoded;
    ASSERT_TRUE(DecodeImage(png, decoded, error)) << error;
    ASSERT_EQ(decoded.format, TextureFormat::RGBA32);
    // The strides differ: 4 bytes a pixel in the decoded image, 3 in the source. Red and blue are
    // compared, so a decoder that swaps them fails, and the added alpha must be opaque.
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(decoded.pixels[i * 4 + 0], original.pixels[i * 3 + 0]);
        EXPECT_EQ(decoded.pixels[i * 4 + 2], original.pixels[i * 3 + 2]);
        EXPECT_EQ(decoded.pixels[i * 4 + 3], 255);
    }
}

TEST(Texture, DecodesJpegAsRgb)
{
    std::vector<std::uint8_t> jpeg;
    std::string error;
    // A flat picture has no edges, so the lossy step moves the values very little and the narrow
    // tolerance below can hold.
    ASSERT_TRUE(EncodeJpeg(Flat(24, 16, 200, 40, 90), 95, jpeg, error)) << error;
    Texture2D texture;
    ASSERT_TRUE(texture.LoadImage(jpeg, &error)) << error;
    EXPECT_EQ(texture.width(), 24);
    EXPECT_EQ(texture.height(), 16);
    EXPECT_EQ(texture.format(), TextureFormat::RGB24);
    ASSERT_EQ(texture.pixels().size(), 24u * 16 * 3);
    // Lossy, but a flat colour comes back within a few levels.
    for (std::size_t i = 0; i < texture.pixels().size(); i += 3) {
        EXPECT_NEAR(texture.pixels()[i], 200, 4);
        EXPECT_NEAR(texture.pixels()[i + 1], 40, 4);
        EXPECT_NEAR(texture.pixels()[i + 2], 90, 4);
    }
}

TEST(Texture, CorruptImagesFailAndLeaveTheTextureAsItWas)
{
    std::vector<std::uint8_t> png, jpeg;
    std::string error;
    ASSERT_TRUE(EncodePng(Gradient(16, 16, TextureFormat::RGBA32), png, error));
    ASSERT_TRUE(EncodeJpeg(Gradient(16, 16, TextureFormat::RGB24), 80, jpeg, error));

    // A PNG begins with an 8-byte signature and a 25-byte IHDR chunk, 33 bytes together, so 30
    // bytes end inside that chunk's checksum.
    std::vector<std::uint8_t> pngHeaderOnly(png.begin(), png.begin() + 30);
    std::vector<std::uint8_t> pngTruncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    std::vector<std::uint8_t> pngFlipped = png;
    // XOR with a nonzero value is certain to change the byte, whatever it was.
    pngFlipped[png.size() / 2] ^= 0x5A; // breaks a chunk checksum
    std::vector<std::uint8_t> jpegTruncated(jpeg.begin(), jpeg.begin() + 20);
    std::vector<std::uint8_t> garbage = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
    const std::vector<std::uint8_t> empty;

    // The table holds pointers to the vectors above, so these must stay alive and unmoved while
    // the loop runs.
    struct Case {
        const char* what;
        const std::vector<std::uint8_t>* bytes;
    } cases[] = {{"png header only", &pngHeaderOnly}, {"png cut in half", &pngTruncated},
                 {"png with a flipped byte", &pngFlipped}, {"jpeg cut short", &jpegTruncated},
                 {"gif", &garbage}, {"nothing", &empty}};
    for (const Case& c : cases) {
        // Each case gets a new texture of a size that none of the images has. A failed load must
        // give a reason and leave the 3 x 2 x 3 = 18 bytes in place.
        Texture2D texture(3, 2, TextureFormat::RGB24);
        std::string why;
        EXPECT_FALSE(texture.LoadImage(*c.bytes, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
        EXPECT_EQ(texture.width(), 3) << c.what;
        EXPECT_EQ(texture.height(), 2) << c.what;
        EXPECT_EQ(texture.pixels().size(), 18u) << c.what;
    }
}

TEST(Texture, SetPixelsChecksTheSizeAndApplyCountsUploads)
{
    Texture2D texture(2, 2, TextureFormat::RGBA32);
    // 2 x 2 pixels of 4 bytes need 16, so 15 are refused. The rejected bytes are ones, so even a
    // partial write would differ from the zeros expected next.
    EXPECT_FALSE(texture.SetPixels(std::vector<std::uint8_t>(15, 1)));
    EXPECT_EQ(texture.pixels(), std::vector<std::uint8_t>(16, 0));
    std::vector<std::uint8_t> pixels(16);
    for (int i = 0; i < 16; ++i)
        pixels[i] = static_cast<std::uint8_t>(i);
    EXPECT_TRUE(texture.SetPixels(pixels));
    // Pixel (1, 1) starts at byte (1 * 2 + 1) * 4 = 12, so its bytes are 12 to 15, packed with red
    // highest.
    EXPECT_EQ(texture.GetPixelRGBA(1, 1), 0x0C0D0E0Fu);
    // Writing pixels alone does not count as an upload; only Apply raises the counter.
    EXPECT_EQ(texture.updateCount(), 0);
    texture.Apply();
    EXPECT_EQ(texture.updateCount(), 1);
    // A new shape drops the old content: 1 x 3 pixels of 3 bytes are 9 zeros.
    texture.Reinitialize(1, 3, TextureFormat::RGB24);
    EXPECT_EQ(texture.pixels(), std::vector<std::uint8_t>(9, 0));
}

TEST(Texture, ABlockWriteReplacesOnlyItsPixelsAndRefusesBlocksOutsideTheTexture)
{
    Texture2D texture(4, 3, TextureFormat::RGB24);
    const std::vector<std::uint8_t> block = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}; // 2 x 2
    // The arguments are x, y, width, height and the tightly packed rows. The second row of the
    // block starts at its byte 6, so the value 7 lands in pixel (1, 2). RGB24 has no alpha, and
    // reading a pixel gives 0xFF for it.
    EXPECT_TRUE(texture.SetPixels(1, 1, 2, 2, block));
    EXPECT_EQ(texture.GetPixelRGBA(1, 1), 0x010203FFu);
    EXPECT_EQ(texture.GetPixelRGBA(2, 1), 0x040506FFu);
    EXPECT_EQ(texture.GetPixelRGBA(1, 2), 0x070809FFu);
    EXPECT_EQ(texture.GetPixelRGBA(2, 2), 0x0A0B0CFFu);
    EXPECT_EQ(texture.GetPixelRGBA(0, 1), 0x000000FFu);
    EXPECT_EQ(texture.GetPixelRGBA(3, 2), 0x000000FFu);
    const std::vector<std::uint8_t> before = texture.pixels();
    // The refused blocks each break one rule: 3 + 2 is past the width 4, 2 + 2 is past the height
    // 3, -1 is negative, and 2 x 1 pixels need 6 bytes, not 12. The comparison after them shows
    // that nothing was written.
    EXPECT_FALSE(texture.SetPixels(3, 1, 2, 2, block));  // leaves on the right
    EXPECT_FALSE(texture.SetPixels(1, 2, 2, 2, block));  // leaves at the bottom
    EXPECT_FALSE(texture.SetPixels(-1, 0, 2, 2, block)); // before the first column
    EXPECT_FALSE(texture.SetPixels(0, 0, 2, 1, block));  // more bytes than the block
    EXPECT_EQ(texture.pixels(), before);
}

TEST(Texture, TheSamplerSeesEveryWriteIncludingBlockWrites)
{
    Texture2D texture(2, 2, TextureFormat::RGBA32);
    // Reading the view before the write matters: it makes the sampler's copy exist, so the later
    // read fails if the write does not mark that copy as out of date.
    ASSERT_TRUE(texture.View());
    EXPECT_EQ(texture.View().texels[3], 0u);  // built once while transparent
    const std::vector<std::uint8_t> white = {255, 255, 255, 255};
    ASSERT_TRUE(texture.SetPixels(1, 1, 1, 1, white));
    EXPECT_EQ(texture.View().texels[3], 0xFFFFFFFFu);  // rebuilt after the block write
}

// The sampler's copy, brought up to date over the blocks written since it was last read, must
// equal one made from all the pixels: after blocks far apart, a whole write and a new size.
TEST(Texture, TheSamplerCopyMatchesThePixelsAfterBlockWholeAndResizingWrites)
{
    // Computes the expected texels independently of the texture's own conversion. GetPixelRGBA has
    // red in the top byte, while the sampler's texel has red in the lowest and alpha in the top
    // one. Adding 127 rounds to nearest: colour 100 with alpha 129 gives 13027 / 255 = 51, where
    // plain division would give 50.
    auto premultiplied = [](const Texture2D& t) {
        std::vector<std::uint32_t> want;
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x) {
                const std::uint32_t p = t.GetPixelRGBA(x, y), a = p & 0xFF;
                auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
                want.push_back(mul(p >> 24) | (mul((p >> 16) & 0xFF) << 8) | (mul((p >> 8) & 0xFF) << 16) | (a << 24));
            }
        return want;
    };
    // Copies the texels out through the view's pointer so that they can be compared as a vector.
    auto view = [](const Texture2D& t) {
        const TextureView v = t.View();
        return std::vector<std::uint32_t>(v.texels, v.texels + static_cast<std::size_t>(v.width) * v.height);
    };
    Texture2D texture(7, 5, TextureFormat::RGBA32);
    EXPECT_EQ(view(texture), premultiplied(texture));
    // Makes bytes that vary from pixel to pixel, alpha included, so the multiplication by alpha is
    // really exercised. The cast wraps modulo 256; seed 3 starts 3, 40, 77, 114.
    auto block = [](int w, int h, std::uint8_t seed) {
        std::vector<std::uint8_t> b(static_cast<std::size_t>(w) * h * 4);
        for (std::size_t i = 0; i < b.size(); ++i)
            b[i] = static_cast<std::uint8_t>(seed + 37 * i);
        return b;
    };
    // Two blocks in opposite corners are written without reading the view between them, so both
    // are pending when it is next brought up to date. The second ends exactly at the edges: 5 + 2
    // = 7 and 3 + 2 = 5.
    ASSERT_TRUE(texture.SetPixels(0, 0, 2, 1, block(2, 1, 3)));
    ASSERT_TRUE(texture.SetPixels(5, 3, 2, 2, block(2, 2, 90)));
    EXPECT_EQ(view(texture), premultiplied(texture));
    ASSERT_TRUE(texture.SetPixels(3, 2, 1, 1, block(1, 1, 200)));
    EXPECT_EQ(view(texture), premultiplied(texture));
    ASSERT_TRUE(texture.SetPixels(block(7, 5, 11)));
    EXPECT_EQ(view(texture), premultiplied(texture));
    // 3 x 3 RGBA pixels need 36 bytes and 24 are given, so the call is refused and the old size
    // stays.
    EXPECT_FALSE(texture.Replace(3, 3, TextureFormat::RGBA32, block(3, 2, 0)));
    EXPECT_EQ(texture.width(), 7);
    ASSERT_TRUE(texture.Replace(3, 2, TextureFormat::RGBA32, block(3, 2, 5)));
    EXPECT_EQ(view(texture), premultiplied(texture));
}

TEST(Texture, HeadersClaimingHugeImagesAreRefusedBeforeDecoding)
{
    std::vector<std::uint8_t> png;
    std::string error;
    ASSERT_TRUE(EncodePng(Gradient(4, 4, TextureFormat::RGBA32), png, error));
    // IHDR: width and height at 16 and 20, its CRC over type and data at 29.
    auto put32 = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    };
    put32(png, 16, 12000);
    put32(png, 20, 12000);
    // The checksum is made valid again so that the refusal can come from the size and not from a
    // damaged chunk. It covers 17 bytes from offset 12: 4 of chunk type and 13 of data.
    put32(png, 29, static_cast<std::uint32_t>(crc32(crc32(0L, Z_NULL, 0), &png[12], 17)));
    DecodedImage out;
    EXPECT_FALSE(DecodeImage(png, out, error));
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
    EXPECT_TRUE(out.pixels.empty());

    std::vector<std::uint8_t> jpeg;
    ASSERT_TRUE(EncodeJpeg(Flat(8, 8, 1, 2, 3), 90, jpeg, error));
    // FF C0 starts the baseline frame header, which holds the picture's size, height before width.
    const std::uint8_t marker[2] = {0xFF, 0xC0};
    auto sof = std::search(jpeg.begin(), jpeg.end(), std::begin(marker), std::end(marker));
    ASSERT_NE(sof, jpeg.end());
    const std::size_t at = static_cast<std::size_t>(sof - jpeg.begin()) + 5; // marker, length, precision
    jpeg[at] = 0x4E; jpeg[at + 1] = 0x20;     // height 20000
    jpeg[at + 2] = 0x4E; jpeg[at + 3] = 0x20; // width 20000
    EXPECT_FALSE(DecodeImage(jpeg, out, error));
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
    EXPECT_TRUE(out.pixels.empty());
}
