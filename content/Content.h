#pragma once
// Registers every scene and template of the game with the engine.
#include <string>

namespace content {

// Safe to call more than once.
void RegisterAll();
// Folder of the data tables: $SAURIA_CONTENT_DIR, else the source tree's content/.
std::string ContentDir();
// Folder of the stages' path-finding meshes baked when the content is built:
// $SAURIA_BAKED_NAVMESH_DIR (empty: none), else the build's own.
std::string BakedNavMeshDir();

}  // namespace content
