#pragma once
// The wrapper classes of the motion classes: the tweens (module "Tween") and the followers and
// effects (module "Game"), each with its table in its own <class>_wrap.cpp; and the type records
// of their enumerations.
#include "motion/effects.h"
#include "motion/followers.h"
#include "motion/tweener.h"
#include "script_host/bind_types.h"
#include "script_host/bindings/wraps.h"

BIND_HOST_TYPE(motion::UITweener::Method, "Method", nullptr)
BIND_HOST_TYPE(motion::UITweener::Style, "Style", nullptr)
BIND_HOST_TYPE(motion::AnimationOrTween::Direction, "Direction", nullptr)
BIND_HOST_TYPE(motion::QuakeDirection, "QuakeDirection", nullptr)

namespace game {

BIND_DECLARE_WRAP(SkinnedMeshRenderer)
BIND_DECLARE_WRAP(UITweener)
BIND_DECLARE_WRAP(TweenAlpha)
BIND_DECLARE_WRAP(TweenSkinAlpha)
BIND_DECLARE_WRAP(TweenColor)
BIND_DECLARE_WRAP(TweenPath)
BIND_DECLARE_WRAP(TweenPosition)
BIND_DECLARE_WRAP(TweenTarget)
BIND_DECLARE_WRAP(TweenRotation)
BIND_DECLARE_WRAP(TweenScale)
BIND_DECLARE_WRAP(TweenSlider)
BIND_DECLARE_WRAP(TweenImageFillAmount)
BIND_DECLARE_WRAP(UnitFollower)
BIND_DECLARE_WRAP(ParticleFollower)
BIND_DECLARE_WRAP(TransformFollower)
BIND_DECLARE_WRAP(SpecialAnimationPlayer)
BIND_DECLARE_WRAP(CameraEffect)
BIND_DECLARE_WRAP(AfterImageEffects)

} // namespace game
