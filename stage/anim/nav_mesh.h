#pragma once
// Navigation mesh: the nearest walkable point to a position.
//
// The host has no baked navigation data; a walkable mesh can be given as triangles in world
// space (`SetWalkableTriangles`). `SamplePosition` answers "no mesh" (false) until then, and
// otherwise the nearest point of any triangle within `maxDistance`. Areas are not told apart:
// every triangle is in every area mask. Main thread only.
#include <vector>

#include "util/math.h"

namespace stage {

struct NavMeshHit {
    Vector3 position;
    float distance = 0;
    bool hit = false;
};

class NavMesh {
public:
    static constexpr int AllAreas = -1;
    // Replaces the walkable triangles (three points each; a trailing partial triangle is ignored).
    static void SetWalkableTriangles(std::vector<Vector3> points);
    static void Clear();
    static bool hasMesh();
    // The nearest walkable point within `maxDistance` of `source`; false with no mesh or none near.
    static bool SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int areaMask);
};

} // namespace stage
