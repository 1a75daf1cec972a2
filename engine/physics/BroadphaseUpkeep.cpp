#include "engine/physics/BroadphaseUpkeep.h"

#include <cstring>

namespace engine::detail {

bool RelistUnchanged(btDbvtBroadphase& bp, btBroadphaseProxy* handle, const btVector3& mn, const btVector3& mx) {
    auto* p = static_cast<btDbvtProxy*>(handle);
    if (p->stage == btDbvtBroadphase::STAGECOUNT || !p->leaf) return false;  // in the fixed set
    if (std::memcmp(&p->m_aabbMin[0], &mn[0], 3 * sizeof(btScalar)) != 0 ||
        std::memcmp(&p->m_aabbMax[0], &mx[0], 3 * sizeof(btScalar)) != 0 ||
        !p->leaf->volume.Contain(btDbvtVolume::FromMM(mn, mx)))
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
