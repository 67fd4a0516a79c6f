// "Game.Tools": the script utility functions (script_host/tools.h). Getters write into the value
// object the script passes (OutRef); the object forms of the UI rectangle values go through
// Tools::RectOf like the rectangle forms.
#include "motion/effects.h"
#include "platform/crash_reporter.h"
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"
#include "script_host/tools.h"
#include "ui/pointer_listeners.h"
#include "util/host_error.h"

// Gathers the script utility functions into one table of static entries. A script call lands
// either on a Tools function named directly or on a small lambda that first adapts the arguments:
// it looks up a type, fills a value object passed by the script, or packs separate floats into a
// vector. The rectangle entries are produced by four macros in two families, one taking a
// transform and one a scene object, which differ only in that parameter. Two component helpers are
// written out here and report a none object by throwing HostError.
BIND_HOST_TYPE(game::Tools, "Tools", nullptr)

namespace game {

using stage::Scenode;
using stage::Transform;
using stage::Vector2;
using stage::Vector3;
using V2 = OutRef<Vector2>;
using V3 = OutRef<Vector3>;

namespace {

// The overload of a Tools function with the given signature.
#define TOOLS_OV(Name, ...) static_cast<__VA_ARGS__>(&Tools::Name)

// A UI rectangle value in both forms: rectangle (transform) and object.
#define RECT_GET(Getter) [](Transform* t, V2 out) { *out = Tools::RectOf(t).Getter(); }
// Expands to two lambdas with a comma between them, so a single use fills two template arguments
// of Static: a vector form and an x, y form. RECT_SET(SetPivot) thus accepts both SetPivot(t, v)
// and SetPivot(t, 0.5, 0.5). The argument is a bare member name that is pasted after the RectOf
// call.
#define RECT_SET(Setter)                                                                        \
    [](Transform* t, Vector2 v) { Tools::RectOf(t).Setter(v); },                                \
        [](Transform* t, float x, float y) { Tools::RectOf(t).Setter({x, y}); }
// The parameter type alone picks the RectOf overload for scene objects. The right side of the
// assignment is evaluated before the left, so if RectOf throws, the script's value object has not
// been written.
#define NODE_GET(Getter) [](Scenode* n, V2 out) { *out = Tools::RectOf(n).Getter(); }
// The object counterpart of RECT_SET, again two lambdas per use. A change to one setter macro
// needs the same change in the other, or the transform and object forms of a value will differ.
#define NODE_SET(Setter)                                                                        \
    [](Scenode* n, Vector2 v) { Tools::RectOf(n).Setter(v); },                                  \
        [](Scenode* n, float x, float y) { Tools::RectOf(n).Setter({x, y}); }

// The two component functions whose components live above script_host/ (motion/, ui/).

// Gets or adds the curved flight on `node`, aims it at `target` and launches it; `onFinished`
// runs once on arrival.
motion::Besizer* AddBesizer(Scenode* node, float speed, float angle, Scenode* target, std::function<void()> onFinished)
{
    // Both arguments are checked before anything is changed, so a call with a bad target does not
    // leave a new component behind on the node.
    if (stage::IsNone(node))
        throw HostError("NullReferenceException: the object is none");
    // The target is needed at launch, since the flight is aimed at it; a none target is refused
    // here instead of being stored.
    if (stage::IsNone(target))
        throw HostError("NullReferenceException: the target is none");
    // An existing flight is looked up first and reused. A second call on the same node therefore
    // redirects the one component and does not put two of them in charge of the same object.
    stage::Ref<motion::Besizer> b = node->GetComponent<motion::Besizer>();
    // Only a node without the component gets a new one; from here on b is set in both cases and
    // the steps below are the same.
    if (!b)
        b = node->AddComponent<motion::Besizer>();
    // These values are written on every call, also for a reused component, which otherwise would
    // fly on with the speed, angle, target and callback of its previous launch.
    b->speed = speed;
    b->angelmodu = angle;
    // The component stores a Ref, not the raw pointer that came in as the argument.
    b->target = stage::Ref<Scenode>(target);
    // Replaces the callback of an earlier launch, even when the new one is empty. The parameter is
    // taken by value and moved, which spares a copy of the function and whatever it captured.
    b->onFinished = std::move(onFinished);
    // Comes last so that the launch sees the new settings; moved above the assignments, it would
    // start with the old ones or with defaults.
    b->Play();
    // Returns a plain pointer while the local Ref ends with this function, so the result relies on
    // the node holding on to its component.
    return b.Get();
}

// Puts a new UIRaycaster on the node and returns it. Unlike AddBesizer it does not look for an
// existing one, so each call asks for another component; a caller that wants just one has to keep
// the first result.
UIRaycaster* AddUIRaycaster(Scenode* node)
{
    // The check must precede the member call below, which would otherwise go through a none
    // pointer.
    if (stage::IsNone(node))
        throw HostError("NullReferenceException: the object is none");
    // The Ref returned by AddComponent is a temporary that is gone after this statement; only the
    // plain pointer leaves the function.
    return node->AddComponent<UIRaycaster>().Get();
}

} // namespace

// Builds the table once and returns it by reference on each call. Overloaded Tools functions are
// cast to one exact signature through TOOLS_OV, because the bare name of an overloaded function
// does not say which address is meant. Where several callables share one entry, they differ in
// argument count or in the type of the first argument: SetPosition takes a transform with one
// vector or with three floats, and GetChild takes either a scene object or a transform.
const ClassDef& ToolsWrap::Def()
{
    // Args, Doc and Nullable apply to the entry before them. The entries that add or fetch
    // components return a bound base class, and that conversion from the concrete type is made by
    // the compiler, so the headers defining those components have to stay included. A rectangle
    // value added here needs four entries to match the others: getter and setter, each in the
    // transform and the object form.
    static const ClassDef def =
        ClassBinding<Tools>("Game", "Tools")
            .Field<&Tools::version>("version")
            .Getter<&Tools::TotalMemorySize>("TotalMemorySize")
            // children
            .Static<&Tools::ClearChildren>("ClearChildren")
            .Static<TOOLS_OV(GetChild, Scenode* (*)(Scenode*, const std::string&)),
                    TOOLS_OV(GetChild, Scenode* (*)(Transform*, const std::string&))>("GetChild")
            .Static<[](Scenode* n, TypeArg type, const std::string& name) {
                        // The script passes a type, which RequireType turns into the host's type
                        // description; GetChildElement wants its address. The lookup is part of
                        // the argument list, so a throw from it means that the child search never
                        // starts.
                        return Tools::GetChildElement(n, &RequireType(type), name);
                    },
                    [](Transform* t, TypeArg type, const std::string& name) {
                        // The same lookup for a search that begins at a transform. The first
                        // parameter is the only difference, and it decides which of the two
                        // lambdas fits a call.
                        return Tools::GetChildElement(t, &RequireType(type), name);
                    }>("GetChildElement")
            .Static<&Tools::GetHierarchy>("GetHierarchy")
            // parenting
            .Static<&Tools::SetScenodeParent>("SetScenodeParent")
            .Static<&Tools::SetParent>("SetParent")
            .Static<&Tools::Instantiate>("Instantiate")
            .Static<&Tools::NormalizeScenode>("NormalizeScenode")
            .Static<&Tools::NormalizeTransform>("NormalizeTransform")
            // rendering
            .Static<&Tools::SetSortingOrder>("SetSortingOrder")
            .Static<&Tools::SetRendererLayer>("SetRendererLayer")
            .Static<&Tools::GetRenderBounds>("GetRenderBounds")
            .Static<&Tools::GetRenderBoundsSize>("GetRenderBoundsSize")
            .Static<&Tools::GetMaterialColor>("GetMaterialColor")
            // transform values
            .Static<&Tools::GetLocalPosition>("GetLocalPosition")
            .Static<&Tools::GetPosition>("GetPosition")
            .Static<TOOLS_OV(SetLocalPosition, void (*)(Transform*, Vector3)),
                    TOOLS_OV(SetLocalPosition, void (*)(Transform*, float, float, float))>("SetLocalPosition")
            .Static<TOOLS_OV(SetPosition, void (*)(Transform*, Vector3)),
                    TOOLS_OV(SetPosition, void (*)(Transform*, float, float, float))>("SetPosition")
            .Static<&Tools::GetLocalRotation>("GetLocalRotation")
            .Static<&Tools::GetRotation>("GetRotation")
            .Static<TOOLS_OV(SetLocalRotation, void (*)(Transform*, Vector3)),
                    TOOLS_OV(SetLocalRotation, void (*)(Transform*, float, float, float))>("SetLocalRotation")
            .Static<TOOLS_OV(SetRotation, void (*)(Transform*, Vector3)),
                    TOOLS_OV(SetRotation, void (*)(Transform*, float, float, float))>("SetRotation")
            .Static<&Tools::GetLocalScale>("GetLocalScale")
            .Static<TOOLS_OV(SetLocalScale, void (*)(Transform*, Vector3)),
                    TOOLS_OV(SetLocalScale, void (*)(Transform*, float, float, float))>("SetLocalScale")
            .Static<&Tools::GetForward>("GetForward")
            .Static<&Tools::GetScenodeLocalPosition>("GetScenodeLocalPosition")
            .Static<&Tools::GetScenodePosition>("GetScenodePosition")
            .Static<TOOLS_OV(SetScenodePosition, void (*)(Scenode*, Vector3)),
                    TOOLS_OV(SetScenodePosition, void (*)(Scenode*, float, float, float))>("SetScenodePosition")
            .Static<TOOLS_OV(SetScenodeLocalPosition, void (*)(Scenode*, Vector3)),
                    TOOLS_OV(SetScenodeLocalPosition, void (*)(Scenode*, float, float, float))>("SetScenodeLocalPosition")
            .Static<TOOLS_OV(SetScenodeLocalRotation, void (*)(Scenode*, Vector3)),
                    TOOLS_OV(SetScenodeLocalRotation, void (*)(Scenode*, float, float, float))>("SetScenodeLocalRotation")
            .Static<&Tools::SetScenodeRotation>("SetScenodeRotation")
            .Static<&Tools::GetScenodeLocalScale>("GetScenodeLocalScale")
            .Static<TOOLS_OV(SetScenodeLocalScale, void (*)(Scenode*, Vector3)),
                    TOOLS_OV(SetScenodeLocalScale, void (*)(Scenode*, float, float, float))>("SetScenodeLocalScale")
            // UI rectangle values, rectangle forms
            .Static<RECT_GET(anchoredPosition)>("GetAnchoredPosition")
            .Static<RECT_SET(SetAnchoredPosition)>("SetAnchoredPosition")
            .Static<[](Transform* t, V3 out) { *out = Tools::RectOf(t).anchoredPosition3D(); }>("GetAnchoredPosition3D")
            .Static<[](Transform* t, Vector3 v) { Tools::RectOf(t).SetAnchoredPosition3D(v); },
                    [](Transform* t, float x, float y, float z) { Tools::RectOf(t).SetAnchoredPosition3D({x, y, z}); }>(
                "SetAnchoredPosition3D")
            .Static<[](Transform* t, V2 out) {
                // The rectangle is read once and only its extent is passed on: one at (10, 20)
                // with width 200 and height 50 gives (200, 50). This reading is separate from the
                // sizeDelta entries, so the two getters should not be exchanged for each other.
                const stage::Rect r = Tools::RectOf(t).rect();
                *out = Vector2{r.width, r.height};
            }>("GetRectSize")
            .Static<RECT_GET(anchorMax)>("GetAnchorMax")
            .Static<RECT_SET(SetAnchorMax)>("SetAnchorMax")
            .Static<RECT_GET(anchorMin)>("GetAnchorMin")
            .Static<RECT_SET(SetAnchorMin)>("SetAnchorMin")
            .Static<RECT_GET(offsetMax)>("GetOffsetMax")
            .Static<RECT_SET(SetOffsetMax)>("SetOffsetMax")
            .Static<RECT_GET(offsetMin)>("GetOffsetMin")
            .Static<RECT_SET(SetOffsetMin)>("SetOffsetMin")
            .Static<RECT_GET(pivot)>("GetPivot")
            .Static<RECT_SET(SetPivot)>("SetPivot")
            .Static<RECT_GET(sizeDelta)>("GetSizeDelta")
            .Static<RECT_SET(SetSizeDelta)>("SetSizeDelta")
            // UI rectangle values, object forms
            .Static<NODE_GET(anchoredPosition)>("GetScenodeAnchoredPosition")
            .Static<NODE_SET(SetAnchoredPosition)>("SetScenodeAnchoredPosition")
            .Static<[](Scenode* n, V3 out) { *out = Tools::RectOf(n).anchoredPosition3D(); }>("GetScenodeAnchoredPosition3D")
            .Static<[](Scenode* n, Vector3 v) { Tools::RectOf(n).SetAnchoredPosition3D(v); },
                    [](Scenode* n, float x, float y, float z) { Tools::RectOf(n).SetAnchoredPosition3D({x, y, z}); }>(
                "SetScenodeAnchoredPosition3D")
            .Static<[](Scenode* n, V2 out) {
                // Mirrors GetRectSize for a scene object, with the position of the rectangle
                // dropped in the same way; both lambdas should be changed together.
                const stage::Rect r = Tools::RectOf(n).rect();
                *out = Vector2{r.width, r.height};
            }>("GetScenodeRectSize")
            .Static<NODE_GET(anchorMax)>("GetScenodeAnchorMax")
            .Static<NODE_SET(SetAnchorMax)>("SetScenodeAnchorMax")
            .Static<NODE_GET(anchorMin)>("GetScenodeAnchorMin")
            .Static<NODE_SET(SetAnchorMin)>("SetScenodeAnchorMin")
            .Static<NODE_GET(offsetMax)>("GetScenodeOffsetMax")
            .Static<NODE_SET(SetOffsetMax)>("SetScenodeOffsetMax")
            .Static<NODE_GET(offsetMin)>("GetScenodeOffsetMin")
            .Static<NODE_SET(SetOffsetMin)>("SetScenodeOffsetMin")
            .Static<NODE_GET(pivot)>("GetScenodePivot")
            .Static<NODE_SET(SetPivot)>("SetScenodePivot")
            .Static<NODE_GET(sizeDelta)>("GetScenodeSizeDelta")
            .Static<NODE_SET(SetSizeDelta)>("SetScenodeSizeDelta")
            .Static<&Tools::CopyRectTransformSize>("CopyRectTransformSize")
            // arrays
            .Static<&Tools::GetVector2GroupItem>("GetVector2GroupItem")
            .Static<&Tools::GetVector3GroupItem>("GetVector3GroupItem")
            // animation
            .Static<&Tools::isAnimatorPlaying>("isAnimatorPlaying")
            .Args("animator", "layer", "name")
            .Doc("False unless the animator is active and enabled; then whether the layer's current state has the name.")
            // components
            // (typed by the nearest bound base of the component each adds)
            .Static<[](Scenode* n, float speed, float angle, Scenode* target, std::function<void()> onFinished)
                        -> stage::GameBehaviour* { return AddBesizer(n, speed, angle, target, std::move(onFinished)); }>(
                "AddBesizer")
            .Args("scenode", "speed", "angle", "target", "onFinished")
            .Doc("Gets or adds the curved flight toward target, sets its speed and bank angle and launches it; onFinished runs once on arrival.")
            .Static<&Tools::Add2DRectMask>("Add2DRectMask")
            .Static<[](Scenode* n) -> stage::UIBehaviour* { return Tools::AddGraphicRaycaster(n); }>(
                "AddGraphicRaycaster")
            .Args("scenode")
            .Doc("The object's canvas raycaster, added when it has none; disabled, its canvas takes no pointer hits.")
            .Static<[](Scenode* n) -> stage::UIBehaviour* { return Tools::GetGraphicRaycaster(n); }>(
                "GetGraphicRaycaster")
            .Args("scenode")
            .Nullable()
            .Doc("The object's canvas raycaster, or null.")
            .Static<[](Scenode* n) -> stage::Graphic* { return AddUIRaycaster(n); }>("AddUIRaycaster")
            .Args("scenode")
            .Doc("Adds an invisible graphic that takes pointer hits over the object's rectangle.")
            // services
            .Static<&Tools::Md5>("Md5")
            .Static<&Tools::ChangeScene>("ChangeScene")
            .Static<&Tools::Vibrate>("Vibrate")
            .Static<&Tools::PlayMovie>("PlayMovie")
            .Static<[](const std::string& userid) { CrashReporter::Current()->SetUserId(userid); }>(
                "SetCrashReportUserId")
            .Static<&Tools::ShowLogPanel>("ShowLogPanel")
            .Static<&Tools::AndroidAssetIsExists>("AndroidAssetIsExists")
            .Static<&Tools::DumpCacheCount>("DumpCacheCount")
            .Static<&Tools::BytesToStringArray>("BytesToStringArray")
            .Static<&Tools::WriteFile>("WriteFile")
            .Build();
    // The static lives until the program ends, so callers may keep the reference.
    return def;
}

} // namespace game
