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

bool operator==(const NavObstacleVolume& a, const NavObstacleVolume& b);
bool operator==(const NavGeometry& a, const NavGeometry& b);
// Bump when BuildNavMeshData makes other data from the same input: meshes baked by
// an older builder then no longer match.
constexpr unsigned kNavBuilderVersion = 1;

// The settings that shape the built mesh (the query extents do not).
bool SameBuild(const NavMeshSettings& a, const NavMeshSettings& b);

// The Detour tile data of a geometry; empty with error set when nothing walkable
// comes out or a step fails.
std::vector<unsigned char> BuildNavMeshData(const NavGeometry& geometry, const NavMeshSettings& settings,
                                            std::string& error);
// A mesh on its own copy of tile data from BuildNavMeshData; null with error set on failure.
NavMeshPtr MakeNavMesh(const std::vector<unsigned char>& data, std::string& error);

}  // namespace engine::detail
