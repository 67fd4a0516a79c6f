// "Game.ByteArray": the binary buffer. Scripts build it from byte arrays (the stream
// constructor is host-only).
#include "script_host/bind_types.h"
#include "script_host/bindings/wraps.h"

namespace game {

namespace {

using Bytes = ByteArray::Bytes;

// Lets scripts create and use a binary buffer with separate read and write areas. This function is
// the script constructor: it takes an optional byte array for each area and returns a shared
// ByteArray. The table below binds it along with matching Read and Write methods, which work at
// the current position of their area. The data is untagged, so a reader must call the Read methods
// in the same order and with the same widths as the writer used.
std::shared_ptr<ByteArray> MakeByteArray(std::optional<Bytes> readBytes, std::optional<Bytes> writeBytes)
{
    // An absent array stays an empty optional, which ByteArray can tell apart from an array of
    // length 0. Both arguments are by-value copies, so moving them avoids a second copy of the
    // bytes.
    return std::make_shared<ByteArray>(std::move(readBytes), std::move(writeBytes));
}

} // namespace

// Builds the table once, on first use. The object is held by shared_ptr, unlike the engine types
// in other tables that are made with MakeRef.
const ClassDef& ByteArrayWrap::Def()
{
    // useLittleEndian is a plain field that affects the integers handled after it is set, so set
    // it before the first read or write and keep it the same on both sides. The 16-bit value 1 is
    // the bytes 00 01 by default and 01 00 when the field is true. Reading an Int32 and then an
    // Int16 moves the read position by 4 + 2 = 6 bytes. The cast on WriteBytes selects the
    // overload that takes a byte array, the only one scripts can reach.
    static const ClassDef def =
        ClassBinding<ByteArray>("Game", "ByteArray")
                .Doc("A binary buffer: a read area read from the front and a write area appended to.")
            .Ctor<CtorFn<&MakeByteArray>>()
                .Args("readBytes", "writeBytes")
            .Getter<&ByteArray::IsLittleEndian>("IsLittleEndian")
                .Doc("Whether this machine is little-endian.")
            .Field<&ByteArray::useLittleEndian>("useLittleEndian")
                .Doc("Integers are little-endian when true (default false: big-endian); floats always are.")
            .Method<&ByteArray::ReadLength>("ReadLength")
                .Doc("Bytes in the read area.")
            .Method<&ByteArray::ReadPosition>("ReadPosition")
                .Doc("The read position in bytes.")
            .Method<&ByteArray::SetReadPosition>("SetReadPosition")
                .Args("position")
                .Doc("Moves the read position.")
            .Method<&ByteArray::ReadBoolean>("ReadBoolean")
                .Doc("Reads one byte as a boolean (non-zero is true).")
            .Method<&ByteArray::ReadByte>("ReadByte")
                .Doc("Reads an unsigned byte.")
            .Method<&ByteArray::ReadInt16>("ReadInt16")
                .Doc("Reads a signed 16-bit integer.")
            .Method<&ByteArray::ReadInt32>("ReadInt32")
                .Doc("Reads a signed 32-bit integer.")
            .Method<&ByteArray::ReadInt64>("ReadInt64")
                .Doc("Reads a signed 64-bit integer (as a number).")
            .Method<&ByteArray::ReadSingle>("ReadSingle")
                .Doc("Reads a 32-bit float.")
            .Method<&ByteArray::ReadDouble>("ReadDouble")
                .Doc("Reads a 64-bit float.")
            .Method<&ByteArray::ReadBytes>("ReadBytes")
                .Args("count")
                .Doc("Up to `count` bytes; fewer when fewer are left.")
            .Method<&ByteArray::ReadString>("ReadString")
                .Doc("Reads a text with a 16-bit length prefix; none for a prefix of 0 or less.")
            .Method<&ByteArray::ReadVector2>("ReadVector2")
                .Doc("Reads two floats as a vector.")
            .Method<&ByteArray::ReadVector3>("ReadVector3")
                .Doc("Reads three floats as a vector.")
            .Method<&ByteArray::ReadVector4>("ReadVector4")
                .Doc("Reads four floats as a vector.")
            .Method<&ByteArray::ReadColor>("ReadColor")
                .Doc("Reads four floats as a colour (r, g, b, a).")
            .Method<&ByteArray::WriteBoolean>("WriteBoolean")
                .Args("value")
                .Doc("Writes one byte, 1 for true.")
            .Method<&ByteArray::WriteByte>("WriteByte")
                .Args("value")
                .Doc("Writes the low 8 bits.")
            .Method<&ByteArray::WriteInt16>("WriteInt16")
                .Args("value")
                .Doc("Writes a 16-bit integer.")
            .Method<&ByteArray::WriteInt32>("WriteInt32")
                .Args("value")
                .Doc("Writes a 32-bit integer.")
            .Method<&ByteArray::WriteInt64>("WriteInt64")
                .Args("value")
                .Doc("Writes a 64-bit integer.")
            .Method<&ByteArray::WriteSingle>("WriteSingle")
                .Args("value")
                .Doc("Writes a 32-bit float.")
            .Method<&ByteArray::WriteDouble>("WriteDouble")
                .Args("value")
                .Doc("Writes a 64-bit float.")
            .Method<static_cast<void (ByteArray::*)(const Bytes&)>(&ByteArray::WriteBytes)>("WriteBytes")
                .Args("bytes")
                .Doc("Writes the bytes as they are.")
            .Method<&ByteArray::WriteString>("WriteString")
                .Args("text")
                .Doc("None and the empty text both write the length 0.")
            .Method<&ByteArray::WriteVector2>("WriteVector2")
                .Args("v")
                .Doc("Writes two floats.")
            .Method<&ByteArray::WriteVector3>("WriteVector3")
                .Args("v")
                .Doc("Writes three floats.")
            .Method<&ByteArray::WriteVector4>("WriteVector4")
                .Args("v")
                .Doc("Writes four floats.")
            .Method<&ByteArray::WriteColor>("WriteColor")
                .Args("c")
                .Doc("Writes four floats (r, g, b, a).")
            .Method<&ByteArray::GetWriteBytes>("GetWriteBytes")
                .Doc("The written bytes: replaces the write area by a copy of its first Position() bytes.")
            .Method<&ByteArray::Dispose>("Dispose")
                .Doc("Releases the buffer's source and destination.")
            .Build();
    // If building the table throws, the static counts as uninitialised and the next call tries
    // again; after a success this same object is returned until the program ends.
    return def;
}

} // namespace game
