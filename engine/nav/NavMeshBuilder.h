#pragma once
// Internal: the Recast voxel pipeline from a triangle soup to Detour mesh data.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavMesh.h"

class dtNavMesh;

namespace engine::detail {

struct NavMeshDeleter {
    void operator()(dtNavMesh* mesh) const;
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;

struct NavObstacleVolume {
    std::vector<Vector3> points;  // its outline is the convex hull of these seen from above
    float minY = 0, maxY = 0;
};

struct NavGeometry {
    std::vector<Vector3> walkable;  // triangles, 3 points each
    std::vector<Vector3> solid;     // obstacle triangles: block space, never walked on
    std::vector<NavObstacleVolume> obstacles;
};

// Null with error set when nothing walkable comes out or a step fails.
NavMeshPtr BuildNavMesh(const NavGeometry& geometry, const NavMeshSettings& settings, std::string& error);

}  // namespace engine::detail
