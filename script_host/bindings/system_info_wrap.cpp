// The binding tables of "Stage.Resolution" (a struct), "Stage.SystemInfo" and "Stage.Graphics".
#include "script_host/bindings/stage_system_types.h"
#include "stage/render/renderer.h"
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"
#include "stage/texture.h"

namespace game {

using stage::Graphics;
using stage::Resolution;
using stage::SystemInfo;

const ClassDef& ResolutionWrap::Def()
{
    static const ClassDef def = ClassBinding<Resolution>("Stage", "Resolution")
                                    .Ctor<CtorArgs<>>()
                                    .Field<&Resolution::width>("width")
                                    .Field<&Resolution::height>("height")
                                    .Field<&Resolution::refreshRate>("refreshRate")
                                        .Doc("Hz.")
                                    .Build();
    return def;
}

const ClassDef& SystemInfoWrap::Def()
{
    static const ClassDef def =
        ClassBinding<SystemInfo>("Stage", "SystemInfo")
            .Doc("The machine the host runs on, read once from the desktop (stable for the run).")
            .Ctor<CtorArgs<>>()
            .Getter<&SystemInfo::deviceModel>("deviceModel")
            .Getter<&SystemInfo::deviceName>("deviceName")
            .Getter<&SystemInfo::deviceType>("deviceType")
            .Getter<&SystemInfo::operatingSystem>("operatingSystem")
            .Getter<&SystemInfo::operatingSystemFamily>("operatingSystemFamily")
            .Getter<&SystemInfo::processorCount>("processorCount")
            .Getter<&SystemInfo::processorFrequency>("processorFrequency")
                .Doc("MHz (0 when unknown).")
            .Getter<&SystemInfo::processorType>("processorType")
            .Getter<&SystemInfo::systemMemorySize>("systemMemorySize")
                .Doc("Megabytes.")
            .Getter<&SystemInfo::graphicsDeviceName>("graphicsDeviceName")
            .Getter<&SystemInfo::graphicsDeviceType>("graphicsDeviceType")
            .Getter<&SystemInfo::graphicsMemorySize>("graphicsMemorySize")
                .Doc("Megabytes of drawing memory: 0, the software renderer draws in main memory.")
            .Getter<&SystemInfo::deviceUniqueIdentifier>("deviceUniqueIdentifier")
                .Doc("40 hex digits derived from the machine id.")
            .Getter<&SystemInfo::batteryLevel>("batteryLevel")
                .Doc("0 ... 1; -1 without a battery.")
            .Getter<&SystemInfo::batteryStatus>("batteryStatus")
            .Build();
    return def;
}

const ClassDef& GraphicsWrap::Def()
{
    static const ClassDef def =
        ClassBinding<Graphics>("Stage", "Graphics")
            .Ctor<CtorArgs<>>()
            .Getter<&Graphics::activeTier>("activeTier")
            .Static<[](stage::Texture2D* source, stage::Texture2D* destination) {
                try {
                    Graphics::CopyTexture(source, destination);
                } catch (const std::invalid_argument& e) {
                    throw HostError(std::string("ArgumentException: ") + e.what());
                }
            }>("CopyTexture")
                .Args("source", "destination")
                .Doc("Copies every pixel; both textures must have one size and format.")
            .Build();
    return def;
}

} // namespace game
