#include "stage/ui/font.h"

#include "stage/engine_log.h"
#include "stage/material.h"
#include "stage/ui/utf8.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BITMAP_H

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <system_error>
#include <tuple>
#include <unordered_map>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace stage {

// Fonts belong to the main thread (the UI builds and draws there); nothing here locks except
// the creation of the default font.

namespace {

constexpr int INITIAL_ATLAS_SIZE = 256;
constexpr int GLYPH_PADDING = 1;     // empty pixels around each picture, against filter bleed
constexpr int MAX_GLYPH_SIZE = 1024; // pixel sizes above this answer as missing
// Entries for characters the face has no glyph for are remembered so the lookup is not repeated;
// past this many they are forgotten, so hostile text cannot grow the table without bound.
constexpr std::size_t MAX_MISSING_ENTRIES = 65536;
// The shear of synthesised italic (about 12 degrees), 16.16 fixed point.
constexpr FT_Fixed ITALIC_SHEAR = 0x0366A;
// Rounds of rebuilt-atlas notices in a row when listeners' own requests keep rebuilding it.
constexpr int MAX_NOTIFY_ROUNDS = 3;

struct GlyphKey {
    char32_t ch;
    int size;
    int style;
    friend bool operator==(const GlyphKey&, const GlyphKey&) = default;
};
struct GlyphKeyHash {
    std::size_t operator()(const GlyphKey& k) const noexcept
    {
        std::uint64_t v = (static_cast<std::uint64_t>(k.ch) << 16) ^
                          (static_cast<std::uint64_t>(static_cast<unsigned>(k.size)) << 2) ^
                          static_cast<std::uint64_t>(k.style);
        v ^= v >> 33;
        v *= 0xff51afd7ed558ccdULL;
        v ^= v >> 33;
        return static_cast<std::size_t>(v);
    }
};

// RGBA pixels, white with the coverage as alpha, written a word at a time.
void WhiteWithAlpha(const std::uint8_t* coverage, std::size_t n, std::uint8_t* rgba)
{
    static_assert(std::endian::native == std::endian::little, "the word holds the bytes R, G, B, A in that order");
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen pixels a step: each coverage byte c becomes the bytes 255, 255, 255, c.
    const __m128i ones = _mm_set1_epi8(static_cast<char>(0xFF));
    for (; i + 16 <= n; i += 16) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coverage + i));
        const __m128i lo = _mm_unpacklo_epi8(ones, c), hi = _mm_unpackhi_epi8(ones, c);
        __m128i* out = reinterpret_cast<__m128i*>(rgba + i * 4);
        _mm_storeu_si128(out, _mm_unpacklo_epi16(ones, lo));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(ones, lo));
        _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(ones, hi));
        _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(ones, hi));
    }
#endif
    for (; i < n; ++i) {
        const std::uint32_t px = 0x00FFFFFFu | (static_cast<std::uint32_t>(coverage[i]) << 24);
        std::memcpy(rgba + i * 4, &px, 4);
    }
}

// A glyph placed in the atlas: its metrics and its picture's pixel rectangle (top row first).
struct Glyph {
    CharacterInfo info;
    int x = 0, y = 0, w = 0, h = 0;
};

struct Shelf {
    int y = 0;
    int height = 0;
    int x = 0; // next free column
};

} // namespace

struct Font::Impl {
    std::vector<std::uint8_t> bytes; // the face reads from here for its whole life
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int currentSize = -1;
    bool faceBold = false;
    bool faceItalic = false;

    int atlasWidth = INITIAL_ATLAS_SIZE;
    int atlasHeight = INITIAL_ATLAS_SIZE;
    // Coverage, one byte a pixel, top row first; the texture's RGBA (white, coverage in alpha)
    // is written from it for the rectangle changed since the last upload.
    std::vector<std::uint8_t> coverage;
    std::vector<Shelf> shelves;
    // The rectangle [dirtyLeft, dirtyRight) x [dirtyTop, dirtyBottom) to upload (empty when
    // dirtyTop >= dirtyBottom).
    int dirtyLeft = 0, dirtyRight = 0, dirtyTop = 0, dirtyBottom = 0;
    std::vector<std::uint8_t> uploadBlock;  // reused between uploads

    std::unordered_map<GlyphKey, Glyph, GlyphKeyHash> glyphs;
    std::unordered_map<GlyphKey, bool, GlyphKeyHash> missing;

    Ref<Texture2D> texture;
    Ref<Material> material;

    std::map<int, RebuiltListener> listeners;
    int nextListenerId = 1;
    bool notifying = false;
    bool renotify = false;
    bool loggedThrashing = false;
    int rebuildCount = 0;
    bool loggedHugeSize = false;

    ~Impl()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }

    void MarkDirty(int left, int top, int right, int bottom)
    {
        if (right <= left || bottom <= top)
            return;
        if (dirtyTop >= dirtyBottom) {
            dirtyLeft = left, dirtyTop = top, dirtyRight = right, dirtyBottom = bottom;
        } else {
            dirtyLeft = std::min(dirtyLeft, left), dirtyTop = std::min(dirtyTop, top);
            dirtyRight = std::max(dirtyRight, right), dirtyBottom = std::max(dirtyBottom, bottom);
        }
    }
    void MarkAllDirty() { MarkDirty(0, 0, atlasWidth, atlasHeight); }

    void ClearPixels()
    {
        coverage.assign(static_cast<std::size_t>(atlasWidth) * static_cast<std::size_t>(atlasHeight), 0);
        shelves.clear();
        MarkAllDirty();
    }

    bool SetSize(int size)
    {
        if (size == currentSize)
            return true;
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0)
            return false;
        currentSize = size;
        return true;
    }

    // A free rectangle of w × h on the shelves, or false when the atlas has no room at its
    // current size.
    bool Place(int w, int h, int& outX, int& outY)
    {
        int pw = w + GLYPH_PADDING;
        int ph = h + GLYPH_PADDING;
        Shelf* best = nullptr;
        for (Shelf& s : shelves) {
            if (s.height >= ph && s.x + pw <= atlasWidth && s.height <= ph + ph / 2 + 2) {
                if (!best || s.height < best->height)
                    best = &s;
            }
        }
        if (!best) {
            int top = shelves.empty() ? 0 : shelves.back().y + shelves.back().height;
            if (top + ph > atlasHeight || pw > atlasWidth)
                return false;
            shelves.push_back({top, ph, 0});
            best = &shelves.back();
        }
        outX = best->x;
        outY = best->y;
        best->x += pw;
        return true;
    }

    // Doubles the atlas (width first, then height) keeping its pixels where they are. False at
    // the maximum size.
    bool Grow()
    {
        int newWidth = atlasWidth;
        int newHeight = atlasHeight;
        if (atlasWidth <= atlasHeight && atlasWidth < MAX_ATLAS_SIZE)
            newWidth = atlasWidth * 2;
        else if (atlasHeight < MAX_ATLAS_SIZE)
            newHeight = atlasHeight * 2;
        else
            return false;
        std::vector<std::uint8_t> grown(static_cast<std::size_t>(newWidth) * static_cast<std::size_t>(newHeight), 0);
        for (int row = 0; row < atlasHeight; ++row)
            std::memcpy(&grown[static_cast<std::size_t>(row) * static_cast<std::size_t>(newWidth)],
                        &coverage[static_cast<std::size_t>(row) * static_cast<std::size_t>(atlasWidth)],
                        static_cast<std::size_t>(atlasWidth));
        coverage.swap(grown);
        atlasWidth = newWidth;
        atlasHeight = newHeight;
        MarkAllDirty();
        return true;
    }

    void UpdateUVs(Glyph& g) const
    {
        if (g.w == 0 || g.h == 0) {
            g.info.uvBottomLeft = g.info.uvBottomRight = g.info.uvTopLeft = g.info.uvTopRight = Vector2{0, 0};
            return;
        }
        float u0 = static_cast<float>(g.x) / static_cast<float>(atlasWidth);
        float u1 = static_cast<float>(g.x + g.w) / static_cast<float>(atlasWidth);
        float vTop = 1.0f - static_cast<float>(g.y) / static_cast<float>(atlasHeight);
        float vBottom = 1.0f - static_cast<float>(g.y + g.h) / static_cast<float>(atlasHeight);
        g.info.uvBottomLeft = {u0, vBottom};
        g.info.uvBottomRight = {u1, vBottom};
        g.info.uvTopLeft = {u0, vTop};
        g.info.uvTopRight = {u1, vTop};
    }

    // Outcome of rendering one glyph.
    enum class Result { Added, Missing, NoRoom };

    Result Rasterise(const GlyphKey& key)
    {
        FT_UInt index = FT_Get_Char_Index(face, key.ch);
        if (index == 0 || !SetSize(key.size))
            return Result::Missing;
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
            return Result::Missing;
        FT_GlyphSlot slot = face->glyph;
        bool bold = (key.style & 1) != 0 && !faceBold;
        bool italic = (key.style & 2) != 0 && !faceItalic;
        FT_Pos advance = slot->advance.x;
        FT_Pos strength = 0;
        if (bold)
            strength = FT_MulFix(face->units_per_EM, face->size->metrics.y_scale) / 24;
        const bool outline = slot->format == FT_GLYPH_FORMAT_OUTLINE;
        if (outline) {
            if (italic) {
                FT_Matrix shear{0x10000, ITALIC_SHEAR, 0, 0x10000};
                FT_Outline_Transform(&slot->outline, &shear);
            }
            if (bold && strength > 0) {
                FT_Outline_Embolden(&slot->outline, strength);
                advance += strength;
            }
        }
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
            return Result::Missing;
        FT_Bitmap* bitmap = &slot->bitmap;
        FT_Bitmap emboldened;
        FT_Bitmap_Init(&emboldened);
        if (bold && !outline) {
            // A glyph that came as a picture (no outline to grow): thicken the picture sideways
            // by the same strength, in whole pixels.
            FT_Pos pixels = std::max<FT_Pos>(64, strength & ~63);
            if (FT_Bitmap_Copy(library, bitmap, &emboldened) == 0 &&
                FT_Bitmap_Embolden(library, &emboldened, pixels, 0) == 0) {
                bitmap = &emboldened;
                advance += pixels;
            }
        }

        Glyph g;
        g.info.index = key.ch;
        g.info.size = key.size;
        g.info.style = static_cast<FontStyle>(key.style);
        g.w = static_cast<int>(bitmap->width);
        g.h = static_cast<int>(bitmap->rows);
        g.info.minX = slot->bitmap_left;
        g.info.maxX = slot->bitmap_left + g.w;
        g.info.maxY = slot->bitmap_top;
        g.info.minY = slot->bitmap_top - g.h;
        g.info.advance = static_cast<int>((advance + 32) >> 6);
        if (g.w > 0 && g.h > 0) {
            if (g.w + GLYPH_PADDING > MAX_ATLAS_SIZE || g.h + GLYPH_PADDING > MAX_ATLAS_SIZE) {
                FT_Bitmap_Done(library, &emboldened);
                return Result::Missing;
            }
            int x = 0, y = 0;
            while (!Place(g.w, g.h, x, y)) {
                if (!Grow()) {
                    FT_Bitmap_Done(library, &emboldened);
                    return Result::NoRoom;
                }
            }
            g.x = x;
            g.y = y;
            CopyBitmap(*bitmap, x, y);
        }
        FT_Bitmap_Done(library, &emboldened);
        glyphs.insert_or_assign(key, g);
        return Result::Added;
    }

    void CopyBitmap(const FT_Bitmap& bitmap, int x, int y)
    {
        int pitch = bitmap.pitch;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            const unsigned char* src = pitch >= 0 ? bitmap.buffer + static_cast<std::ptrdiff_t>(row) * pitch
                                                  : bitmap.buffer + static_cast<std::ptrdiff_t>(bitmap.rows - 1 - row) * -pitch;
            std::uint8_t* dst = &coverage[static_cast<std::size_t>(y + static_cast<int>(row)) * static_cast<std::size_t>(atlasWidth) +
                                          static_cast<std::size_t>(x)];
            if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.num_grays == 256) {
                std::memcpy(dst, src, bitmap.width);
            } else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.num_grays > 1) {
                // (fewer levels, as a converted two-level picture has: spread them over 0 ... 255)
                const unsigned top = bitmap.num_grays - 1u;
                for (unsigned col = 0; col < bitmap.width; ++col)
                    dst[col] = static_cast<std::uint8_t>(std::min(255u, src[col] * 255u / top));
            } else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                for (unsigned col = 0; col < bitmap.width; ++col)
                    dst[col] = (src[col >> 3] & (0x80 >> (col & 7))) ? 255 : 0;
            }
        }
        MarkDirty(x, y, x + static_cast<int>(bitmap.width), y + static_cast<int>(bitmap.rows));
    }

    // Writes the changed rectangle into the texture as one block (once per request, not per
    // glyph), so that the sampler's copy is converted again over that rectangle alone.
    void Upload()
    {
        if (texture->width() != atlasWidth || texture->height() != atlasHeight) {
            // A new size: the whole picture, built in place and handed over.
            std::vector<std::uint8_t> all(coverage.size() * 4);
            WhiteWithAlpha(coverage.data(), coverage.size(), all.data());
            texture->Replace(atlasWidth, atlasHeight, TextureFormat::RGBA32, std::move(all));
            texture->Apply();
            dirtyLeft = dirtyRight = dirtyTop = dirtyBottom = 0;
            return;
        }
        if (dirtyTop >= dirtyBottom)
            return;
        const int left = std::clamp(dirtyLeft, 0, atlasWidth), right = std::clamp(dirtyRight, left, atlasWidth);
        const int top = std::clamp(dirtyTop, 0, atlasHeight), bottom = std::clamp(dirtyBottom, top, atlasHeight);
        dirtyLeft = dirtyRight = dirtyTop = dirtyBottom = 0;
        const int w = right - left, h = bottom - top;
        if (w == 0 || h == 0)
            return;
        uploadBlock.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        std::uint8_t* out = uploadBlock.data();
        for (int y = top; y < bottom; ++y) {
            const std::uint8_t* src = &coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(atlasWidth) +
                                                static_cast<std::size_t>(left)];
            WhiteWithAlpha(src, static_cast<std::size_t>(w), out);
            out += static_cast<std::size_t>(w) * 4;
        }
        texture->SetPixels(left, top, w, h, uploadBlock);
        texture->Apply();
    }
};

Font::Font() : impl(std::make_unique<Impl>()) {}

Font::~Font() = default;

Ref<Font> Font::FromMemory(std::string name, std::span<const std::uint8_t> bytes, std::string* error)
{
    return FromBytes(std::move(name), std::vector<std::uint8_t>(bytes.begin(), bytes.end()), error);
}

Ref<Font> Font::FromBytes(std::string name, std::vector<std::uint8_t> bytes, std::string* error)
{
    Ref<Font> font(new Font());
    font->name = std::move(name);
    Impl& m = *font->impl;
    m.bytes = std::move(bytes);
    if (FT_Init_FreeType(&m.library) != 0) {
        if (error)
            *error = "FreeType could not start";
        return nullptr;
    }
    FT_Error e = FT_New_Memory_Face(m.library, m.bytes.data(), static_cast<FT_Long>(m.bytes.size()), 0, &m.face);
    if (e != 0 || !m.face) {
        if (error)
            *error = "not a font FreeType can read (FreeType error " + std::to_string(e) + ")";
        m.face = nullptr;
        return nullptr;
    }
    if (!FT_IS_SCALABLE(m.face)) {
        if (error)
            *error = "the font has no scalable outlines";
        return nullptr;
    }
    FT_Select_Charmap(m.face, FT_ENCODING_UNICODE);
    m.faceBold = (m.face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    m.faceItalic = (m.face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    m.ClearPixels();
    m.texture = Ref<Texture2D>(new Texture2D(m.atlasWidth, m.atlasHeight, TextureFormat::RGBA32));
    m.texture->name = "Font Texture";
    m.Upload();
    m.material = Ref<Material>(new Material("Font Material"));
    m.material->shaderName = "UI/Default";
    m.material->SetTexture("_MainTex", m.texture);
    return font;
}

Ref<Font> Font::FromFile(const std::string& path, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error)
            *error = "cannot open " + path;
        return nullptr;
    }
    std::error_code ec;
    auto length = std::filesystem::file_size(path, ec);
    if (ec || length > (std::uintmax_t{1} << 30)) {
        if (error)
            *error = "cannot read " + path + (ec ? "" : ": larger than 1 GiB");
        return nullptr;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!in || in.gcount() != static_cast<std::streamsize>(bytes.size())) {
        if (error)
            *error = "cannot read " + path;
        return nullptr;
    }
    std::string name = std::filesystem::path(path).stem().string();
    return FromBytes(std::move(name), std::move(bytes), error);
}

namespace {

// Where the set-up installs a CJK face, best first; then any file under the font folders whose
// name says it covers Chinese.
std::string FindDefaultFontFile()
{
    static const char* const known[] = {
        "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
        "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
        "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
        "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
    };
    std::error_code ec;
    for (const char* path : known)
        if (std::filesystem::is_regular_file(path, ec))
            return path;
    static const char* const folders[] = {"/usr/share/fonts", "/usr/local/share/fonts"};
    static const char* const hints[] = {"wqy", "cjk", "droidsansfallback", "hei", "song"};
    for (const char* folder : folders) {
        std::filesystem::recursive_directory_iterator it(folder, std::filesystem::directory_options::skip_permission_denied, ec);
        for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file(ec))
                continue;
            std::string file = it->path().filename().string();
            std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            for (const char* hint : hints)
                if (file.find(hint) != std::string::npos)
                    return it->path().string();
        }
    }
    return {};
}

} // namespace

Ref<Font> Font::GetDefault()
{
    static std::once_flag once;
    static Ref<Font>* font = nullptr; // made once, kept for the process (no exit-time teardown order)
    std::call_once(once, [] {
        font = new Ref<Font>();
        std::string path = FindDefaultFontFile();
        std::string error;
        if (!path.empty())
            *font = FromFile(path, &error);
        if (!*font) {
            EngineLog::LogError(path.empty() ? std::string("No default font installed (looked for a CJK font under /usr/share/fonts)")
                                             : "The default font " + path + " cannot be read: " + error);
            // A font without a face: every glyph answers as missing, nothing crashes.
            Ref<Font> empty(new Font());
            empty->name = "Missing Font";
            Impl& m = *empty->impl;
            m.ClearPixels();
            m.texture = Ref<Texture2D>(new Texture2D(m.atlasWidth, m.atlasHeight, TextureFormat::RGBA32));
            m.Upload();
            m.material = Ref<Material>(new Material("Font Material"));
            m.material->shaderName = "UI/Default";
            m.material->SetTexture("_MainTex", m.texture);
            *font = empty;
        }
    });
    return *font;
}

void Font::RequestCharactersInTexture(std::string_view utf8, int size, FontStyle style)
{
    Impl& m = *impl;
    if (!m.face || utf8.empty())
        return;
    if (size <= 0 || size > MAX_GLYPH_SIZE) {
        if (size > MAX_GLYPH_SIZE && !m.loggedHugeSize) {
            m.loggedHugeSize = true;
            EngineLog::LogWarning("Font " + name + ": glyphs above " + std::to_string(MAX_GLYPH_SIZE) +
                                  " pixels are not drawn (asked for " + std::to_string(size) + ")");
        }
        return;
    }
    int styleBits = static_cast<int>(style) & 3;
    bool grewOrRebuilt = false;
    int sizeBefore = m.atlasWidth * m.atlasHeight;
    std::vector<GlyphKey> thisRequest;
    bool rebuiltOnce = false;
    // Room for every character of the text at once (a bounded guess: at most a code point a
    // byte), so a long first request does not rehash the table again and again; grown at least
    // twofold, so short requests do not rehash it each time either.
    const std::size_t wanted = m.glyphs.size() + std::min<std::size_t>(utf8.size(), 1 << 16);
    if (static_cast<float>(wanted) > static_cast<float>(m.glyphs.bucket_count()) * m.glyphs.max_load_factor())
        m.glyphs.reserve(std::max(wanted, 2 * m.glyphs.size()));
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t ch = NextCodePoint(utf8, i);
        if (ch == '\n' || ch == '\r' || ch == '\t')
            continue;
        GlyphKey key{ch, size, styleBits};
        if (m.glyphs.find(key) != m.glyphs.end()) {
            thisRequest.push_back(key);
            continue;
        }
        if (!m.missing.empty() && m.missing.find(key) != m.missing.end())
            continue;
        Impl::Result r = m.Rasterise(key);
        if (r == Impl::Result::NoRoom && !rebuiltOnce) {
            // Full at the largest size: start again with only what this request needs.
            rebuiltOnce = true;
            grewOrRebuilt = true;
            m.glyphs.clear();
            m.ClearPixels();
            std::vector<GlyphKey> keep;
            keep.swap(thisRequest);
            for (const GlyphKey& k : keep)
                if (!m.glyphs.count(k) && m.Rasterise(k) == Impl::Result::Added)
                    thisRequest.push_back(k);
            r = m.Rasterise(key);
        }
        if (r == Impl::Result::Added) {
            thisRequest.push_back(key);
        } else if (r == Impl::Result::Missing) {
            if (m.missing.size() >= MAX_MISSING_ENTRIES)
                m.missing.clear();
            m.missing[key] = true;
        } else if (r == Impl::Result::NoRoom) {
            // Even an atlas holding only this text cannot take it: what did not fit answers as
            // missing for now.
            if (!m.loggedHugeSize) {
                m.loggedHugeSize = true;
                EngineLog::LogWarning("Font " + name + ": the glyph atlas is full even for one text; some characters are not drawn");
            }
        }
    }
    if (m.atlasWidth * m.atlasHeight != sizeBefore)
        grewOrRebuilt = true; // every UV changed
    if (grewOrRebuilt)
        ++m.rebuildCount;
    if (grewOrRebuilt)
        for (auto& [key, g] : m.glyphs)
            m.UpdateUVs(g);
    m.Upload();
    if (!grewOrRebuilt)
        return;
    if (m.notifying) {
        // A listener's request changed the atlas again: everyone is told once more when this
        // round ends, so no mesh keeps UVs of an atlas that is gone.
        m.renotify = true;
        return;
    }
    m.notifying = true;
    for (int round = 0; round < MAX_NOTIFY_ROUNDS; ++round) {
        m.renotify = false;
        std::map<int, RebuiltListener> copy = m.listeners;
        for (auto& [id, listener] : copy) {
            if (!m.listeners.count(id))
                continue;
            try {
                listener(*this);
            } catch (const std::exception& e) {
                EngineLog::LogException(e);
            } catch (...) {
                EngineLog::LogError("A font atlas listener failed");
            }
        }
        if (!m.renotify)
            break;
    }
    if (m.renotify && !m.loggedThrashing) {
        // The texts on screen need more glyphs than the largest atlas holds.
        m.loggedThrashing = true;
        EngineLog::LogWarning("Font " + name + ": the texts in use need more glyphs than one atlas holds; some are not drawn");
    }
    m.notifying = false;
}

bool Font::GetCharacterInfo(char32_t ch, CharacterInfo& info, int size, FontStyle style)
{
    auto it = impl->glyphs.find(GlyphKey{ch, size, static_cast<int>(style) & 3});
    if (it == impl->glyphs.end())
        return false;
    if (it->second.w > 0 && it->second.h > 0)
        impl->UpdateUVs(it->second);
    info = it->second.info;
    return true;
}

bool Font::HasCharacter(char32_t ch) const
{
    return impl->face && FT_Get_Char_Index(impl->face, ch) != 0;
}

int Font::LineHeight(int size) const
{
    if (!impl->face || size <= 0 || size > MAX_GLYPH_SIZE || !impl->SetSize(size))
        return std::max(size, 0);
    return static_cast<int>(impl->face->size->metrics.height >> 6);
}

int Font::Ascent(int size) const
{
    if (!impl->face || size <= 0 || size > MAX_GLYPH_SIZE || !impl->SetSize(size))
        return std::max(size, 0);
    return static_cast<int>(impl->face->size->metrics.ascender >> 6);
}

int Font::Descent(int size) const
{
    if (!impl->face || size <= 0 || size > MAX_GLYPH_SIZE || !impl->SetSize(size))
        return 0;
    return static_cast<int>(impl->face->size->metrics.descender >> 6);
}

Ref<Texture2D> Font::texture() const
{
    return impl->texture;
}

Ref<Material> Font::material() const
{
    return impl->material;
}

int Font::AddTextureRebuiltListener(RebuiltListener listener)
{
    int id = impl->nextListenerId++;
    impl->listeners.emplace(id, std::move(listener));
    return id;
}

void Font::RemoveTextureRebuiltListener(int id)
{
    impl->listeners.erase(id);
}

int Font::textureRebuildCount() const
{
    return impl->rebuildCount;
}

} // namespace stage
