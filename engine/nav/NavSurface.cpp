#include "engine/nav/NavSurface.h"

#include <array>

#include "engine/core/GameObject.h"

namespace engine {

namespace {

// Recast treats a triangle as facing up when cross(b - a, c - a) points up, so each
// face is wound to have that normal point away from the solid.
void PushFacing(std::vector<Vector3>& out, Vector3 a, Vector3 b, Vector3 c, Vector3 outward) {
    if (Vector3::Dot(Vector3::Cross(b - a, c - a), outward) < 0) std::swap(b, c);
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
}

}  // namespace

NavSurface::NavSurface(NavSurfaceShape s, Vector3 sz, bool obstacle) : shape(s), isObstacle(obstacle), size(sz) {}

std::vector<Vector3> NavSurface::WorldCorners() const {
    const Transform& t = transform();
    const Vector3 h = size * 0.5f;
    std::vector<Vector3> out;
    if (shape == NavSurfaceShape::Plane) {
        for (int i = 0; i < 4; ++i) {
            Vector3 local{(i & 1) ? h.x : -h.x, 0, (i & 2) ? h.z : -h.z};
            out.push_back(t.TransformPoint(center + local));
        }
        return out;
    }
    for (int i = 0; i < 8; ++i) {
        Vector3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        out.push_back(t.TransformPoint(center + local));
    }
    return out;
}

void NavSurface::AppendTriangles(std::vector<Vector3>& out) const {
    const std::vector<Vector3> c = WorldCorners();
    if (shape == NavSurfaceShape::Plane) {
        // A quad is walked on from above whichever way the object was turned.
        Vector3 up = Vector3::Cross(c[1] - c[0], c[2] - c[0]);
        if (up.y < 0) up = -up;
        PushFacing(out, c[0], c[1], c[3], up);
        PushFacing(out, c[0], c[3], c[2], up);
        return;
    }
    Vector3 mid;
    for (const Vector3& p : c) mid += p;
    mid = mid / 8.0f;
    // Each face by the corner bit it fixes (axis) and its value.
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            std::array<Vector3, 4> q;
            int n = 0;
            for (int i = 0; i < 8; ++i)
                if (((i >> axis) & 1) == side) q[static_cast<size_t>(n++)] = c[static_cast<size_t>(i)];
            // q holds the face's corners in bit order: 0, 1, 3, 2 goes round it.
            Vector3 faceMid = (q[0] + q[1] + q[2] + q[3]) * 0.25f;
            Vector3 outward = faceMid - mid;
            PushFacing(out, q[0], q[1], q[3], outward);
            PushFacing(out, q[0], q[3], q[2], outward);
        }
    }
}

}  // namespace engine
