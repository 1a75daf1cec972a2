/*
 * Looks up the particle system once in Awake, then starts the effect, the flash and the delayed
 * hide independently, so a missing part does not hold back the others.
 */
#include "game/fx/PooledFX.h"

#include "engine/core/Routine.h"
#include "engine/render/ParticleSystem.h"
#include "game/fx/LightFlash.h"

namespace game {

void PooledFX::Awake() {
    // With an object set, this lookup replaces a particle system assigned directly.
    if (Main_ParticleFX_Go) Main_ParticleFX = Main_ParticleFX_Go->GetComponent<engine::ParticleSystem>();
}

void PooledFX::OnObjectSpawn(int) {
    if (Main_ParticleFX) Main_ParticleFX->Play();
    if (LightFlash) LightFlash->DoLightFlash();
    if (EnableDelayDisable) StartCoroutine(DelayedDisable());
}

engine::Routine PooledFX::DelayedDisable() {
    co_await engine::WaitForSeconds(DelayDisable);
    gameObject().SetActive(false);
}

}  // namespace game
