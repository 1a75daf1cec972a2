/*
 * Gathers the triangles of the scene's live surfaces, turns them into one Detour mesh and answers
 * position and path queries on it. Everything lives in one state object reached through N(): Scan
 * clears it, obtains tile data from a recent build, a baked file or the voxel pass, then installs
 * mesh, search object and floor triangles. Queries find polygons with Detour first, then pass the
 * resulting points through OnSurface to get the height of the real ground. Code that keeps polygon
 * references compares Version to learn that they have expired.
 */
#include "engine/nav/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshFile.h"
#include "engine/nav/NavMeshInternal.h"
#include "engine/nav/NavSurface.h"

namespace engine {

namespace {

constexpr int MaxPathPolys = 512;
// A search that uses up these nodes still returns its best path so far, which FindPath reports as
// Partial.
constexpr int MaxSearchNodes = 4096;

// Detour allocates the query with its own allocator, so it has to go back through
// dtFreeNavMeshQuery, not delete.
struct QueryDeleter {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};

// Built tile data of the last few scans by geometry and settings: a stage scanned
// again (every fight on it) gets the same mesh without the voxel pass. Kept across
// Runtime::Reset; an entry serves only the exact geometry and settings it was built from.
struct BuiltMesh {
    detail::NavGeometry geometry;
    // A copy from scan time: the live settings can change afterwards, and SaveBaked must name and
    // write the file with the ones the data was built from.
    NavMeshSettings settings;
    std::vector<unsigned char> data;
};
constexpr size_t MaxBuiltMeshes = 4;

struct NavState {
    NavMeshSettings settings;
    detail::NavMeshPtr mesh;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
    dtQueryFilter filter;
    std::vector<Vector3> floor;  // upward walkable triangles of the last scan, for OnSurface
    float floorTolerance = 0;
    int version = 0;
    NavMeshSource source = NavMeshSource::None;
    bool hooked = false;
    std::deque<BuiltMesh> built;  // most recent first; the front is the current mesh's
    std::string bakedFolder;
    NavState() {
        // Detour passes a polygon when at least one of its flag bits is included and none is
        // excluded, so a polygon with flags 0 would be invisible to every query.
        filter.setIncludeFlags(0xffff);
        filter.setExcludeFlags(0);
    }
};

NavState& N() {
    static NavState state;
    return state;
}

// Clear leaves hooked set, so repeated scans do not stack up more hooks.
void EnsureResetHook() {
    if (N().hooked) return;
    N().hooked = true;
    Runtime::AddResetHook([] { NavMesh::Clear(); });
}

// Nearest polygon to p within the settings' extents; 0 when none.
dtPolyRef Nearest(Vector3 p, float* nearest) {
    auto& n = N();
    if (!n.query) return 0;
    const float center[3] = {p.x, p.y, p.z};
    const Vector3 e = n.settings.queryExtents;
    const float ext[3] = {e.x, e.y, e.z};
    // Detour also reports success when the box holds no polygon and leaves ref at 0, so callers
    // must test the ref before they read nearest.
    dtPolyRef ref = 0;
    if (dtStatusFailed(n.query->findNearestPoly(center, ext, &n.filter, &ref, nearest))) return 0;
    return ref;
}

// Saving and loading both derive the name here; changed geometry or settings hash to another name,
// and the older file is simply not found.
std::string BakedPath(const std::string& folder, const detail::NavGeometry& geo, const NavMeshSettings& st) {
    return folder + "/" + detail::NavMeshFileName(detail::NavBuildHash(geo, st));
}

// The baked mesh of exactly this geometry and settings; null when there is none. A file
// that is there but unusable is said so: the stage then takes the time of a scan.
detail::NavMeshPtr LoadBaked(const detail::NavGeometry& geo, const NavMeshSettings& st,
                             std::vector<unsigned char>& data) {
    const std::string& folder = N().bakedFolder;
    if (folder.empty()) return nullptr;
    const std::string path = BakedPath(folder, geo, st);
    std::string error;
    data = detail::ReadNavMeshFile(path, geo, st, error);
    detail::NavMeshPtr mesh;
    if (!data.empty()) mesh = detail::MakeNavMesh(data, error);
    // No mesh and no error text is taken as no such file, the ordinary case, and stays silent.
    if (!mesh && !error.empty())
        LogWarning("NavMesh: baked mesh " + path + " unusable (" + error + "); scanning instead");
    return mesh;
}

}  // namespace

namespace detail {
// Null until a scan succeeds. The object dies with the next Clear, so fetch it again for each use
// instead of storing it.
dtNavMeshQuery* NavQuery() { return N().query.get(); }
// Also drops the current mesh's entry: the mesh keeps working, but SaveBaked refuses until the
// next Scan.
void ForgetNavBuilds() { N().built.clear(); }
const dtQueryFilter& NavFilter() { return N().filter; }

// Changes only the height. With a tolerance of 0.15, a point at 1.10 above a floor at 1.00 comes
// back at 1.00; if the only floor is at 0.90, the gap of 0.20 is too large and the point returns
// unchanged.
Vector3 OnSurface(Vector3 p) {
    const auto& f = N().floor;
    float best = p.y;
    float bestGap = N().floorTolerance;
    for (size_t i = 0; i + 2 < f.size(); i += 3) {
        const Vector3 a = f[i], b = f[i + 1], c = f[i + 2];
        // Barycentric weights of p seen from above.
        const float den = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
        // den is twice the triangle's area seen from above; near 0 it is a vertical or collapsed
        // triangle, and the divisions below would blow up.
        if (std::fabs(den) < 1e-9f) continue;
        const float u = ((b.z - c.z) * (p.x - c.x) + (c.x - b.x) * (p.z - c.z)) / den;
        const float v = ((c.z - a.z) * (p.x - c.x) + (a.x - c.x) * (p.z - c.z)) / den;
        // The small slack keeps a point on an edge shared by two triangles from missing both
        // through rounding.
        if (u < -1e-4f || v < -1e-4f || u + v > 1 + 1e-4f) continue;
        const float h = a.y * u + b.y * v + c.y * (1 - u - v);
        const float gap = std::fabs(p.y - h);
        // bestGap starts at the tolerance and shrinks, so among stacked floors the one closest in
        // height wins.
        if (gap <= bestGap) {
            bestGap = gap;
            best = h;
        }
    }
    return {p.x, best, p.z};
}
}  // namespace detail

float NavPath::Length() const {
    float len = 0;
    // Starts at the second corner, so no corners or a single one give 0.
    for (size_t i = 1; i < corners.size(); ++i) len += Vector3::Distance(corners[i - 1], corners[i]);
    return len;
}

bool NavMesh::Scan() {
    EnsureResetHook();
    // Going first, this leaves no mesh at all after a failed scan, and an empty floor list for the
    // triangles appended at the end.
    Clear();
    detail::NavGeometry geo;
    int surfaces = 0;
    for (GameObject* go : GameObject::AllLive()) {
        if (!go->activeInHierarchy()) continue;
        for (NavSurface* s : go->GetComponents<NavSurface>()) {
            if (!s->enabled()) continue;
            ++surfaces;
            if (!s->isObstacle) {
                s->AppendTriangles(geo.walkable);
                continue;
            }
            s->AppendTriangles(geo.solid);
            detail::NavObstacleVolume vol;
            vol.points = s->WorldCorners();
            // Seeded from a real corner, since starting at 0 would stretch a volume spanning 2 to
            // 5 down to 0. Needs at least one corner.
            vol.minY = vol.maxY = vol.points.front().y;
            for (const Vector3& p : vol.points) {
                vol.minY = std::min(vol.minY, p.y);
                vol.maxY = std::max(vol.maxY, p.y);
            }
            geo.obstacles.push_back(std::move(vol));
        }
    }
    auto& n = N();
    std::string error;
    detail::NavMeshPtr mesh;
    NavMeshSource source = NavMeshSource::Reused;
    auto hit = std::find_if(n.built.begin(), n.built.end(), [&](const BuiltMesh& b) {
        return detail::SameBuild(b.settings, n.settings) && b.geometry == geo;
    });
    if (hit != n.built.end()) {
        mesh = detail::MakeNavMesh(hit->data, error);
        // Moves the hit to the front and keeps the others in order: A B C D with hit C becomes C A
        // B D. It comes after the data is read because hit then points at another entry.
        if (hit != n.built.begin()) std::rotate(n.built.begin(), hit, hit + 1);
    } else {
        std::vector<unsigned char> data;
        mesh = LoadBaked(geo, n.settings, data);
        source = NavMeshSource::Baked;
        if (!mesh) {
            source = NavMeshSource::Built;
            // Replaces whatever LoadBaked left in data, such as the bytes of a file that gave no
            // mesh.
            data = detail::BuildNavMeshData(geo, n.settings, error);
            if (!data.empty()) mesh = detail::MakeNavMesh(data, error);
        }
        if (mesh) {
            // Only data that made a mesh is remembered. geo is copied, not moved, because the
            // floor triangles are still read from it below.
            n.built.push_front({geo, n.settings, std::move(data)});
            if (n.built.size() > MaxBuiltMeshes) n.built.pop_back();
        }
    }
    if (!mesh) {
        LogError("NavMesh: scan of " + std::to_string(surfaces) + " surfaces built nothing: " + error);
        return false;
    }
    // Set up in a local and installed only once init succeeds, so mesh and query are either both
    // present or both absent.
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(mesh.get(), MaxSearchNodes))) {
        LogError("NavMesh: could not set up the path search");
        return false;
    }
    n.mesh = std::move(mesh);
    n.query = std::move(query);
    n.source = source;
    // At 45 degrees minUp is about 0.707. Steeper triangles fall below it, and so do those wound
    // to face down, whose normal has a negative y.
    const float minUp = std::cos(n.settings.agentMaxSlope * Mathf::Deg2Rad);
    for (size_t i = 0; i + 2 < geo.walkable.size(); i += 3) {
        const Vector3 a = geo.walkable[i], b = geo.walkable[i + 1], c = geo.walkable[i + 2];
        if (Vector3::Cross(b - a, c - a).Normalized().y < minUp) continue;
        n.floor.insert(n.floor.end(), {a, b, c});
    }
    n.floorTolerance = n.settings.cellHeight * 1.5f;
    return true;
}

// Settings, baked folder and remembered builds survive. The version rises even when there was no
// mesh; Scan gets its change of version from here, so a failed scan counts too.
void NavMesh::Clear() {
    auto& n = N();
    n.query.reset();  // refers to the mesh: goes first
    n.mesh.reset();
    n.floor.clear();
    n.source = NavMeshSource::None;
    n.version++;
}

bool NavMesh::IsBuilt() { return N().mesh != nullptr; }

NavMeshSource NavMesh::Source() { return N().source; }

int NavMesh::Version() { return N().version; }

int NavMesh::PolygonCount() {
    const dtNavMesh* mesh = N().mesh.get();
    if (!mesh) return 0;
    int count = 0;
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh->getTile(i);
        // Tile slots not in use have no header.
        if (tile && tile->header) count += tile->header->polyCount;
    }
    return count;
}

// A live reference: FindPath reads queryExtents on each call, while agent and voxel sizes do not
// affect the present mesh until the next Scan.
NavMeshSettings& NavMesh::Settings() { return N().settings; }

void NavMesh::SetBakedFolder(std::string folder) { N().bakedFolder = std::move(folder); }

const std::string& NavMesh::BakedFolder() { return N().bakedFolder; }

bool NavMesh::SaveBaked(const std::string& folder) {
    auto& n = N();
    if (!n.mesh || n.built.empty()) {
        LogError("NavMesh: no mesh to bake; scan first");
        return false;
    }
    const BuiltMesh& current = n.built.front();
    std::string error;
    if (!detail::WriteNavMeshFile(BakedPath(folder, current.geometry, current.settings), current.geometry,
                                  current.settings, current.data, error)) {
        LogError("NavMesh: baking failed: " + error);
        return false;
    }
    return true;
}

bool NavMesh::SamplePosition(Vector3 point, float maxDistance, Vector3* out) {
    auto& n = N();
    // Written as a negated comparison so that a NaN distance is refused as well.
    if (!n.query || !point.IsFinite() || !(maxDistance >= 0)) return false;
    const float center[3] = {point.x, point.y, point.z};
    const float ext[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(n.query->findNearestPoly(center, ext, &n.filter, &ref, nearest)) || !ref) return false;
    const Vector3 found = detail::OnSurface({nearest[0], nearest[1], nearest[2]});
    // The search box reaches further at its corners than maxDistance: with 1, a point 0.9 away
    // along both x and z lies in the box but is about 1.27 off.
    if (Vector3::Distance(found, point) > maxDistance) return false;
    if (out) *out = found;
    return true;
}

NavPath NavMesh::FindPath(Vector3 from, Vector3 to) {
    NavPath path;
    auto& n = N();
    if (!n.query || !from.IsFinite() || !to.IsFinite()) return path;
    float start[3], end[3];
    const dtPolyRef startRef = Nearest(from, start);
    const dtPolyRef endRef = Nearest(to, end);
    if (!startRef || !endRef) return path;
    dtPolyRef polys[MaxPathPolys];
    int count = 0;
    const dtStatus st = n.query->findPath(startRef, endRef, start, end, &n.filter, polys, &count, MaxPathPolys);
    if (dtStatusFailed(st) || count == 0) return path;
    // The second test also catches a path cut short by the full polys buffer.
    const bool partial = (st & DT_PARTIAL_RESULT) || polys[count - 1] != endRef;
    // The end must lie on the last polygon reached before corners are drawn through the corridor,
    // so it is pulled there in place.
    if (partial) n.query->closestPointOnPoly(polys[count - 1], end, end, nullptr);
    float corners[MaxPathPolys * 3];
    int ncorners = 0;
    if (dtStatusFailed(
            n.query->findStraightPath(start, end, polys, count, corners, nullptr, nullptr, &ncorners, MaxPathPolys)))
        return path;
    for (int i = 0; i < ncorners; ++i)
        path.corners.push_back(detail::OnSurface({corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]}));
    // Set last, so every early return above hands back Invalid with no corners.
    path.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    return path;
}

}  // namespace engine
