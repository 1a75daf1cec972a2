#pragma once
// Marks stage geometry for NavMesh::Scan: walkable ground or an obstacle, as a box
// or a flat quad, placed by the object's transform (position, rotation, scale).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class NavSurfaceShape {
    Box,    // size x, y, z around center
    Plane,  // flat quad of size x by z through center, facing the object's up
};

class NavSurface : public Component {
public:
    NavSurface() = default;
    NavSurface(NavSurfaceShape shape, Vector3 size, bool isObstacle = false);

    NavSurfaceShape shape = NavSurfaceShape::Box;
    bool isObstacle = false;  // carved out of the walkable area instead of adding to it
    Vector3 size = Vector3::One();
    Vector3 center;  // in the object's local frame

    // World-space corners: 8 for a box (bit 0: +x, bit 1: +y, bit 2: +z), 4 for a plane.
    std::vector<Vector3> WorldCorners() const;
    // World-space triangles (3 points each), wound so that Recast sees their outer side.
    void AppendTriangles(std::vector<Vector3>& out) const;
};

}  // namespace engine
