/*
 * Keeps the list of attached cameras and turns a camera's settings and its object's transform into
 * pixel rectangles, matrices and point conversions. Results are worked out from the fields on
 * every call, so a changed setting or screen size shows at the next call. A world point passes
 * through the view matrix and the projection to viewport coordinates, then through the pixel
 * rectangle to the screen; the way back undoes those steps in reverse. Settings that are not
 * finite are replaced by usable values where they are read, and the fields keep what was stored.
 */
#include "stage/render/camera.h"

#include <algorithm>
#include <cmath>

#include "stage/application.h"
#include "stage/render/raster.h"
#include "stage/scenode.h"
#include "stage/transform.h"

namespace stage {

namespace {
// Every attached camera (main thread only).
std::vector<Camera*>& Registry()
{
    // Built on first use, so the list exists whenever the first camera attaches.
    static std::vector<Camera*> cameras;
    return cameras;
}
std::uint64_t nextOrder = 1;

float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
} // namespace

void Camera::OnAttached()
{
    Behaviour::OnAttached();
    // Numbers start at 1, so an order of 0 means the camera was never attached. Attaching again
    // gives a new number and a place at the end of the list.
    order = nextOrder++;
    Registry().push_back(this);
}

void Camera::OnDetaching()
{
    auto& list = Registry();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    Behaviour::OnDetaching();
}

std::vector<Camera*> Camera::allCameras()
{
    // A new list of non-owning pointers: callers may attach or detach cameras while walking it,
    // but must not keep it past a camera's destruction.
    std::vector<Camera*> out;
    for (Camera* c : Registry())
        if (!c->IsDestroyed() && c->isActiveAndEnabled())
            out.push_back(c);
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

Camera* Camera::main()
{
    // The list is in depth order, so of several tagged cameras the one with the lowest depth wins.
    for (Camera* c : allCameras())
        if (c->scenode() && c->scenode()->CompareTag("MainCamera"))
            return c;
    return nullptr;
}

Ref<RenderTexture> Camera::targetTexture() const { return target; }
void Camera::SetTargetTexture(Ref<RenderTexture> texture) { target = std::move(texture); }

Rect Camera::pixelRect() const
{
    const float tw = target ? static_cast<float>(target->width()) : static_cast<float>(Screen::width());
    const float th = target ? static_cast<float>(target->height()) : static_cast<float>(Screen::height());
    // The normalised rectangle, clipped to 0 ... 1.
    float x0 = Clamp01(Finite(rect.xMin(), 0)), x1 = Clamp01(Finite(rect.xMax(), 1));
    float y0 = Clamp01(Finite(rect.yMin(), 0)), y1 = Clamp01(Finite(rect.yMax(), 1));
    // The edges are rounded, not the size, so cameras that share an edge meet exactly. On a width
    // of 101, rectangles 0 ... 0.5 and 0.5 ... 1 both round 50.5 to 51 and cover 0 ... 51 and 51
    // ... 101.
    return Rect::MinMaxRect(std::round(x0 * tw), std::round(y0 * th), std::round(x1 * tw),
                            std::round(y1 * th));
}

int Camera::pixelWidth() const { return static_cast<int>(pixelRect().width); }
int Camera::pixelHeight() const { return static_cast<int>(pixelRect().height); }

float Camera::aspect() const
{
    Rect r = pixelRect();
    return r.width > 0 && r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const
{
    // Camera space looks down -Z (right-handed); the transform looks along +Z.
    Matrix4x4 world = transform() ? transform()->worldToLocalMatrix() : Matrix4x4::identity();
    // The flip comes after the move into local space, so a point 5 units ahead of the camera has
    // view z -5.
    return Matrix4x4::Scale({1, 1, -1}) * world;
}

Matrix4x4 Camera::projectionMatrix() const
{
    float n = Finite(nearClipPlane, 0.3f), f = Finite(farClipPlane, 1000.0f);
    // Equal planes would leave a depth range of zero to divide by.
    if (f <= n)
        f = n + 1e-3f;
    const float a = aspect();
    if (orthographic) {
        float size = Finite(orthographicSize, 5.0f);
        if (std::fabs(size) < 1e-6f)
            size = 1e-6f;
        return Matrix4x4::Ortho(-size * a, size * a, -size, size, n, f);
    }
    float fov = std::clamp(Finite(fieldOfView, 60.0f), 1e-3f, 179.0f);
    // Perspective needs a near plane in front of the eye. The orthographic case has returned above
    // and keeps a zero or negative one.
    if (n <= 0)
        n = 1e-3f;
    return Matrix4x4::Perspective(fov, a, n, f);
}

Vector3 Camera::WorldToViewportPoint(Vector3 position) const
{
    Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(position);
    Vector4 clip = projectionMatrix() * Vector4{view.x, view.y, view.z, 1};
    // A point in the camera's own plane has w 0 and would divide by zero. Behind a perspective
    // camera w is negative, which mirrors x and y, so callers must look at the sign of the
    // returned z.
    float w = clip.w != 0.0f ? clip.w : 1e-6f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -view.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 p) const
{
    Rect r = pixelRect();
    return {r.x + p.x * r.width, r.y + p.y * r.height, p.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 p) const
{
    Rect r = pixelRect();
    // An empty rectangle has no width or height to divide by; the coordinate becomes 0.
    return {r.width != 0 ? (p.x - r.x) / r.width : 0.0f, r.height != 0 ? (p.y - r.y) / r.height : 0.0f,
            p.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 position) const
{
    return ViewportToScreenPoint(WorldToViewportPoint(position));
}

// Undoes the projection without inverting its matrix. At distance z a perspective view is z *
// tan(fov / 2) high on each side of the centre: with 60 degrees and z 10 the top edge lies about
// 5.77 units up. In an orthographic view x and y do not depend on z.
Vector3 Camera::ViewportToWorldPoint(Vector3 p) const
{
    const float nx = p.x * 2 - 1, ny = p.y * 2 - 1;
    Vector3 view;
    if (orthographic) {
        float size = Finite(orthographicSize, 5.0f);
        view = {nx * size * aspect(), ny * size, -p.z};
    } else {
        float t = std::tan(std::clamp(Finite(fieldOfView, 60.0f), 1e-3f, 179.0f) * DEG2RAD * 0.5f);
        view = {nx * p.z * t * aspect(), ny * p.z * t, -p.z};
    }
    return cameraToWorldMatrix().MultiplyPoint3x4(view);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 position) const
{
    return ViewportToWorldPoint(ScreenToViewportPoint(position));
}

Ray Camera::ViewportPointToRay(Vector3 p) const
{
    float n = Finite(nearClipPlane, 0.3f);
    // The ray starts on the near plane and aims at the same viewport point one unit deeper, which
    // gives parallel rays for an orthographic camera and spreading ones for perspective.
    Vector3 a = ViewportToWorldPoint({p.x, p.y, n});
    Vector3 b = ViewportToWorldPoint({p.x, p.y, n + 1.0f});
    Vector3 d = (b - a).normalized();
    if (d.sqrMagnitude() == 0)
        d = transform() ? transform()->forward() : Vector3::forward();
    return {a, d};
}

Ray Camera::ScreenPointToRay(Vector3 position) const
{
    return ViewportPointToRay(ScreenToViewportPoint(position));
}

// The source must be a Camera, as the cast is unchecked. The copy keeps its own attachment order,
// and shares the target texture and material with the source.
void Camera::CopyFrom(const Component& source)
{
    Behaviour::CopyFrom(source);
    const auto& s = static_cast<const Camera&>(source);
    orthographic = s.orthographic;
    orthographicSize = s.orthographicSize;
    fieldOfView = s.fieldOfView;
    nearClipPlane = s.nearClipPlane;
    farClipPlane = s.farClipPlane;
    depth = s.depth;
    cullingMask = s.cullingMask;
    clearFlags = s.clearFlags;
    backgroundColor = s.backgroundColor;
    rect = s.rect;
    target = s.target;
    postProcessMaterial = s.postProcessMaterial;
    onRenderImage = s.onRenderImage;
    // onBeforePostProcess belongs to the component that set it on this camera; not copied.
}

// ---------------------------------------------------------------------------- RenderTexture
RenderTexture::RenderTexture(int width, int height) : pixels(std::make_unique<RenderFrame>())
{
    pixels->Resize(std::clamp(width, 1, 4096), std::clamp(height, 1, 4096));
    pixels->Clear(Color::clear());
    wrapMode = TextureWrapMode::Clamp;
}

// Defined here because the header only declares RenderFrame, and the unique_ptr needs the whole
// type to delete it.
RenderTexture::~RenderTexture() = default;

int RenderTexture::width() const { return pixels->width(); }
int RenderTexture::height() const { return pixels->height(); }

TextureView RenderTexture::View() const
{
    // Points into the live pixels, not a copy: later drawing shows through it, and resizing the
    // frame can leave it dangling.
    return {pixels->data().data(), pixels->width(), pixels->height()};
}

} // namespace stage
