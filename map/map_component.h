#pragma once
// Base of the map's components.
#include "stage/object.h"
#include "util/math.h"

namespace game {

class MapComponent : public stage::Object {
    STAGE_OBJECT(MapComponent, stage::Object)
public:
    // The owning scene object's world position and axes.
    stage::Vector3 FramePosition() const { return {}; }
    stage::Vector3 FrameRight() const { return {1, 0, 0}; }
    stage::Vector3 FrameForward() const { return {0, 0, 1}; }
};

} // namespace game
