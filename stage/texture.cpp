/*
 * Converts PNG and JPEG bytes to raw pixels and back, and keeps such pixels in textures that can
 * be drawn from. DecodeImage picks a decoder by the leading bytes, and each decoder checks the
 * image size before it allocates the output pixels. A Texture2D holds its pixels unmultiplied and
 * notes each change, either as one rectangle or as "everything". View() then brings a second,
 * premultiplied buffer up to date for just that area and clears the note, so code that writes to
 * the pixels must also mark them as changed.
 */
#include "stage/texture.h"

#include <png.h>
#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

namespace stage {

namespace {
// Needed beside the pixel limit: 16384 x 4096 is exactly 67108864 pixels and passes, while a full
// 16384 x 16384 has four times too many and a strip 100000 wide and 1 high has too long a side.
constexpr int MAX_SIDE = 16384;
// Pixels of one image at most (256 MiB as RGBA): a small file cannot make us allocate gigabytes.
constexpr std::uint64_t MAX_PIXELS = 8192ull * 8192ull;

bool IsPng(std::span<const std::uint8_t> b)
{
    static const std::uint8_t SIG[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The length is tested first, so that memcmp never reads past the end of a short input.
    return b.size() >= 8 && std::memcmp(b.data(), SIG, 8) == 0;
}

bool IsJpeg(std::span<const std::uint8_t> b)
{
    return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

// Writes to out only after everything has succeeded, so a failed decode leaves it as it was.
bool DecodePng(std::span<const std::uint8_t> bytes, DecodedImage& out, std::string& error)
{
    png_image image;
    // libpng's simplified API requires a zeroed structure with the version set before the first
    // call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // Reads just the header, so the size can be judged before memory for the pixels is allocated.
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        error = std::string("corrupt PNG: ") + image.message;
        png_image_free(&image);
        return false;
    }
    if (image.width == 0 || image.height == 0 || image.width > MAX_SIDE || image.height > MAX_SIDE ||
        static_cast<std::uint64_t>(image.width) * image.height > MAX_PIXELS) {
        error = "PNG of " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                " pixels is too large (at most " + std::to_string(MAX_SIDE) + " a side and " +
                std::to_string(MAX_PIXELS) + " pixels)";
        png_image_free(&image);
        return false;
    }
    // Asks libpng to convert whatever the file holds, such as grey or palette images, to 8-bit
    // RGBA; images without alpha become opaque. It must be set before PNG_IMAGE_SIZE, which
    // depends on the format.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    // The zero stride means tightly packed rows, top row first. This call also releases libpng's
    // state, so the success path below has nothing to free.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        error = std::string("corrupt PNG: ") + image.message;
        png_image_free(&image);
        return false;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.format = TextureFormat::RGBA32;
    out.pixels = std::move(pixels);
    return true;
}

struct JpegError {
    // Must stay the first member: OnJpegError gets a pointer to this part and casts it to the
    // whole JpegError.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default handler, which would end the process. libjpeg does not expect it to
// return, so it stores the text and jumps back to the setjmp of the running function.
void OnJpegError(j_common_ptr info)
{
    auto* err = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

// Swallows warnings and trace messages, which libjpeg would otherwise print to stderr.
void OnJpegMessage(j_common_ptr, int) {}

// The two functions below hold setjmp: they keep C++ objects with destructors out of their own
// frames (texts are built by their callers from `message`).
enum class JpegStatus { Ok, Corrupt, Unsupported };

// message must have room for JMSG_LENGTH_MAX characters. After a jump out may be partly filled,
// and DecodeJpegInto resets it.
JpegStatus DecodeJpegRaw(const std::uint8_t* data, std::size_t size, DecodedImage& out, char* message)
{
    jpeg_decompress_struct info;
    JpegError err;
    // Set before jpeg_create_decompress, because that call can already report an error.
    info.err = jpeg_std_error(&err.base);
    err.base.error_exit = OnJpegError;
    err.base.emit_message = OnJpegMessage;
    err.message[0] = '\0';
    // Returns 0 the first time. Any later libjpeg error comes back here with 1, so this must
    // precede the first call that can fail.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        std::memcpy(message, err.message, JMSG_LENGTH_MAX);
        return JpegStatus::Corrupt;
    }
    jpeg_create_decompress(&info);
    // libjpeg reads straight from the caller's bytes, so they have to stay in place until decoding
    // ends.
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // Belongs between the two calls: reading the header sets a default that would overwrite it,
    // and starting the decompression uses it.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    // The output fields are final only once decompression has started. The product is taken in 64
    // bits so that it cannot wrap.
    if (info.output_width == 0 || info.output_height == 0 || info.output_width > MAX_SIDE ||
        info.output_height > MAX_SIDE ||
        static_cast<std::uint64_t>(info.output_width) * info.output_height > MAX_PIXELS ||
        info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        return JpegStatus::Unsupported;
    }
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    out.format = TextureFormat::RGB24;
    // The vector belongs to the caller, so a jump out of the loop below does not leak it.
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.pixels.data() + static_cast<std::size_t>(info.output_scanline) * out.width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return JpegStatus::Ok;
}

bool DecodeJpegInto(std::span<const std::uint8_t> bytes, DecodedImage& out, std::string& error)
{
    char message[JMSG_LENGTH_MAX] = {};
    switch (DecodeJpegRaw(bytes.data(), bytes.size(), out, message)) {
    case JpegStatus::Ok:
        return true;
    case JpegStatus::Corrupt:
        error = std::string("corrupt JPEG: ") + message;
        break;
    case JpegStatus::Unsupported:
        error = "JPEG too large (at most " + std::to_string(MAX_SIDE) + " a side and " +
                std::to_string(MAX_PIXELS) + " pixels) or of an unsupported colour layout";
        break;
    }
    // Drops the size and any rows that were decoded before the failure.
    out = DecodedImage{};
    return false;
}

// `row` is the caller's, so that a jump back never skips a destructor here.
bool EncodeJpegRaw(const DecodedImage& image, int quality, std::uint8_t* row, unsigned char** buffer,
                   unsigned long* size, char* message)
{
    jpeg_compress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.base);
    err.base.error_exit = OnJpegError;
    err.base.emit_message = OnJpegMessage;
    err.message[0] = '\0';
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&info);
        std::memcpy(message, err.message, JMSG_LENGTH_MAX);
        return false;
    }
    jpeg_create_compress(&info);
    // The caller passes a null buffer and size 0, which makes libjpeg allocate the output with
    // malloc and enlarge it as needed.
    jpeg_mem_dest(&info, buffer, size);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so they come after it, and they reset the
    // quality, so that comes after them.
    jpeg_set_defaults(&info);
    // Out-of-range qualities are pulled in, so 0 becomes 1 and 250 becomes 100.
    jpeg_set_quality(&info, std::clamp(quality, 1, 100), TRUE);
    jpeg_start_compress(&info, TRUE);
    const int bpp = BytesPerPixel(image.format);
    while (info.next_scanline < info.image_height) {
        const std::uint8_t* src = image.pixels.data() + static_cast<std::size_t>(info.next_scanline) * image.width * bpp;
        // Copies the first three bytes of each pixel and so drops alpha without blending: in RGBA,
        // pixel 5 goes from source byte 20 to row byte 15.
        for (int x = 0; x < image.width; ++x)
            std::memcpy(row + static_cast<std::size_t>(x) * 3, src + static_cast<std::size_t>(x) * bpp, 3);
        JSAMPROW r = row;
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}
} // namespace

int BytesPerPixel(TextureFormat format)
{
    return format == TextureFormat::RGB24 ? 3 : 4;
}

bool DecodeImage(std::span<const std::uint8_t> bytes, DecodedImage& out, std::string& error)
{
    if (IsPng(bytes))
        return DecodePng(bytes, out, error);
    if (IsJpeg(bytes))
        return DecodeJpegInto(bytes, out, error);
    error = "not a PNG or JPEG image";
    return false;
}

bool EncodePng(const DecodedImage& image, std::vector<std::uint8_t>& out, std::string& error)
{
    const std::size_t expected = static_cast<std::size_t>(image.width) * image.height * BytesPerPixel(image.format);
    // The encoders read width x height pixels without further checks, so the buffer must match
    // exactly. A negative side makes the product above meaningless, but is refused here first.
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() != expected) {
        error = "pixel count does not match the image size";
        return false;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = image.format == TextureFormat::RGB24 ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no target buffer, this call just works out how many bytes the PNG needs.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels.data(), 0, nullptr)) {
        error = std::string("PNG encoding failed: ") + png.message;
        return false;
    }
    out.resize(size);
    // size goes in as the room available and comes back as the bytes written, to which the vector
    // is then trimmed.
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.pixels.data(), 0, nullptr)) {
        error = std::string("PNG encoding failed: ") + png.message;
        return false;
    }
    out.resize(size);
    return true;
}

bool EncodeJpeg(const DecodedImage& image, int quality, std::vector<std::uint8_t>& out, std::string& error)
{
    const std::size_t expected = static_cast<std::size_t>(image.width) * image.height * BytesPerPixel(image.format);
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() != expected) {
        error = "pixel count does not match the image size";
        return false;
    }
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    char message[JMSG_LENGTH_MAX] = {};
    std::vector<std::uint8_t> row(static_cast<std::size_t>(image.width) * 3);
    const bool ok = EncodeJpegRaw(image, quality, row.data(), &buffer, &size, message);
    if (ok)
        out.assign(buffer, buffer + size);
    else
        error = std::string("JPEG encoding failed: ") + message;
    // Runs on success and failure alike. The buffer came from malloc inside libjpeg, so it needs
    // free, which accepts null.
    std::free(buffer);
    return ok;
}

// Negative sides become 0, as they would otherwise turn into a huge unsigned size. The pixel
// buffer is sized from w and h, so these must be declared before it. Zero bytes mean transparent
// black in RGBA and plain black in RGB.
Texture2D::Texture2D(int width, int height, TextureFormat format)
    : w(std::max(width, 0)), h(std::max(height, 0)), fmt(format),
      data(static_cast<std::size_t>(w) * h * BytesPerPixel(format), 0)
{
}

Texture2D::Texture2D(DecodedImage image)
    : w(image.width), h(image.height), fmt(image.format), data(std::move(image.pixels))
{
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> bytes, std::string* error)
{
    // Decoding goes into a local image, so on failure the texture keeps its old size and pixels.
    DecodedImage image;
    std::string why;
    if (!DecodeImage(bytes, image, why)) {
        if (error)
            *error = why;
        return false;
    }
    w = image.width;
    h = image.height;
    fmt = image.format;
    data = std::move(image.pixels);
    MarkAllChanged();
    return true;
}

bool Texture2D::SetPixels(std::span<const std::uint8_t> pixels)
{
    if (pixels.size() != data.size())
        return false;
    std::copy(pixels.begin(), pixels.end(), data.begin());
    MarkAllChanged();
    return true;
}

bool Texture2D::SetPixels(int x, int y, int blockWidth, int blockHeight, std::span<const std::uint8_t> pixels)
{
    // Compares with w - x instead of adding x + blockWidth, which could overflow. An x beyond the
    // width makes the difference negative, so even an empty block is refused there.
    if (x < 0 || y < 0 || blockWidth < 0 || blockHeight < 0 || blockWidth > w - x || blockHeight > h - y)
        return false;
    const std::size_t bpp = static_cast<std::size_t>(BytesPerPixel(fmt));
    const std::size_t rowBytes = static_cast<std::size_t>(blockWidth) * bpp;
    if (pixels.size() != rowBytes * static_cast<std::size_t>(blockHeight))
        return false;
    // In an RGBA texture 10 wide, a block at (2, 3) has its first row written at byte (3 * 10 + 2)
    // * 4 = 128.
    for (int row = 0; row < blockHeight; ++row)
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::size_t>(row)), rowBytes,
                    data.begin() + static_cast<std::ptrdiff_t>(
                                       ((static_cast<std::size_t>(y + row) * static_cast<std::size_t>(w)) + static_cast<std::size_t>(x)) * bpp));
    MarkChanged(x, y, x + blockWidth, y + blockHeight);
    return true;
}

void Texture2D::Reinitialize(int width, int height, TextureFormat format)
{
    w = std::max(width, 0);
    h = std::max(height, 0);
    fmt = format;
    data.assign(static_cast<std::size_t>(w) * h * BytesPerPixel(format), 0);
    MarkAllChanged();
}

// Grows one rectangle to enclose all changes; the end corner is exclusive. Changes at (0, 0)-(2,
// 2) and (8, 8)-(10, 10) give (0, 0)-(10, 10): View() converts some untouched pixels again, with
// the same result.
void Texture2D::MarkChanged(int x0, int y0, int x1, int y1)
{
    if (allChanged || x1 <= x0 || y1 <= y0)
        return;
    // An empty rectangle is replaced, not merged: its zeros would pull the start of the area to
    // the corner of the image.
    if (changedX1 <= changedX0) {
        changedX0 = x0, changedY0 = y0, changedX1 = x1, changedY1 = y1;
        return;
    }
    changedX0 = std::min(changedX0, x0), changedY0 = std::min(changedY0, y0);
    changedX1 = std::max(changedX1, x1), changedY1 = std::max(changedY1, y1);
}

// The size is checked before anything is moved, so on failure both the texture and the caller's
// pixels are unchanged.
bool Texture2D::Replace(int width, int height, TextureFormat format, std::vector<std::uint8_t>&& pixels)
{
    if (width < 0 || height < 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * BytesPerPixel(format))
        return false;
    w = width;
    h = height;
    fmt = format;
    data = std::move(pixels);
    MarkAllChanged();
    return true;
}

// Although const, this writes the cached buffer and the change marks, so two threads must not call
// it on one texture at the same time.
TextureView Texture2D::View() const
{
    if (w <= 0 || h <= 0 || data.size() != static_cast<std::size_t>(w) * h * BytesPerPixel(fmt))
        return {};
    const std::size_t count = static_cast<std::size_t>(w) * h;
    // Catches a new pixel count only. Going from 2 x 8 to 4 x 4 keeps the count at 16, and is
    // noticed because the resizing methods mark everything as changed.
    if (premultiplied.size() != count) {
        premultiplied.resize(count);
        allChanged = true;
    }
    int x0 = changedX0, y0 = changedY0, x1 = changedX1, y1 = changedY1;
    if (allChanged)
        x0 = 0, y0 = 0, x1 = w, y1 = h;
    if (x1 > x0 && y1 > y0) {
        const std::size_t bpp = static_cast<std::size_t>(BytesPerPixel(fmt));
        for (int y = y0; y < y1; ++y) {
            const std::size_t first = static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x0);
            const std::uint8_t* p = data.data() + first * bpp;
            // Each output word has red in its lowest byte and alpha in its highest, the opposite
            // order to GetPixelRGBA.
            std::uint32_t* out = premultiplied.data() + first;
            for (int x = x0; x < x1; ++x, p += bpp) {
                const std::uint32_t a = bpp == 4 ? p[3] : 255u;
                // Rounded x * a / 255 for each colour channel.
                auto mul = [a](std::uint32_t c) {
                    // Divides by 255 without a division. For c = 200 and a = 128, t is 25728, and
                    // (25728 + 100) >> 8 gives 100; with a = 255 the result is c itself.
                    std::uint32_t t = c * a + 128;
                    return (t + (t >> 8)) >> 8;
                };
                *out++ = mul(p[0]) | (mul(p[1]) << 8) | (mul(p[2]) << 16) | (a << 24);
            }
        }
    }
    allChanged = false;
    // All zeros is the empty rectangle that MarkChanged looks for.
    changedX0 = changedY0 = changedX1 = changedY1 = 0;
    return {premultiplied.data(), w, h};
}

std::uint32_t Texture2D::GetPixelRGBA(int x, int y) const
{
    // Without pixels there is no edge to clamp to: the upper bound would be -1, below the lower
    // one.
    if (w == 0 || h == 0)
        return 0;
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    const int bpp = BytesPerPixel(fmt);
    const std::uint8_t* p = data.data() + (static_cast<std::size_t>(y) * w + x) * bpp;
    const std::uint32_t a = bpp == 4 ? p[3] : 255u;
    // Red ends up in the top byte and alpha in the lowest, not premultiplied: an opaque red pixel
    // gives 0xFF0000FF.
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | a;
}

} // namespace stage
