#pragma once
// The projectile impact's sound, played at each hand-out.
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
