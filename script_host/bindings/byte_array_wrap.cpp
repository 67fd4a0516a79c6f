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
            .Ctor<CtorFn<&MakeByteArray>>()
            .Getter<&ByteArray::IsLittleEndian>("IsLittleEndian")
            .Field<&ByteArray::useLittleEndian>("useLittleEndian")
            .Method<&ByteArray::ReadLength>("ReadLength")
            .Method<&ByteArray::ReadPosition>("ReadPosition")
            .Method<&ByteArray::SetReadPosition>("SetReadPosition")
            .Method<&ByteArray::ReadBoolean>("ReadBoolean")
            .Method<&ByteArray::ReadByte>("ReadByte")
            .Method<&ByteArray::ReadInt16>("ReadInt16")
            .Method<&ByteArray::ReadInt32>("ReadInt32")
            .Method<&ByteArray::ReadInt64>("ReadInt64")
            .Method<&ByteArray::ReadSingle>("ReadSingle")
            .Method<&ByteArray::ReadDouble>("ReadDouble")
            .Method<&ByteArray::ReadBytes>("ReadBytes")
            .Method<&ByteArray::ReadString>("ReadString")
            .Method<&ByteArray::ReadVector2>("ReadVector2")
            .Method<&ByteArray::ReadVector3>("ReadVector3")
            .Method<&ByteArray::ReadVector4>("ReadVector4")
            .Method<&ByteArray::ReadColor>("ReadColor")
            .Method<&ByteArray::WriteBoolean>("WriteBoolean")
            .Method<&ByteArray::WriteByte>("WriteByte")
            .Method<&ByteArray::WriteInt16>("WriteInt16")
            .Method<&ByteArray::WriteInt32>("WriteInt32")
            .Method<&ByteArray::WriteInt64>("WriteInt64")
            .Method<&ByteArray::WriteSingle>("WriteSingle")
            .Method<&ByteArray::WriteDouble>("WriteDouble")
            .Method<static_cast<void (ByteArray::*)(const Bytes&)>(&ByteArray::WriteBytes)>("WriteBytes")
            .Method<&ByteArray::WriteString>("WriteString")
            .Method<&ByteArray::WriteVector2>("WriteVector2")
            .Method<&ByteArray::WriteVector3>("WriteVector3")
            .Method<&ByteArray::WriteVector4>("WriteVector4")
            .Method<&ByteArray::WriteColor>("WriteColor")
            .Method<&ByteArray::GetWriteBytes>("GetWriteBytes")
            .Method<&ByteArray::Dispose>("Dispose")
            .Build();
    return def;
}

} // namespace game
