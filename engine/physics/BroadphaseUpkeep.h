#pragma once
// Internal to the physics layer: broadphase upkeep without Bullet's per-call work.
#include <btBulletCollisionCommon.h>

namespace engine::detail {

// Does what btDbvtBroadphase::setAabb does when handed the box the proxy already holds
// (Bullet 3.24): the tree stays as it is; the proxy goes to the head of the current
// stage's list, which keeps it in the dynamic set, and the call is counted. False, with
// nothing done, when the box differs or the proxy sits in the fixed set: then call
// setAabb.
bool RelistUnchanged(btDbvtBroadphase& broadphase, btBroadphaseProxy* proxy, const btVector3& aabbMin,
                     const btVector3& aabbMax);

}  // namespace engine::detail
