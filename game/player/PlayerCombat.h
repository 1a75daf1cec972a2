#pragma once
// The combat component of one fighter: its attack, guard, hit and death state, its
// attack, guard and lock-on buttons, its remote calls, and the match events that concern
// it. Every copy of a fighter carries one; the buttons act on the owner's copy only, the
// attacks go to all copies, and each handler decides by ownership what applies to the
// copy it runs on.
//   PlayerCombat.cpp       state, set-up and reset, remote calls and match events, lock-on
//   PlayerCombatCombo.cpp  the bite and head-butt combo, its cooldown and the hit frame
//   PlayerCombatHit.cpp    the hit report, the hit reaction and death
//   PlayerCombatGuard.cpp  the guard, guarded hits and the guard break
//   PlayerCombatProjectile.cpp  the projectile attack: charge, cooldown display, launch
//   PlayerCombatSpecial.cpp     the special meter and the special attack
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/render/Material.h"
#include "game/player/ClipWindow.h"
#include "net/client/NetworkBehaviour.h"
#include "net/client/NetworkCallbacks.h"
#include "net/client/NetworkStream.h"

namespace engine {
class Animator;
class ParticleSystem;
class TouchButton;
}  // namespace engine

namespace net {
class NetworkView;
}

namespace game {

class CameraManager;
class HitBoxATK;
class ComputerController;
class PlayerAudio;
class PlayerMovement;

class PlayerCombat final : public net::NetworkBehaviourCallbacks,
                           public net::NetworkEventListener,
                           public net::NetworkObserved {
public:
    // Animator parameter and material property ids, made once per process.
    static const int Animator_Attack_Bite;
    static const int Animator_Attack_Head;
    static const int Animator_Attack_Projectile;
    static const int Animator_isGuarding;
    static const int Animator_SpecialAttack;
    static const int Animator_GetHit;
    static const int Animator_isDead;
    static const int Animator_GetHitGuardBroken;
    static const int EmissionColor;

    // ---- found at set-up ------------------------------------------------------------------
    engine::Ref<engine::Animator> CurrentAnimator;
    engine::WaitForSeconds Wait02sec{0.2f};
    engine::WaitForSeconds Wait05sec{0.5f};
    engine::WaitForSeconds Wait075sec{0.75f};
    engine::WaitForSeconds Wait1_5sec{1.5f};
    engine::Ref<game::CameraManager> CameraManager;
    engine::Ref<game::PlayerMovement> PlayerMovement;
    engine::Ref<ComputerController> PlayerAI;  // the computer only
    engine::Ref<game::PlayerAudio> PlayerAudio;

    // ---- state ----------------------------------------------------------------------------
    bool PlayerIsDead = false;
    bool isLockedOn = false;  // the lock-on button's state; aims the projectile
    bool isAI = false;        // copied from PlayerManager at set-up
    float Cooldown_Attack_Combo_MaxTimer = 0.15f;
    float Cooldown_Attack_Projectile_MaxTimer = 5;
    float CurrentTimer_Cooldown_Attack_Combo = 0;
    float CurrentTimer_Cooldown_Attack_Projectile = 0;
    bool InputIsEnabled = false;  // gate of every button
    bool canAttack_Combo = false;
    bool canAttack_Projectile = false;
    bool canAttack_SpecialAttack = false;
    float SpecialAttack_CurrentLevel = 0;
    float SpecialAttack_MaxLevel = 100;
    bool BlockSpecialAttackLevel = false;  // the meter is full and takes no more
    std::int32_t ComboInt = 0;             // 0 none since the reset, 1 bite sent last, 2 head-butt sent last
    engine::RoutineHandle Coroutine_TimerResetCombo;
    bool isInInvincibleFrames = false;  // the match bookkeeping ignores hits on this fighter
    bool isGettingHit = false;
    engine::RoutineHandle Coroutine_Reset_IsGettingHit;
    bool isGuarding = false;
    engine::MaterialPtr GuardMaterial_Local;  // own copies made at set-up
    engine::MaterialPtr GuardImpactSparksMaterial_Local;
    // From the special attack's trigger to its event 5; lapses when the clip is cut short
    // or never plays, and the invincibility then ends all the same.
    ClipWindow SpecialAttackWindow{"SpecialAttack", "SpecialAttack"};

    // ---- template data --------------------------------------------------------------------
    engine::Ref<engine::GameObject> SpawnPositionProjectileFX;
    engine::Ref<engine::ParticleSystem> Particle_Projectile_FX_Charging;
    engine::Ref<engine::ParticleSystem> Particle_SpecialAttackCharging;
    engine::Ref<engine::GameObject> ProjectileFXCharging_SpotLight;
    engine::Ref<engine::GameObject> HitBoxesATK_ParentGrp;
    engine::Ref<game::HitBoxATK> HitBoxATK_Front;  // bite and head-butt
    engine::Ref<game::HitBoxATK> HitBox_SpecialAttack;
    engine::Ref<engine::TouchButton> Button_Attack_Combo;
    engine::Ref<engine::TouchButton> Button_Attack_Projectile;
    engine::Ref<engine::TouchButton> Button_SpecialAttack;
    engine::Ref<engine::ParticleSystem> FX_SpecialAttack;
    engine::Ref<engine::ParticleSystem> GuardFX;
    engine::Ref<engine::ParticleSystem> ImpactGuardFX;  // only its material is used
    engine::Ref<engine::GameObject> GuardOrigin;        // turned towards the attacker
    engine::Color ColorGuard_0, ColorEmissiveGuard_0;
    engine::Color ColorGuard_1, ColorEmissiveGuard_1;
    engine::Color ColorGuard_2, ColorEmissiveGuard_2;
    engine::Ref<engine::GameObject> GuardFXBreak;

    // ---- set-up, reset, input ----------------------------------------------------------------
    void Awake() override;  // the remote-call handlers
    // The special attack's clip window, and movement held back by a guard lowered mid-move.
    void Update() override;
    // The routines of the projectile and the special attack end with the fighter.
    void OnDisable() override;
    void Initialize();
    // Back to the ready state; the meter, death, combo counter, lock-on, input and
    // invincibility stay as they are.
    void Reset();
    void SetInputIsEnabled(bool isEnabled) { InputIsEnabled = isEnabled; }
    bool GetIsAI() const { return isAI; }
    bool GetIsGuarding() const { return isGuarding; }
    bool GetIsInvincibleFrames() const { return isInInvincibleFrames; }
    bool GetPlayerIsDead() const { return PlayerIsDead; }
    void SetIsInInvincibleFrames(bool isInvincible) { isInInvincibleFrames = isInvincible; }
    // Whether this device owns the fighter's network view.
    bool IsMine() const;

    // ---- network ---------------------------------------------------------------------------
    // Match events 1 (death) and 4 (special meter); other codes are ignored.
    void OnEvent(const net::NetworkEvent& event) override;
    // Streams nothing.
    void OnSerializeView(net::NetworkStream&, bool) override {}

    // ---- buttons (bound by the fighter's template) ------------------------------------------
    // Bite and head-butt in turn; a pause of 1.5 s starts again with the bite.
    void OnClick_Button_Attack_Combo();
    void OnClick_Button_Attack_Projectile();
    // Shown only while the meter is full.
    void OnClick_Button_SpecialAttack();
    void OnClick_ButtonDown_Guard();
    void OnClick_ButtonUp_Guard();
    void OnClick_Button_Toggle_LockOn();

    // Raises or lowers the guard on all copies and in every device's bookkeeping. Sent
    // from the owner's copy only: the other copies follow its remote call.
    void SetIsGuarding(bool _isGuarding);
    // The bookkeeping's guarded hit and guard break: the reaction to all copies. Online the
    // device that owns this fighter leaves it to the other device.
    void SendRPC_PlayerGuardHit(std::int32_t GuardHits);
    void SendRPC_PlayerBreakGuard();

    // ---- remote-call handlers (every copy) -----------------------------------------------------
    // The computer's attack task calls the bite and the projectile directly on its device.
    void RPC_Attack_Bite();
    void RPC_Attack_Head();
    // Charge on every copy; the launch frame (event 2) fires it from the owner's copy.
    void RPC_Attack_Projectile();
    void RPC_SpecialAttack();
    void RPC_SetIsGuarding(bool _isGuarding);
    // Guard effect coloured by the guarded hits before this one, turned to the attacker.
    void RPC_GuardHit(std::int32_t _GuardHits);
    // Stun: input off until event 8, the stun clip, the break effect.
    void RPC_BreakGuard();
    // The look-at's full weight again, half a second after the guard went down.
    void Delayed_Reactivate_LookAnimator();
    // The hit reaction: combo freed, grunt, "GetHit", hit state for 0.75 s; on the device's
    // own human fighter also the shake, the blood screen and the movement stop.
    void RPC_PlayerGetHit();

    // ---- hits and death --------------------------------------------------------------------
    // A landed hit on this fighter, reported to the match bookkeeping; on the attacker's device.
    void PlayerGetHit();
    // The bookkeeping's damaging hit: the reaction to all copies. Online the device that
    // owns this fighter leaves it to the other device, so that every copy reacts once.
    void SendRPC_PlayerGetHit();
    // Match event 1: at the end of a fight the loser plays its death (online the master's
    // fighter when the flag is set; against the computer the human's).
    void OnReceiveRaiseEvent_OnPlayerDeath(bool PlayerWhoLostIsMaster_AndIsNotAI);
    // Match event 4: +10 on the owner's copy unless the meter is full; a full meter of a
    // human fighter shows the special button.
    void RaiseEvent_IncreaseSpecialAttackLevel();

    // ---- animation events (Player_AnimationEventReceiver) -------------------------------------
    void AnimEvent_AttackFront_StartHit();          // 1: hit frame of the bite and head-butt
    void AnimEvent_Attack_Projectile_Fire_Start();  // 2: launch of the projectile
    void AnimEvent_SpecialAttack_Start();           // 4: strike, the three hit pulses
    void AnimEvent_SpecialAttack_End();             // 5
    void AnimEvent_CancelAnimations();              // 7
    // 8: input back (only while the fight runs and the fighter lives), guard down.
    void AnimEvent_EndOfStunGuardBroken();
    void AnimEvent_AttackFront_End();        // 12
    void AnimEvent_Attack_Projectile_End();  // 13
    void AnimEvent_GetHit_End();             // 14

private:
    void RegisterRemoteCalls();
    void ResetAll();
    void ResetAnimatorTriggers();
    // Guard buttons and lock-on: input on and this copy owned here.
    bool InputGate() const { return InputIsEnabled && IsMine(); }
    // The attack buttons: InputGate, then the button's own flag, guard down, not being hit.
    bool AttackInputGate(bool canAttack) const { return InputGate() && canAttack && !isGuarding && !isGettingHit; }
    // The view that this fighter's remote calls go out on; null (logged) when it has none.
    net::NetworkView* ViewToSend(std::string_view call) const;
    // "Fighter <object> (<tag>)", for the developer log.
    std::string LogName() const;

    // Combo (PlayerCombatCombo.cpp).
    engine::Routine Cooldown_Attack_Combo();
    engine::Routine TimerResetCombo();
    // Combo button free again, reset timer stopped; the hit reaction calls it.
    void ResetTo0_Cooldown_Attack_Combo();
    engine::Routine AttackFront_AnimHitBox();
    // Hit state (PlayerCombatHit.cpp).
    engine::Routine Reset_IsGettingHit();
    // Guard (PlayerCombatGuard.cpp). An attack, hit, stun or jump is under way (its clip
    // plays or its trigger waits): its own end gives the movement back.
    bool IsInAnotherMove() const;
    // Projectile (PlayerCombatProjectile.cpp).
    engine::Routine Cooldown_AttackProjectile();
    bool CheckIfPlayerLookForward() const;
    // Special attack (PlayerCombatSpecial.cpp).
    engine::Routine SpecialAttack_HitBoxAnim();
    // The end of the special attack, from event 5 or from its lapsed clip window.
    void EndSpecialAttack();

    // One cooldown at a time: a press after the combo was freed early (hit, end of attack)
    // restarts it instead of running a second countdown beside the first.
    engine::RoutineHandle cooldownAttackCombo_;
    // A guard lowered during another move: the movement comes back when that move is over.
    bool freeMovementAfterMove_ = false;
    // The projectile's cooldown display and the special attack's hit pulses: held, so that
    // a new one stops the old one and the fighter's end stops both.
    engine::RoutineHandle cooldownAttackProjectile_;
    engine::RoutineHandle specialAttackHitBoxAnim_;
};

}  // namespace game
