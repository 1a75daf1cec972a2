#pragma once
// The fire projectile, spawned through the multiplayer client on every device by the
// shooter's owner. Every copy flies straight from its spawn; only the owner's copy has its
// collider on, reports a hit on the opponent's tag and removes the projectile everywhere
// (at its first contact or after 5 s). Each copy leaves the pooled impact where it ends.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "net/client/NetworkBehaviour.h"

namespace engine {
class AudioSource;
class Collider;
class ParticleSystem;
class Rigidbody;
}  // namespace engine

namespace game {

class Projectile final : public net::NetworkBehaviour {
public:
    static constexpr float LifeSeconds = 5;

    std::string Tag_FXImpactProjectile = "FX Impact Projectile";
    float speed = 15;
    engine::Ref<engine::Collider> Collider;
    engine::Ref<engine::Rigidbody> _rigidbody;
    engine::Ref<engine::ParticleSystem> ProjectileParticleSystem;
    engine::Ref<engine::AudioSource> Audio_FireLoop;
    bool isAI = false;  // the shooter is the computer

    void Awake() override;
    void OnNetworkInstantiate(const net::NetworkMessageInfo& info) override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnDisable() override;

private:
    engine::Routine AutoDestroy();
    // The owner removes it on every device (once).
    void DestroyEverywhere();

    engine::RoutineHandle autoDestroy_;
    bool hasFlown_ = false;  // network-spawned, not a bare copy of the template
    bool impactShown_ = false;
};

}  // namespace game
