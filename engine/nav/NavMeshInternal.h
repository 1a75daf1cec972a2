#pragma once
// Internal: what NavAgent needs of the built mesh. Not for game code.
#include "engine/core/Math.h"

class dtNavMeshQuery;
class dtQueryFilter;

namespace engine::detail {

// Null while no mesh is built.
dtNavMeshQuery* NavQuery();
const dtQueryFilter& NavFilter();
// Drops the remembered builds (tests): the next Scan loads or builds its mesh.
void ForgetNavBuilds();
// A point of the mesh moved to the height of the scanned surface under it: the
// voxels put the mesh up to a cell height above the real ground.
Vector3 OnSurface(Vector3 meshPoint);

}  // namespace engine::detail
