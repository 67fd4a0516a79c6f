/*
 * Ties C++ types of the drawing and UI engine to the names that the script binding uses for them,
 * one record for each type. Wrappers and the registration list include these same records, so both
 * sides see one name for a type. The engine headers have to come first, because a nested type such
 * as stage::Image::Type can be named only once its enclosing class is defined.
 */
#pragma once
// Type records of the drawing engine's enumerations, shared by their wrappers and the
// registration list.
#include "script_host/bind_types.h"
#include "stage/render/camera.h"
#include "stage/ui/canvas.h"
#include "stage/ui/image.h"
#include "stage/ui/text.h"
#include "stage/render/renderer.h"
#include "stage/shader.h"
#include "stage/ui/controls.h"
#include "stage/ui/pointer_events.h"
#include "stage/ui/input_field.h"
#include "stage/ui/rect_transform_utility.h"

// The records stand outside any namespace, so each type is written with its full qualification.
// The quoted name is just the last part of the C++ name and need not be unique: Slider and
// Scrollbar both use "Direction", and only the C++ type tells these two records apart. Code that
// needs one particular enumeration therefore cannot go by this string alone.
BIND_HOST_TYPE(stage::CameraClearFlags, "CameraClearFlags", nullptr)
BIND_HOST_TYPE(stage::RenderMode, "RenderMode", nullptr)
BIND_HOST_TYPE(stage::TextAnchor, "TextAnchor", nullptr)
BIND_HOST_TYPE(stage::HorizontalWrapMode, "HorizontalWrapMode", nullptr)
BIND_HOST_TYPE(stage::VerticalWrapMode, "VerticalWrapMode", nullptr)
BIND_HOST_TYPE(stage::FontStyle, "FontStyle", nullptr)
BIND_HOST_TYPE(stage::Image::Type, "Type", nullptr)
BIND_HOST_TYPE(stage::Image::FillMethod, "FillMethod", nullptr)
BIND_HOST_TYPE(stage::FilterMode, "FilterMode", nullptr)
BIND_HOST_TYPE(stage::TextureWrapMode, "TextureWrapMode", nullptr)
BIND_HOST_TYPE(stage::RectTransformUtility, "RectTransformUtility", nullptr)
BIND_HOST_TYPE(stage::TextureFormat, "TextureFormat", nullptr)

// The controls' enumerations.
BIND_HOST_TYPE(stage::Selectable::Transition, "Transition", nullptr)
BIND_HOST_TYPE(stage::Slider::Direction, "Direction", nullptr)
BIND_HOST_TYPE(stage::Scrollbar::Direction, "Direction", nullptr)
BIND_HOST_TYPE(stage::ScrollRect::MovementType, "MovementType", nullptr)
BIND_HOST_TYPE(stage::ScrollRect::ScrollbarVisibility, "ScrollbarVisibility", nullptr)
// Pointer events (a plain record: scripts hold copies through shared handles).
BIND_HOST_TYPE(stage::PointerEventData, "PointerEventData", nullptr)
BIND_HOST_TYPE(stage::InputButton, "InputButton", nullptr)
BIND_HOST_TYPE(stage::TouchScreenKeyboardType, "TouchScreenKeyboardType", nullptr)
BIND_HOST_TYPE(stage::InputField::ContentType, "ContentType", nullptr)
BIND_HOST_TYPE(stage::InputField::LineType, "LineType", nullptr)
BIND_HOST_TYPE(stage::InputField::InputType, "InputType", nullptr)
BIND_HOST_TYPE(stage::InputField::CharacterValidation, "CharacterValidation", nullptr)
