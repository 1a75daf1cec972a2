#pragma once
// The one walkable-area mesh of the loaded stage, built (scanned) from the active
// NavSurface components on Recast/Detour, and the queries on it. Cleared on
// Runtime::Reset. A scan replaces the mesh; agents move onto the new one by themselves.
// A scan of exactly the geometry and settings of a recent scan reuses that build,
// and one of a mesh baked ahead into the baked folder loads it.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Agent size and voxel size of the scan; tuned for a stage of about 60 x 60 m.
struct NavMeshSettings {
    float agentRadius = 0.5f;     // walkable area keeps this far from walls and obstacles
    float agentHeight = 2.0f;     // clearance needed under overhangs
    float agentMaxClimb = 0.4f;   // step height
    float agentMaxSlope = 45.0f;  // degrees
    float cellSize = 0.2f;        // horizontal voxel
    float cellHeight = 0.1f;      // vertical voxel
    // How far around a point the queries look for the mesh (half size of a box).
    Vector3 queryExtents{5.0f, 5.0f, 5.0f};
};

enum class NavPathStatus {
    Complete,  // reaches the end point
    Partial,   // the end is cut off from the start: ends at the closest reachable point
    Invalid,   // no mesh, or start or end too far from it
};

// Where the mesh of the last Scan came from.
enum class NavMeshSource {
    None,    // no mesh: never scanned, cleared, or the scan built nothing
    Built,   // the voxel pass
    Reused,  // a recent scan of the same geometry and settings
    Baked,   // a file of the baked folder
};

struct NavPath {
    NavPathStatus status = NavPathStatus::Invalid;
    std::vector<Vector3> corners;  // start point first, end point last
    float Length() const;
};

class NavMesh {
public:
    // Builds the mesh from every active, enabled NavSurface. False (and no mesh) when
    // there is no walkable surface or the build fails; the reason is logged.
    static bool Scan();
    static void Clear();
    static bool IsBuilt();
    // Changes with every Scan and Clear.
    static int Version();
    static int PolygonCount();
    static NavMeshSource Source();

    // Nearest point of the mesh within maxDistance (straight line) of point.
    static bool SamplePosition(Vector3 point, float maxDistance, Vector3* out);
    // Shortest path between the points of the mesh nearest to from and to.
    static NavPath FindPath(Vector3 from, Vector3 to);

    // Used by the next Scan and by every query.
    static NavMeshSettings& Settings();

    // Where Scan looks first for a mesh baked from exactly its geometry and settings
    // (by SaveBaked); empty for none. Kept across Runtime::Reset.
    static void SetBakedFolder(std::string folder);
    static const std::string& BakedFolder();
    // Writes the mesh of the last successful Scan into folder, named for what it was
    // built from. False, with the reason logged, when there is none or writing fails.
    static bool SaveBaked(const std::string& folder);
};

}  // namespace engine
