#pragma once
// The check that a table key is a safe relative path (`AssetCaching::IsSafeKey`), inline so that
// the table reader runs it without a call per row.
#include <cstdint>
#include <cstring>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace game {

namespace key_check {

// Byte classes of keys: 0 plain, 1 refused, 2 the separator "/". Refused: control characters,
// backslashes and colons (separators or drive names elsewhere), and "?", "#" and "%", which would
// change what the download URL asks for.
struct KeyBytes {
    std::uint8_t cls[256] = {};
    constexpr KeyBytes()
    {
        for (int c = 0; c < 0x20; ++c)
            cls[c] = 1;
        for (char c : {'\x7F', '\\', ':', '?', '#', '%'})
            cls[static_cast<unsigned char>(c)] = 1;
        cls[static_cast<unsigned char>('/')] = 2;
    }
};
inline constexpr KeyBytes KEY_BYTES;

// A segment that is empty, "." or "..".
inline bool BadSegment(const char* begin, const char* end)
{
    std::size_t len = static_cast<std::size_t>(end - begin);
    return len == 0 || (len <= 2 && begin[0] == '.' && (len == 1 || begin[1] == '.'));
}

} // namespace key_check

#if defined(__SSE2__)
namespace key_check {

// Bit i set where byte i of the 16 is refused; `slashes` gets the "/" positions.
inline unsigned RefusedBytes(__m128i v, unsigned& slashes)
{
    __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x1F)), v);  // v <= 0x1F
    __m128i bad = _mm_or_si128(control, _mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F)));
    bad = _mm_or_si128(bad, _mm_cmpeq_epi8(v, _mm_set1_epi8('\\')));
    bad = _mm_or_si128(bad, _mm_cmpeq_epi8(v, _mm_set1_epi8(':')));
    bad = _mm_or_si128(bad, _mm_cmpeq_epi8(v, _mm_set1_epi8('?')));
    bad = _mm_or_si128(bad, _mm_cmpeq_epi8(v, _mm_set1_epi8('#')));
    bad = _mm_or_si128(bad, _mm_cmpeq_epi8(v, _mm_set1_epi8('%')));
    slashes = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('/'))));
    return static_cast<unsigned>(_mm_movemask_epi8(bad));
}

} // namespace key_check
#endif

inline bool IsSafeKeyInline(std::string_view key)
{
    using namespace key_check;
    const char* const begin = key.data();
    const char* const end = begin + key.size();
    const char* segment = begin;
#if defined(__SSE2__)
    // Sixteen bytes at a time; only the "/" positions are looked at one by one. `from` is the
    // first byte of the sixteen at `base` not looked at yet.
    auto chunk = [&](const char* base, const char* from) {
        unsigned slashes = 0;
        if (RefusedBytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(base)), slashes) != 0)
            return false;
        slashes &= ~((1u << (from - base)) - 1u);
        while (slashes != 0) {
            const char* slash = base + __builtin_ctz(slashes);
            if (BadSegment(segment, slash))
                return false;
            segment = slash + 1;
            slashes &= slashes - 1;
        }
        return true;
    };
    std::size_t n = key.size();
    if (n == 0)
        return false;
    if (n < 16) {
        // Padded with a harmless byte, so no read goes past the key.
        char padded[16];
        std::memset(padded, 'a', sizeof padded);
        std::memcpy(padded, begin, n);
        unsigned slashes = 0;
        if (RefusedBytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(padded)), slashes) != 0)
            return false;
        while (slashes != 0) {
            const char* slash = begin + __builtin_ctz(slashes);
            if (BadSegment(segment, slash))
                return false;
            segment = slash + 1;
            slashes &= slashes - 1;
        }
        return !BadSegment(segment, end);
    }
    const char* p = begin;
    for (; end - p >= 16; p += 16)
        if (!chunk(p, p))
            return false;
    // The rest as the last sixteen bytes, overlapping what was looked at already.
    if (p != end && !chunk(end - 16, p))
        return false;
    return !BadSegment(segment, end);
#else
    for (const char* p = begin; p != end; ++p) {
        std::uint8_t c = KEY_BYTES.cls[static_cast<unsigned char>(*p)];
        if (c != 0) [[unlikely]] {
            if (c == 1 || BadSegment(segment, p))
                return false;
            segment = p + 1;
        }
    }
    return !BadSegment(segment, end);
#endif
}


} // namespace game
