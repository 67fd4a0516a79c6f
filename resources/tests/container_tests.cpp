// The compressed container: its header, decoding through liblzma, and corrupt input.
#include <gtest/gtest.h>

#include <lzma.h>

#include "resources/lzma_container.h"
#include "resources/tests/cache_fixture.h"
#include "util/host_error.h"

namespace game::testing {
namespace {

// Packs content with CompressLZMA and checks that both decoders give it back, and that both refuse
// damaged containers. DecompressLZMA reports failure as an empty result, while
// DecodeLzmaContainerTo writes to a stream and throws HostError. A container is 5 coder property
// bytes, 8 big-endian length bytes and, from offset 13, the raw LZMA stream. The failure cases
// pack good content first and then cut it or patch its header, with SetLength rewriting the length
// field.
class ContainerTest : public CacheFixture {};

TEST_F(ContainerTest, RoundTripsContentOfManySizes)
{
    std::vector<Bytes> inputs = {{}, {42}, Noise(1000), Text(3 << 20), Noise(200000, 9)};
    for (const auto& in : inputs) {
        Bytes packed = CompressLZMA(in, 1);
        ASSERT_GE(packed.size(), LzmaContainerHeader::SIZE);
        auto out = DecompressLZMA(packed);
        ASSERT_TRUE(out) << in.size();
        EXPECT_EQ(*out, in);
        MemoryStream stream;
        DecodeLzmaContainerTo(packed, stream);
        EXPECT_EQ(stream.ToArray(), in);
    }
    EXPECT_EQ(LogCount(), 0u);
}

TEST_F(ContainerTest, LengthIsBigEndianAfterTheFiveCoderPropertyBytes)
{
    Bytes in = Text(0x012345);
    Bytes packed = CompressLZMA(in);
    EXPECT_EQ(std::vector<std::uint8_t>(packed.begin() + 5, packed.begin() + 13),
              (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0x01, 0x23, 0x45}));
    // The properties and the stream are plain raw LZMA1: liblzma decodes them directly.
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
    ASSERT_EQ(lzma_properties_decode(&filters[0], nullptr, packed.data(), 5), LZMA_OK);
    lzma_stream strm = LZMA_STREAM_INIT;
    ASSERT_EQ(lzma_raw_decoder(&strm, filters), LZMA_OK);
    // A null allocator means the options came from malloc, so free releases them; they are needed
    // only until the raw decoder is set up.
    free(filters[0].options);
    Bytes out(in.size());
    strm.next_in = packed.data() + 13;
    strm.avail_in = packed.size() - 13;
    strm.next_out = out.data();
    strm.avail_out = out.size();
    lzma_ret ret = lzma_code(&strm, LZMA_FINISH);
    lzma_end(&strm);
    // A raw decoder is not told the length: it returns LZMA_OK when the output is full and
    // LZMA_STREAM_END only if it meets an end marker.
    EXPECT_TRUE(ret == LZMA_OK || ret == LZMA_STREAM_END);
    EXPECT_EQ(out, in);
}

void SetLength(Bytes& packed, std::uint64_t len)
{
    // Byte 5 gets the top bits (shift 56), byte 12 the lowest (shift 0): 4000 is 0x0FA0, so bytes
    // 11 and 12 become 0x0F and 0xA0.
    for (int i = 0; i < 8; ++i)
        packed[5 + i] = static_cast<std::uint8_t>(len >> (56 - 8 * i));
}

TEST_F(ContainerTest, LengthsOutsideTheIntRangeFailWithErrorLog)
{
    // 2^31 is the first value past the limit, 2^40 would turn into 0 if cut to 32 bits, and all
    // ones would read as -1 if signed.
    for (std::uint64_t len : {std::uint64_t(1) << 31, std::uint64_t(1) << 40, ~std::uint64_t(0)}) {
        Bytes packed = CompressLZMA(Text(100));
        SetLength(packed, len);
        EXPECT_FALSE(DecompressLZMA(packed)) << len;
        MemoryStream sink;
        EXPECT_THROW(DecodeLzmaContainerTo(packed, sink), HostError);
    }
    EXPECT_TRUE(Errored("is outside 0 … 2^31-1"));
}

TEST_F(ContainerTest, CorruptOrTruncatedContainersFailWithoutData)
{
    Bytes good = CompressLZMA(Noise(50000), 2);
    struct Case {
        const char* name;
        Bytes bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"short header", Bytes(good.begin(), good.begin() + 12)});
    cases.push_back({"header only", Bytes(good.begin(), good.begin() + 13)});
    cases.push_back({"half stream", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2))});
    Bytes props = good;
    props[0] = 0xFF;  // lc/lp/pb out of range
    cases.push_back({"bad properties", props});
    Bytes longer = good;
    SetLength(longer, 50001);  // announces more than the stream holds
    cases.push_back({"length beyond stream", longer});
    Bytes huge = good;
    SetLength(huge, 0x7FFFFFFF);  // a corrupt length near the limit
    // The length 2^31-1 passes the range check, so the refusal has to come from the 187 stream
    // bytes left after the header.
    huge.resize(200);
    cases.push_back({"huge length, tiny stream", huge});
    for (const auto& c : cases) {
        EXPECT_FALSE(DecompressLZMA(c.bytes)) << c.name;
        MemoryStream sink;
        EXPECT_THROW(DecodeLzmaContainerTo(c.bytes, sink), HostError) << c.name;
    }
    EXPECT_TRUE(Errored("LZMA"));
}

TEST_F(ContainerTest, ShorterLengthYieldsExactlyThatMuchContent)
{
    Bytes in = Text(10000);
    Bytes packed = CompressLZMA(in);
    SetLength(packed, 4000);
    auto out = DecompressLZMA(packed);
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, Bytes(in.begin(), in.begin() + 4000));
}

} // namespace
} // namespace game::testing
