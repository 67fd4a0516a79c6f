#include "stage/ui/graphic_raycaster.h"

#include "stage/render/frame_renderer.h"
#include "stage/ui/canvas.h"
#include "stage/ui/graphic.h"
#include "stage/ui/rect_transform_utility.h"

namespace stage {

bool GraphicRaycaster::ServesCanvas(const Canvas* canvas)
{
    if (!canvas || !canvas->scenode())
        return true;
    Ref<GraphicRaycaster> own = canvas->scenode()->GetComponent<GraphicRaycaster>();
    return !own || own->isActiveAndEnabled();
}

void GraphicRaycaster::Raycast(const PointerEventData& data, std::vector<RaycastResult>& results)
{
    const DrawList& list = FrameRenderer::Get().CurrentList();
    const Vector2 p = data.position;
    // Screen bounds first (a compact array, topmost last), the graphic's own test after. The
    // bounds are a little widened so that edge points the exact test takes are not lost.
    constexpr float SLACK = 0.5f;
    for (auto t = list.raycastTargets.rbegin(); t != list.raycastTargets.rend(); ++t) {
        if (!(p.x >= t->x0 - SLACK && p.x <= t->x1 + SLACK && p.y >= t->y0 - SLACK && p.y <= t->y1 + SLACK))
            continue;
        const auto it = list.items.begin() + t->item;
        if (!it->raycastGraphic)
            continue;  // none, or destroyed since the list was built
        auto* g = static_cast<Graphic*>(it->raycastGraphic.Get());
        Camera* eventCamera = it->eventCamera.Get();
        if (eventCamera && eventCamera->IsDestroyed())
            continue;
        if (!g->isActiveAndEnabled() || !g->raycastTarget)
            continue;
        if (!ServesCanvas(g->canvas()))
            continue;
        if (it->clipped && !(p.x >= it->screenClip.xMin() && p.x <= it->screenClip.xMax() &&
                             p.y >= it->screenClip.yMin() && p.y <= it->screenClip.yMax()))
            continue;
        if (t->exact) {
            // Bounds are the shape: the slack must not widen it.
            if (!(p.x >= t->x0 && p.x <= t->x1 && p.y >= t->y0 && p.y <= t->y1))
                continue;
        } else if (!g->Raycast(p, eventCamera)) {
            continue;
        }
        RaycastResult r;
        r.gameObject = Ref<Scenode>(g->scenode());
        r.camera = eventCamera;
        r.depth = it->depth;
        r.screenPosition = p;
        Vector3 world{p.x, p.y, t->z};
        if (t->exact ||
            RectTransformUtility::ScreenPointToWorldPointInRectangle(g->rectTransform(), p, eventCamera, world))
            r.worldPosition = world;
        if (eventCamera && eventCamera->transform())
            r.distance = Vector3::Distance(eventCamera->transform()->position(), world);
        results.push_back(std::move(r));
    }
}

RaycastResult GraphicRaycaster::RaycastTopmost(Vector2 screenPoint)
{
    PointerEventData data;
    data.position = screenPoint;
    std::vector<RaycastResult> hits;
    Raycast(data, hits);
    return hits.empty() ? RaycastResult{} : hits.front();
}

} // namespace stage
