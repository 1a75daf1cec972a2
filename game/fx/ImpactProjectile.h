#pragma once
// The projectile's impact: at each hand-out it plays its sound, then passes the hand-out
// on to the other pooled components of its object (the burst, its flash and its hide).
// The pool calls only the first pooled component of a copy, so this one comes first in
// the impact's template: a copy handed out again while it still shows sounds again too.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/interfaces/IPooledObject.h"

namespace engine {
class AudioSource;
}

namespace game {

class ImpactProjectile final : public engine::Component, public IPooledObject {
public:
    engine::Ref<engine::AudioSource> ImpactSound;

    void OnObjectSpawn(int PlayerID) override;
};

}  // namespace game
