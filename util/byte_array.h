#pragma once
// The binary buffer: typed reads from one source and writes into one destination.
//
// Byte order: the stream order is little-endian. 16-, 32- and 64-bit integers are byte-reversed
// exactly when `useLittleEndian` differs from the machine's order, so the default (false) puts
// big-endian integers on the wire. Floats, doubles, vectors and colours are always little-endian.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "util/math.h"
#include "util/stream.h"

namespace game {

class ByteArray {
public:
    using Bytes = std::vector<std::uint8_t>;

    // From arrays: a read source over `readBytes` and a fixed write area of `writeBytes`'s length.
    ByteArray(std::optional<Bytes> readBytes, std::optional<Bytes> writeBytes);
    // From streams; either may be null.
    ByteArray(std::shared_ptr<Stream> readStream, std::shared_ptr<Stream> writeStream);
    ~ByteArray();
    ByteArray(const ByteArray&) = delete;
    ByteArray& operator=(const ByteArray&) = delete;

    const bool IsLittleEndian;
    bool useLittleEndian = false;

    std::int64_t ReadLength() const;
    std::int64_t ReadPosition() const;
    void SetReadPosition(std::int64_t position);

    bool ReadBoolean();
    std::uint8_t ReadByte();
    std::int16_t ReadInt16();
    std::int32_t ReadInt32();
    std::int64_t ReadInt64();
    float ReadSingle();
    double ReadDouble();
    // Up to `count` bytes; fewer when fewer are left.
    Bytes ReadBytes(int count);
    // None for a length prefix of 0 or less.
    std::optional<std::string> ReadString();
    stage::Vector2 ReadVector2();
    stage::Vector3 ReadVector3();
    stage::Vector4 ReadVector4();
    stage::Color ReadColor();

    void WriteBoolean(bool value);
    void WriteByte(std::uint8_t value);
    void WriteInt16(std::int16_t value);
    void WriteInt32(std::int32_t value);
    void WriteInt64(std::int64_t value);
    void WriteSingle(float value);
    void WriteDouble(double value);
    void WriteBytes(const Bytes& bytes);
    void WriteBytes(const std::uint8_t* data, std::size_t count);
    // None and the empty text both write the length 0. Texts over 32767 UTF-8 bytes are refused
    // with an error: the 16-bit prefix cannot hold their length.
    void WriteString(const std::optional<std::string>& text);
    void WriteVector2(const stage::Vector2& v);
    void WriteVector3(const stage::Vector3& v);
    void WriteVector4(const stage::Vector4& v);
    void WriteColor(const stage::Color& c);

    // The written bytes: replaces the write area by a copy of its first Position() bytes.
    Bytes GetWriteBytes();

    void Dispose();

    bool HasReader() const { return readStream != nullptr; }
    bool HasWriter() const { return writeStream != nullptr; }

private:
    void ReadExact(std::uint8_t* dst, std::size_t count);
    void WriteRaw(const std::uint8_t* src, std::size_t count);
    template <typename T>
    T ReadInteger();
    template <typename T>
    void WriteInteger(T value);
    bool SwapIntegers() const { return useLittleEndian != IsLittleEndian; }

    std::shared_ptr<Stream> readStream;
    std::shared_ptr<Stream> writeStream;
    std::optional<Bytes> writeBytes;
    // The array-backed write stream, when the object was built from arrays.
    MemoryStream* writeArea = nullptr;
};

} // namespace game
