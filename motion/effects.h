#pragma once
// Visual effects.
//
//   AfterImageEffects       leaves fading copies of a skinned character behind it: every
//                           `interval` seconds of game time the current pose is baked into a mesh
//                           and drawn each frame at the matrix it had, its "_Alpha" fading over
//                           `life` seconds of real time
//   Besizer                 flies its object toward a target on an arc (banked at launch)
//   EffectBinder            loads effect objects and attaches a copy to each anchor
//   LinkedObjectLoader      attaches a copy of a configured object under itself
//   SpecialAnimationPlayer  a function name and string parameters that scripts read
// Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "resources/asset.h"
#include "resources/asset_request.h"
#include "stage/anim/animation_curve.h"
#include "stage/anim/skinned_mesh_renderer.h"
#include "stage/behaviour.h"
#include "stage/material.h"
#include "stage/object_template.h"
#include "stage/routine.h"


namespace motion {

class AfterImageEffects final : public stage::GameBehaviour {
    STAGE_COMPONENT(AfterImageEffects, stage::GameBehaviour)
public:
    struct AfterImage {
        stage::Ref<stage::Mesh> mesh;
        stage::Ref<stage::Material> material;
        stage::Matrix4x4 matrix;
        float startTime = 0;
        float fixedAlpha = 1;
    };

    AfterImageEffects() = default;
    float life = 1;
    float interval = 0.2f;
    stage::Ref<stage::Material> material;
    bool autoDisable = false;
    stage::Ref<stage::SkinnedMeshRenderer> r;
    bool useOriginalTexture = true;
    stage::Ref<stage::AnimationCurve> animationCurve;
    float _time = 0;
    std::vector<AfterImage> _list;
    int layer = 0;

    void SetRenderer(stage::SkinnedMeshRenderer* renderer) { r = stage::Ref<stage::SkinnedMeshRenderer>(renderer); }

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void CopyFrom(const stage::Component& source) override;

private:
    void Clear();
};

class Besizer final : public stage::GameBehaviour {
    STAGE_COMPONENT(Besizer, stage::GameBehaviour)
public:
    Besizer() = default;
    std::function<void()> onFinished;
    stage::Ref<stage::Scenode> target;
    float speed = 10;
    float distanceToTarget = 0;
    bool move = true;
    float angelmodu = 30;

    // Launches the flight toward `target` (nothing without one).
    void Play();
    // One frame of the flight (the routine calls it each frame while `move`).
    void Step(float dt);
    void CopyFrom(const stage::Component& source) override;

private:
    stage::RoutineHandle flight;
};

class EffectBinder final : public stage::GameBehaviour {
    STAGE_COMPONENT(EffectBinder, stage::GameBehaviour)
public:
    EffectBinder() = default;
    std::vector<stage::Ref<stage::Scenode>> effectT;
    std::vector<std::string> effectPath;
    stage::Ref<game::AssetRequest> assetRequest;

    void Start() override;
    void OnDestroy() override;
    void CopyFrom(const stage::Component& source) override;
};

class LinkedObjectLoader final : public stage::GameBehaviour {
    STAGE_COMPONENT(LinkedObjectLoader, stage::GameBehaviour)
public:
    LinkedObjectLoader() = default;
    // The object template copied under this object.
    stage::Ref<stage::ObjectTemplate> source;
    stage::Ref<stage::Scenode> clonedObj;

    void Awake() override;
    void CopyFrom(const stage::Component& source) override;
};

class SpecialAnimationPlayer final : public stage::GameBehaviour {
    STAGE_COMPONENT(SpecialAnimationPlayer, stage::GameBehaviour)
public:
    SpecialAnimationPlayer() = default;
    std::string functionName;
    std::vector<std::string> funcParams;

    double GetDouble(int index) const;
    float GetFloat(int index) const;
    std::string GetString(int index) const;
    void CopyFrom(const stage::Component& source) override;
};

} // namespace motion
