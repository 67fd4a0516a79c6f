// The registration list. Classes are registered block by block in this order:
//   1. module "Stage": the engine classes;
//   2. module "Stage.UI": the engine's UI classes;
//   3. module "Tween": the tweens;
//   4. module "Game": the host classes;
//   5.-8. the enumerations of "Stage", "Stage.UI", "Tween" and "Game".
// Within a block the order is the wrapper table's; a base class is always registered before the
// classes that derive from it. Classes that do not exist in the host yet are absent.
#include "script_host/bindings/rix_register.h"

#include <string>

#include "script_host/bind_stack_guard.h"
#include "script_host/bind_types.h"
#include "script_host/bindings/resource_types.h"
#include "script_host/bindings/key_code_enum.h"
#include "script_host/bindings/map_wraps.h"
#include "script_host/bindings/stage_draw_types.h"
#include "script_host/bindings/system_enums.h"
#include "script_host/bindings/wraps.h"
#include "stage/engine_log.h"
#include "stage/texture.h"

namespace game {

namespace {

using DefFn = const ClassDef& (*)();

const DefFn CLASS_LIST[] = {
    // Block 1: module "Stage", the engine classes.
    &BaseObjectWrap::Def,
    &TypeWrap::Def,
    &ComponentWrap::Def,
    &BehaviourWrap::Def,
    &GameBehaviourWrap::Def,
    &TextureWrap::Def,
    &RendererWrap::Def,
    &StoredSettingsWrap::Def,
    &SpriteWrap::Def,
    &AnimationCurveWrap::Def,
    &AsyncOperationWrap::Def,
    &TextAssetWrap::Def,
    &ShaderWrap::Def,
    &MaterialWrap::Def,
    &Texture2DWrap::Def,
    &RenderTextureWrap::Def,
    &MeshRendererWrap::Def,
    &ScenodeWrap::Def,
    &TransformWrap::Def,
    &CameraWrap::Def,
    &UIRectWrap::Def,
    &AudioSourceWrap::Def,
    &AudioClipWrap::Def,
    &PointerEventDataWrap::Def,
    &CanvasWrap::Def,
    &CanvasGroupWrap::Def,
    &UIBehaviourWrap::Def,
    &ApplicationWrap::Def,
    &ResolutionWrap::Def,
    &ScreenWrap::Def,
    &TimeWrap::Def,
    &RectTransformUtilityWrap::Def,
    &SystemInfoWrap::Def,
    &GraphicsWrap::Def,
    &SceneManagerWrap::Def,
    &ColorWrap::Def,
    &Color32Wrap::Def,
    &Vector2Wrap::Def,
    &Vector3Wrap::Def,
    &Vector4Wrap::Def,
    &BoundsWrap::Def,
    &QuaternionWrap::Def,
    &RectWrap::Def,
    &RectOffsetWrap::Def,
    &KeyframeWrap::Def,
    &JavaObjectWrap::Def,
    &JavaClassWrap::Def,
    // Block 2: module "Stage.UI", the engine's UI classes.
    &GraphicWrap::Def,
    &MaskableGraphicWrap::Def,
    &TextWrap::Def,
    &ImageWrap::Def,
    &RawImageWrap::Def,
    // Block 4: module "Game", the host classes.
    &UnitStateListenerWrap::Def,
    &ArrayHelperWrap::Def,
    &ByteArrayWrap::Def,
    &ResLoaderWrap::Def,
    &AssetWrap::Def,
    &RequestBaseWrap::Def,
    &AssetRequestWrap::Def,
    &DownloadRequestWrap::Def,
    &UrlAssetWrap::Def,
    &UrlAssetRequestWrap::Def,
    &RangeLoaderWrap::Def,
    &TileMapWrap::Def,
    &ObjectPairWrap::Def,
    &ElementsMapperWrap::Def,
    &MapViewportCheckerWrap::Def,
    &TimerWrap::Def,
    &ProfilerWrap::Def,
    &InvokerWrap::Def,
    &SystemSDKWrap::Def,
    &BuildDefinesWrap::Def,
    &IosSdkWrap::Def,
    &DonotDestroyManagerWrap::Def,
    &ConfigWrap::Def,
    &LogWrap::Def,
    &CustomBehaviourWrap::Def,
    &UIFixedListWrap::Def,
    &UIListWrap::Def,
    &UIListItemWrap::Def,
    &UIGroupListWrap::Def,
    &UIGroupListItemWrap::Def,
    &DynCallerWrap::Def,
    &MemValueRegisterWrap::Def,
    &PCStreamingSettingWrap::Def,
};

} // namespace
} // namespace game

// Enumerations, block by block in the same way.
BIND_HOST_TYPE(stage::LogType, "LogType", nullptr)

namespace game {
namespace {
const EnumDef* StageEnums()
{
    static const EnumDef def{"Stage", EnumBinding<stage::RuntimePlatform>("Stage", "RuntimePlatform")
                                          .Value("LinuxDesktop", stage::RuntimePlatform::LinuxDesktop)
                                          .Value("WindowsDesktop", stage::RuntimePlatform::WindowsDesktop)
                                          .Value("MacDesktop", stage::RuntimePlatform::MacDesktop)
                                          .Value("Android", stage::RuntimePlatform::Android)
                                          .Value("IOS", stage::RuntimePlatform::IOS)
                                          .Build()};
    return &def;
}

const EnumDef* TextureFormatEnum()
{
    static const EnumDef def{"Stage", EnumBinding<stage::TextureFormat>("Stage", "TextureFormat")
                                          .Value("RGB24", stage::TextureFormat::RGB24)
                                          .Value("RGBA32", stage::TextureFormat::RGBA32)
                                          .Build()};
    return &def;
}

const EnumDef* LogTypeEnum()
{
    static const EnumDef def{"Stage", EnumBinding<stage::LogType>("Stage", "LogType")
                                          .Value("Error", stage::LogType::Error)
                                          .Value("Assert", stage::LogType::Assert)
                                          .Value("Warning", stage::LogType::Warning)
                                          .Value("Log", stage::LogType::Log)
                                          .Value("Exception", stage::LogType::Exception)
                                          .Build()};
    return &def;
}

const EnumDef* FilterModeEnum()
{
    using F = stage::FilterMode;
    static const EnumDef def{"Stage", EnumBinding<F>("Stage", "FilterMode")
                                          .Value("Point", F::Point)
                                          .Value("Bilinear", F::Bilinear)
                                          .Value("Trilinear", F::Trilinear)
                                          .Build()};
    return &def;
}

const EnumDef* TextureWrapModeEnum()
{
    using W = stage::TextureWrapMode;
    static const EnumDef def{"Stage", EnumBinding<W>("Stage", "TextureWrapMode")
                                          .Value("Repeat", W::Repeat)
                                          .Value("Clamp", W::Clamp)
                                          .Value("Mirror", W::Mirror)
                                          .Value("MirrorOnce", W::MirrorOnce)
                                          .Build()};
    return &def;
}

const EnumDef* CameraClearFlagsEnum()
{
    using F = stage::CameraClearFlags;
    static const EnumDef def{"Stage", EnumBinding<F>("Stage", "CameraClearFlags")
                                          .Value("Skybox", F::Skybox)
                                          .Value("SolidColor", F::SolidColor)
                                          .Value("Depth", F::Depth)
                                          .Value("Nothing", F::Nothing)
                                          .Build()};
    return &def;
}

const EnumDef* RenderModeEnum()
{
    using M = stage::RenderMode;
    static const EnumDef def{"Stage", EnumBinding<M>("Stage", "RenderMode")
                                          .Value("ScreenSpaceOverlay", M::ScreenSpaceOverlay)
                                          .Value("ScreenSpaceCamera", M::ScreenSpaceCamera)
                                          .Value("WorldSpace", M::WorldSpace)
                                          .Build()};
    return &def;
}

const EnumDef* TextAnchorEnum()
{
    using A = stage::TextAnchor;
    static const EnumDef def{"Stage.UI", EnumBinding<A>("Stage.UI", "TextAnchor")
                                             .Value("UpperLeft", A::UpperLeft)
                                             .Value("UpperCenter", A::UpperCenter)
                                             .Value("UpperRight", A::UpperRight)
                                             .Value("MiddleLeft", A::MiddleLeft)
                                             .Value("MiddleCenter", A::MiddleCenter)
                                             .Value("MiddleRight", A::MiddleRight)
                                             .Value("LowerLeft", A::LowerLeft)
                                             .Value("LowerCenter", A::LowerCenter)
                                             .Value("LowerRight", A::LowerRight)
                                             .Build()};
    return &def;
}

const EnumDef* HorizontalWrapModeEnum()
{
    using W = stage::HorizontalWrapMode;
    static const EnumDef def{"Stage.UI", EnumBinding<W>("Stage.UI", "HorizontalWrapMode")
                                             .Value("Wrap", W::Wrap)
                                             .Value("Overflow", W::Overflow)
                                             .Build()};
    return &def;
}

const EnumDef* VerticalWrapModeEnum()
{
    using W = stage::VerticalWrapMode;
    static const EnumDef def{"Stage.UI", EnumBinding<W>("Stage.UI", "VerticalWrapMode")
                                             .Value("Truncate", W::Truncate)
                                             .Value("Overflow", W::Overflow)
                                             .Build()};
    return &def;
}

const EnumDef* FontStyleEnum()
{
    using S = stage::FontStyle;
    static const EnumDef def{"Stage.UI", EnumBinding<S>("Stage.UI", "FontStyle")
                                             .Value("Normal", S::Normal)
                                             .Value("Bold", S::Bold)
                                             .Value("Italic", S::Italic)
                                             .Value("BoldAndItalic", S::BoldAndItalic)
                                             .Build()};
    return &def;
}

const EnumDef* ImageTypeEnum()
{
    using T = stage::Image::Type;
    static const EnumDef def{"Stage.UI.Image", EnumBinding<T>("Stage.UI.Image", "Type")
                                                   .Value("Simple", T::Simple)
                                                   .Value("Sliced", T::Sliced)
                                                   .Value("Tiled", T::Tiled)
                                                   .Value("Filled", T::Filled)
                                                   .Build()};
    return &def;
}

const EnumDef* ImageFillMethodEnum()
{
    using F = stage::Image::FillMethod;
    static const EnumDef def{"Stage.UI.Image", EnumBinding<F>("Stage.UI.Image", "FillMethod")
                                                   .Value("Horizontal", F::Horizontal)
                                                   .Value("Vertical", F::Vertical)
                                                   .Value("Radial90", F::Radial90)
                                                   .Value("Radial180", F::Radial180)
                                                   .Value("Radial360", F::Radial360)
                                                   .Build()};
    return &def;
}

const EnumDef* AssetPriorityEnum()
{
    static const EnumDef def{"Game", EnumBinding<AssetPriority>("Game", "AssetPriority")
                                         .Value("Low1", AssetPriority::Low1)
                                         .Value("Low2", AssetPriority::Low2)
                                         .Value("Low3", AssetPriority::Low3)
                                         .Value("BelowNormal1", AssetPriority::BelowNormal1)
                                         .Value("BelowNormal2", AssetPriority::BelowNormal2)
                                         .Value("BelowNormal3", AssetPriority::BelowNormal3)
                                         .Value("Normal1", AssetPriority::Normal1)
                                         .Value("Normal2", AssetPriority::Normal2)
                                         .Value("Normal3", AssetPriority::Normal3)
                                         .Value("High1", AssetPriority::High1)
                                         .Value("High2", AssetPriority::High2)
                                         .Value("High3", AssetPriority::High3)
                                         .Build()};
    return &def;
}

const EnumDef* UrlAssetTypeEnum()
{
    static const EnumDef def{"Game", EnumBinding<UrlAssetType>("Game", "UrlAssetType")
                                         .Value("Bytes", UrlAssetType::Bytes)
                                         .Value("Text", UrlAssetType::Text)
                                         .Value("Texture", UrlAssetType::Texture)
                                         .Build()};
    return &def;
}

// Keeps the library's module nesting in step with the dotted module path of each entry.
class ModuleCursor {
public:
    explicit ModuleCursor(rix_state* ctx_) : ctx(ctx_) {}
    ~ModuleCursor() { MoveTo({}); }

    void MoveTo(const std::vector<std::string>& path)
    {
        std::size_t common = 0;
        while (common < open.size() && common < path.size() && open[common] == path[common])
            ++common;
        while (open.size() > common) {
            reg_mod_end(ctx);
            open.pop_back();
        }
        for (std::size_t i = common; i < path.size(); ++i) {
            reg_mod_start(ctx, path[i].c_str());
            open.push_back(path[i]);
        }
    }

private:
    rix_state* ctx;
    std::vector<std::string> open;
};

} // namespace

const std::vector<const ClassDef*>& RixRegister::Classes()
{
    static const std::vector<const ClassDef*> classes = [] {
        std::vector<const ClassDef*> out;
        for (DefFn fn : CLASS_LIST)
            out.push_back(&fn());
        return out;
    }();
    return classes;
}

const std::vector<const EnumDef*>& RixRegister::Enums()
{
    static const std::vector<const EnumDef*> enums = {
        // Block 5: module "Stage", then the class modules inside it.
        HideFlagsEnum(), FilterModeEnum(), TextureWrapModeEnum(), AnimationWrapModeEnum(), TextureFormatEnum(),
        CameraClearFlagsEnum(), AudioVelocityUpdateModeEnum(), AudioRolloffModeEnum(), AudioClipLoadTypeEnum(),
        AudioDataLoadStateEnum(), RenderModeEnum(), StageEnums(), ThreadPriorityEnum(), LogTypeEnum(),
        BatteryStatusEnum(), OperatingSystemFamilyEnum(), GraphicsDeviceTypeEnum(), GraphicsTierEnum(), DeviceTypeEnum(),
        TextureExportFlagsEnum(), StereoscopicEyeEnum(), MonoOrStereoscopicEyeEnum(), UIRectEdgeEnum(), UIRectAxisEnum(),
        InputButtonEnum(),
        // Block 6: module "Stage.UI", then its class modules.
        CanvasUpdateEnum(), TextAnchorEnum(), HorizontalWrapModeEnum(), VerticalWrapModeEnum(), FontStyleEnum(),
        ImageTypeEnum(), ImageFillMethodEnum(),
        // Block 8: module "Game".
        AssetPriorityEnum(), UrlAssetTypeEnum(), KeyCodeEnum()};
    return enums;
}

void RixScriptManager::Register(rix_state* ctx)
{
    RixRegister::Register(ctx);
}

void RixRegister::Register(rix_state* ctx)
{
    BindStackGuard guard(ctx);
    reg_start(ctx);
    try {
        ModuleCursor cursor(ctx);
        for (const ClassDef* def : Classes()) {
            cursor.MoveTo(SplitModulePath(def->module));
            RegisterClassDef(ctx, *def);
        }
        for (const EnumDef* e : Enums()) {
            cursor.MoveTo(SplitModulePath(e->module));
            RixScriptManager::RegisteEnum(ctx, e->def);
        }
    } catch (...) {
        reg_end(ctx);
        throw;
    }
    reg_end(ctx);
}

} // namespace game
