/*
 * Keeps objects in step with others: a target follower with shake and map limits, a plain follower
 * that can translate between two cameras, a position that trails its parent, particles that react
 * to a target's motion, and a camera post-process hook. The followers compute a fresh world
 * position from the target in `LateUpdate`, after the frame's `Update` calls have moved things.
 * `LagPosition` differs in that it carries its own world position from frame to frame and closes
 * part of the gap each time. Cached transforms, cameras and targets are tested with `Alive` before
 * use, and an object without a live target is left as it is.
 */
#include "motion/followers.h"

#include "stage/engine_log.h"
#include "stage/scenode.h"
#include "stage/time.h"

namespace motion {

using stage::Ref;
using stage::Vector3;

namespace {
bool Alive(const stage::Object* o) { return o && !o->IsDestroyed(); }
} // namespace

// ---------------------------------------------------------------- UnitFollower

bool UnitFollower::StepOf(QuakeDirection d, Vector3& step)
{
    // Diagonal steps are not normalised, so at the same `quakeDegree` they swing about 1.41 times
    // as far as straight ones.
    switch (d) {
    case QuakeDirection::Left: step = {-1, 0, 0}; return true;
    case QuakeDirection::Right: step = {1, 0, 0}; return true;
    case QuakeDirection::Up: step = {0, 0, 1}; return true;
    case QuakeDirection::Down: step = {0, 0, -1}; return true;
    case QuakeDirection::LeftUp: step = {-1, 0, 1}; return true;
    case QuakeDirection::LeftDown: step = {-1, 0, -1}; return true;
    case QuakeDirection::RightUp: step = {1, 0, 1}; return true;
    case QuakeDirection::RightDown: step = {1, 0, -1}; return true;
    }
    return false;
}

// The arguments overwrite the configured shake, so a later `Shake()` without arguments repeats
// this one.
void UnitFollower::Shake(QuakeDirection d, float degree, float time, int count)
{
    direction = d;
    quakeDegree = degree;
    quakeTime = time;
    quakeCount = count;
    Shake();
}

void UnitFollower::Shake()
{
    // Written as a negated comparison so that a NaN time is refused too. The refusal also keeps
    // zero out of the divisions here and in `Follow`.
    if (!(quakeTime > 0) || quakeCount <= 0) {
        // Nothing to swing through; a zero-length shake is no shake.
        _quakeTime = 0;
        return;
    }
    _quakeTime = quakeTime;
    directionTag = true;
    // One count is a full swing of four legs: out, back, out on the other side, back. A time of
    // 0.4 with count 2 gives legs of 0.05. The leg clock starts at a full leg so that the next
    // `Follow` begins the first one at once.
    quakeFrmae = _quakeFrmae = quakeTime / static_cast<float>(quakeCount) * 0.25f;
    quakeVectorEnd = Vector3::zero();
    // A direction value outside the enum leaves `quakeV3` as the previous shake left it.
    Vector3 step;
    if (StepOf(direction, step))
        quakeV3 = step;
}

void UnitFollower::Awake()
{
    cacheTransform = Ref<stage::Transform>(transform());
    // The main camera is looked up once here; a later change of main camera is not noticed.
    cacheCamera = Ref<stage::Camera>(stage::Camera::main());
    Follow();
}

void UnitFollower::LateUpdate() { Follow(); }

void UnitFollower::Follow()
{
    if (!Alive(_target.Get()) || !Alive(cacheTransform.Get()))
        return;
    Vector3 p = _target->transform()->position();
    p.z += yOffset;
    if (_quakeTime > 0) {
        if (_quakeFrmae >= quakeFrmae) {
            // Subtracting one leg instead of zeroing keeps the overshoot, so the swing stays in
            // time with the clock.
            _quakeFrmae -= quakeFrmae;
            quakeVectorStart = quakeVectorEnd;
            // The sign flips on every second leg. Starting at 0 with step +v, the legs run to +v,
            // back to about 0, on to about −v, and back again.
            if (!directionTag)
                quakeV3 = -quakeV3;
            directionTag = !directionTag;
            // The reach shrinks with the time left. In the 0.4 example the first leg has full
            // strength and the second, started with 0.35 left, has 0.875 of it, ending at 0.125 of
            // the first reach.
            quakeVectorEnd = quakeVectorStart + quakeV3 * quakeDegree * (_quakeTime / quakeTime);
        }
        p += Vector3::Lerp(quakeVectorStart, quakeVectorEnd, _quakeFrmae / quakeFrmae);
        const float dt = stage::Time::deltaTime();
        _quakeTime -= dt;
        _quakeFrmae += dt;
    }
    // The limits are applied after the shake, so a swing near the map's edge is cut off as well.
    float x = p.x, z = p.z;
    if (boundaryWidth > 0 && boundaryHeight > 0 && Alive(cacheCamera.Get()) && cacheCamera->orthographicSize > 0) {
        const int W = cacheCamera->pixelWidth(), H = cacheCamera->pixelHeight();
        // Pixels per world unit: a height of 720 and an orthographic size of 3.6 give 360 / 3.6 =
        // 100. At width 1280 the margins below become 6.4 in x and 7.2 in z.
        const float k = static_cast<float>(H / 2) / cacheCamera->orthographicSize;
        if (k > 0) {
            const float halfW = static_cast<float>(W / 2) / k;
            // The z margin is a whole view height, unlike the half width used for x.
            const float fullH = static_cast<float>(H) / k;
            if (p.x < halfW)
                x = halfW;
            else if (p.x + halfW > boundaryWidth)
                x = boundaryWidth - halfW;
            if (p.z < fullH)
                z = fullH;
            else if (p.z + fullH > boundaryHeight)
                z = boundaryHeight - fullH;
        }
    }
    cacheTransform->SetPosition({x, p.y, z});
}

// Only settings and the target are copied. A shake in progress is not, so the copy starts at rest.
void UnitFollower::CopyFrom(const stage::Component& source)
{
    GameBehaviour::CopyFrom(source);
    auto& s = static_cast<const UnitFollower&>(source);
    boundaryWidth = s.boundaryWidth;
    boundaryHeight = s.boundaryHeight;
    yOffset = s.yOffset;
    direction = s.direction;
    quakeDegree = s.quakeDegree;
    quakeTime = s.quakeTime;
    quakeCount = s.quakeCount;
    _target = s._target;
}

// ---------------------------------------------------------------- TransformFollower

void TransformFollower::Awake()
{
    cacheTransform = Ref<stage::Transform>(transform());
    Follow();
}

void TransformFollower::LateUpdate() { Follow(); }

// May be called before `Awake` has cached the transform, hence the lookup here.
void TransformFollower::ForceUpdate()
{
    if (!cacheTransform)
        cacheTransform = Ref<stage::Transform>(transform());
    Follow();
}

void TransformFollower::Follow()
{
    if (!Alive(target.Get()) || !Alive(cacheTransform.Get()))
        return;
    Vector3 p = target->transform()->position() + offset;
    // With both cameras alive, the point is projected to the target camera's screen and back out
    // through the own camera, so the object appears at the same screen spot although the two
    // cameras view different places.
    if (Alive(selfCamera.Get()) && Alive(targetCamera.Get()))
        p = selfCamera->ScreenToWorldPoint(targetCamera->WorldToScreenPoint(p));
    // An ignored axis is set to 0, not left at its current value, and this happens after the
    // camera conversion.
    if (ignoreX)
        p.x = 0;
    if (ignoreY)
        p.y = 0;
    if (ignoreZ)
        p.z = 0;
    cacheTransform->SetPosition(p);
}

void TransformFollower::CopyFrom(const stage::Component& source)
{
    GameBehaviour::CopyFrom(source);
    auto& s = static_cast<const TransformFollower&>(source);
    target = s.target;
    selfCamera = s.selfCamera;
    targetCamera = s.targetCamera;
    offset = s.offset;
    ignoreX = s.ignoreX;
    ignoreY = s.ignoreY;
    ignoreZ = s.ignoreZ;
}

// ---------------------------------------------------------------- LagPosition

LagPosition::LagPosition()
{
    // Snaps to the parent at once (the map moved under the object).
    DefineCall("OnRepositionEnd", [this] { Step(1000.0f); });
}

void LagPosition::Awake() { mTrans = Ref<stage::Transform>(transform()); }

void LagPosition::Start()
{
    mStarted = true;
    Reset();
}

// The first enabling comes before `Start`, which does the reset itself; only later ones need it
// here.
void LagPosition::OnEnable()
{
    if (mStarted)
        Reset();
}

void LagPosition::Reset()
{
    if (!Alive(mTrans.Get()))
        return;
    // The world position is the lagging value that `Step` advances; the local position is the
    // resting offset from the parent that it heads for.
    mAbsolute = mTrans->position();
    mRelative = mTrans->localPosition();
}

void LagPosition::Update()
{
    Step(ignoreTimeScale ? stage::Time::unscaledDeltaTime() : stage::Time::deltaTime());
}

void LagPosition::Step(float dt)
{
    if (!Alive(mTrans.Get()))
        return;
    stage::Transform* parent = mTrans->parent();
    if (!parent)
        return;
    // The resting place turns with the parent, so rotating the parent also makes the object trail.
    const Vector3 target = parent->position() + parent->rotation() * mRelative;
    // Each axis closes its own share of the gap: speed 10 and dt 0.02 cover 20% this frame. The
    // clamp stops a long frame from overshooting, and it is what turns the 1000-second step of
    // "OnRepositionEnd" into a snap at ordinary speeds.
    mAbsolute.x = stage::Lerp(mAbsolute.x, target.x, stage::Clamp01(dt * speed.x));
    mAbsolute.y = stage::Lerp(mAbsolute.y, target.y, stage::Clamp01(dt * speed.y));
    mAbsolute.z = stage::Lerp(mAbsolute.z, target.z, stage::Clamp01(dt * speed.z));
    // Written even when the target has not moved, because the parent's own motion would otherwise
    // carry the object along.
    mTrans->SetPosition(mAbsolute);
}

// The recorded positions are left out; the copy takes its own from its transform in `Start`.
void LagPosition::CopyFrom(const stage::Component& source)
{
    GameBehaviour::CopyFrom(source);
    auto& s = static_cast<const LagPosition&>(source);
    speed = s.speed;
    ignoreTimeScale = s.ignoreTimeScale;
}

// ---------------------------------------------------------------- ParticleFollower

bool ParticleFollower::onlyMove = true;

void ParticleFollower::Awake()
{
    if (!scenode())
        return;
    cacheParticleEmission = scenode()->GetComponentsInChildren<stage::ParticleSystem>(true);
    if (cacheParticleEmission.empty()) {
        warned = true;
        stage::EngineLog::LogWarning("ParticleFollower on \"" + scenode()->name() +
                                     "\": no particle system on the object or its children; it does nothing");
        return;
    }
    // Only the first system found is turned with the target, while emission is switched on all of
    // them.
    cacheParticleMain = cacheParticleEmission.front();
    cacheParticleMain->main.startRotation3D = true;
}

void ParticleFollower::Update()
{
    if (!Alive(cacheParticleMain.Get()) || !Alive(_target.Get()))
        return;
    stage::Transform* t = _target->transform();
    // Euler angles are in degrees and the start rotation in radians, so 90 becomes about 1.571.
    cacheParticleMain->main.startRotationY = t->localEulerAngles().y * 3.1415927f / 180.0f;
    const Vector3 pos = t->position();
    if (onlyMove) {
        // Exact comparison is intended for a target at rest; the smallest movement counts as
        // moving.
        const bool still = pos.x == cachePos.x && pos.y == cachePos.y && pos.z == cachePos.z;
        // `playEffect` remembers the last switch, so the systems are touched only when the target
        // stops or sets off.
        if (still && playEffect) {
            playEffect = false;
            for (auto& p : cacheParticleEmission)
                if (Alive(p.Get()))
                    p->emission.enabled = false;
        } else if (!still && !playEffect) {
            playEffect = true;
            for (auto& p : cacheParticleEmission)
                if (Alive(p.Get()))
                    p->emission.enabled = true;
        }
    }
    cachePos = pos;
}

// ---------------------------------------------------------------- CameraEffect

void CameraEffect::Awake()
{
    camera = GetComponent<stage::Camera>();
    SetEnabled(false);  // scripts switch it on
}

void CameraEffect::OnEnable() { Hook(true); }
void CameraEffect::OnDisable() { Hook(false); }
void CameraEffect::OnDestroy() { Hook(false); }

void CameraEffect::LateUpdate()
{
    if (Alive(camera.Get()))
        camera->postProcessMaterial = material;
}

// Unhooking clears both camera slots without checking who filled them, so a camera should carry
// one such effect at a time.
void CameraEffect::Hook(bool on)
{
    if (!Alive(camera.Get()))
        camera = GetComponent<stage::Camera>();
    if (!Alive(camera.Get()))
        return;
    if (!on) {
        camera->postProcessMaterial = nullptr;
        camera->onBeforePostProcess = nullptr;
        return;
    }
    // The camera reads the material each frame through this effect, so a material set later
    // (or cleared) takes effect on the next image.
    camera->postProcessMaterial = material;
    Ref<CameraEffect> self(this);  // cleared from the camera in OnDisable/OnDestroy
    camera->onBeforePostProcess = [self] {
        if (self->IsDestroyed() || !self->onRenderer)
            return;
        // Called through a copy, so a callback that replaces or clears `onRenderer` does not
        // destroy the function while it runs.
        std::function<void()> call = self->onRenderer;
        call();
    };
}

} // namespace motion
