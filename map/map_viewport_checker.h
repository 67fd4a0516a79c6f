#pragma once
// Reports its scene object's position whenever it has moved far enough from the last report, so
// that scripts can refresh what the viewport needs. Vertical map distances (world z) count half.
#include <functional>

#include "stage/behaviour.h"
#include "util/math.h"

namespace game {

class MapViewportChecker : public stage::GameBehaviour {
    STAGE_COMPONENT(MapViewportChecker, stage::GameBehaviour)
public:
    using PositionCallback = std::function<void(float, float, float)>;
    static constexpr stage::Vector3 INITIAL_POSITION{-10000.0f, 0.0f, -10000.0f};

    MapViewportChecker() = default;

    PositionCallback onChange;
    float checkDis = 1.0f;
    stage::Vector3 lastPosition = INITIAL_POSITION;

    void SetCheckDis(float dis) { checkDis = dis; }
    // Stores the listener and, unless the last position is the origin, reports it at once.
    void SetListener(PositionCallback listener);
    void Reset() { lastPosition = INITIAL_POSITION; }

    void Update() override;
    void CopyFrom(const stage::Component& source) override;
};

} // namespace game
