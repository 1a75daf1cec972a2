#include "engine/physics/BroadphaseUpkeep.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace engine::detail {

namespace {

bool SameBits(const btVector3& x, const btVector3& y) {
    return std::memcmp(x.m_floats, y.m_floats, 3 * sizeof(btScalar)) == 0;
}

}  // namespace

bool RelistUnchanged(btDbvtBroadphase& bp, btBroadphaseProxy* handle, const btVector3& mn, const btVector3& mx) {
    auto* p = static_cast<btDbvtProxy*>(handle);
    if (p->stage == btDbvtBroadphase::STAGECOUNT || !p->leaf) return false;  // in the fixed set
    // Bullet keeps each leaf's volume around its proxy's box, so the tree needs nothing.
    if (!SameBits(p->m_aabbMin, mn) || !SameBits(p->m_aabbMax, mx)) return false;
    ++bp.m_updates_call;
    if (p->links[0])
        p->links[0]->links[1] = p->links[1];
    else
        bp.m_stageRoots[p->stage] = p->links[1];
    if (p->links[1]) p->links[1]->links[0] = p->links[0];
    p->links[0] = nullptr;
    p->links[1] = bp.m_stageRoots[bp.m_stageCurrent];
    if (p->links[1]) p->links[1]->links[0] = p;
    bp.m_stageRoots[bp.m_stageCurrent] = p;
    p->stage = bp.m_stageCurrent;
    return true;
}

}  // namespace engine::detail
