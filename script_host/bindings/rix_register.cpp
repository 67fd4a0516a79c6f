// The registration list. Classes are registered block by block in this order:
//   1. module "Stage": the engine classes;
//   2. module "Stage.UI": the engine's UI classes;
//   3. module "Tween": the tweens;
//   4. module "Game": the host classes;
//   5.-8. the enumerations of "Stage", "Stage.UI", "Tween" and "Game".
// Within a block the order is the wrapper table's; a base class is always registered before the
// classes that derive from it.
#include "script_host/bindings/rix_register.h"

#include <string>

#include "script_host/bind_stack_guard.h"
#include "script_host/bind_types.h"
#include "script_host/bindings/resource_types.h"
#include "script_host/bindings/runtime_enums.h"
#include "script_host/bindings/key_code_enum.h"
#include "script_host/bindings/map_wraps.h"
#include "script_host/bindings/motion_wraps.h"
#include "script_host/bindings/stage_draw_types.h"
#include "script_host/bindings/system_enums.h"
#include "script_host/bindings/ui_wraps.h"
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
    &ColliderWrap::Def,
    &TextureWrap::Def,
    &RendererWrap::Def,
    &StoredSettingsWrap::Def,
    &SpriteWrap::Def,
    &AnimationCurveWrap::Def,
    &AsyncOperationWrap::Def,
    &BoxColliderWrap::Def,
    &TextAssetWrap::Def,
    &ShaderWrap::Def,
    &MaterialWrap::Def,
    &Texture2DWrap::Def,
    &RenderTextureWrap::Def,
    &MeshRendererWrap::Def,
    &SkinnedMeshRendererWrap::Def,
    &ParticleRendererWrap::Def,
    &ScenodeWrap::Def,
    &TransformWrap::Def,
    &AnimatorWrap::Def,
    &CameraWrap::Def,
    &UIRectWrap::Def,
    &ParticleSystemWrap::Def,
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
    &SelectableWrap::Def,
    &TextWrap::Def,
    &UITextWrap::Def,
    &UITextUrlWrap::Def,
    &ImageWrap::Def,
    &RawImageWrap::Def,
    &ActiveToggleWrap::Def,
    &ActiveToggleGroupWrap::Def,
    &SliderWrap::Def,
    &ScrollRectWrap::Def,
    &ScrollbarWrap::Def,
    &DropdownWrap::Def,
    &InputFieldWrap::Def,
    &LayoutElementWrap::Def,
    // Block 3: module "Tween", the tweens.
    &UITweenerWrap::Def,
    &TweenAlphaWrap::Def,
    &TweenSkinAlphaWrap::Def,
    &TweenColorWrap::Def,
    &TweenPathWrap::Def,
    &TweenPositionWrap::Def,
    &TweenTargetWrap::Def,
    &TweenRotationWrap::Def,
    &TweenScaleWrap::Def,
    &TweenSliderWrap::Def,
    &TweenImageFillAmountWrap::Def,
    // Block 4: module "Game", the host classes.
    &UIClickListenerWrap::Def,
    &UIDragListenerWrap::Def,
    &UITouchListenerWrap::Def,
    &InputListenerWrap::Def,
    &UnitStateListenerWrap::Def,
    &JoystickListenerWrap::Def,
    &UIPointerDownListenerWrap::Def,
    &UIPointerUpListenerWrap::Def,
    &UIPointerExitListenerWrap::Def,
    &ArrayHelperWrap::Def,
    &ByteArrayWrap::Def,
    &UnitFollowerWrap::Def,
    &ParticleFollowerWrap::Def,
    &ResLoaderWrap::Def,
    &AssetWrap::Def,
    &RequestBaseWrap::Def,
    &AssetRequestWrap::Def,
    &DownloadRequestWrap::Def,
    &UrlAssetWrap::Def,
    &UrlAssetRequestWrap::Def,
    &RangeLoaderWrap::Def,
    &TileMapWrap::Def,
    &ToolsWrap::Def,
    &ObjectPairWrap::Def,
    &ElementsMapperWrap::Def,
    &MapViewportCheckerWrap::Def,
    &TransformFollowerWrap::Def,
    &TimerWrap::Def,
    &EditorUtilityWrap::Def,
    &ProfilerWrap::Def,
    &SpecialAnimationPlayerWrap::Def,
    &InvokerWrap::Def,
    &UiSpriteAltasWrap::Def,
    &SystemSDKWrap::Def,
    &FixedMessageBoxWrap::Def,
    &BuildDefinesWrap::Def,
    &CameraEffectWrap::Def,
    &WebPMapLoaderWrap::Def,
    &IosSdkWrap::Def,
    &AfterImageEffectsWrap::Def,
    &DonotDestroyManagerWrap::Def,
    &ConfigWrap::Def,
    &LogWrap::Def,
    &CustomBehaviourWrap::Def,
    &UIFixedListWrap::Def,
    &UIListWrap::Def,
    &UIListItemWrap::Def,
    &UIGroupListWrap::Def,
    &UIGroupListItemWrap::Def,
    &UIPolygonWrap::Def,
    &DynCallerWrap::Def,
    &MemValueRegisterWrap::Def,
    &BarcodeWrap::Def,
    &PCStreamingSettingWrap::Def,
    &FPSWrap::Def,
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

const EnumDef* TweenMethodEnum()
{
    using M = motion::UITweener::Method;
    static const EnumDef def{"Tween.UITweener", EnumBinding<M>("Tween.UITweener", "Method")
                                                    .Value("Linear", M::Linear)
                                                    .Value("EaseIn", M::EaseIn)
                                                    .Value("EaseOut", M::EaseOut)
                                                    .Value("EaseInOut", M::EaseInOut)
                                                    .Value("BounceIn", M::BounceIn)
                                                    .Value("BounceOut", M::BounceOut)
                                                    .Build()};
    return &def;
}

const EnumDef* TweenStyleEnum()
{
    using S = motion::UITweener::Style;
    static const EnumDef def{"Tween.UITweener", EnumBinding<S>("Tween.UITweener", "Style")
                                                    .Value("Once", S::Once)
                                                    .Value("Loop", S::Loop)
                                                    .Value("PingPong", S::PingPong)
                                                    .Build()};
    return &def;
}

const EnumDef* TweenDirectionEnum()
{
    using D = motion::AnimationOrTween::Direction;
    static const EnumDef def{"Tween", EnumBinding<D>("Tween", "Direction")
                                          .Value("Reverse", D::Reverse)
                                          .Value("Toggle", D::Toggle)
                                          .Value("Forward", D::Forward)
                                          .Build()};
    return &def;
}

const EnumDef* QuakeDirectionEnum()
{
    using Q = motion::QuakeDirection;
    static const EnumDef def{"Game", EnumBinding<Q>("Game", "QuakeDirection")
                                         .Value("Left", Q::Left)
                                         .Value("Right", Q::Right)
                                         .Value("Up", Q::Up)
                                         .Value("Down", Q::Down)
                                         .Value("LeftUp", Q::LeftUp)
                                         .Value("LeftDown", Q::LeftDown)
                                         .Value("RightUp", Q::RightUp)
                                         .Value("RightDown", Q::RightDown)
                                         .Build()};
    return &def;
}

const EnumDef* TouchScreenKeyboardTypeEnum()
{
    using K = stage::TouchScreenKeyboardType;
    static const EnumDef def{"Stage.UI", EnumBinding<K>("Stage.UI", "TouchScreenKeyboardType")
                                             .Value("Default", K::Default)
                                             .Value("ASCIICapable", K::ASCIICapable)
                                             .Value("NumbersAndPunctuation", K::NumbersAndPunctuation)
                                             .Value("URL", K::URL)
                                             .Value("NumberPad", K::NumberPad)
                                             .Value("PhonePad", K::PhonePad)
                                             .Value("NamePhonePad", K::NamePhonePad)
                                             .Value("EmailAddress", K::EmailAddress)
                                             .Value("Social", K::Social)
                                             .Value("Search", K::Search)
                                             .Build()};
    return &def;
}

const EnumDef* InputFieldContentTypeEnum()
{
    using C = stage::InputField::ContentType;
    static const EnumDef def{"Stage.UI.InputField", EnumBinding<C>("Stage.UI.InputField", "ContentType")
                                                        .Value("Standard", C::Standard)
                                                        .Value("Autocorrected", C::Autocorrected)
                                                        .Value("IntegerNumber", C::IntegerNumber)
                                                        .Value("DecimalNumber", C::DecimalNumber)
                                                        .Value("Alphanumeric", C::Alphanumeric)
                                                        .Value("Name", C::Name)
                                                        .Value("EmailAddress", C::EmailAddress)
                                                        .Value("Password", C::Password)
                                                        .Value("Pin", C::Pin)
                                                        .Value("Custom", C::Custom)
                                                        .Build()};
    return &def;
}

const EnumDef* InputFieldLineTypeEnum()
{
    using L = stage::InputField::LineType;
    static const EnumDef def{"Stage.UI.InputField", EnumBinding<L>("Stage.UI.InputField", "LineType")
                                                        .Value("SingleLine", L::SingleLine)
                                                        .Value("MultiLineSubmit", L::MultiLineSubmit)
                                                        .Value("MultiLineNewline", L::MultiLineNewline)
                                                        .Build()};
    return &def;
}

const EnumDef* InputFieldInputTypeEnum()
{
    using I = stage::InputField::InputType;
    static const EnumDef def{"Stage.UI.InputField", EnumBinding<I>("Stage.UI.InputField", "InputType")
                                                        .Value("Standard", I::Standard)
                                                        .Value("AutoCorrect", I::AutoCorrect)
                                                        .Value("Password", I::Password)
                                                        .Build()};
    return &def;
}

const EnumDef* InputFieldCharacterValidationEnum()
{
    using V = stage::InputField::CharacterValidation;
    static const EnumDef def{"Stage.UI.InputField", EnumBinding<V>("Stage.UI.InputField", "CharacterValidation")
                                                        .Value("None", V::None)
                                                        .Value("Integer", V::Integer)
                                                        .Value("Decimal", V::Decimal)
                                                        .Value("Alphanumeric", V::Alphanumeric)
                                                        .Value("Name", V::Name)
                                                        .Value("EmailAddress", V::EmailAddress)
                                                        .Build()};
    return &def;
}

const EnumDef* SelectableTransitionEnum()
{
    using T = stage::Selectable::Transition;
    static const EnumDef def{"Stage.UI.Selectable", EnumBinding<T>("Stage.UI.Selectable", "Transition")
                                                        .Value("None", T::None)
                                                        .Value("ColorTint", T::ColorTint)
                                                        .Value("SpriteSwap", T::SpriteSwap)
                                                        .Value("Animation", T::Animation)
                                                        .Build()};
    return &def;
}

template <typename D>
EnumDef DirectionDef(const char* module)
{
    return EnumDef{module, EnumBinding<D>(module, "Direction")
                               .Value("LeftToRight", D::LeftToRight)
                               .Value("RightToLeft", D::RightToLeft)
                               .Value("BottomToTop", D::BottomToTop)
                               .Value("TopToBottom", D::TopToBottom)
                               .Build()};
}

const EnumDef* SliderDirectionEnum()
{
    static const EnumDef def = DirectionDef<stage::Slider::Direction>("Stage.UI.Slider");
    return &def;
}

const EnumDef* MovementTypeEnum()
{
    using M = stage::ScrollRect::MovementType;
    static const EnumDef def{"Stage.UI.ScrollRect", EnumBinding<M>("Stage.UI.ScrollRect", "MovementType")
                                                        .Value("Unrestricted", M::Unrestricted)
                                                        .Value("Elastic", M::Elastic)
                                                        .Value("Clamped", M::Clamped)
                                                        .Build()};
    return &def;
}

const EnumDef* ScrollbarVisibilityEnum()
{
    using V = stage::ScrollRect::ScrollbarVisibility;
    static const EnumDef def{"Stage.UI.ScrollRect", EnumBinding<V>("Stage.UI.ScrollRect", "ScrollbarVisibility")
                                                        .Value("Permanent", V::Permanent)
                                                        .Value("AutoHide", V::AutoHide)
                                                        .Value("AutoHideAndExpandViewport", V::AutoHideAndExpandViewport)
                                                        .Build()};
    return &def;
}

const EnumDef* ScrollbarDirectionEnum()
{
    static const EnumDef def = DirectionDef<stage::Scrollbar::Direction>("Stage.UI.Scrollbar");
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
        HideFlagsEnum(),
        TypeAttributesEnum(),
        MemberTypesEnum(),
        GenericParameterAttributesEnum(),
        BindingFlagsEnum(),
        CallingConventionsEnum(),
        TypeCodeEnum(),
        SendMessageOptionsEnum(),
        AnisotropicFilteringEnum(),
        TextureDimensionEnum(),
        FilterModeEnum(),
        TextureWrapModeEnum(),
        ShadowCastingModeEnum(),
        MotionVectorGenerationModeEnum(),
        LightProbeUsageEnum(),
        ReflectionProbeUsageEnum(),
        SpritePackingModeEnum(),
        SpritePackingRotationEnum(),
        SpriteMeshTypeEnum(),
        AnimationWrapModeEnum(),
        MaterialGlobalIlluminationFlagsEnum(),
        TextureFormatEnum(),
        RenderTextureFormatEnum(),
        RenderTextureReadWriteEnum(),
        SkinQualityEnum(),
        ParticleSystemRenderModeEnum(),
        ParticleSystemRenderSpaceEnum(),
        ParticleSystemSortModeEnum(),
        ParticleSystemCustomDataEnum(),
        ParticleSystemStopBehaviorEnum(),
        PrimitiveTypeEnum(),
        SpaceEnum(),
        AnimatorUpdateModeEnum(),
        AnimatorCullingModeEnum(),
        AnimatorRecorderModeEnum(),
        AvatarIKGoalEnum(),
        AvatarIKHintEnum(),
        HumanBodyBonesEnum(),
        AvatarTargetEnum(),
        RenderingPathEnum(),
        TransparencySortModeEnum(),
        CameraClearFlagsEnum(),
        CameraTypeEnum(),
        StereoTargetEyeMaskEnum(),
        DepthTextureModeEnum(),
        CameraEventEnum(),
        AudioVelocityUpdateModeEnum(),
        AudioRolloffModeEnum(),
        AudioSourceCurveTypeEnum(),
        FFTWindowEnum(),
        AudioClipLoadTypeEnum(),
        AudioDataLoadStateEnum(),
        RenderModeEnum(),
        AdditionalCanvasShaderChannelsEnum(),
        StageEnums(),
        ApplicationInstallModeEnum(),
        ApplicationSandboxTypeEnum(),
        SystemLanguageEnum(),
        ThreadPriorityEnum(),
        NetworkReachabilityEnum(),
        LogTypeEnum(),
        StackTraceLogTypeEnum(),
        UserAuthorizationEnum(),
        ScreenOrientationEnum(),
        BatteryStatusEnum(),
        OperatingSystemFamilyEnum(),
        GraphicsDeviceTypeEnum(),
        GraphicsTierEnum(),
        CopyTextureSupportEnum(),
        NPOTSupportEnum(),
        DeviceTypeEnum(),
        MeshTopologyEnum(),
        CubemapFaceEnum(),
        LoadSceneModeEnum(),
        // the class modules inside "Stage"
        TextureExportFlagsEnum(), StereoscopicEyeEnum(), MonoOrStereoscopicEyeEnum(), UIRectEdgeEnum(), UIRectAxisEnum(),
        InputButtonEnum(),
        // Block 6: module "Stage.UI", then its class modules.
        CanvasUpdateEnum(), TextAnchorEnum(), HorizontalWrapModeEnum(), VerticalWrapModeEnum(), FontStyleEnum(),
        TouchScreenKeyboardTypeEnum(), SelectableTransitionEnum(), ImageTypeEnum(), ImageFillMethodEnum(),
        SliderDirectionEnum(), MovementTypeEnum(), ScrollbarVisibilityEnum(), ScrollbarDirectionEnum(),
        InputFieldContentTypeEnum(), InputFieldLineTypeEnum(), InputFieldInputTypeEnum(), InputFieldCharacterValidationEnum(),
        // Block 7: module "Tween".
        TweenMethodEnum(), TweenStyleEnum(), TweenDirectionEnum(),
        // Block 8: module "Game".
        QuakeDirectionEnum(), AssetPriorityEnum(), UrlAssetTypeEnum(), KeyCodeEnum()};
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
