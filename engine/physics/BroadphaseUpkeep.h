#pragma once
// Internal to the physics layer: broadphase upkeep without Bullet's per-call work.
#include <btBulletCollisionCommon.h>

#include <cstring>

namespace engine::detail {

// Does what btDbvtBroadphase::setAabb does when handed the box the proxy already holds
// (Bullet 3.24): the tree stays as it is; the proxy goes to the head of the current
// stage's list, which keeps it in the dynamic set, and the call is counted. False, with
// nothing done, when the box differs or the proxy sits in the fixed set: then call
// setAabb. Inline, as every object of the stage goes through it at every step.
inline bool RelistUnchanged(btDbvtBroadphase& broadphase, btBroadphaseProxy* proxy, const btVector3& aabbMin,
                            const btVector3& aabbMax);

// ---- inline -----------------------------------------------------------------------------

inline bool RelistUnchanged(btDbvtBroadphase& bp, btBroadphaseProxy* handle, const btVector3& mn, const btVector3& mx) {
    auto* p = static_cast<btDbvtProxy*>(handle);
    if (p->stage == btDbvtBroadphase::STAGECOUNT || !p->leaf) return false;  // in the fixed set
    // Bullet keeps each leaf's volume around its proxy's box, so the tree needs nothing.
    constexpr size_t kXyz = 3 * sizeof(btScalar);
    if (std::memcmp(p->m_aabbMin.m_floats, mn.m_floats, kXyz) != 0 ||
        std::memcmp(p->m_aabbMax.m_floats, mx.m_floats, kXyz) != 0)
        return false;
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
