#pragma once
// The enumerations registered beside the engine's audio, settings, system-information, event
// and reflection classes, each with the module it is registered in.
#include "script_host/bindings/dts_emitter.h"

namespace game {

const EnumDef* HideFlagsEnum();
const EnumDef* AnimationWrapModeEnum();
const EnumDef* AudioVelocityUpdateModeEnum();
const EnumDef* AudioRolloffModeEnum();
const EnumDef* AudioClipLoadTypeEnum();
const EnumDef* AudioDataLoadStateEnum();
const EnumDef* ThreadPriorityEnum();
const EnumDef* BatteryStatusEnum();
const EnumDef* OperatingSystemFamilyEnum();
const EnumDef* GraphicsDeviceTypeEnum();
const EnumDef* GraphicsTierEnum();
const EnumDef* DeviceTypeEnum();
// Class modules: "Stage.Texture2D", "Stage.Camera" (two), "Stage.UIRect" (two),
// "Stage.PointerEventData"; and "Stage.UI".
const EnumDef* TextureExportFlagsEnum();
const EnumDef* StereoscopicEyeEnum();
const EnumDef* MonoOrStereoscopicEyeEnum();
const EnumDef* UIRectEdgeEnum();
const EnumDef* UIRectAxisEnum();
const EnumDef* InputButtonEnum();
const EnumDef* CanvasUpdateEnum();

} // namespace game
