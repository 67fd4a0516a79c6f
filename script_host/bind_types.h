#pragma once
// The value types that cross to scripts in boxes (Agent<T>), and the type records of bound host
// classes that are not engine objects. Include this wherever such a type is marshalled, so that
// every translation unit sees the same records.
#include "script_host/bind_marshal.h"
#include "util/byte_array.h"
#include "util/math.h"

BIND_STRUCT_NAME(stage::Vector2, "Vector2")
BIND_STRUCT_NAME(stage::Vector3, "Vector3")
BIND_STRUCT_NAME(stage::Vector4, "Vector4")
BIND_STRUCT_NAME(stage::Quaternion, "Quaternion")
BIND_STRUCT_NAME(stage::Color, "Color")
BIND_STRUCT_NAME(stage::Color32, "Color32")
BIND_STRUCT_NAME(stage::Rect, "Rect")
BIND_STRUCT_NAME(stage::Bounds, "Bounds")
BIND_STRUCT_NAME(stage::Matrix4x4, "Matrix4x4")
BIND_STRUCT_NAME(stage::RectOffset, "RectOffset")

BIND_HOST_TYPE(game::ByteArray, "ByteArray", nullptr)

#include "stage/application.h"
#include "stage/scene_manager.h"
#include "stage/time.h"

BIND_HOST_TYPE(stage::Application, "Application", nullptr)
BIND_HOST_TYPE(stage::Screen, "Screen", nullptr)
BIND_HOST_TYPE(stage::Time, "Time", nullptr)
BIND_HOST_TYPE(stage::SceneManager, "SceneManager", nullptr)
BIND_HOST_TYPE(stage::RuntimePlatform, "RuntimePlatform", nullptr)
