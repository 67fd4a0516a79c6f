/*
 * Answers nearest-point queries by scanning one process-wide list of triangles, stored as three
 * consecutive points each. SamplePosition finds the closest point of each triangle with
 * ClosestOnTriangle and keeps the nearest one in range. SetWalkableTriangles and Clear change that
 * shared list for all later queries.
 */
#include "stage/anim/nav_mesh.h"

#include <cmath>

namespace stage {

namespace {
std::vector<Vector3>& Triangles()
{
    static std::vector<Vector3> tris;
    return tris;
}

// Nearest point of triangle abc to p (Ericson, Real-Time Collision Detection, 5.1.5).
Vector3 ClosestOnTriangle(Vector3 p, Vector3 a, Vector3 b, Vector3 c)
{
    const Vector3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = Vector3::Dot(ab, ap), d2 = Vector3::Dot(ac, ap);
    // Corner and edge regions are ruled out in turn, so the last formula is reached only when p
    // projects inside the triangle.
    if (d1 <= 0 && d2 <= 0)
        return a;
    const Vector3 bp = p - b;
    const float d3 = Vector3::Dot(ab, bp), d4 = Vector3::Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3)
        return b;
    // vc, vb and va are unnormalized barycentric weights of c, b and a. A weight at or below zero
    // puts p on or beyond the edge opposite that corner.
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0)
        return a + ab * (d1 / (d1 - d3));
    const Vector3 cp = p - c;
    const float d5 = Vector3::Dot(ab, cp), d6 = Vector3::Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6)
        return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0)
        return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}
} // namespace

void NavMesh::SetWalkableTriangles(std::vector<Vector3> points)
{
    // Integer division drops leftover points: 4 / 3 * 3 keeps 3, one triangle.
    points.resize(points.size() / 3 * 3);
    Triangles() = std::move(points);
}

void NavMesh::Clear() { Triangles().clear(); }

bool NavMesh::hasMesh() { return !Triangles().empty(); }

bool NavMesh::SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int areaMask)
{
    (void)areaMask;
    hit = {};
    const std::vector<Vector3>& t = Triangles();
    // Starting at maxDistance makes the limit inclusive, and among equally near triangles the last
    // one wins.
    float best = maxDistance;
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        const Vector3 q = ClosestOnTriangle(source, t[i], t[i + 1], t[i + 2]);
        const float d = Vector3::Distance(q, source);
        if (d <= best) {
            best = d;
            hit.position = q;
            hit.distance = d;
            hit.hit = true;
        }
    }
    return hit.hit;
}

} // namespace stage
