// "Game.ByteArray": the binary buffer. Scripts build it from byte arrays (the stream
// constructor is host-only).
#include "script_host/bind_types.h"
#include "script_host/bindings/wraps.h"

namespace game {

namespace {

using Bytes = ByteArray::Bytes;

std::shared_ptr<ByteArray> MakeByteArray(std::optional<Bytes> readBytes, std::optional<Bytes> writeBytes)
{
    return std::make_shared<ByteArray>(std::move(readBytes), std::move(writeBytes));
}

} // namespace

const ClassDef& ByteArrayWrap::Def()
{
    static const ClassDef def =
        ClassBinding<ByteArray>("Game", "ByteArray")
            .Ctor<CtorFn<&MakeByteArray>>().Args("readBytes", "writeBytes")
            .Getter<&ByteArray::IsLittleEndian>("IsLittleEndian")
            .Field<&ByteArray::useLittleEndian>("useLittleEndian")
            .Method<&ByteArray::ReadLength>("ReadLength")
            .Method<&ByteArray::ReadPosition>("ReadPosition")
            .Method<&ByteArray::SetReadPosition>("SetReadPosition").Args("position")
            .Method<&ByteArray::ReadBoolean>("ReadBoolean")
            .Method<&ByteArray::ReadByte>("ReadByte")
            .Method<&ByteArray::ReadInt16>("ReadInt16")
            .Method<&ByteArray::ReadInt32>("ReadInt32")
            .Method<&ByteArray::ReadInt64>("ReadInt64")
            .Method<&ByteArray::ReadSingle>("ReadSingle")
            .Method<&ByteArray::ReadDouble>("ReadDouble")
            .Method<&ByteArray::ReadBytes>("ReadBytes").Args("count").Doc("Up to `count` bytes; fewer when fewer are left.")
            .Method<&ByteArray::ReadString>("ReadString").Doc("None for a length prefix of 0 or less.")
            .Method<&ByteArray::ReadVector2>("ReadVector2")
            .Method<&ByteArray::ReadVector3>("ReadVector3")
            .Method<&ByteArray::ReadVector4>("ReadVector4")
            .Method<&ByteArray::ReadColor>("ReadColor")
            .Method<&ByteArray::WriteBoolean>("WriteBoolean").Args("value")
            .Method<&ByteArray::WriteByte>("WriteByte").Args("value")
            .Method<&ByteArray::WriteInt16>("WriteInt16").Args("value")
            .Method<&ByteArray::WriteInt32>("WriteInt32").Args("value")
            .Method<&ByteArray::WriteInt64>("WriteInt64").Args("value")
            .Method<&ByteArray::WriteSingle>("WriteSingle").Args("value")
            .Method<&ByteArray::WriteDouble>("WriteDouble").Args("value")
            .Method<static_cast<void (ByteArray::*)(const Bytes&)>(&ByteArray::WriteBytes)>("WriteBytes").Args("bytes")
            .Method<&ByteArray::WriteString>("WriteString").Args("text").Doc("None and the empty text both write the length 0.")
            .Method<&ByteArray::WriteVector2>("WriteVector2").Args("v")
            .Method<&ByteArray::WriteVector3>("WriteVector3").Args("v")
            .Method<&ByteArray::WriteVector4>("WriteVector4").Args("v")
            .Method<&ByteArray::WriteColor>("WriteColor").Args("c")
            .Method<&ByteArray::GetWriteBytes>("GetWriteBytes").Doc("The written bytes: replaces the write area by a copy of its first Position() bytes.")
            .Method<&ByteArray::Dispose>("Dispose")
            .Build();
    return def;
}

} // namespace game
