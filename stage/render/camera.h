#pragma once
// Cameras: what part of the world is drawn where.
//
// A camera looks along its transform's +Z with +Y up. Screen coordinates are pixels with the
// origin at the bottom left of the screen (or of the target texture); viewport coordinates are
// 0 ... 1 over the camera's own rectangle; the z of a screen or viewport point is the distance
// in front of the camera along its forward axis. Cameras draw in increasing `depth`; a camera
// draws the objects whose layer bit is set in its `cullingMask`.
//
// The camera list is kept by attachment and destruction; `main()` is the first enabled camera
// whose object is tagged "MainCamera". Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "stage/behaviour.h"
#include "stage/material.h"
#include "util/math.h"

namespace stage {

class RenderTexture;
class RenderFrame;

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

struct Ray {
    Vector3 origin;
    Vector3 direction{0, 0, 1};
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera final : public Behaviour {
    STAGE_COMPONENT(Camera, Behaviour)
public:
    Camera() = default;

    static Camera* main();
    // Enabled cameras on active objects, in depth order (ties: the order they were added).
    static std::vector<Camera*> allCameras();
    static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

    bool orthographic = false;
    float orthographicSize = 5.0f;
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;
    int cullingMask = -1;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    // The part of the screen (or target) drawn into, 0 ... 1.
    Rect rect{0, 0, 1, 1};

    Ref<RenderTexture> targetTexture() const;
    void SetTargetTexture(Ref<RenderTexture> texture);

    // The camera's rectangle in pixels of its target (the screen unless a texture is set).
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // Width over height of the pixel rectangle (1 for an empty one).
    float aspect() const;

    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const { return worldToCameraMatrix().inverse(); }
    Matrix4x4 projectionMatrix() const;

    Vector3 WorldToScreenPoint(Vector3 position) const;
    Vector3 WorldToViewportPoint(Vector3 position) const;
    Vector3 ScreenToWorldPoint(Vector3 position) const;
    Vector3 ViewportToWorldPoint(Vector3 position) const;
    Vector3 ScreenToViewportPoint(Vector3 position) const;
    Vector3 ViewportToScreenPoint(Vector3 position) const;
    Ray ScreenPointToRay(Vector3 position) const;
    Ray ViewportPointToRay(Vector3 position) const;

    // Post-processing: after the camera has drawn, its image is drawn back through this
    // material (the image as "_MainTex"), replacing what it drew. None: no pass.
    Ref<Material> postProcessMaterial;
    // Called just before the material pass draws (only when there is a post-processing
    // material), e.g. to set the material's properties for this image. Main thread (frames
    // with post-processing are drawn on one thread). Not copied by `Instantiate`: it belongs to
    // whoever set it on this camera.
    std::function<void()> onBeforePostProcess;
    // A native pass after the material one, given the frame and the camera's pixel rectangle.
    std::function<void(RenderFrame& frame, const Rect& pixelRect)> onRenderImage;

    void CopyFrom(const Component& source) override;

    // Order of attachment, for stable sorting.
    std::uint64_t creationOrder() const { return order; }

protected:
    void OnAttached() override;
    void OnDetaching() override;

private:
    Ref<RenderTexture> target;
    std::uint64_t order = 0;
};

// A texture cameras draw into.
class RenderTexture final : public Texture {
    STAGE_OBJECT(RenderTexture, Texture)
public:
    // Sizes are clamped to 1 ... 4096.
    RenderTexture(int width = 256, int height = 256);
    int width() const override;
    int height() const override;
    TextureView View() const override;
    // The pixels cameras drew (premultiplied); resized with the texture.
    RenderFrame& frame() { return *pixels; }
    const RenderFrame& frame() const { return *pixels; }
    ~RenderTexture() override;

private:
    std::unique_ptr<RenderFrame> pixels;
};

} // namespace stage
