/*
 * Helpers for scripts that act on scene objects and their transforms, and that reach files, scenes
 * and device services. Object forms turn the object into its transform and then use the transform
 * forms, so the real work is written once. Arguments are checked before use, mostly through Need,
 * and a bad one leaves as a HostError. File paths go through DataFilePath before the disk is
 * touched. The only state kept here is a few static members, among them hooks that are tested
 * before each call.
 */
#include "script_host/tools.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>

#include <filesystem>

#include "resources/buildin_asset_manager.h"
#include "resources/content_digest.h"
#include "script_host/bind_objects_mgr.h"
#include "stage/application.h"
#include "stage/engine_log.h"
#include "stage/file_access.h"
#include "stage/scene_manager.h"
#include "util/host_error.h"

namespace game {

namespace {

template <typename T>
T* Need(T* p, const char* what)
{
    // The test is IsNone rather than a plain null comparison, so whatever the engine counts as
    // none is refused. Returning p lets callers check and use the pointer in one expression.
    if (stage::IsNone(p))
        throw HostError(std::string("NullReferenceException: the ") + what + " is none");
    return p;
}

stage::Transform* TransformOf(stage::Scenode* n)
{
    // Checks the object only. The transform it yields is checked again by the transform forms that
    // receive it.
    return Need(n, "object")->transform();
}

} // namespace

float Tools::TotalMemorySize()
{
    const struct mallinfo2 info = mallinfo2();
    // arena counts heap bytes and hblkhd bytes in separately mapped blocks, so both are needed.
    // The sum includes memory the program has freed but the allocator still keeps.
    const std::size_t held = info.arena + info.hblkhd;
    if (held > 0)
        return static_cast<float>(held);
    // An allocator that does not report (sanitizer builds): the resident size instead.
    long pages = 0;
    long resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        // The second field of statm is the resident size in pages, and the first is read only to
        // get past it. With 4096-byte pages, 1000 resident pages give 4,096,000. If the file
        // cannot be read the result is 0.
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<float>(resident) * static_cast<float>(sysconf(_SC_PAGESIZE));
}

// ---- children

void Tools::ClearChildren(stage::Transform* transform)
{
    Need(transform, "transform");
    // Counts down so that a child leaving the list during the loop does not shift those still to
    // be visited: three children go 2, 1, 0. Testing before the decrement also keeps the unsigned
    // index from wrapping when there are none.
    for (std::size_t i = transform->childCount(); i-- > 0;)
        if (stage::Transform* child = transform->GetChild(i))
            stage::Destroy(child->scenode());
}

stage::Scenode* Tools::GetChild(stage::Scenode* node, const std::string& name)
{
    return Need(node, "object")->Find(name).Get();
}

stage::Scenode* Tools::GetChild(stage::Transform* transform, const std::string& name)
{
    return GetChild(Need(transform, "transform")->scenode(), name);
}

stage::Component* Tools::GetChildElement(stage::Scenode* node, const stage::TypeInfo* type, const std::string& name)
{
    Need(node, "object");
    if (type == nullptr)
        throw HostError("NullReferenceException: the type is none");
    stage::Ref<stage::Scenode> child = node->Find(name);
    // A child that is not found is an ordinary result and gives null, while a missing node or type
    // throws.
    return child ? child->GetComponent(*type).Get() : nullptr;
}

stage::Component* Tools::GetChildElement(stage::Transform* transform, const stage::TypeInfo* type,
                                         const std::string& name)
{
    return GetChildElement(Need(transform, "transform")->scenode(), type, name);
}

std::string Tools::GetHierarchy(stage::Scenode* node)
{
    std::string out = Need(node, "object")->name();
    // Ancestors are appended after the node, so the path reads from the inside out: C under B
    // under A gives "C/B/A".
    for (stage::Scenode* p = node->parent(); p; p = p->parent())
        out += "/" + p->name();
    return out;
}

// ---- parenting

void Tools::SetScenodeParent(stage::Scenode* parent, stage::Scenode* child, bool worldStay)
{
    // A null parent is passed on as no parent, but a non-null parent that counts as none throws in
    // TransformOf. SetParent below treats both cases as no parent.
    TransformOf(child)->SetParent(parent ? TransformOf(parent) : nullptr, worldStay);
}

void Tools::SetParent(stage::Transform* parent, stage::Transform* child, bool worldStay)
{
    Need(child, "transform")->SetParent(stage::IsNone(parent) ? nullptr : parent, worldStay);
}

stage::Scenode* Tools::Instantiate(stage::Scenode* original, stage::Scenode* parent, bool worldPositionStays)
{
    Need(original, "template");
    // The template must exist, but the parent is optional: one that counts as none becomes null.
    // The caller gets a plain pointer, not the Ref.
    stage::Ref<stage::Scenode> copy =
        stage::Instantiate(*original, stage::IsNone(parent) ? nullptr : parent->transform(), worldPositionStays);
    return copy.Get();
}

// Each flag resets one part on its own, and the values are local, so a full reset lines the
// transform up with its parent.
void Tools::NormalizeTransform(stage::Transform* t, bool position, bool rotation, bool scale)
{
    Need(t, "transform");
    if (position)
        t->SetLocalPosition(stage::Vector3::zero());
    if (rotation)
        t->SetLocalRotation(stage::Quaternion::identity());
    if (scale)
        t->SetLocalScale(stage::Vector3::one());
}

void Tools::NormalizeScenode(stage::Scenode* n, bool position, bool rotation, bool scale)
{
    NormalizeTransform(TransformOf(n), position, rotation, scale);
}

// ---- rendering

void Tools::SetSortingOrder(stage::Scenode* root, std::int32_t order)
{
    for (const auto& r : Need(root, "object")->GetComponentsInChildren<stage::Renderer>(true))
        r->sortingOrder = order;
}

void Tools::SetRendererLayer(stage::Scenode* root, std::int32_t layer)
{
    // Walks the renderers, not the objects, so an object without a renderer keeps its layer even
    // when its children change.
    for (const auto& r : Need(root, "object")->GetComponentsInChildren<stage::Renderer>(true))
        if (stage::Scenode* n = r->scenode())
            n->SetLayer(layer);
}

// As in the other getters, a missing source throws before the write, so the caller's value object
// keeps its old content.
void Tools::GetRenderBounds(stage::Renderer* renderer, OutRef<stage::Bounds> bounds)
{
    *bounds = Need(renderer, "renderer")->bounds();
}

void Tools::GetRenderBoundsSize(stage::Renderer* renderer, OutRef<stage::Vector3> size)
{
    *size = Need(renderer, "renderer")->bounds().size();
}

void Tools::GetMaterialColor(stage::Material* material, OutRef<stage::Color> color)
{
    *color = Need(material, "material")->GetColor("_Color");
}

// ---- transform values

void Tools::GetLocalPosition(stage::Transform* t, OutRef<stage::Vector3> out) { *out = Need(t, "transform")->localPosition(); }
void Tools::GetPosition(stage::Transform* t, OutRef<stage::Vector3> out) { *out = Need(t, "transform")->position(); }
void Tools::SetLocalPosition(stage::Transform* t, stage::Vector3 v) { Need(t, "transform")->SetLocalPosition(v); }
// The braces build a vector, which selects the two-argument overload, so the component forms share
// its check.
void Tools::SetLocalPosition(stage::Transform* t, float x, float y, float z) { SetLocalPosition(t, {x, y, z}); }
void Tools::SetPosition(stage::Transform* t, stage::Vector3 v) { Need(t, "transform")->SetPosition(v); }
void Tools::SetPosition(stage::Transform* t, float x, float y, float z) { SetPosition(t, {x, y, z}); }
void Tools::GetLocalRotation(stage::Transform* t, OutRef<stage::Quaternion> out) { *out = Need(t, "transform")->localRotation(); }
void Tools::GetRotation(stage::Transform* t, OutRef<stage::Quaternion> out) { *out = Need(t, "transform")->rotation(); }
void Tools::SetLocalRotation(stage::Transform* t, stage::Vector3 e) { Need(t, "transform")->SetLocalEulerAngles(e); }
void Tools::SetLocalRotation(stage::Transform* t, float x, float y, float z) { SetLocalRotation(t, {x, y, z}); }
void Tools::SetRotation(stage::Transform* t, stage::Vector3 e) { Need(t, "transform")->SetEulerAngles(e); }
void Tools::SetRotation(stage::Transform* t, float x, float y, float z) { SetRotation(t, {x, y, z}); }
void Tools::GetLocalScale(stage::Transform* t, OutRef<stage::Vector3> out) { *out = Need(t, "transform")->localScale(); }
void Tools::SetLocalScale(stage::Transform* t, stage::Vector3 v) { Need(t, "transform")->SetLocalScale(v); }
void Tools::SetLocalScale(stage::Transform* t, float x, float y, float z) { SetLocalScale(t, {x, y, z}); }
void Tools::GetForward(stage::Transform* t, OutRef<stage::Vector3> out) { *out = Need(t, "transform")->forward(); }

void Tools::GetScenodeLocalPosition(stage::Scenode* n, OutRef<stage::Vector3> out) { GetLocalPosition(TransformOf(n), out); }
void Tools::GetScenodePosition(stage::Scenode* n, OutRef<stage::Vector3> out) { GetPosition(TransformOf(n), out); }
void Tools::SetScenodePosition(stage::Scenode* n, stage::Vector3 v) { SetPosition(TransformOf(n), v); }
void Tools::SetScenodePosition(stage::Scenode* n, float x, float y, float z) { SetPosition(TransformOf(n), {x, y, z}); }
void Tools::SetScenodeLocalPosition(stage::Scenode* n, stage::Vector3 v) { SetLocalPosition(TransformOf(n), v); }
void Tools::SetScenodeLocalPosition(stage::Scenode* n, float x, float y, float z) { SetLocalPosition(TransformOf(n), {x, y, z}); }
void Tools::SetScenodeLocalRotation(stage::Scenode* n, stage::Vector3 e) { SetLocalRotation(TransformOf(n), e); }
void Tools::SetScenodeLocalRotation(stage::Scenode* n, float x, float y, float z) { SetLocalRotation(TransformOf(n), {x, y, z}); }
void Tools::SetScenodeRotation(stage::Scenode* n, stage::Vector3 e) { SetRotation(TransformOf(n), e); }
void Tools::GetScenodeLocalScale(stage::Scenode* n, OutRef<stage::Vector3> out) { GetLocalScale(TransformOf(n), out); }
void Tools::SetScenodeLocalScale(stage::Scenode* n, stage::Vector3 v) { SetLocalScale(TransformOf(n), v); }
void Tools::SetScenodeLocalScale(stage::Scenode* n, float x, float y, float z) { SetLocalScale(TransformOf(n), {x, y, z}); }

// ---- UI rectangle values

stage::UIRect& Tools::RectOf(stage::Transform* t)
{
    Need(t, "transform");
    // This test is what makes the static_cast below valid. The reference returned is the transform
    // itself, so setters called through it change the scene object.
    if (!t->Is<stage::UIRect>())
        throw HostError("InvalidCastException: " + t->scenode()->name() + " has no UI rectangle");
    return static_cast<stage::UIRect&>(*t);
}

stage::UIRect& Tools::RectOf(stage::Scenode* n)
{
    return RectOf(TransformOf(n));
}

void Tools::CopyRectTransformSize(stage::Transform* a, stage::Transform* b)
{
    // The first rectangle takes the size delta of the second, and nothing else is copied. Both are
    // checked before the change, so an error leaves them as they were.
    RectOf(a).SetSizeDelta(RectOf(b).sizeDelta());
}

// ---- arrays

namespace {
template <typename T>
const T& Item(const std::vector<T>& array, std::int32_t index)
{
    // Indices start at 0, so an array of 3 accepts 0 to 2 and throws for 3 or -1. The reference
    // returned lasts only as long as the array, and both callers copy it at once.
    if (index < 0 || static_cast<std::size_t>(index) >= array.size())
        throw HostError("IndexOutOfRangeException: index " + std::to_string(index) + " of an array of " +
                        std::to_string(array.size()));
    return array[static_cast<std::size_t>(index)];
}
} // namespace

void Tools::GetVector2GroupItem(const std::vector<stage::Vector2>& array, std::int32_t index, OutRef<stage::Vector2> out)
{
    *out = Item(array, index);
}

void Tools::GetVector3GroupItem(const std::vector<stage::Vector3>& array, std::int32_t index, OutRef<stage::Vector3> out)
{
    *out = Item(array, index);
}

// ---- animation

bool Tools::isAnimatorPlaying(stage::Animator* animator, std::int32_t layer, const std::string& name)
{
    if (!Need(animator, "animator")->isActiveAndEnabled())
        return false;
    const stage::AnimatorStateInfo state = animator->GetCurrentAnimatorStateInfo(layer);
    // Without the test for an empty name, asking for an empty name could match a layer that has no
    // state.
    return !state.name.empty() && state.IsName(name);
}

// ---- components

stage::RectMask2D* Tools::Add2DRectMask(stage::Scenode* node)
{
    return Need(node, "object")->AddComponent<stage::RectMask2D>().Get();
}

stage::GraphicRaycaster* Tools::AddGraphicRaycaster(stage::Scenode* node)
{
    // This call also checks the node, which is why it can be used directly below. Repeated calls
    // return the same raycaster, whereas Add2DRectMask asks for a new component each time.
    if (stage::GraphicRaycaster* own = GetGraphicRaycaster(node))
        return own;
    return node->AddComponent<stage::GraphicRaycaster>().Get();
}

stage::GraphicRaycaster* Tools::GetGraphicRaycaster(stage::Scenode* node)
{
    return Need(node, "object")->GetComponent<stage::GraphicRaycaster>().Get();
}

// ---- services

std::string Tools::Md5(const std::string& text)
{
    return Md5Hex(text);
}

void Tools::ChangeScene(const std::string& name)
{
    if (!stage::SceneManager::LoadScene(name))
        throw HostError("ChangeScene: no scene named " + name);
}

void Tools::Vibrate()
{
    // Calling an empty std::function throws, so without a hook the call does nothing.
    if (vibrateHook)
        vibrateHook();
}

std::string Tools::DataFilePath(const std::string& path)
{
    namespace fs = std::filesystem;
    if (path.empty())
        throw HostError("the path is empty");
    const fs::path rel(path);
    // Joining a rooted path to the data folder would discard the folder, so rooted paths are
    // refused. A backslash can be a separator on some systems, though not on this one, and a zero
    // byte would cut the path short in C file calls.
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory() || path.find('\\') != std::string::npos ||
        path.find('\0') != std::string::npos)
        throw HostError("the path must be relative to the data folder: " + path);
    // Compares whole components, so "a..b/c" passes and "a/../b" throws.
    for (const auto& part : rel)
        if (part == "..")
            throw HostError("the path must stay inside the data folder: " + path);
    const std::string& root = stage::Application::persistentDataPath();
    // With an empty root the joined path would stay relative and resolve against the working
    // directory.
    if (root.empty())
        throw HostError("there is no data folder");
    return (fs::path(root) / rel).string();
}

void Tools::PlayMovie(const std::string& path)
{
    const std::string full = DataFilePath(path);
    std::error_code ec;
    // The error_code form reports a failed lookup as false instead of throwing its own exception
    // type, so scripts see a HostError. The test comes before the hook, so a missing movie is an
    // error even where there is no player.
    if (!std::filesystem::is_regular_file(full, ec))
        throw HostError("PlayMovie: no movie at " + path);
    if (playMovieHook)
        playMovieHook(full);
    else
        stage::EngineLog::Log("PlayMovie: " + full + " (this build has no movie player)");
}

void Tools::ShowLogPanel()
{
    if (showLogPanelHook)
        showLogPanelHook();
}

bool Tools::AndroidAssetIsExists(const std::string& name)
{
    return AndroidAssetLoader::IsExists(name);
}

std::int32_t Tools::DumpCacheCount()
{
    return BindObjectsMgr::DumpCacheCount();
}

std::vector<std::string> Tools::BytesToStringArray(const std::vector<std::uint8_t>& bytes)
{
    std::vector<std::string> out;
    std::string line;
    for (std::uint8_t b : bytes) {
        if (b == '\n') {
            // Empty lines are dropped, so positions in the result need not match line numbers:
            // "a\n\nb" gives "a" and "b". A carriage return stays at the end of its line.
            if (!line.empty())
                out.push_back(std::move(line));
            // A moved-from string has unspecified content, so it is cleared before it collects the
            // next line.
            line.clear();
        } else {
            line.push_back(static_cast<char>(b));
        }
    }
    // Keeps a last line that has no newline after it.
    if (!line.empty())
        out.push_back(std::move(line));
    return out;
}

void Tools::WriteFile(const std::string& path, const std::string& content)
{
    namespace fs = std::filesystem;
    // A refused path throws here, before anything is written. The content is then passed on byte
    // for byte, with no conversion.
    const fs::path full = DataFilePath(path);
    const std::vector<std::uint8_t> bytes(content.begin(), content.end());
    std::string error;
    if (!stage::FileAccess::WriteAll(full.string(), bytes, error))
        throw HostError("WriteFile: " + error);
}

} // namespace game
