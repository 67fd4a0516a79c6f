#pragma once
// Type records of the engine's audio, settings, system-information and event-data classes and of
// the enumerations registered beside them, shared by their wrappers and the registration list.
#include "script_host/bind_types.h"
#include "stage/anim/animation_curve.h"
#include "stage/audio.h"
#include "stage/background_loader.h"
#include "stage/stored_settings.h"
#include "stage/render/renderer.h"
#include "stage/system_info.h"
#include "stage/ui/pointer_events.h"
#include "stage/ui_rect.h"

namespace game {

// Enumerations the engine has no use of its own for yet; scripts read and pass them. Plain
// values (consecutive, or single bits for flag sets), in declaration order.
enum class HideFlags {
    None = 0,
    HideInHierarchy = 1,
    HideInInspector = 2,
    DontSaveInEditor = 4,
    NotEditable = 8,
    DontSaveInBuild = 16,
    DontUnloadUnusedAsset = 32,
    DontSave = 4 | 16 | 32,
    HideAndDontSave = 1 | 8 | 4 | 16 | 32,
};
// How the picture export of a 2D texture stores its pixels.
enum class TextureExportFlags { None = 0, OutputAsFloat = 1, CompressZIP = 2, CompressRLE = 4, CompressPIZ = 8 };
// Eyes of a stereo camera: the renderer draws one (mono) picture, so these only name them.
enum class StereoscopicEye { Left, Right };
enum class MonoOrStereoscopicEye { Left, Right, Mono };
// The stages of a canvas rebuild, in the order they run each frame.
enum class CanvasUpdate { Prelayout, Layout, PostLayout, PreRender, LatePreRender, MaxUpdateValue };

} // namespace game

BIND_STRUCT_NAME(stage::Keyframe, "Keyframe")
BIND_STRUCT_NAME(stage::Resolution, "Resolution")
BIND_HOST_TYPE(stage::StoredSettings, "StoredSettings", nullptr)
BIND_HOST_TYPE(stage::SystemInfo, "SystemInfo", nullptr)
BIND_HOST_TYPE(stage::Graphics, "Graphics", nullptr)
BIND_HOST_TYPE(stage::WrapMode, "WrapMode", nullptr)
BIND_HOST_TYPE(stage::LoadPriority, "ThreadPriority", nullptr)
BIND_HOST_TYPE(stage::AudioClipLoadType, "AudioClipLoadType", nullptr)
BIND_HOST_TYPE(stage::AudioDataLoadState, "AudioDataLoadState", nullptr)
BIND_HOST_TYPE(stage::AudioRolloffMode, "AudioRolloffMode", nullptr)
BIND_HOST_TYPE(stage::AudioVelocityUpdateMode, "AudioVelocityUpdateMode", nullptr)
BIND_HOST_TYPE(stage::DeviceType, "DeviceType", nullptr)
BIND_HOST_TYPE(stage::OperatingSystemFamily, "OperatingSystemFamily", nullptr)
BIND_HOST_TYPE(stage::GraphicsDeviceType, "GraphicsDeviceType", nullptr)
BIND_HOST_TYPE(stage::GraphicsTier, "GraphicsTier", nullptr)
BIND_HOST_TYPE(stage::BatteryStatus, "BatteryStatus", nullptr)
BIND_HOST_TYPE(stage::UIRectAxis, "Axis", nullptr)
BIND_HOST_TYPE(stage::UIRectEdge, "Edge", nullptr)
BIND_HOST_TYPE(game::HideFlags, "HideFlags", nullptr)
BIND_HOST_TYPE(game::TextureExportFlags, "ExportFlags", nullptr)
BIND_HOST_TYPE(game::StereoscopicEye, "StereoscopicEye", nullptr)
BIND_HOST_TYPE(game::MonoOrStereoscopicEye, "MonoOrStereoscopicEye", nullptr)
BIND_HOST_TYPE(game::CanvasUpdate, "CanvasUpdate", nullptr)
