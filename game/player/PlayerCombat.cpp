#include "game/player/PlayerCombat.h"

#include <optional>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/input/TouchButton.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "game/state/GlobalVariablesManager.h"
#include "game/match/protocol/MatchProtocol.h"
#include "game/player/CameraManager.h"
#include "game/player/ComputerController.h"
#include "game/player/HitBoxATK.h"
#include "game/player/PlayerAudio.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMovement.h"
#include "net/client/NetworkView.h"

namespace game {

using engine::Animator;
using GVM = GlobalVariablesManager;

// The names are hashed once here and must match the animator's parameters letter for letter.
const int PlayerCombat::Animator_Attack_Bite = Animator::StringToHash("Attack_Bite");
const int PlayerCombat::Animator_Attack_Head = Animator::StringToHash("Attack_Head");
const int PlayerCombat::Animator_Attack_Projectile = Animator::StringToHash("Attack_Projectile");
const int PlayerCombat::Animator_isGuarding = Animator::StringToHash("isGuarding");
const int PlayerCombat::Animator_SpecialAttack = Animator::StringToHash("SpecialAttack");
const int PlayerCombat::Animator_GetHit = Animator::StringToHash("GetHit");
const int PlayerCombat::Animator_isDead = Animator::StringToHash("isDead");
const int PlayerCombat::Animator_GetHitGuardBroken = Animator::StringToHash("GetHitGuardBroken");
const int PlayerCombat::EmissionColor = engine::Material::PropertyToID("_EmissionColor");

namespace {

void Stop(const engine::Ref<engine::ParticleSystem>& fx) {
    if (fx) fx->Stop();
}

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

// The effect's own copy of its material, so that recolouring it touches this fighter only.
engine::MaterialPtr OwnMaterial(const engine::Ref<engine::ParticleSystem>& fx) {
    // Gives null without an effect or a renderer, so whoever recolours the material has to check
    // it.
    if (!fx) return nullptr;
    auto* renderer = fx->GetComponent<engine::Renderer>();
    return renderer ? renderer->material() : nullptr;
}

}  // namespace

bool PlayerCombat::IsMine() const {
    net::NetworkView* view = networkView();
    // A fighter without a network view counts as not its own device's, which is why Reset asks
    // about the computer separately.
    return view && view->IsMine();
}

net::NetworkView* PlayerCombat::ViewToSend(std::string_view call) const {
    net::NetworkView* view = networkView();
    // The name of the call goes into the warning to show which one was lost. The result is null
    // then, so callers must test it before sending.
    if (!view)
        engine::LogWarning("PlayerCombat on " + gameObject().name() + ": no network view; " + std::string(call) +
                           " is not sent");
    return view;
}

std::string PlayerCombat::LogName() const { return "Fighter " + gameObject().name() + " (" + gameObject().tag() + ")"; }

void PlayerCombat::Awake() { RegisterRemoteCalls(); }

// Every copy runs these; what the sender may send is checked before a handler runs.
void PlayerCombat::RegisterRemoteCalls() {
    match::Register(*this, match::fighter::RPC_Attack_Bite, [this] { RPC_Attack_Bite(); });
    match::Register(*this, match::fighter::RPC_Attack_Head, [this] { RPC_Attack_Head(); });
    match::Register(*this, match::fighter::RPC_PlayerGetHit, [this] { RPC_PlayerGetHit(); });
    match::Register(*this, match::fighter::RPC_Attack_Projectile, [this] { RPC_Attack_Projectile(); });
    match::Register(*this, match::fighter::RPC_SpecialAttack, [this] { RPC_SpecialAttack(); });
    // This call and the guard hit below carry a value, the guard state and a 32-bit hit count; the
    // others carry none.
    match::Register(*this, match::fighter::RPC_SetIsGuarding, [this](bool guarding) { RPC_SetIsGuarding(guarding); });
    match::Register(*this, match::fighter::RPC_GuardHit, [this](std::int32_t hits) { RPC_GuardHit(hits); });
    match::Register(*this, match::fighter::RPC_BreakGuard, [this] { RPC_BreakGuard(); });
    // Bound by name, so the text has to match the one used where the operation is requested.
    BindOperation("Delayed_Reactivate_LookAnimator", [this] { Delayed_Reactivate_LookAnimator(); });
}

void PlayerCombat::Update() {
    // A fallback end for the special attack. The pulse routine is stopped before the volume is
    // switched off, as it could otherwise switch it on again.
    if (SpecialAttackWindow.Lapsed()) {
        // The clip was cut short or never played: no pulse may follow the end.
        specialAttackHitBoxAnim_.Stop();
        if (HitBox_SpecialAttack) HitBox_SpecialAttack->SetIsEnabled(false);
        EndSpecialAttack();
    }
    // Movement comes back only once the fighter neither guards nor is in another move. Clearing
    // the flag makes this happen once, so a later move can lock movement without being overruled
    // each frame.
    if (freeMovementAfterMove_ && !isGuarding && !IsInAnotherMove()) {
        freeMovementAfterMove_ = false;
        if (PlayerMovement) PlayerMovement->canMove = true;
    }
}

void PlayerCombat::OnDisable() {
    // A disabled fighter must not go on hitting. Stopping the pulses may leave the volume on, so
    // it is switched off explicitly as well.
    cooldownAttackProjectile_.Stop();
    specialAttackHitBoxAnim_.Stop();
    if (HitBox_SpecialAttack) HitBox_SpecialAttack->SetIsEnabled(false);
    NetworkBehaviourCallbacks::OnDisable();
}

// ---- set-up and reset ---------------------------------------------------------------------------

void PlayerCombat::Initialize() {
    auto* manager = GetComponent<PlayerManager>();
    CurrentAnimator = manager ? manager->GetCurrentAnimator() : nullptr;
    CameraManager = GetComponent<game::CameraManager>();
    PlayerMovement = GetComponent<game::PlayerMovement>();
    PlayerAudio = GetComponent<game::PlayerAudio>();
    isAI = manager && manager->isAI;
    if (FX_SpecialAttack) FX_SpecialAttack->gameObject().SetActive(true);
    GuardMaterial_Local = OwnMaterial(GuardFX);
    GuardImpactSparksMaterial_Local = OwnMaterial(ImpactGuardFX);
    if (isAI) PlayerAI = gameObject().GetComponent<ComputerController>();
    Reset();
}

void PlayerCombat::Reset() {
    ResetAnimatorTriggers();
    if (CurrentAnimator) {
        CurrentAnimator->SetBool(Animator_isDead, false);
        CurrentAnimator->ResetTrigger(Animator_GetHit);
        CurrentAnimator->ResetTrigger(Animator_SpecialAttack);
    }
    ResetAll();
    if (Button_SpecialAttack) Button_SpecialAttack->Hide();
    // Hits are detected on the attacker's device only: a remote copy of a human never
    // switches a volume on.
    if (!IsMine() && !isAI) {
        // ResetAll has already run, so a remote copy has its flags and effects at rest; only the
        // arming of the volumes is left out.
        SetShown(HitBoxesATK_ParentGrp, false);
        return;
    }
    SetShown(HitBoxesATK_ParentGrp, true);
    // Gives the volume its attacker and a copy of isAI. A volume without an attacker ignores
    // everything that enters it, and a later change of isAI would need this call again.
    if (HitBoxATK_Front) HitBoxATK_Front->Initialize(*this);
    if (HitBox_SpecialAttack) HitBox_SpecialAttack->Initialize(*this);
    canAttack_Combo = true;
    canAttack_Projectile = true;
    BlockSpecialAttackLevel = false;
}

void PlayerCombat::ResetAnimatorTriggers() {
    if (!CurrentAnimator) return;
    // A trigger that no transition has used yet stays set, and would start an old attack or hit
    // reaction after the reset.
    for (int id : {Animator_Attack_Bite, Animator_Attack_Head, Animator_Attack_Projectile, Animator_SpecialAttack,
                   Animator_GetHit})
        CurrentAnimator->ResetTrigger(id);
}

// The part of the reset shared with cancelled animations. It frees the attacks, drops the guard
// and stops the charging effects, but leaves the death flag, the special attack button and the hit
// volumes to Reset.
void PlayerCombat::ResetAll() {
    canAttack_Combo = true;
    canAttack_Projectile = true;
    canAttack_SpecialAttack = true;
    isGuarding = false;
    // Turns the look animator back on, in case the interrupted move had switched it off and its
    // own ending no longer comes.
    if (PlayerMovement) PlayerMovement->EnableLookAnimator(true, nullptr);
    Stop(Particle_Projectile_FX_Charging);
    SetShown(ProjectileFXCharging_SpotLight, false);
    Stop(Particle_SpecialAttackCharging);
    Stop(FX_SpecialAttack);
    if (CameraManager) CameraManager->ForceRemoveOverlayBlue();
    // Only permits ambient grunts again; it does not start the loop.
    if (PlayerAudio) PlayerAudio->canGruntLoop = true;
}

// ---- network --------------------------------------------------------------------------------

void PlayerCombat::OnEvent(const net::NetworkEvent& event) {
    // Other codes are turned away before the reading, so that events meant for other receivers are
    // not logged here as dropped.
    if (event.code != GVM::RaiseEvent_PlayerDeath && event.code != GVM::RaiseEvent_IncreaseSpecialAttack) return;
    std::optional<match::ReceivedEvent> received = match::ReadEvent(event);  // logs what it drops
    if (!received) return;
    // Only the two codes let through above get this far, so the other branch is the special attack
    // increase.
    if (event.code == GVM::RaiseEvent_PlayerDeath)
        OnReceiveRaiseEvent_OnPlayerDeath(received->loserIsMaster);
    else
        RaiseEvent_IncreaseSpecialAttackLevel();
}

// ---- buttons --------------------------------------------------------------------------------

void PlayerCombat::OnClick_Button_Toggle_LockOn() {
    // With the input gate closed or no opponent present the button changes nothing, whether locked
    // or not.
    if (!InputGate() || !GVM::OpponentPlayerInstance) return;
    isLockedOn = !isLockedOn;
    if (CameraManager) CameraManager->SetIsLockedOn(isLockedOn);
}

// ---- animation events -------------------------------------------------------------------------

void PlayerCombat::AnimEvent_CancelAnimations() {
    // Pending triggers go first, so that no attack asked for before the cancel starts once
    // ResetAll has freed the attacks again.
    ResetAnimatorTriggers();
    ResetAll();
}

}  // namespace game
