#pragma once
// Internal: nav meshes baked ahead (when the content is built) and stored one a
// file, named by the hash of the geometry and settings they come from. A file
// holds that whole key next to the tile data, so a renamed, stale or damaged file
// is refused rather than trusted, and Scan builds the mesh as it would without it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"

namespace engine::detail {

// Changes with the geometry, the settings that shape the build and the builder's
// own version.
std::uint64_t NavBuildHash(const NavGeometry& geometry, const NavMeshSettings& settings);
// "<16 hex digits>.navmesh"
std::string NavMeshFileName(std::uint64_t hash);

bool WriteNavMeshFile(const std::string& path, const NavGeometry& geometry, const NavMeshSettings& settings,
                      const std::vector<unsigned char>& data, std::string& error);
// The tile data of the file at path when it is whole and was built from exactly this
// geometry and settings. Empty otherwise, with error set (left empty when there is
// no such file).
std::vector<unsigned char> ReadNavMeshFile(const std::string& path, const NavGeometry& geometry,
                                           const NavMeshSettings& settings, std::string& error);

}  // namespace engine::detail
