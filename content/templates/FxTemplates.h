#pragma once
// The pool manager's template ("PoolManager") with its pools, and the pooled effects:
// "FX Impact Projectile", where a projectile ends (its flash, light and sound).
#include <vector>

#include "game/managers/PoolManager.h"

namespace content {

// spawnables: the network-spawned templates the pool manager registers with the
// multiplayer client (those RegisterFighterTemplates gives back).
void RegisterFxTemplates(std::vector<game::PoolManager::NetworkSpawnTemplate> spawnables);

}  // namespace content
