/*
 * Ignores the player number; without a sound assigned, a hand-out is silent.
 */
#include "game/fx/ImpactProjectile.h"

#include "engine/audio/AudioSource.h"

namespace game {

void ImpactProjectile::OnObjectSpawn(int) {
    if (ImpactSound) ImpactSound->Play();
}

}  // namespace game
