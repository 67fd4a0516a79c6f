#pragma once
// Followers and camera shake.
//
//   UnitFollower       moves its object (normally the map camera) with a target unit, keeps the
//                      view inside the map's rectangle (x and z), and shakes in quarter cycles
//   TransformFollower  places its object at a target's position plus an offset, optionally from
//                      one camera's screen into another's world (a world object followed by UI)
//   LagPosition        lets a child trail behind its parent's movement
//   ParticleFollower   turns particle effects with the target's heading; emits only while it moves
//   CameraEffect       draws a camera's image through a full-screen material
// The followers run in late update, after the units moved. Main thread only.
#include <functional>
#include <vector>

#include "stage/anim/particle_system.h"
#include "stage/behaviour.h"
#include "stage/material.h"
#include "stage/render/camera.h"
#include "stage/transform.h"
#include "util/math.h"

namespace motion {

enum class QuakeDirection { Left = 0, Right = 1, Up = 2, Down = 3, LeftUp = 4, LeftDown = 5, RightUp = 6, RightDown = 7 };

class UnitFollower final : public stage::GameBehaviour {
    STAGE_COMPONENT(UnitFollower, stage::GameBehaviour)
public:
    UnitFollower() = default;

    stage::Ref<stage::Camera> cacheCamera;
    stage::Ref<stage::Transform> cacheTransform;
    float boundaryWidth = 0;
    float boundaryHeight = 0;
    float yOffset = 0;
    QuakeDirection direction = QuakeDirection::RightUp;
    float _quakeTime = 0;
    float quakeDegree = 1;
    float quakeTime = 0.3f;
    int quakeCount = 1;
    float quakeFrmae = 0;
    float _quakeFrmae = 0;
    stage::Vector3 quakeV3;
    stage::Vector3 quakeVectorStart;
    stage::Vector3 quakeVectorEnd;
    bool directionTag = true;

    stage::Scenode* target() const { return _target.Get(); }
    void SetTarget(stage::Scenode* t) { _target = stage::Ref<stage::Scenode>(t); }

    // Stores the four values and starts a shake.
    void Shake(QuakeDirection direction, float quakeDegree, float quakeTime, int quakeCount);
    void Shake();
    // The unit step of a direction; false for an unknown one.
    static bool StepOf(QuakeDirection d, stage::Vector3& step);

    void Awake() override;
    void LateUpdate() override;
    void CopyFrom(const stage::Component& source) override;

private:
    void Follow();
    stage::Ref<stage::Scenode> _target;
};

class TransformFollower final : public stage::GameBehaviour {
    STAGE_COMPONENT(TransformFollower, stage::GameBehaviour)
public:
    TransformFollower() = default;
    stage::Ref<stage::Transform> cacheTransform;
    stage::Ref<stage::Scenode> target;
    stage::Ref<stage::Camera> selfCamera;
    stage::Ref<stage::Camera> targetCamera;
    stage::Vector3 offset;
    bool ignoreX = false, ignoreY = false, ignoreZ = false;

    void ForceUpdate();
    void Awake() override;
    void LateUpdate() override;
    void CopyFrom(const stage::Component& source) override;

private:
    void Follow();
};

class LagPosition final : public stage::GameBehaviour {
    STAGE_COMPONENT(LagPosition, stage::GameBehaviour)
public:
    LagPosition();
    stage::Vector3 speed{10, 10, 10};
    bool ignoreTimeScale = false;
    stage::Ref<stage::Transform> mTrans;
    stage::Vector3 mRelative;
    stage::Vector3 mAbsolute;
    bool mStarted = false;

    void Reset();
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void CopyFrom(const stage::Component& source) override;

private:
    void Step(float dt);
};

class ParticleFollower final : public stage::GameBehaviour {
    STAGE_COMPONENT(ParticleFollower, stage::GameBehaviour)
public:
    ParticleFollower() = default;
    // Emission control of every particle system of the object and its children.
    std::vector<stage::Ref<stage::ParticleSystem>> cacheParticleEmission;
    // The first system, whose main settings take the heading.
    stage::Ref<stage::ParticleSystem> cacheParticleMain;
    static bool onlyMove;
    stage::Vector3 cachePos;
    bool playEffect = true;

    stage::Scenode* target() const { return _target.Get(); }
    void SetTarget(stage::Scenode* t) { _target = stage::Ref<stage::Scenode>(t); }

    void Awake() override;
    void Update() override;

private:
    stage::Ref<stage::Scenode> _target;
    bool warned = false;
};

class CameraEffect final : public stage::GameBehaviour {
    STAGE_COMPONENT(CameraEffect, stage::GameBehaviour)
public:
    CameraEffect() = default;
    std::function<void()> onRenderer;
    stage::Ref<stage::Material> material;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // Keeps the camera's pass on the current `material`.
    void LateUpdate() override;

private:
    void Hook(bool on);
    stage::Ref<stage::Camera> camera;
};

} // namespace motion
