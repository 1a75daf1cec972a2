/*
 * Runs one projectile copy from network spawn to impact. OnNetworkInstantiate launches it and
 * starts the life timer; the timer and the first contact are the two ways it ends, and both go
 * through DestroyEverywhere on the owner's copy. OnDisable is the common last step of every copy,
 * which is why the impact is spawned there and not in the collision handler.
 */
#include "game/fx/Projectile.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/state/GlobalVariablesManager.h"
#include "game/match/protocol/MatchProtocol.h"
#include "game/managers/PoolManager.h"
#include "game/player/HitBoxATK.h"
#include "game/player/PlayerCombat.h"
#include "net/client/NetworkClient.h"
#include "net/client/NetworkView.h"

namespace game {

namespace {
using GVM = GlobalVariablesManager;
}  // namespace

void Projectile::Awake() {
    _rigidbody = GetComponent<engine::Rigidbody>();
    Collider = GetComponent<engine::Collider>();
    // Off until the network spawn shows that this copy is the owner's.
    if (Collider) Collider->SetEnabled(false);
    Audio_FireLoop = GetComponent<engine::AudioSource>();
}

void Projectile::OnNetworkInstantiate(const net::NetworkMessageInfo&) {
    hasFlown_ = true;
    net::NetworkView* view = networkView();
    if (view) {
        // Without readable spawn data isAI keeps the value it had, false by default.
        if (std::optional<bool> shooterIsAI = match::ReadProjectileSpawnData(view->InstantiationData()))
            isAI = *shooterIsAI;
    }
    // Set once at launch. At the default speed of 15 and a life of 5 s, an undisturbed flight
    // covers about 75 units.
    if (_rigidbody) _rigidbody->SetVelocity(transform().forward() * speed);
    if (ProjectileParticleSystem) ProjectileParticleSystem->Play();
    // Only the shooter's device may touch anything: the other copies only show the flight.
    if (Collider && view && view->IsMine()) Collider->SetEnabled(true);
    if (Audio_FireLoop) Audio_FireLoop->Play();
    // Stopping the earlier timer first keeps at most one running per copy.
    autoDestroy_.Stop();
    autoDestroy_ = StartCoroutine(AutoDestroy());
}

engine::Routine Projectile::AutoDestroy() {
    co_await engine::WaitForSeconds(LifeSeconds);
    net::NetworkView* view = networkView();
    // The timer runs on every copy, but the others end here and stay until the owner's removal
    // reaches them.
    if (!view || !view->IsMine()) co_return;
    if (Audio_FireLoop) Audio_FireLoop->Stop();
    DestroyEverywhere();
}

void Projectile::OnCollisionEnter(const engine::Collision& collision) {
    net::NetworkView* view = networkView();
    if (!view || !view->IsMine()) return;
    // At most one contact.
    if (!Collider || !Collider->enabled()) return;
    // Switched off before the hit is handled: the object may outlive this call, and a further
    // contact then stops at the check above and cannot hit twice.
    Collider->SetEnabled(false);
    // The hit volumes' rule: in no fighting state there is no target.
    const std::string_view target = HitBoxATK::TargetTag(GVM::CurrentGameState, isAI);
    engine::GameObject* touched = collision.gameObject.Get();
    if (!target.empty() && touched && touched->CompareTag(target)) {
        if (PlayerCombat* victim = touched->GetComponent<PlayerCombat>()) {
            engine::Log("Projectile: hit " + std::string(target));
            victim->PlayerGetHit();
        }
    }
    // Any first contact ends the flight, whether or not it was a hit.
    DestroyEverywhere();
}

void Projectile::DestroyEverywhere() {
    net::NetworkView* view = networkView();
    // The timer and a contact can both arrive here, so a copy already on its way out is left
    // alone.
    if (!view || pendingDestroy() || gameObject().pendingDestroy()) return;
    net::NetworkClient* client = view->Client();
    // When there is no client or it refuses the request, the copy is at least removed locally.
    if (!client || !client->Destroy(*view)) engine::Destroy(&gameObject());
}

void Projectile::OnDisable() {
    autoDestroy_.Stop();
    if (Audio_FireLoop) Audio_FireLoop->Stop();
    // Only a projectile that flew leaves an impact, once; a stage torn down with its pool
    // manager already gone shows none.
    if (!hasFlown_ || impactShown_) return;
    impactShown_ = true;
    if (PoolManager* pool = PoolManager::Current())
        pool->SpawnFromPool(Tag_FXImpactProjectile, transform().position(), engine::Quaternion::Identity(), 1);
}

}  // namespace game
