/*
 * Moves typed values between the caller and two independent streams, one for reading and one for
 * writing, either of which may be absent. Fixed-size reads gather in ReadExact, which refuses a
 * short read, while ReadBytes goes to the stream itself and accepts one. Writes of every type end
 * in WriteRaw. Integers pass through a machine-order step and an optional swap; floating-point
 * values take the first step only. GetWriteBytes snapshots what lies before the write position,
 * and Dispose closes and drops both streams.
 */
#include "util/byte_array.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "util/host_error.h"

namespace game {
namespace {

// Takes the lowest byte of u in each round and pushes it into r from below, so the first byte
// taken ends highest: 0x1234 gives r = 0x34, then 0x3412.
template <typename T>
T ByteSwap(T value)
{
    using U = std::make_unsigned_t<T>;
    // Works on the unsigned twin of T, because shifting a negative signed value right would drag
    // copies of its sign bit in.
    U u = static_cast<U>(value);
    U r = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        r = static_cast<U>((r << 8) | (u & 0xFF));
        u = static_cast<U>(u >> 8);
    }
    return static_cast<T>(r);
}

constexpr bool kMachineLittleEndian = std::endian::native == std::endian::little;

// Stream order is little-endian: convert a native value to/from it.
template <typename T>
T ToStreamOrder(T value)
{
    // A swap is its own inverse, so this one function serves both reading and writing.
    if constexpr (kMachineLittleEndian)
        return value;
    else
        return ByteSwap(value);
}

} // namespace

// An absent array leaves its stream null: typed reads or writes on that side then throw, while the
// length and position queries answer 0.
ByteArray::ByteArray(std::optional<Bytes> readBytes, std::optional<Bytes> writeBytes_)
    : IsLittleEndian(kMachineLittleEndian)
{
    if (readBytes)
        readStream = std::make_shared<MemoryStream>(std::move(*readBytes));
    if (writeBytes_) {
        writeBytes = std::move(writeBytes_);
        auto area = std::make_shared<MemoryStream>(*writeBytes, true);
        // A non-owning pointer taken before the move: writeStream owns the object but knows it
        // only as a Stream, and GetWriteBytes needs its Buffer().
        writeArea = area.get();
        writeStream = std::move(area);
    }
}

ByteArray::ByteArray(std::shared_ptr<Stream> readStream_, std::shared_ptr<Stream> writeStream_)
    : IsLittleEndian(kMachineLittleEndian), readStream(std::move(readStream_)), writeStream(std::move(writeStream_))
{
}

ByteArray::~ByteArray() = default;

// Without a read source these report 0, and setting the position does nothing, whereas an actual
// read throws.
std::int64_t ByteArray::ReadLength() const { return readStream ? readStream->Length() : 0; }
std::int64_t ByteArray::ReadPosition() const { return readStream ? readStream->Position() : 0; }
void ByteArray::SetReadPosition(std::int64_t position)
{
    if (readStream)
        readStream->SetPosition(position);
}

// The count check lets callers pass an uninitialised local: they either get it completely filled
// or leave by the exception.
void ByteArray::ReadExact(std::uint8_t* dst, std::size_t count)
{
    if (!readStream)
        throw HostError("ByteArray has no read source.");
    if (readStream->Read(dst, count) != count)
        throw EndOfDataError("Unable to read beyond the end of the stream.");
}

void ByteArray::WriteRaw(const std::uint8_t* src, std::size_t count)
{
    if (!writeStream)
        throw HostError("ByteArray has no write destination.");
    writeStream->Write(src, count);
}

// On a little-endian machine with the default setting, the bytes 01 02 load as 0x0201 and the swap
// turns them into 0x0102, which is 258.
template <typename T>
T ByteArray::ReadInteger()
{
    T value;
    ReadExact(reinterpret_cast<std::uint8_t*>(&value), sizeof(T));
    value = ToStreamOrder(value);
    return SwapIntegers() ? ByteSwap(value) : value;
}

// Mirrors ReadInteger. Both conversions reverse all bytes or none, so their order relative to each
// other does not matter.
template <typename T>
void ByteArray::WriteInteger(T value)
{
    if (SwapIntegers())
        value = ByteSwap(value);
    value = ToStreamOrder(value);
    WriteRaw(reinterpret_cast<const std::uint8_t*>(&value), sizeof(T));
}

// Any non-zero byte counts as true, although WriteBoolean only produces 0 and 1.
bool ByteArray::ReadBoolean() { return ReadByte() != 0; }

std::uint8_t ByteArray::ReadByte()
{
    std::uint8_t b;
    ReadExact(&b, 1);
    return b;
}

std::int16_t ByteArray::ReadInt16() { return ReadInteger<std::int16_t>(); }
std::int32_t ByteArray::ReadInt32() { return ReadInteger<std::int32_t>(); }
std::int64_t ByteArray::ReadInt64() { return ReadInteger<std::int64_t>(); }

// The value stays an integer until its bytes are in order, so no float with scrambled bits ever
// exists. useLittleEndian has no say here.
float ByteArray::ReadSingle()
{
    std::uint32_t bits;
    ReadExact(reinterpret_cast<std::uint8_t*>(&bits), 4);
    return std::bit_cast<float>(ToStreamOrder(bits));
}

double ByteArray::ReadDouble()
{
    std::uint64_t bits;
    ReadExact(reinterpret_cast<std::uint8_t*>(&bits), 8);
    return std::bit_cast<double>(ToStreamOrder(bits));
}

ByteArray::Bytes ByteArray::ReadBytes(int count)
{
    if (!readStream)
        throw HostError("ByteArray has no read source.");
    if (count < 0)
        throw HostError("ReadBytes: count must not be negative.");
    // Never allocate more than is left, whatever the count says.
    const std::int64_t left = readStream->Length() - readStream->Position();
    // The lower bound of 0 matters when the position lies past the end: a negative remainder cast
    // to size_t would become a huge allocation. With count 10 and 4 bytes left, wanted is 4.
    const std::size_t wanted = static_cast<std::size_t>(std::max<std::int64_t>(0, std::min<std::int64_t>(count, left)));
    Bytes bytes(wanted);
    // The stream may deliver less than asked, so the result shrinks to the bytes really read.
    bytes.resize(readStream->Read(bytes.data(), wanted));
    return bytes;
}

std::optional<std::string> ByteArray::ReadString()
{
    // The prefix follows the integer byte order setting. ReadInt16 throws without a read source,
    // so readStream is non-null below.
    const int n = ReadInt16();
    if (n <= 0)
        return std::nullopt;
    // A prefix promising more than is left is the end of the data, not a shorter text.
    if (readStream->Length() - readStream->Position() < n)
        throw EndOfDataError("Unable to read beyond the end of the stream.");
    Bytes bytes = ReadBytes(n);
    return std::string(bytes.begin(), bytes.end());
}

stage::Vector2 ByteArray::ReadVector2()
{
    const float x = ReadSingle();
    return {x, ReadSingle()};
}

stage::Vector3 ByteArray::ReadVector3()
{
    stage::Vector3 v;
    v.x = ReadSingle();
    v.y = ReadSingle();
    v.z = ReadSingle();
    return v;
}

stage::Vector4 ByteArray::ReadVector4()
{
    stage::Vector4 v;
    v.x = ReadSingle();
    v.y = ReadSingle();
    v.z = ReadSingle();
    v.w = ReadSingle();
    return v;
}

stage::Color ByteArray::ReadColor()
{
    stage::Color c;
    c.r = ReadSingle();
    c.g = ReadSingle();
    c.b = ReadSingle();
    c.a = ReadSingle();
    return c;
}

void ByteArray::WriteBoolean(bool value) { WriteByte(value ? 1 : 0); }
void ByteArray::WriteByte(std::uint8_t value) { WriteRaw(&value, 1); }
void ByteArray::WriteInt16(std::int16_t value) { WriteInteger(value); }
void ByteArray::WriteInt32(std::int32_t value) { WriteInteger(value); }
void ByteArray::WriteInt64(std::int64_t value) { WriteInteger(value); }

void ByteArray::WriteSingle(float value)
{
    const std::uint32_t bits = ToStreamOrder(std::bit_cast<std::uint32_t>(value));
    WriteRaw(reinterpret_cast<const std::uint8_t*>(&bits), 4);
}

void ByteArray::WriteDouble(double value)
{
    const std::uint64_t bits = ToStreamOrder(std::bit_cast<std::uint64_t>(value));
    WriteRaw(reinterpret_cast<const std::uint8_t*>(&bits), 8);
}

void ByteArray::WriteBytes(const Bytes& bytes) { WriteRaw(bytes.data(), bytes.size()); }
void ByteArray::WriteBytes(const std::uint8_t* data, std::size_t count) { WriteRaw(data, count); }

void ByteArray::WriteString(const std::optional<std::string>& text)
{
    // ReadString turns a length of 0 into none, so an empty text does not survive a round trip as
    // an empty text.
    if (!text || text->empty()) {
        WriteInt16(0);
        return;
    }
    // Checked before the prefix goes out, so a refused text leaves nothing in the stream. The
    // limit counts bytes, not characters.
    if (text->size() > 32767)
        throw HostError("WriteString: text of " + std::to_string(text->size()) +
                        " UTF-8 bytes is longer than the 32767 a string can hold.");
    WriteInt16(static_cast<std::int16_t>(text->size()));
    WriteRaw(reinterpret_cast<const std::uint8_t*>(text->data()), text->size());
}

void ByteArray::WriteVector2(const stage::Vector2& v)
{
    WriteSingle(v.x);
    WriteSingle(v.y);
}

void ByteArray::WriteVector3(const stage::Vector3& v)
{
    WriteSingle(v.x);
    WriteSingle(v.y);
    WriteSingle(v.z);
}

void ByteArray::WriteVector4(const stage::Vector4& v)
{
    WriteSingle(v.x);
    WriteSingle(v.y);
    WriteSingle(v.z);
    WriteSingle(v.w);
}

void ByteArray::WriteColor(const stage::Color& c)
{
    WriteSingle(c.r);
    WriteSingle(c.g);
    WriteSingle(c.b);
    WriteSingle(c.a);
}

// The write position alone decides the length: moving it back shortens the result. Without a write
// stream the result is empty.
ByteArray::Bytes ByteArray::GetWriteBytes()
{
    const std::size_t p = writeStream ? static_cast<std::size_t>(writeStream->Position()) : 0;
    // What has been written lives in the area's stream; without one, in the last array handed out.
    static const Bytes none;
    // This reference may point into writeBytes itself, so the copy must be finished before
    // writeBytes is reassigned below.
    const Bytes& previous = writeArea != nullptr ? writeArea->Buffer() : writeBytes ? *writeBytes : none;
    Bytes result(p, 0);
    std::copy_n(previous.begin(), std::min(p, previous.size()), result.begin());
    writeBytes = result;
    return result;
}

// Closing also affects anyone else sharing these streams. A second call finds null pointers and
// does nothing.
void ByteArray::Dispose()
{
    if (readStream) {
        readStream->Close();
        readStream.reset();
    }
    if (writeStream) {
        writeStream->Close();
        writeStream.reset();
        // The area belonged to the stream just released; a stale pointer would be dereferenced by
        // GetWriteBytes.
        writeArea = nullptr;
        writeBytes.reset();
    }
}

} // namespace game
