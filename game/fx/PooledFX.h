#pragma once
// A pooled particle effect: each hand-out plays it, flashes its light (when it has one)
// and, when asked to, hides the object again after DelayDisable seconds.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/interfaces/IPooledObject.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class LightFlash;

class PooledFX final : public engine::Component, public IPooledObject {
public:
    bool EnableDelayDisable = false;
    float DelayDisable = 1;
    engine::Ref<engine::GameObject> Main_ParticleFX_Go;
    engine::Ref<engine::ParticleSystem> Main_ParticleFX;
    engine::Ref<game::LightFlash> LightFlash;  // optional

    void Awake() override;
    void OnObjectSpawn(int PlayerID) override;

private:
    // Not held: a copy handed out again is still hidden when the first delay ends.
    engine::Routine DelayedDisable();
};

}  // namespace game
