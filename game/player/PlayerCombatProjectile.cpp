// The projectile attack: the button sends the charge to every copy, the launch frame
// (event 2) has the owner's copy spawn the projectile through the multiplayer client,
// aimed at the opponent when locked on with the camera behind (the computer always aims
// at this device's own fighter), straight ahead otherwise.
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/TouchButton.h"
#include "engine/render/ParticleSystem.h"
#include "game/state/GlobalVariablesManager.h"
#include "game/match/protocol/MatchProtocol.h"
#include "game/player/CameraManager.h"
#include "game/player/PlayerAudio.h"
#include "game/player/PlayerCombat.h"
#include "game/player/PlayerMovement.h"
#include "net/client/NetworkClient.h"
#include "net/client/NetworkView.h"

namespace game {

namespace {

using GVM = GlobalVariablesManager;

constexpr float kLaunchShake = 0.1f;
// The shot aims this far above the target's feet.
constexpr float kAimHeight = 4;
// How far behind the fighter, along its facing, the camera must stand for an aimed shot.
constexpr float kCameraBehindDistance = 3;
// An aimed shot climbs (or drops) to the aim point over at least this flat distance. A
// nearer target would have it point steeply up, or up and back once the target stands
// behind the mouth (the mouth sits 2.9 ahead of the fighter): it flies towards the target
// as if it stood this far away, over its head height at most, and hits its body.
constexpr float kMinAimDistance = 4;

// The direction from the launch point at the target raised by the aim height.
engine::Vector3 AimAt(engine::Vector3 origin, engine::Vector3 target, engine::Vector3 forward) {
    engine::Vector3 aimed = target + engine::Vector3::Up() * kAimHeight - origin;
    engine::Vector3 flat{aimed.x, 0, aimed.z};
    if (flat.Magnitude() >= kMinAimDistance) return aimed;
    engine::Vector3 heading = flat;
    // A target level with or behind the mouth: along the fighter's own facing.
    if (engine::Vector3::Dot(flat, forward) <= 0 || flat.SqrMagnitude() < 1e-6f) heading = {forward.x, 0, forward.z};
    return heading.Normalized() * kMinAimDistance + engine::Vector3::Up() * aimed.y;
}

}  // namespace

void PlayerCombat::OnClick_Button_Attack_Projectile() {
    if (!AttackInputGate(canAttack_Projectile)) return;
    canAttack_Combo = false;
    canAttack_Projectile = false;
    canAttack_SpecialAttack = false;
    if (net::NetworkView* view = ViewToSend(match::fighter::RPC_Attack_Projectile.name))
        match::Send(*view, match::fighter::RPC_Attack_Projectile);
}

void PlayerCombat::RPC_Attack_Projectile() {
    if (PlayerAudio) PlayerAudio->Play_FireStarter();
    if (CurrentAnimator) CurrentAnimator->SetTrigger(Animator_Attack_Projectile);
    if (PlayerMovement) {
        PlayerMovement->canMove = false;
        PlayerMovement->EnableLookAnimator(false, nullptr);
    }
    if (Particle_Projectile_FX_Charging) Particle_Projectile_FX_Charging->Play();
    // The computer's button lives on its own device only.
    if (!IsMine() && isAI) return;
    cooldownAttackProjectile_.Stop();
    cooldownAttackProjectile_ = StartCoroutine(Cooldown_AttackProjectile());
}

engine::Routine PlayerCombat::Cooldown_AttackProjectile() {
    CurrentTimer_Cooldown_Attack_Projectile = Cooldown_Attack_Projectile_MaxTimer;
    if (Button_Attack_Projectile) Button_Attack_Projectile->ClearCooldown();
    while (CurrentTimer_Cooldown_Attack_Projectile > 0) {
        CurrentTimer_Cooldown_Attack_Projectile -= engine::Time::DeltaTime();
        if (Button_Attack_Projectile)
            Button_Attack_Projectile->ShowCooldown(CurrentTimer_Cooldown_Attack_Projectile,
                                                   Cooldown_Attack_Projectile_MaxTimer);
        co_await engine::NextFrame();
    }
}

bool PlayerCombat::CheckIfPlayerLookForward() const {
    engine::GameObject* camera = GVM::CurrentCamera.Get();
    if (!camera) return false;
    engine::Vector3 d = transform().position() - camera->transform().position();
    return engine::Vector3::Dot(d, transform().forward()) > kCameraBehindDistance;
}

void PlayerCombat::AnimEvent_Attack_Projectile_Fire_Start() {
    if (PlayerAudio) PlayerAudio->Play_FireProjectileLaunch();
    if (Particle_Projectile_FX_Charging) Particle_Projectile_FX_Charging->Stop();
    if (ProjectileFXCharging_SpotLight) ProjectileFXCharging_SpotLight->SetActive(false);
    if (!IsMine()) return;

    engine::GameObject* target = nullptr;
    if (isAI) {
        target = GVM::LocalPlayerInstance.Get();
    } else {
        if (CameraManager) CameraManager->ShakeCamera(kLaunchShake);
        target = GVM::OpponentPlayerInstance.Get();
    }
    const engine::Vector3 origin =
        SpawnPositionProjectileFX ? SpawnPositionProjectileFX->transform().position() : transform().position();
    engine::Vector3 direction = transform().forward();
    // Without a target (gone meanwhile) the shot flies straight ahead.
    if (target && (isAI || (CheckIfPlayerLookForward() && isLockedOn))) {
        engine::Vector3 aimed = AimAt(origin, target->transform().position(), direction);
        if (aimed.SqrMagnitude() > 1e-6f) direction = aimed;
    }
    net::NetworkView* view = networkView();
    net::NetworkClient* client = view ? view->Client() : nullptr;
    if (!client) {
        engine::LogWarning("PlayerCombat on " + gameObject().name() +
                           ": no multiplayer client; the projectile is not fired");
        return;
    }
    if (client->Instantiate(match::kProjectileTemplate, origin, engine::Quaternion::LookRotation(direction), 0,
                            match::ProjectileSpawnData(isAI)))
        engine::Log(LogName() + ": projectile fired");
}

void PlayerCombat::AnimEvent_Attack_Projectile_End() {
    if (!PlayerMovement) return;
    PlayerMovement->canMove = true;
    PlayerMovement->EnableLookAnimator(true, nullptr);
}

}  // namespace game
