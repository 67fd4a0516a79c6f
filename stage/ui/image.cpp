#include "stage/ui/image.h"

#include <algorithm>
#include <cmath>

#include "stage/render/frame_renderer.h"

namespace stage {

namespace {
// At most this many tiles a graphic (a tiny sprite in a huge rectangle stays bounded).
constexpr int MAX_TILES = 16384;

Vector2 UvAt(const Rect& r, const Rect& uv, Vector2 p)
{
    float tx = r.width != 0 ? (p.x - r.x) / r.width : 0.0f;
    float ty = r.height != 0 ? (p.y - r.y) / r.height : 0.0f;
    return {uv.x + tx * uv.width, uv.y + ty * uv.height};
}

void AddQuad(VertexHelper& vh, Vector2 p0, Vector2 p1, Vector2 uv0, Vector2 uv1, Color32 c)
{
    const int s = vh.currentVertCount();
    vh.AddVert({p0.x, p0.y, 0}, c, {uv0.x, uv0.y});
    vh.AddVert({p0.x, p1.y, 0}, c, {uv0.x, uv1.y});
    vh.AddVert({p1.x, p1.y, 0}, c, {uv1.x, uv1.y});
    vh.AddVert({p1.x, p0.y, 0}, c, {uv1.x, uv0.y});
    vh.AddTriangle(s, s + 1, s + 2);
    vh.AddTriangle(s + 2, s + 3, s);
}

// Where a ray from `c` (inside or on the rectangle) along `d` leaves the rectangle.
Vector2 BoundaryHit(const Rect& r, Vector2 c, Vector2 d)
{
    float t = INFINITY;
    if (d.x > 1e-7f)
        t = std::min(t, (r.xMax() - c.x) / d.x);
    else if (d.x < -1e-7f)
        t = std::min(t, (r.xMin() - c.x) / d.x);
    if (d.y > 1e-7f)
        t = std::min(t, (r.yMax() - c.y) / d.y);
    else if (d.y < -1e-7f)
        t = std::min(t, (r.yMin() - c.y) / d.y);
    if (!std::isfinite(t))
        t = 0;
    return c + d * std::max(t, 0.0f);
}
} // namespace

void Image::SetFillAmount(float a)
{
    amount = std::isfinite(a) ? Clamp01(a) : 0.0f;
    SetVerticesDirty();
}

Ref<Texture> Image::mainTexture() const
{
    Ref<Sprite> s = overrideSprite();
    return s && s->texture ? s->texture : Ref<Texture>(WhiteTexture());
}

float Image::preferredWidth() const
{
    Ref<Sprite> s = overrideSprite();
    return s ? s->rect.width : 0.0f;
}

float Image::preferredHeight() const
{
    Ref<Sprite> s = overrideSprite();
    return s ? s->rect.height : 0.0f;
}

void Image::SetNativeSize()
{
    if (UIRect* r = rectTransform(); r && overrideSprite()) {
        r->SetAnchorMax(r->anchorMin());
        r->SetSizeDelta({preferredWidth(), preferredHeight()});
        SetAllDirty();
    }
}

void Image::OnPopulateMesh(VertexHelper& vh)
{
    vh.Clear();
    Rect r = GetPixelAdjustedRect();
    if (!(r.width > 0) || !(r.height > 0) || !std::isfinite(r.width) || !std::isfinite(r.height))
        return;
    Ref<Sprite> s = overrideSprite();
    const Rect uv = s ? s->uvRect() : Rect{0, 0, 1, 1};
    if (preserve && s && s->rect.width > 0 && s->rect.height > 0 &&
        (typeValue == Type::Simple || typeValue == Type::Filled)) {
        const float spriteAspect = s->rect.width / s->rect.height;
        const float rectAspect = r.width / r.height;
        const Vector2 pivot = rectTransform() ? rectTransform()->pivot() : Vector2{0.5f, 0.5f};
        if (spriteAspect > rectAspect) {
            float h = r.width / spriteAspect;
            r.y += (r.height - h) * pivot.y;
            r.height = h;
        } else {
            float w = r.height * spriteAspect;
            r.x += (r.width - w) * pivot.x;
            r.width = w;
        }
    }
    const Color32 c = Color32::FromColor(color());
    switch (typeValue) {
    case Type::Sliced:
        if (s && (s->border.x > 0 || s->border.y > 0 || s->border.z > 0 || s->border.w > 0)) {
            PopulateSliced(vh, r, c);
            return;
        }
        break;
    case Type::Tiled:
        if (s) {
            PopulateTiled(vh, r, c);
            return;
        }
        break;
    case Type::Filled:
        PopulateFilled(vh, r, uv, c);
        return;
    case Type::Simple:
        break;
    }
    PopulateSimple(vh, r, uv, c);
}

void Image::PopulateSimple(VertexHelper& vh, const Rect& r, const Rect& uv, Color32 c) const
{
    AddQuad(vh, r.min(), r.max(), uv.min(), uv.max(), c);
}

void Image::PopulateSliced(VertexHelper& vh, const Rect& r, Color32 c) const
{
    const Sprite& s = *overrideSprite();
    const Rect uv = s.uvRect();
    const float tw = s.texture ? static_cast<float>(s.texture->width()) : 1.0f;
    const float th = s.texture ? static_cast<float>(s.texture->height()) : 1.0f;
    // Border sizes in the rectangle, shrunk together when the rectangle is too small.
    float left = s.border.x, bottom = s.border.y, right = s.border.z, top = s.border.w;
    if (left + right > r.width && left + right > 0) {
        float k = r.width / (left + right);
        left *= k, right *= k;
    }
    if (top + bottom > r.height && top + bottom > 0) {
        float k = r.height / (top + bottom);
        top *= k, bottom *= k;
    }
    const float xs[4] = {r.xMin(), r.xMin() + left, r.xMax() - right, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + bottom, r.yMax() - top, r.yMax()};
    const float us[4] = {uv.xMin(), uv.xMin() + s.border.x / tw, uv.xMax() - s.border.z / tw, uv.xMax()};
    const float vs[4] = {uv.yMin(), uv.yMin() + s.border.y / th, uv.yMax() - s.border.w / th, uv.yMax()};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            if (!center && x == 1 && y == 1)
                continue;
            if (xs[x + 1] <= xs[x] || ys[y + 1] <= ys[y])
                continue;
            AddQuad(vh, {xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]}, {us[x + 1], vs[y + 1]}, c);
        }
}

void Image::PopulateTiled(VertexHelper& vh, const Rect& r, Color32 c) const
{
    const Sprite& s = *overrideSprite();
    const Rect uv = s.uvRect();
    float tileW = s.rect.width, tileH = s.rect.height;
    if (!(tileW >= 1) || !(tileH >= 1)) {
        PopulateSimple(vh, r, uv, c);
        return;
    }
    const double cols = std::ceil(r.width / tileW), rows = std::ceil(r.height / tileH);
    if (cols * rows > MAX_TILES) {
        // Too many tiles: grow the tiles so the count stays bounded.
        const float k = static_cast<float>(std::sqrt(cols * rows / MAX_TILES)) + 1.0f;
        tileW *= k, tileH *= k;
    }
    for (float y = r.yMin(); y < r.yMax(); y += tileH)
        for (float x = r.xMin(); x < r.xMax(); x += tileW) {
            const float x1 = std::min(x + tileW, r.xMax()), y1 = std::min(y + tileH, r.yMax());
            const Vector2 uv1{uv.x + uv.width * (x1 - x) / tileW, uv.y + uv.height * (y1 - y) / tileH};
            AddQuad(vh, {x, y}, {x1, y1}, uv.min(), uv1, c);
        }
}

void Image::PopulateFilled(VertexHelper& vh, const Rect& r, const Rect& uv, Color32 c) const
{
    if (amount <= 0.0f)
        return;
    if (method == FillMethod::Horizontal || method == FillMethod::Vertical) {
        Rect part = r;
        if (method == FillMethod::Horizontal) {
            part.width = r.width * amount;
            if (origin == static_cast<int>(OriginHorizontal::Right))
                part.x = r.xMax() - part.width;
        } else {
            part.height = r.height * amount;
            if (origin == static_cast<int>(OriginVertical::Top))
                part.y = r.yMax() - part.height;
        }
        AddQuad(vh, part.min(), part.max(), UvAt(r, uv, part.min()), UvAt(r, uv, part.max()), c);
        return;
    }
    // Radial: the sweep centre, the direction it starts from and its full angle.
    Vector2 centre;
    float startDeg = 0, total = 360;
    const int o = std::clamp(origin, 0, 3);
    const Vector2 mn = r.min(), mx = r.max(), mid = r.center();
    // Angles in degrees, counter-clockwise from +x; a clockwise sweep decreases the angle.
    if (method == FillMethod::Radial90) {
        total = 90;
        static const float start[4] = {90, 0, 270, 180};  // clockwise start directions
        const Vector2 corners[4] = {{mn.x, mn.y}, {mn.x, mx.y}, {mx.x, mx.y}, {mx.x, mn.y}};
        centre = corners[o];
        startDeg = clockwise ? start[o] : start[o] - 90;
    } else if (method == FillMethod::Radial180) {
        total = 180;
        static const float start[4] = {180, 90, 0, 270};
        const Vector2 edges[4] = {{mid.x, mn.y}, {mn.x, mid.y}, {mid.x, mx.y}, {mx.x, mid.y}};
        centre = edges[o];
        startDeg = clockwise ? start[o] : start[o] - 180;
    } else {
        total = 360;
        static const float start[4] = {270, 0, 90, 180};  // bottom, right, top, left
        centre = mid;
        startDeg = start[o];
    }
    if (amount >= 1.0f && method == FillMethod::Radial360) {
        PopulateSimple(vh, r, uv, c);
        return;
    }
    const float sweep = total * amount;
    const float dir = clockwise ? -1.0f : 1.0f;
    // Boundary points of the sector by their progress along the sweep.
    struct P {
        float progress;
        Vector2 p;
    };
    std::vector<P> points;
    auto dirAt = [](float deg) { return Vector2{std::cos(deg * DEG2RAD), std::sin(deg * DEG2RAD)}; };
    points.push_back({0, BoundaryHit(r, centre, dirAt(startDeg))});
    points.push_back({sweep, BoundaryHit(r, centre, dirAt(startDeg + dir * sweep))});
    for (Vector2 corner : {Vector2{mn.x, mn.y}, Vector2{mn.x, mx.y}, Vector2{mx.x, mx.y}, Vector2{mx.x, mn.y}}) {
        Vector2 d = corner - centre;
        if (d.sqrMagnitude() < 1e-8f)
            continue;
        float deg = std::atan2(d.y, d.x) * RAD2DEG;
        float progress = Repeat((deg - startDeg) * dir, 360.0f);
        if (progress > 1e-4f && progress < sweep - 1e-4f)
            points.push_back({progress, corner});
    }
    std::sort(points.begin(), points.end(), [](const P& a, const P& b) { return a.progress < b.progress; });
    const int base = vh.currentVertCount();
    vh.AddVert({centre.x, centre.y, 0}, c, UvAt(r, uv, centre));
    for (const P& p : points)
        vh.AddVert({p.p.x, p.p.y, 0}, c, UvAt(r, uv, p.p));
    for (int i = 0; i + 1 < static_cast<int>(points.size()); ++i)
        vh.AddTriangle(base, base + 1 + i, base + 2 + i);
}

void Image::CopyFrom(const Component& source)
{
    MaskableGraphic::CopyFrom(source);
    const auto& s = static_cast<const Image&>(source);
    spriteValue = s.spriteValue;
    overrideValue = s.overrideValue;
    typeValue = s.typeValue;
    preserve = s.preserve;
    center = s.center;
    method = s.method;
    amount = s.amount;
    clockwise = s.clockwise;
    origin = s.origin;
}

// --------------------------------------------------------------------------------- RawImage
Ref<Texture> RawImage::mainTexture() const
{
    return tex ? tex : Ref<Texture>(WhiteTexture());
}

void RawImage::SetNativeSize()
{
    if (UIRect* r = rectTransform(); r && tex) {
        r->SetAnchorMax(r->anchorMin());
        r->SetSizeDelta({static_cast<float>(tex->width()) * uv.width,
                         static_cast<float>(tex->height()) * uv.height});
        SetAllDirty();
    }
}

void RawImage::OnPopulateMesh(VertexHelper& vh)
{
    vh.Clear();
    const Rect r = GetPixelAdjustedRect();
    if (!(r.width > 0) || !(r.height > 0))
        return;
    AddQuad(vh, r.min(), r.max(), {uv.x, uv.y}, {uv.x + uv.width, uv.y + uv.height},
            Color32::FromColor(color()));
}

void RawImage::CopyFrom(const Component& source)
{
    MaskableGraphic::CopyFrom(source);
    const auto& s = static_cast<const RawImage&>(source);
    tex = s.tex;
    uv = s.uv;
}

} // namespace stage
