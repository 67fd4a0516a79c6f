/*
 * Tests ByteArray, which is built from an optional source to read and an optional fixed area to
 * write. The round trips write into an area, take the written bytes and read them through a second
 * ByteArray. Other cases pin the exact byte order, the two-byte string prefix, and what happens
 * when data or space runs out or a side is missing.
 */
#include "util/byte_array.h"

#include <gtest/gtest.h>

#include "util/host_error.h"

namespace game {
namespace {

using Bytes = ByteArray::Bytes;

Bytes Written(ByteArray& b) { return b.GetWriteBytes(); }

TEST(ByteArrayTest, DefaultOrderIsBigEndianIntegersAndLittleEndianFloats)
{
    ByteArray b(std::nullopt, Bytes(64));
    b.WriteInt32(1);
    b.WriteSingle(1.0f);
    // 1.0f has the bits 0x3F800000, stored low byte first, while the integer 1 puts its low byte
    // last.
    EXPECT_EQ(Written(b), (Bytes{0, 0, 0, 1, 0x00, 0x00, 0x80, 0x3F}));
}

TEST(ByteArrayTest, LittleEndianSwitchAppliesToIntegersOnly)
{
    ByteArray b(std::nullopt, Bytes(64));
    b.useLittleEndian = true;
    b.WriteInt16(258);
    b.WriteDouble(1.0);
    // 258 is 0x0102, so the switch puts 02 first; the double, 0x3FF0000000000000, is stored low
    // byte first as well.
    EXPECT_EQ(Written(b), (Bytes{0x02, 0x01, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
}

TEST(ByteArrayTest, RoundTripsEveryKindInBothOrders)
{
    for (bool little : {false, true}) {
        ByteArray w(std::nullopt, Bytes(256));
        w.useLittleEndian = little;
        w.WriteBoolean(true);
        w.WriteByte(200);
        w.WriteInt16(-12345);
        w.WriteInt32(-123456789);
        w.WriteInt64(-1234567890123456789LL);
        w.WriteSingle(3.5f);
        w.WriteDouble(-2.25);
        w.WriteString(std::string("héllo"));
        w.WriteVector3({1, 2, 3});
        w.WriteColor({0.1f, 0.2f, 0.3f, 0.4f});

        ByteArray r(Written(w), std::nullopt);
        r.useLittleEndian = little;
        EXPECT_TRUE(r.ReadBoolean());
        EXPECT_EQ(r.ReadByte(), 200);
        EXPECT_EQ(r.ReadInt16(), -12345);
        EXPECT_EQ(r.ReadInt32(), -123456789);
        EXPECT_EQ(r.ReadInt64(), -1234567890123456789LL);
        EXPECT_EQ(r.ReadSingle(), 3.5f);
        EXPECT_EQ(r.ReadDouble(), -2.25);
        EXPECT_EQ(r.ReadString(), std::string("héllo"));
        auto v = r.ReadVector3();
        EXPECT_EQ(v.z, 3.0f);
        EXPECT_EQ(r.ReadColor().a, 0.4f);
        // Ending exactly at the length shows that the reads together consumed as many bytes as the
        // writes produced.
        EXPECT_EQ(r.ReadPosition(), r.ReadLength());
    }
}

TEST(ByteArrayTest, StringPrefixCountsUtf8BytesAndEmptyReadsBackAsNone)
{
    ByteArray b(std::nullopt, Bytes(64));
    b.WriteString(std::string("héllo"));
    b.WriteString(std::string());
    b.WriteString(std::nullopt);
    Bytes out = Written(b);
    // The é takes two bytes in UTF-8, so the first string is 2 + 6 bytes; the empty and the
    // missing string are a bare prefix each, 12 in all.
    ASSERT_EQ(out.size(), 2u + 6u + 2u + 2u);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 6);

    ByteArray r(out, std::nullopt);
    EXPECT_EQ(r.ReadString(), std::string("héllo"));
    EXPECT_EQ(r.ReadString(), std::nullopt);
    EXPECT_EQ(r.ReadString(), std::nullopt);
}

TEST(ByteArrayTest, NegativeStringPrefixConsumesOnlyThePrefix)
{
    // FF FF is -1 as a signed 16-bit prefix; the 7 behind it must still be readable.
    ByteArray r(Bytes{0xFF, 0xFF, 7}, std::nullopt);
    EXPECT_EQ(r.ReadString(), std::nullopt);
    EXPECT_EQ(r.ReadPosition(), 2);
    EXPECT_EQ(r.ReadByte(), 7);
}

TEST(ByteArrayTest, ShortReadsAndOverflowsAreErrors)
{
    ByteArray r(Bytes{1, 2, 3}, std::nullopt);
    EXPECT_THROW(r.ReadInt32(), EndOfDataError);
    ByteArray partial(Bytes{0, 5, 'a', 'b'}, std::nullopt);
    EXPECT_THROW(partial.ReadString(), EndOfDataError); // a prefix promising more than is left
    ByteArray bytes(Bytes{1, 2}, std::nullopt);
    // ReadBytes, unlike the typed reads above, returns the two bytes left instead of throwing.
    EXPECT_EQ(bytes.ReadBytes(100), (Bytes{1, 2}));
    EXPECT_THROW(bytes.ReadBytes(-1), HostError);

    ByteArray w(std::nullopt, Bytes(3));
    w.WriteInt16(1);
    EXPECT_THROW(w.WriteInt16(2), HostError); // the area never grows
    // 40000 bytes exceed both the three-byte area and 32767, the largest signed 16-bit prefix.
    EXPECT_THROW(w.WriteString(std::string(40000, 'x')), HostError);
}

TEST(ByteArrayTest, MissingSourceOrDestination)
{
    ByteArray none(std::nullopt, std::nullopt);
    EXPECT_EQ(none.ReadLength(), 0);
    // Without a source, setting the position is ignored and not an error.
    none.SetReadPosition(5);
    EXPECT_EQ(none.ReadPosition(), 0);
    EXPECT_THROW(none.ReadByte(), HostError);
    EXPECT_THROW(none.WriteByte(1), HostError);
    EXPECT_TRUE(none.GetWriteBytes().empty());
}

TEST(ByteArrayTest, GetWriteBytesReturnsExactlyWhatWasWritten)
{
    ByteArray b(std::nullopt, Bytes(64));
    for (int i = 0; i < 10; ++i)
        b.WriteByte(static_cast<std::uint8_t>(i));
    Bytes out = b.GetWriteBytes();
    // The result is cut to the 10 bytes written, not the 64 of the area.
    ASSERT_EQ(out.size(), 10u);
    EXPECT_EQ(out[9], 9);
}

TEST(ByteArrayTest, DisposeDropsBothSides)
{
    ByteArray b(Bytes{1}, Bytes(4));
    b.Dispose();
    EXPECT_FALSE(b.HasReader());
    EXPECT_FALSE(b.HasWriter());
    EXPECT_THROW(b.ReadByte(), HostError);
}

} // namespace
} // namespace game
