/*
 * Drives five small effect components whose inputs are public fields, set by other code or copied
 * over by `CopyFrom`. The after-image part records a baked mesh, a private material and a matrix
 * on a game-time timer, then redraws and fades the records until they expire. The flight part runs
 * a routine that calls `Step` once a frame until `move` turns false. The other parts attach loaded
 * or configured objects under transforms, or turn stored strings into numbers on request.
 * References to other scene objects are tested with `Alive` before use, because a held reference
 * can outlast the object's destruction.
 */
#include "motion/effects.h"

#include <algorithm>
#include <cstdlib>

#include "resources/asset.h"
#include "resources/asset_request.h"
#include "resources/res_loader.h"
#include "stage/engine_log.h"
#include "stage/render/renderer.h"
#include "stage/scenode.h"
#include "stage/time.h"
#include "stage/transform.h"

namespace motion {

using stage::Ref;
using stage::Vector3;

namespace {
// A reference can be non-null and still point at a destroyed object, so both conditions are
// tested.
bool Alive(const stage::Object* o) { return o && !o->IsDestroyed(); }
} // namespace

// ---------------------------------------------------------------- AfterImageEffects

void AfterImageEffects::Awake() { layer = scenode() ? scenode()->layer() : 0; }

void AfterImageEffects::Update()
{
    // With `autoDisable` set nothing new is recorded: the images already in the list fade out, and
    // the component switches itself off on the first update that finds the list empty.
    if (autoDisable) {
        if (_list.empty()) {
            SetEnabled(false);
            return;
        }
    } else if (Alive(r.Get()) && r->transform()) {
        _time += stage::Time::deltaTime();
        if (_time >= interval) {
            // The overshoot is dropped rather than carried over, so a long frame records one
            // image, not several, and the real spacing is `interval` rounded up to a frame.
            _time = 0;
            AfterImage img;
            img.mesh = stage::MakeRef<stage::Mesh>("AfterImage");
            r->BakeMesh(*img.mesh);
            Ref<stage::Material> source = material ? material : r->sharedMaterial();
            // The image needs a material of its own: its "_Alpha" is changed every frame and it is
            // destroyed with the image, neither of which may touch the shared one.
            img.material = source ? source->CopyOf() : stage::Material::Create("Unlit/AlphaFade");
            if (useOriginalTexture) {
                Ref<stage::Material> own = r->sharedMaterial();
                if (own && own->mainTexture())
                    img.material->SetMainTexture(own->mainTexture());
            }
            img.matrix = r->transform()->localToWorldMatrix();
            img.startTime = stage::Time::realtimeSinceStartup();
            // The starting alpha is kept because "_Alpha" is overwritten below; each fade step is
            // computed from this value, not from the previous step.
            img.fixedAlpha = img.material->HasProperty("_Alpha") ? img.material->GetFloat("_Alpha") : 1.0f;
            _list.push_back(std::move(img));
        }
    }
    // Ages use real time while recording uses game time, so with game time stopped no image is
    // added but the existing ones still fade.
    const float now = stage::Time::realtimeSinceStartup();
    // Walking from the back lets an expired entry be erased without shifting the ones still to be
    // visited.
    for (std::size_t k = _list.size(); k-- > 0;) {
        AfterImage& img = _list[k];
        const float age = now - img.startTime;
        if (age > life) {
            if (img.mesh)
                img.mesh->DestroyNow();
            if (img.material)
                img.material->DestroyNow();
            _list.erase(_list.begin() + static_cast<std::ptrdiff_t>(k));
            continue;
        }
        // With `life` 0 an image of age 0 gets past the expiry test, and this gives it t = 1,
        // fully faded, instead of dividing by zero.
        float t = life > 0 ? age / life : 1.0f;
        if (animationCurve)
            t = animationCurve->Evaluate(t);
        // For example, a starting alpha of 0.8, `life` 1 and age 0.25 without a curve give 0.8 ·
        // 0.75 = 0.6. A curve replaces t, so it shapes the fade but not the lifetime.
        img.material->SetFloat("_Alpha", img.fixedAlpha * (1.0f - t));
        stage::Graphics::DrawMesh(img.mesh, img.matrix, img.material, layer);
    }
}

// Destroys the meshes and materials the images own. A repeated call finds an empty list and does
// nothing.
void AfterImageEffects::Clear()
{
    for (AfterImage& img : _list) {
        if (img.mesh)
            img.mesh->DestroyNow();
        if (img.material)
            img.material->DestroyNow();
    }
    _list.clear();
}

void AfterImageEffects::OnDisable() { Clear(); }
void AfterImageEffects::OnDestroy() { Clear(); }

// The timer and the image list stay behind: images belong to the component that recorded them, and
// sharing them would let one destroy what the other still draws.
void AfterImageEffects::CopyFrom(const stage::Component& source)
{
    GameBehaviour::CopyFrom(source);
    auto& s = static_cast<const AfterImageEffects&>(source);
    life = s.life;
    interval = s.interval;
    material = s.material;
    autoDisable = s.autoDisable;
    r = s.r;
    useOriginalTexture = s.useOriginalTexture;
    animationCurve = s.animationCurve;
}

// ---------------------------------------------------------------- Besizer

void Besizer::Play()
{
    if (!Alive(target.Get()) || !transform())
        return;
    // The launch distance is the yardstick for the bank angle in `Step`, so it is fixed here and
    // not updated in flight.
    distanceToTarget = Vector3::Distance(transform()->position(), target->transform()->position());
    move = true;
    // A flight still under way is stopped first; two routines would step the object twice a frame.
    StopRoutine(flight);
    struct Flight {
        static stage::Routine Run(Besizer* self)
        {
            while (self->move) {
                self->Step(stage::Time::deltaTime());
                // Checked again after the step so that a finished flight ends now instead of
                // waiting one more frame.
                if (!self->move)
                    break;
                co_await stage::NextFrame();
            }
        }
    };
    flight = StartRoutine(Flight::Run(this));
}

void Besizer::Step(float dt)
{
    stage::Transform* t = transform();
    if (!t)
        return;
    if (!Alive(target.Get())) {
        move = false;  // the target is gone: land where we are, without the callback
        return;
    }
    const Vector3 p = t->position();
    const Vector3 q = target->transform()->position();
    const Vector3 d3 = q - p;
    // Points the object's right axis at the target, afresh each frame, so a moving target is
    // followed. At zero distance there is no direction and the old rotation stays.
    if (d3.sqrMagnitude() > 0)
        t->SetRotation(stage::Quaternion::FromToRotation(Vector3::right(), d3.normalized()) );
    // The bank shrinks with the remaining distance. With `angelmodu` 30 it is 30° at launch, 15°
    // halfway and near 0° on arrival, which bends the path into an arc; with 60 the launch angle
    // would be cut to 42°.
    const float ratio = distanceToTarget > 0 ? std::min(1.0f, d3.magnitude() / distanceToTarget) : 0.0f;
    const float a = stage::Clamp(ratio * angelmodu, -42.0f, 42.0f);
    const Vector3 e = t->localEulerAngles();
    t->SetLocalRotation(stage::Quaternion::Euler(e.x, e.y, e.z + a));
    const float d = Vector3::Distance(p, q);
    // The step is capped at the remaining distance so it cannot overshoot: speed 10 and dt 0.02
    // move 0.2, or less when the target is closer.
    t->Translate(Vector3::right() * std::min(speed * dt, d), false);
    // `d` was measured before this frame's move, so arrival is noticed on the step that starts
    // within 0.1 of the target.
    if (d < 0.1f) {
        move = false;
        // The callback is taken out of the field before it runs, so it fires once and may store a
        // new `onFinished` without that being wiped afterwards.
        std::function<void()> done = std::move(onFinished);
        onFinished = nullptr;
        if (done)
            done();
    }
}

// The running routine and the launch distance are not copied; a copy needs its own `Play`.
void Besizer::CopyFrom(const stage::Component& source)
{
    GameBehaviour::CopyFrom(source);
    auto& s = static_cast<const Besizer&>(source);
    onFinished = s.onFinished;
    target = s.target;
    speed = s.speed;
    move = s.move;
    angelmodu = s.angelmodu;
}

// ---------------------------------------------------------------- EffectBinder

void EffectBinder::Start()
{
    if (effectPath.empty())
        return;
    std::vector<std::optional<std::string>> paths(effectPath.begin(), effectPath.end());
    assetRequest = game::ResLoader::CreateAssetsRequest(game::AssetPriority::BelowNormal3, paths);
    if (!assetRequest)
        return;
    Ref<EffectBinder> self(this);
    game::ResLoader::BeginAssetRequest(assetRequest, [self](game::AssetRequest& req) {
        // The request may call back from inside BeginAssetRequest; keep it while it is read.
        Ref<game::AssetRequest> keep(&req);
        // The captured reference keeps the component object readable, but it may have been
        // destroyed in the scene while the load was pending.
        if (!Alive(self.Get()))
            return;
        self->assetRequest = nullptr;
        if (!req.error().empty()) {
            stage::EngineLog::LogWarning("加载绑定物件失败：" + req.error());
            return;
        }
        if (!req.mainAsset)
            return;
        for (auto& anchor : self->effectT)
            if (Alive(anchor.Get()))
                req.mainAsset->Instantiate(anchor.Get(), false);
    });
}

void EffectBinder::OnDestroy()
{
    // Set only while a load is pending, since the callback clears it; a completed request is
    // therefore not aborted.
    if (assetRequest) {
        assetRequest->Abort();
        assetRequest = nullptr;
    }
}

void EffectBinder::CopyFrom(const stage::Component& source)
{
    GameBehaviour::CopyFrom(source);
    auto& s = static_cast<const EffectBinder&>(source);
    effectT = s.effectT;
    effectPath = s.effectPath;
}

// ---------------------------------------------------------------- LinkedObjectLoader

void LinkedObjectLoader::Awake()
{
    if (!source || !transform())
        return;
    std::string error;
    clonedObj = source->Instantiate(transform(), false, &error);
    if (!clonedObj) {
        stage::EngineLog::LogError("LinkedObjectLoader on \"" + name() + "\": " + error);
        return;
    }
    // Position and scale are reset so the copy sits exactly on this object; its rotation is left
    // as instantiated.
    clonedObj->transform()->SetLocalPosition(Vector3::zero());
    clonedObj->transform()->SetLocalScale(Vector3::one());
}

void LinkedObjectLoader::CopyFrom(const stage::Component& source_)
{
    GameBehaviour::CopyFrom(source_);
    source = static_cast<const LinkedObjectLoader&>(source_).source;
}

// ---------------------------------------------------------------- SpecialAnimationPlayer

namespace {
// The number must span the whole text apart from trailing spaces or tabs: "1.5 " gives 1.5, while
// "12abc" is refused.
bool ParseDouble(const std::string& text, double& out)
{
    if (text.empty())
        return false;
    const char* begin = text.c_str();
    char* end = nullptr;
    out = std::strtod(begin, &end);
    while (end && (*end == ' ' || *end == '\t'))
        ++end;
    return end != begin && end && *end == '\0';
}
} // namespace

// A bad index and unreadable text both give 0, so a caller cannot tell either from a real "0".
double SpecialAnimationPlayer::GetDouble(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= funcParams.size())
        return 0;
    double v = 0;
    return ParseDouble(funcParams[static_cast<std::size_t>(index)], v) ? v : 0.0;
}

float SpecialAnimationPlayer::GetFloat(int index) const { return static_cast<float>(GetDouble(index)); }

std::string SpecialAnimationPlayer::GetString(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= funcParams.size())
        return {};
    return funcParams[static_cast<std::size_t>(index)];
}

void SpecialAnimationPlayer::CopyFrom(const stage::Component& source)
{
    GameBehaviour::CopyFrom(source);
    auto& s = static_cast<const SpecialAnimationPlayer&>(source);
    functionName = s.functionName;
    funcParams = s.funcParams;
}

} // namespace motion
