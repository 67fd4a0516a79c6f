/*
 * Measures movement from the last reported position, not from the previous frame, so slow drift
 * adds up until it triggers a report. SetListener replays that stored position, which may differ
 * from the current one.
 */
#include "map/map_viewport_checker.h"

#include <cmath>

#include "stage/transform.h"

namespace game {

void MapViewportChecker::SetListener(PositionCallback listener)
{
    onChange = std::move(listener);
    const stage::Vector3 p = lastPosition;
    if (onChange && !(p.x == 0.0f && p.y == 0.0f && p.z == 0.0f)) {
        PositionCallback call = onChange; // it may replace itself
        call(p.x, p.y, p.z);
    }
}

void MapViewportChecker::Update()
{
    const stage::Transform* t = transform();
    if (!onChange || t == nullptr)
        return;
    const stage::Vector3 p = t->position();
    const float dx = lastPosition.x - p.x;
    const float dz = lastPosition.z - p.z;
    // With checkDis 1, x must change by more than 1 or z by more than 2; height alone does not
    // trigger a report.
    if (std::fabs(dx) > checkDis || std::fabs(dz) * 0.5f > checkDis) {
        PositionCallback call = onChange;
        call(p.x, p.y, p.z);
        lastPosition = p;
    }
}

void MapViewportChecker::CopyFrom(const stage::Component& source)
{
    GameBehaviour::CopyFrom(source);
    const auto& other = static_cast<const MapViewportChecker&>(source);
    onChange = other.onChange;
    checkDis = other.checkDis;
    lastPosition = other.lastPosition;
}

} // namespace game
