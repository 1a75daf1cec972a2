#include "game/fx/ImpactProjectile.h"

#include "engine/audio/AudioSource.h"

namespace game {

void ImpactProjectile::OnObjectSpawn(int PlayerID) {
    // From the start, also when the last impact's sound still plays.
    if (ImpactSound) ImpactSound->Play();
    for (IPooledObject* other : gameObject().GetComponents<IPooledObject>())
        if (other != this) other->OnObjectSpawn(PlayerID);
}

}  // namespace game
