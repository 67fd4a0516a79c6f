#pragma once
// `Tools`: small functions scripts call where one host call is cheaper than several calls
// through the bindings ("Game.Tools").
//
// Conventions: a scene object is addressed directly (names with `Scenode`) or by its transform;
// getters write their result into a value object the caller passes (`OutRef`), so scripts can
// reuse one; setters take a vector or separate components; rotations are set from Euler angles in
// degrees and read as quaternions; UI rectangle functions need a `UIRect`. Bad arguments (a
// missing object, a transform that is no UI rectangle, an index outside an array, a path outside
// the data folder) raise a HostError, which the binding turns into a script error.
//
// Sections: children, parenting, rendering, transform values, UI rectangle values, arrays,
// animation, components, services. Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "script_host/bind_ref.h"
#include "script_host/bind_types.h"
#include "stage/anim/animator.h"
#include "stage/material.h"
#include "stage/render/renderer.h"
#include "stage/ui/canvas.h"
#include "stage/ui/graphic_raycaster.h"
#include "stage/scenode.h"
#include "stage/transform.h"
#include "stage/ui_rect.h"
#include "util/math.h"

namespace game {

class Tools {
public:
    static inline std::int32_t version = 7;
    // Bytes the allocator holds for the process (the engine's total reserved memory).
    static float TotalMemorySize();

    // Platform services the desktop host has no device for; a device build sets them.
    static inline std::function<void()> vibrateHook;
    static inline std::function<void(const std::string& fullPath)> playMovieHook;
    static inline std::function<void()> showLogPanelHook;

    // -- children
    static void ClearChildren(stage::Transform* transform);
    static stage::Scenode* GetChild(stage::Scenode* node, const std::string& name);
    static stage::Scenode* GetChild(stage::Transform* transform, const std::string& name);
    static stage::Component* GetChildElement(stage::Scenode* node, const stage::TypeInfo* type, const std::string& name);
    static stage::Component* GetChildElement(stage::Transform* transform, const stage::TypeInfo* type,
                                             const std::string& name);
    static std::string GetHierarchy(stage::Scenode* node);

    // -- parenting
    static void SetScenodeParent(stage::Scenode* parent, stage::Scenode* child, bool worldStay);
    static void SetParent(stage::Transform* parent, stage::Transform* child, bool worldStay);
    static stage::Scenode* Instantiate(stage::Scenode* original, stage::Scenode* parent, bool worldPositionStays);
    static void NormalizeScenode(stage::Scenode* node, bool position, bool rotation, bool scale);
    static void NormalizeTransform(stage::Transform* transform, bool position, bool rotation, bool scale);

    // -- rendering
    // Every renderer on the object and its descendants, inactive ones included.
    static void SetSortingOrder(stage::Scenode* root, std::int32_t order);
    // The layer of every object that carries a renderer, on the object and its descendants.
    static void SetRendererLayer(stage::Scenode* root, std::int32_t layer);
    static void GetRenderBounds(stage::Renderer* renderer, OutRef<stage::Bounds> bounds);
    static void GetRenderBoundsSize(stage::Renderer* renderer, OutRef<stage::Vector3> size);
    static void GetMaterialColor(stage::Material* material, OutRef<stage::Color> color);

    // -- transform values (transform forms)
    static void GetLocalPosition(stage::Transform* t, OutRef<stage::Vector3> out);
    static void GetPosition(stage::Transform* t, OutRef<stage::Vector3> out);
    static void SetLocalPosition(stage::Transform* t, stage::Vector3 v);
    static void SetLocalPosition(stage::Transform* t, float x, float y, float z);
    static void SetPosition(stage::Transform* t, stage::Vector3 v);
    static void SetPosition(stage::Transform* t, float x, float y, float z);
    static void GetLocalRotation(stage::Transform* t, OutRef<stage::Quaternion> out);
    static void GetRotation(stage::Transform* t, OutRef<stage::Quaternion> out);
    static void SetLocalRotation(stage::Transform* t, stage::Vector3 euler);
    static void SetLocalRotation(stage::Transform* t, float x, float y, float z);
    static void SetRotation(stage::Transform* t, stage::Vector3 euler);
    static void SetRotation(stage::Transform* t, float x, float y, float z);
    static void GetLocalScale(stage::Transform* t, OutRef<stage::Vector3> out);
    static void SetLocalScale(stage::Transform* t, stage::Vector3 v);
    static void SetLocalScale(stage::Transform* t, float x, float y, float z);
    static void GetForward(stage::Transform* t, OutRef<stage::Vector3> out);
    // (object forms)
    static void GetScenodeLocalPosition(stage::Scenode* n, OutRef<stage::Vector3> out);
    static void GetScenodePosition(stage::Scenode* n, OutRef<stage::Vector3> out);
    static void SetScenodePosition(stage::Scenode* n, stage::Vector3 v);
    static void SetScenodePosition(stage::Scenode* n, float x, float y, float z);
    static void SetScenodeLocalPosition(stage::Scenode* n, stage::Vector3 v);
    static void SetScenodeLocalPosition(stage::Scenode* n, float x, float y, float z);
    static void SetScenodeLocalRotation(stage::Scenode* n, stage::Vector3 euler);
    static void SetScenodeLocalRotation(stage::Scenode* n, float x, float y, float z);
    static void SetScenodeRotation(stage::Scenode* n, stage::Vector3 euler);
    static void GetScenodeLocalScale(stage::Scenode* n, OutRef<stage::Vector3> out);
    static void SetScenodeLocalScale(stage::Scenode* n, stage::Vector3 v);
    static void SetScenodeLocalScale(stage::Scenode* n, float x, float y, float z);

    // -- UI rectangle values (rectangle forms; the object forms are in the binding table, made
    //    from these through `RectOf`)
    static stage::UIRect& RectOf(stage::Transform* t);
    static stage::UIRect& RectOf(stage::Scenode* n);
    static void CopyRectTransformSize(stage::Transform* a, stage::Transform* b);

    // -- arrays
    static void GetVector2GroupItem(const std::vector<stage::Vector2>& array, std::int32_t index,
                                    OutRef<stage::Vector2> out);
    static void GetVector3GroupItem(const std::vector<stage::Vector3>& array, std::int32_t index,
                                    OutRef<stage::Vector3> out);

    // -- animation
    // False when the animator is not active and enabled; otherwise whether the current state of
    // `layer` is called `name` (a layer the animator does not have plays nothing).
    static bool isAnimatorPlaying(stage::Animator* animator, std::int32_t layer, const std::string& name);

    // -- components
    // (AddBesizer and AddUIRaycaster are bound in the wrapper: the components they add belong to
    // the motion and UI layers above this one.)
    static stage::RectMask2D* Add2DRectMask(stage::Scenode* node);
    // The canvas raycaster on the object: the one it has, else a new one.
    static stage::GraphicRaycaster* AddGraphicRaycaster(stage::Scenode* node);
    // The canvas raycaster on the object, or none.
    static stage::GraphicRaycaster* GetGraphicRaycaster(stage::Scenode* node);

    // -- services
    static std::string Md5(const std::string& text);
    static void ChangeScene(const std::string& name);
    static void Vibrate();
    // The path is relative to the data folder; absolute paths and ".." are refused.
    static void PlayMovie(const std::string& path);
    // (SetCrashReportUserId is bound in the wrapper, which reaches the crash reporter of
    // platform/crash_reporter.h.)
    static void ShowLogPanel();
    static bool AndroidAssetIsExists(const std::string& name);
    static std::int32_t DumpCacheCount();
    static std::vector<std::string> BytesToStringArray(const std::vector<std::uint8_t>& bytes);
    // Replaces the file (relative to the data folder; absolute paths and ".." are refused) with
    // the text as UTF-8, through a temporary file renamed into place.
    static void WriteFile(const std::string& path, const std::string& content);
    // The full path of a data-folder file, or a HostError for a path that would leave it.
    static std::string DataFilePath(const std::string& path);
};

} // namespace game
