// The enumerations of the engine's audio, settings, system-information, event and reflection
// classes. Values are those of the stage/ enumeration where the engine has one; the others are
// declared in stage_system_types.h with plain values.
#include "script_host/bindings/system_enums.h"

#include "script_host/bindings/stage_draw_types.h"
#include "script_host/bindings/stage_system_types.h"

namespace game {

namespace {
template <typename E>
EnumBinding<E> Enum(const char* module, const char* name)
{
    return EnumBinding<E>(module, name);
}
} // namespace

const EnumDef* HideFlagsEnum()
{
    using F = HideFlags;
    static const EnumDef def{"Stage", Enum<F>("Stage", "HideFlags")
                                          .Value("None", F::None)
                                          .Value("HideInHierarchy", F::HideInHierarchy)
                                          .Value("HideInInspector", F::HideInInspector)
                                          .Value("DontSaveInEditor", F::DontSaveInEditor)
                                          .Value("NotEditable", F::NotEditable)
                                          .Value("DontSaveInBuild", F::DontSaveInBuild)
                                          .Value("DontUnloadUnusedAsset", F::DontUnloadUnusedAsset)
                                          .Value("DontSave", F::DontSave)
                                          .Value("HideAndDontSave", F::HideAndDontSave)
                                          .Build()};
    return &def;
}

const EnumDef* AnimationWrapModeEnum()
{
    using W = stage::WrapMode;
    static const EnumDef def{"Stage", Enum<W>("Stage", "WrapMode")
                                          .Value("Once", W::Once)
                                          .Value("Loop", W::Loop)
                                          .Value("PingPong", W::PingPong)
                                          .Value("Default", W::Default)
                                          .Value("ClampForever", W::ClampForever)
                                          .Value("Clamp", W::Clamp)
                                          .Build()};
    return &def;
}

const EnumDef* AudioVelocityUpdateModeEnum()
{
    using M = stage::AudioVelocityUpdateMode;
    static const EnumDef def{"Stage", Enum<M>("Stage", "AudioVelocityUpdateMode")
                                          .Value("Auto", M::Auto)
                                          .Value("Fixed", M::Fixed)
                                          .Value("Dynamic", M::Dynamic)
                                          .Build()};
    return &def;
}

const EnumDef* AudioRolloffModeEnum()
{
    using M = stage::AudioRolloffMode;
    static const EnumDef def{"Stage", Enum<M>("Stage", "AudioRolloffMode")
                                          .Value("Logarithmic", M::Logarithmic)
                                          .Value("Linear", M::Linear)
                                          .Value("Custom", M::Custom)
                                          .Build()};
    return &def;
}

const EnumDef* AudioClipLoadTypeEnum()
{
    using T = stage::AudioClipLoadType;
    static const EnumDef def{"Stage", Enum<T>("Stage", "AudioClipLoadType")
                                          .Value("DecompressOnLoad", T::DecompressOnLoad)
                                          .Value("CompressedInMemory", T::CompressedInMemory)
                                          .Value("Streaming", T::Streaming)
                                          .Build()};
    return &def;
}

const EnumDef* AudioDataLoadStateEnum()
{
    using S = stage::AudioDataLoadState;
    static const EnumDef def{"Stage", Enum<S>("Stage", "AudioDataLoadState")
                                          .Value("Unloaded", S::Unloaded)
                                          .Value("Loading", S::Loading)
                                          .Value("Loaded", S::Loaded)
                                          .Value("Failed", S::Failed)
                                          .Build()};
    return &def;
}

const EnumDef* ThreadPriorityEnum()
{
    // The background loader's priorities (stage::LoadPriority).
    using P = stage::LoadPriority;
    static const EnumDef def{"Stage", Enum<P>("Stage", "ThreadPriority")
                                          .Value("Low", P::Low)
                                          .Value("BelowNormal", P::BelowNormal)
                                          .Value("Normal", P::Normal)
                                          .Value("High", P::High)
                                          .Build()};
    return &def;
}

const EnumDef* BatteryStatusEnum()
{
    using S = stage::BatteryStatus;
    static const EnumDef def{"Stage", Enum<S>("Stage", "BatteryStatus")
                                          .Value("Unknown", S::Unknown)
                                          .Value("Charging", S::Charging)
                                          .Value("Discharging", S::Discharging)
                                          .Value("NotCharging", S::NotCharging)
                                          .Value("Full", S::Full)
                                          .Build()};
    return &def;
}

const EnumDef* OperatingSystemFamilyEnum()
{
    using F = stage::OperatingSystemFamily;
    static const EnumDef def{"Stage", Enum<F>("Stage", "OperatingSystemFamily")
                                          .Value("Other", F::Other)
                                          .Value("MacOSX", F::MacOSX)
                                          .Value("Windows", F::Windows)
                                          .Value("Linux", F::Linux)
                                          .Build()};
    return &def;
}

const EnumDef* GraphicsDeviceTypeEnum()
{
    using T = stage::GraphicsDeviceType;
    static const EnumDef def{"Stage", Enum<T>("Stage", "GraphicsDeviceType")
                                          .Value("Null", T::Null)
                                          .Value("Software", T::Software)
                                          .Build()};
    return &def;
}

const EnumDef* GraphicsTierEnum()
{
    using T = stage::GraphicsTier;
    static const EnumDef def{"Stage", Enum<T>("Stage", "GraphicsTier")
                                          .Value("Tier1", T::Tier1)
                                          .Value("Tier2", T::Tier2)
                                          .Value("Tier3", T::Tier3)
                                          .Build()};
    return &def;
}

const EnumDef* DeviceTypeEnum()
{
    using T = stage::DeviceType;
    static const EnumDef def{"Stage", Enum<T>("Stage", "DeviceType")
                                          .Value("Unknown", T::Unknown)
                                          .Value("Handheld", T::Handheld)
                                          .Value("Console", T::Console)
                                          .Value("Desktop", T::Desktop)
                                          .Build()};
    return &def;
}

const EnumDef* TextureExportFlagsEnum()
{
    using F = TextureExportFlags;
    static const EnumDef def{"Stage.Texture2D", Enum<F>("Stage.Texture2D", "ExportFlags")
                                                    .Value("None", F::None)
                                                    .Value("OutputAsFloat", F::OutputAsFloat)
                                                    .Value("CompressZIP", F::CompressZIP)
                                                    .Value("CompressRLE", F::CompressRLE)
                                                    .Value("CompressPIZ", F::CompressPIZ)
                                                    .Build()};
    return &def;
}

const EnumDef* StereoscopicEyeEnum()
{
    using E = StereoscopicEye;
    static const EnumDef def{"Stage.Camera", Enum<E>("Stage.Camera", "StereoscopicEye")
                                                 .Value("Left", E::Left)
                                                 .Value("Right", E::Right)
                                                 .Build()};
    return &def;
}

const EnumDef* MonoOrStereoscopicEyeEnum()
{
    using E = MonoOrStereoscopicEye;
    static const EnumDef def{"Stage.Camera", Enum<E>("Stage.Camera", "MonoOrStereoscopicEye")
                                                 .Value("Left", E::Left)
                                                 .Value("Right", E::Right)
                                                 .Value("Mono", E::Mono)
                                                 .Build()};
    return &def;
}

const EnumDef* UIRectEdgeEnum()
{
    using E = stage::UIRectEdge;
    static const EnumDef def{"Stage.UIRect", Enum<E>("Stage.UIRect", "Edge")
                                                 .Value("Left", E::Left)
                                                 .Value("Right", E::Right)
                                                 .Value("Top", E::Top)
                                                 .Value("Bottom", E::Bottom)
                                                 .Build()};
    return &def;
}

const EnumDef* UIRectAxisEnum()
{
    using A = stage::UIRectAxis;
    static const EnumDef def{"Stage.UIRect", Enum<A>("Stage.UIRect", "Axis")
                                                 .Value("Horizontal", A::Horizontal)
                                                 .Value("Vertical", A::Vertical)
                                                 .Build()};
    return &def;
}

const EnumDef* InputButtonEnum()
{
    using B = stage::InputButton;
    static const EnumDef def{"Stage.PointerEventData", Enum<B>("Stage.PointerEventData", "InputButton")
                                                           .Value("Left", B::Left)
                                                           .Value("Right", B::Right)
                                                           .Value("Middle", B::Middle)
                                                           .Build()};
    return &def;
}

const EnumDef* CanvasUpdateEnum()
{
    using U = CanvasUpdate;
    static const EnumDef def{"Stage.UI", Enum<U>("Stage.UI", "CanvasUpdate")
                                             .Value("Prelayout", U::Prelayout)
                                             .Value("Layout", U::Layout)
                                             .Value("PostLayout", U::PostLayout)
                                             .Value("PreRender", U::PreRender)
                                             .Value("LatePreRender", U::LatePreRender)
                                             .Value("MaxUpdateValue", U::MaxUpdateValue)
                                             .Build()};
    return &def;
}

} // namespace game
