/*
 * Turns a triangle soup with obstacle volumes into the bytes of one Detour tile, and such bytes
 * back into a live mesh. The build runs Recast's stages in a fixed order: height field, filters,
 * compact field, carving, erosion, regions, contours, polygons, detail. Each stage reads what
 * earlier ones left, so steps cannot be swapped freely. A step that fails sets the error text and
 * returns an empty result, while the unique_ptr deleters free what Recast had allocated so far. No
 * state is kept between calls.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <Recast.h>
#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>

#include <algorithm>
#include <cmath>

namespace engine::detail {

void NavMeshDeleter::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }

// Exact comparison in list order: the same points in another order count as a different volume.
bool operator==(const NavObstacleVolume& a, const NavObstacleVolume& b) {
    return a.minY == b.minY && a.maxY == b.maxY && a.points == b.points;
}

bool operator==(const NavGeometry& a, const NavGeometry& b) {
    return a.walkable == b.walkable && a.solid == b.solid && a.obstacles == b.obstacles;
}

// No tolerance: a setting that differs in its last bit counts as another build.
bool SameBuild(const NavMeshSettings& a, const NavMeshSettings& b) {
    return a.agentRadius == b.agentRadius && a.agentHeight == b.agentHeight && a.agentMaxClimb == b.agentMaxClimb &&
           a.agentMaxSlope == b.agentMaxSlope && a.cellSize == b.cellSize && a.cellHeight == b.cellHeight;
}

namespace {

constexpr unsigned short WalkFlag = 1;
constexpr int VertsPerPoly = 6;

struct HeightfieldFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactFree {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourFree {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshFree {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailFree {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Outline seen from above (x, z), counter-clockwise; monotone chain.
std::vector<Vector3> HullXZ(std::vector<Vector3> pts) {
    // Fewer than three points enclose no area; the caller skips an empty hull.
    if (pts.size() < 3) return {};
    std::sort(pts.begin(), pts.end(), [](Vector3 a, Vector3 b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    // Twice the signed area of o, a, b in the xz plane, positive for a left turn. With o (0,0), a
    // (1,0), b (0,1) it is 1 * 1 - 0 * 0 = 1.
    auto cross = [](Vector3 o, Vector3 a, Vector3 b) { return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x); };
    // The lower chain pushes n points and the upper n - 1, so twice n always has room.
    std::vector<Vector3> hull(pts.size() * 2);
    size_t k = 0;
    // Lower chain, in rising x. A point that makes a right turn or lies on the line is popped
    // before the next goes in.
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 1e-9f) --k;
        hull[k++] = pts[i];
    }
    // Upper chain, walking back. Starting t at k + 1 keeps the end of the lower chain from being
    // popped.
    for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 1e-9f) --k;
        hull[k++] = pts[i - 1];
    }
    // The walk back ends on the first point again, so the last entry is dropped. A unit square
    // reaches k = 5 and keeps 4; points on one line keep 2 and are skipped by the caller.
    hull.resize(k > 1 ? k - 1 : k);
    return hull;
}

void AppendFloats(std::vector<float>& out, const std::vector<Vector3>& pts) {
    for (const Vector3& p : pts) {
        out.push_back(p.x);
        out.push_back(p.y);
        out.push_back(p.z);
    }
}

}  // namespace

std::vector<unsigned char> BuildNavMeshData(const NavGeometry& geo, const NavMeshSettings& st, std::string& error) {
    if (geo.walkable.empty()) {
        error = "no walkable surface";
        return {};
    }
    // Written as a negated comparison so that NaN is refused too. A radius of zero is allowed.
    if (!(st.cellSize > 0) || !(st.cellHeight > 0) || !(st.agentHeight > 0) || !(st.agentRadius >= 0)) {
        error = "cell size, cell height and agent height must be positive";
        return {};
    }
    // One soup: walkable triangles first, then obstacle solids.
    std::vector<float> verts;
    AppendFloats(verts, geo.walkable);
    AppendFloats(verts, geo.solid);
    const int nv = static_cast<int>(verts.size() / 3);
    const int nt = nv / 3;
    const int ntWalk = static_cast<int>(geo.walkable.size() / 3);
    std::vector<int> tris(static_cast<size_t>(nv));
    // No vertex is shared between triangles, so the index list simply counts up.
    for (int i = 0; i < nv; ++i) tris[static_cast<size_t>(i)] = i;

    rcConfig cfg{};
    cfg.cs = st.cellSize;
    cfg.ch = st.cellHeight;
    cfg.walkableSlopeAngle = st.agentMaxSlope;
    // Recast wants these in voxels. Height and radius round up and climb rounds down, so rounding
    // never grants the agent more than was asked: at a cell height of 0.25, a height of 1.8
    // becomes 8 cells and a climb of 0.4 becomes 1.
    cfg.walkableHeight = static_cast<int>(std::ceil(st.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(st.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(st.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Region areas are counted in cells, not world units: islands under 64 cells are dropped, and
    // regions under 400 are merged into a neighbour where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = VertsPerPoly;
    // Recast takes 0 (no sampling) or at least 0.9 here. A cell size of 0.125 gives 0.75 and so 0;
    // a cell size of 0.25 gives 1.5.
    cfg.detailSampleDist = cfg.cs * 6.0f < 0.9f ? 0 : cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
    // Room above the highest floor for the agent, and a cell of margin around.
    cfg.bmax[1] += st.agentHeight;
    for (int a : {0, 2}) {
        cfg.bmin[a] -= cfg.cs;
        cfg.bmax[a] += cfg.cs;
    }
    cfg.bmin[1] -= cfg.ch;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // At most 16 million columns; a tiny cell size on a wide stage ends here instead of in a huge
    // allocation.
    if (cfg.width <= 0 || cfg.height <= 0 || static_cast<long>(cfg.width) * cfg.height > 4000L * 4000L) {
        error = "stage too large for the cell size";
        return {};
    }

    rcContext ctx(false);
    std::unique_ptr<rcHeightfield, HeightfieldFree> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        error = "out of memory for the height field";
        return {};
    }
    // Every triangle starts as not walkable and only the first ntWalk are tested for slope. Solids
    // therefore fill space without offering ground, which relies on the walkable triangles coming
    // first in the soup.
    std::vector<unsigned char> areas(static_cast<size_t>(nt), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), ntWalk, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *solid, cfg.walkableClimb)) {
        error = "rasterising failed";
        return {};
    }
    // This filter can make spans walkable, even the low top of a solid, so it runs before the two
    // that take spans away.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactFree> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        error = "compacting the height field failed";
        return {};
    }
    // The compact field stands on its own, so the voxels can go early and lower the peak memory.
    solid.reset();
    // Obstacles are carved before the erosion so that the agent radius keeps clear of them too.
    for (const NavObstacleVolume& ob : geo.obstacles) {
        std::vector<Vector3> hull = HullXZ(ob.points);
        if (hull.size() < 3) continue;
        std::vector<float> poly;
        AppendFloats(poly, hull);
        // The band reaches one climb below the volume and one cell above it, to catch floor and
        // top spans that voxel rounding has shifted. A volume from 0 to 2 with climb 0.4 and cell
        // height 0.2 clears -0.4 to 2.2.
        rcMarkConvexPolyArea(&ctx, poly.data(), static_cast<int>(hull.size()), ob.minY - st.agentMaxClimb,
                             ob.maxY + cfg.ch, RC_NULL_AREA, *chf);
    }
    // The regions grow from the distance field, which must in turn be measured on the eroded area;
    // the first failure stops the chain.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = "building the regions failed";
        return {};
    }
    std::unique_ptr<rcContourSet, ContourFree> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
        error = "tracing the contours failed";
        return {};
    }
    std::unique_ptr<rcPolyMesh, PolyMeshFree> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
        error = "building the polygons failed";
        return {};
    }
    std::unique_ptr<rcPolyMeshDetail, DetailFree> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
        error = "building the detail mesh failed";
        return {};
    }
    // An empty mesh is no failure to Recast, so it is caught here with a message of its own.
    if (pmesh->npolys == 0) {
        error = "nothing walkable is left once the agent radius is kept clear";
        return {};
    }
    // Polygons index their vertices with 16 bits, and 0xffff marks an unused slot.
    if (pmesh->nverts >= 0xffff) {
        error = "too many vertices for one tile";
        return {};
    }
    // Detour's query filter passes a polygon only if it shares a flag with it, so a polygon with
    // flags 0 is never entered.
    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? WalkFlag : 0;

    // Holds plain pointers into pmesh and dmesh, so both must live until the tile is created.
    // Fields left at zero mean no off-mesh links.
    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // World units here, unlike the voxel counts in cfg.
    params.walkableHeight = st.agentHeight;
    params.walkableRadius = st.agentRadius;
    params.walkableClimb = st.agentMaxClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        error = "creating the Detour data failed";
        return {};
    }
    // Detour allocated the block, so it is copied out and given back through dtFree.
    std::vector<unsigned char> out(data, data + dataSize);
    dtFree(data);
    return out;
}

NavMeshPtr MakeNavMesh(const std::vector<unsigned char>& bytes, std::string& error) {
    if (bytes.empty()) {
        error = "no mesh data";
        return nullptr;
    }
    NavMeshPtr mesh(dtAllocNavMesh());
    if (!mesh) {
        error = "out of memory for the mesh";
        return nullptr;
    }
    const int dataSize = static_cast<int>(bytes.size());
    // The mesh will release its tile with dtFree, so the bytes need a block from dtAlloc; the
    // vector's own storage could not be handed over.
    auto* data = static_cast<unsigned char*>(dtAlloc(bytes.size(), DT_ALLOC_PERM));
    if (!data) {
        error = "out of memory for the mesh";
        return nullptr;
    }
    std::copy(bytes.begin(), bytes.end(), data);
    // The mesh owns the data from here (DT_TILE_FREE_DATA) unless init fails.
    if (dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        error = "initialising the Detour mesh failed";
        return nullptr;
    }
    return mesh;
}

}  // namespace engine::detail
