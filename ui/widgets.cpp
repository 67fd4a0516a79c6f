/*
 * Holds small UI components that work independently of each other: a polygon chart, two that adapt
 * to the screen's shape, a sprite lookup, an input filter, a press animation for buttons and a
 * vertical colour gradient over a mesh. The polygon and the two screen components notice a change
 * in their per-frame call and recompute then. The button and the input filter are set up in
 * `Start`, and the gradient rewrites the mesh handed to it.
 */
#include "ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "stage/application.h"
#include "stage/engine_log.h"

namespace ui {

using stage::Color32;
using stage::UIVertex;
using stage::Vector2;
using stage::Vector3;

namespace {
constexpr double DEG_TO_RAD = 3.14159265358979323846 / 180.0;
// The polygon's default corners (a radar chart's five values).
const float DEFAULT_PERCENTS[] = {1.0f, 0.8f, 0.6f, 0.8f, 1.0f};
} // namespace

// ------------------------------------------------------------------------------ UIPolygon

UIPolygon::UIPolygon() : percents(std::begin(DEFAULT_PERCENTS), std::end(DEFAULT_PERCENTS)) {}

float UIPolygon::GetPercent(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < percents.size() ? percents[static_cast<std::size_t>(index)] : 0.0f;
}

void UIPolygon::SetPercent(int index, float value)
{
    if (index < 0 || static_cast<std::size_t>(index) >= percents.size())
        return;
    // NaN is tested first because `std::clamp` would let it through.
    percents[static_cast<std::size_t>(index)] = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    isDirty = true;
}

void UIPolygon::Update()
{
    if (!isDirty)
        return;
    isDirty = false;
    refresh();
}

// Vertex 0 is the centre and vertex k + 1 is corner k, placed at its percentage of half the
// shorter side. With a size of 200 by 100 the radius is 50, and a corner at 0.8 lies 40 from the
// centre.
void UIPolygon::refresh()
{
    const stage::UIRect* r = rectTransform();
    const Vector2 size = r ? r->sizeDelta() : Vector2{0, 0};
    const float radius = std::min(size.x, size.y) * 0.5f;
    const int n = static_cast<int>(percents.size());
    vertexes.assign(static_cast<std::size_t>(n) + 1, Vector3{0, 0, 0});
    for (int k = 0; k < n; ++k) {
        // Angles fall from `startAngle`, so the corners run clockwise. The offset is cut to whole
        // degrees: five corners lie at 0, 72, 144, 216 and 288, while the second of seven lies at
        // 51.
        const double a = (static_cast<double>(startAngle) - static_cast<double>((360 * k) / n)) * DEG_TO_RAD;
        const float p = percents[static_cast<std::size_t>(k)];
        vertexes[static_cast<std::size_t>(k) + 1] = {radius * static_cast<float>(std::cos(a)) * p,
                                                     radius * static_cast<float>(std::sin(a)) * p, 0};
    }
    SetVerticesDirty();
}

void UIPolygon::OnPopulateMesh(stage::VertexHelper& vh)
{
    if (vertexes.empty())
        return;
    vh.Clear();
    const Color32 c = Color32::FromColor(color());
    for (const Vector3& v : vertexes)
        vh.AddVert(v, c, {0, 0});
    const int n = static_cast<int>(vertexes.size()) - 1;
    // Each triangle joins the centre to two neighbouring corners; the remainder closes the fan, so
    // for five corners the last one is 1, 0, 5.
    for (int k = 1; k <= n; ++k)
        vh.AddTriangle(k % n + 1, 0, k);
}

void UIPolygon::CopyFrom(const stage::Component& source)
{
    MaskableGraphic::CopyFrom(source);
    const auto& s = static_cast<const UIPolygon&>(source);
    startAngle = s.startAngle;
    percents = s.percents;
    // The corner positions are not copied; the flag has the next `Update` compute them.
    isDirty = true;
}

// ------------------------------------------------------------------------------ UIFixer

void UIFixer::Start() { OnRectTransformDimensionsChange(); }

void UIFixer::LateUpdate()
{
    const stage::UIRect* r = dynamic_cast<const stage::UIRect*>(transform());
    const Vector2 size = r ? r->rect().size() : Vector2{0, 0};
    if (size.x != lastSize.x || size.y != lastSize.y) {
        lastSize = size;
        OnRectTransformDimensionsChange();
    }
}

void UIFixer::OnRectTransformDimensionsChange()
{
    if (!lookedUp) {
        scaler = GetComponent<stage::CanvasScaler>();
        lookedUp = true;
    }
    if (!scaler)
        return;
    const int w = stage::Screen::width(), h = stage::Screen::height();
    const Vector2 ref = scaler->referenceResolution;
    // Without a height (a minimised window) or a reference height there is no shape to match.
    if (h <= 0 || ref.y <= 0)
        return;
    // Integer division: 1920 by 1080 gives 1 and 2400 by 1080 gives 2. Against a reference of 1280
    // by 720, about 1.78, the first sets 0 and the second 1.
    const int screenRatio = w / h;  // whole multiples, as the rule compares them
    scaler->matchWidthOrHeight = static_cast<float>(screenRatio) >= ref.x / ref.y ? 1.0f : 0.0f;
}

// ------------------------------------------------------------------------------ UIBlack

void UIBlack::Start() { OnRectTransformDimensionsChange(); }

void UIBlack::LateUpdate()
{
    const stage::UIRect* r = dynamic_cast<const stage::UIRect*>(transform());
    const Vector2 size = r ? r->rect().size() : Vector2{0, 0};
    // The screen width is watched as well, since the width correction depends on it even when this
    // rectangle keeps its size.
    if (size.x != lastSize.x || size.y != lastSize.y || stage::Screen::width() != lastScreenWidth) {
        lastSize = size;
        lastScreenWidth = stage::Screen::width();
        OnRectTransformDimensionsChange();
    }
}

void UIBlack::OnRectTransformDimensionsChange()
{
    if (!canvasScaler || !canvas) {
        rect = dynamic_cast<stage::UIRect*>(transform());
        if (rect == nullptr)
            return;
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({1, 1});
        rect->SetPivot({0.5f, 0.5f});
        rect->SetSizeDelta({0, 0});
        rect->SetAnchoredPosition({0, 0});
        canvasScaler = stage::Ref<stage::CanvasScaler>(scenode()->GetComponentInParent<stage::CanvasScaler>());
        canvas = stage::Ref<stage::Canvas>(scenode()->GetComponentInParent<stage::Canvas>());
        if (!canvasScaler || !canvas)
            return;
    }
    const float scale = canvas->scaleFactor();
    if (!(scale > 0) || !std::isfinite(scale))
        return;
    const float w = static_cast<float>(stage::Screen::width()) / scale;
    const float ref = canvasScaler->referenceResolution.x;
    // With a screen 2400 wide and a scale of 1.5 the canvas is 1600 units wide; a reference width
    // of 1280 gives a delta of -320, which makes the stretched rectangle that much narrower than
    // its parent.
    rect->SetSizeDelta(ref < w ? Vector2{ref - w, 0} : Vector2{0, 0});
}

// ------------------------------------------------------------------------------ UiSpriteAltas

stage::Ref<stage::Sprite> UiSpriteAltas::Get(const std::string& name)
{
    if (!built) {
        built = true;
        // Pairs the lists by index up to the shorter one; a repeated name keeps its last sprite.
        // The map is built once, so later changes to the lists do not show.
        const std::size_t n = std::min(names.size(), sprites.size());
        for (std::size_t i = 0; i < n; ++i)
            altas[names[i]] = sprites[i];
    }
    auto it = altas.find(name);
    return it == altas.end() ? stage::Ref<stage::Sprite>() : it->second;
}

void UiSpriteAltas::CopyFrom(const stage::Component& source)
{
    GameBehaviour::CopyFrom(source);
    const auto& s = static_cast<const UiSpriteAltas&>(source);
    names = s.names;
    sprites = s.sprites;
}

// ------------------------------------------------------------------------------ LimitPhoneEmoij

char16_t LimitPhoneEmoij::ValidateInput(const std::string&, int, char16_t addedChar)
{
    // Surrogates are the halves of characters outside the basic plane, as many emoji are. Filtered
    // one unit at a time, U+1F600 arrives as D83D and DE00 and becomes two U+FFFD; symbols within
    // the plane pass.
    return addedChar >= 0xD800 && addedChar <= 0xDFFF ? u'\uFFFD' : addedChar;
}

void LimitPhoneEmoij::Start()
{
    if (!input || input->IsDestroyed())
        input = GetComponent<stage::InputField>();
    if (!input) {
        stage::EngineLog::LogWarning("LimitPhoneEmoij on " + scenode()->name() + " finds no input field to filter");
        return;
    }
    input->onValidateInput = &LimitPhoneEmoij::ValidateInput;
}

void LimitPhoneEmoij::CopyFrom(const stage::Component& source)
{
    GameBehaviour::CopyFrom(source);
    input = static_cast<const LimitPhoneEmoij&>(source).input;
}

// ------------------------------------------------------------------------------ UIButtonScale

namespace {
constexpr const char* BACK_LATE_CALL = "BackLateCall";
}

UIButtonScale::UIButtonScale() { DefineCall(BACK_LATE_CALL, &UIButtonScale::BackLateCall); }

void UIButtonScale::Start()
{
    // A press before the first frame already took the target and its scale.
    if (started)
        return;
    started = true;
    if (stage::IsNone(tweenTarget.Get()))
        tweenTarget = stage::Ref<stage::Scenode>(scenode());
    // This is the resting scale that a spring back returns to, so it must be read before the first
    // tween changes it.
    if (HasTarget())
        mScale = tweenTarget->transform()->localScale();
}

bool UIButtonScale::HasTarget() const
{
    return !stage::IsNone(tweenTarget.Get()) && tweenTarget->transform() != nullptr;
}

void UIButtonScale::OnPointerDown(stage::PointerEventData&)
{
    if (!isActiveAndEnabled())
        return;
    Start();
    if (!HasTarget())
        return;
    // A spring back still waiting from an earlier release would undo this new press.
    CancelInvoke();
    motion::TweenScale::Begin(tweenTarget.Get(), duration, Vector3::Scale(mScale, pressed));
}

void UIButtonScale::OnPointerUp(stage::PointerEventData&)
{
    if (!isActiveAndEnabled())
        return;
    Start();
    if (!HasTarget())
        return;
    stage::Ref<motion::TweenScale> tween = tweenTarget->GetComponent<motion::TweenScale>();
    if (!tween)
        return;
    // An enabled tween counts as still running, and its factor says how far the press got. With
    // `duration` 0.2 and `backDeltaFactor` 0.5, a release at factor 0.2 waits 0.06 and springs
    // back over 0.1; one at 0.75 springs back at once over 0.15.
    if (tween->enabled()) {
        const float f = tween->tweenFactor();
        if (f < backDeltaFactor) {
            // Let the press show before springing back.
            nextDuration = backDeltaFactor * duration;
            Invoke(BACK_LATE_CALL, (backDeltaFactor - f) * duration);
        } else {
            nextDuration = f * duration;
            motion::TweenScale::Begin(tweenTarget.Get(), nextDuration, mScale);
        }
    } else {
        nextDuration = duration;
        motion::TweenScale::Begin(tweenTarget.Get(), duration, mScale);
    }
}

void UIButtonScale::BackLateCall()
{
    if (HasTarget())
        motion::TweenScale::Begin(tweenTarget.Get(), nextDuration, mScale);
}

void UIButtonScale::OnDisable()
{
    // A spring back still pending would start the tween again on a disabled button.
    CancelInvoke(BACK_LATE_CALL);
    if (!started || !HasTarget())
        return;
    if (stage::Ref<motion::TweenScale> tween = tweenTarget->GetComponent<motion::TweenScale>()) {
        // Puts the target back at its resting scale without animation, so that the button does not
        // reappear half pressed.
        tween->SetValue(mScale);
        tween->SetEnabled(false);
    }
}

void UIButtonScale::CopyFrom(const stage::Component& source)
{
    GameBehaviour::CopyFrom(source);
    const auto& s = static_cast<const UIButtonScale&>(source);
    // The resting scale and `started` are not copied: the copy reads its own in `Start`.
    tweenTarget = s.tweenTarget;
    pressed = s.pressed;
    duration = s.duration;
    backDeltaFactor = s.backDeltaFactor;
}

// ------------------------------------------------------------------------------ Gradient

namespace {
UIVertex Lerp(const UIVertex& a, const UIVertex& b, float t)
{
    UIVertex v = a;
    v.position = {a.position.x + (b.position.x - a.position.x) * t, a.position.y + (b.position.y - a.position.y) * t,
                  a.position.z + (b.position.z - a.position.z) * t};
    v.uv0 = {a.uv0.x + (b.uv0.x - a.uv0.x) * t, a.uv0.y + (b.uv0.y - a.uv0.y) * t};
    v.uv1 = {a.uv1.x + (b.uv1.x - a.uv1.x) * t, a.uv1.y + (b.uv1.y - a.uv1.y) * t};
    return v;
}
} // namespace

// Replaces each quad with two stacked ones that share a middle edge, so four vertices become
// eight. Colours already in the mesh are overwritten.
void Gradient::ModifyMesh(stage::VertexHelper& vh)
{
    if (!isActiveAndEnabled() || vh.vertices.size() < 4)
        return;
    // A `position` of 0.25 puts the middle edge of a quad from y 0 to 40 at 10. NaN, which the
    // clamp would pass on, counts as 0.5.
    const float split = std::clamp(std::isnan(position) ? 0.5f : position, 0.0f, 1.0f);
    // A degree of 0 gives the middle edge the bottom colour, leaving the lower band flat; 1 gives
    // it the top colour and leaves the upper band flat.
    const Color32 middle = Color32::Lerp(bottomColor, topColor, std::clamp(smoothDegree, 0.0f, 1.0f));
    std::vector<UIVertex> source;
    source.swap(vh.vertices);
    vh.Clear();
    // Each quad as the mesh builder makes them: four vertices, two triangles.
    for (std::size_t q = 0; q + 4 <= source.size(); q += 4) {
        const UIVertex* quad = &source[q];
        float top = quad[0].position.y, bottom = quad[0].position.y;
        for (int k = 1; k < 4; ++k) {
            top = std::max(top, quad[k].position.y);
            bottom = std::min(bottom, quad[k].position.y);
        }
        // The quad's corners: bottom-left, top-left, top-right, bottom-right by position.
        UIVertex bl = quad[0], tl = quad[0], tr = quad[0], br = quad[0];
        for (int k = 0; k < 4; ++k) {
            const UIVertex& v = quad[k];
            // Corners are told apart by position, so the quad's vertex order does not matter. A
            // quad without height has no upper half, and there the index decides: vertices 1 and 2
            // are the top.
            const bool isTop = top > bottom ? v.position.y > (top + bottom) * 0.5f : k == 1 || k == 2;
            float cx = 0;
            for (int j = 0; j < 4; ++j)
                cx += quad[j].position.x * 0.25f;
            const bool isRight = v.position.x > cx;
            (isTop ? (isRight ? tr : tl) : (isRight ? br : bl)) = v;
        }
        // `position` measures the split from the bottom edge.
        UIVertex ml = Lerp(bl, tl, split), mr = Lerp(br, tr, split);
        bl.color = br.color = bottomColor;
        ml.color = mr.color = middle;
        tl.color = tr.color = topColor;
        const UIVertex lower[4] = {bl, ml, mr, br};
        const UIVertex upper[4] = {ml, tl, tr, mr};
        vh.AddUIVertexQuad(lower);
        vh.AddUIVertexQuad(upper);
    }
}

void Gradient::CopyFrom(const stage::Component& source)
{
    BaseMeshEffect::CopyFrom(source);
    const auto& s = static_cast<const Gradient&>(source);
    topColor = s.topColor;
    bottomColor = s.bottomColor;
    position = s.position;
    smoothDegree = s.smoothDegree;
}

} // namespace ui
