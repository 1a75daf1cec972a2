#pragma once
// The combat component of one fighter: its attack, guard, hit and death state, its
// attack, guard and lock-on buttons, its remote calls, and the match events that concern
// it. This unit holds the shared state, the set-up and reset, the input switch and the
// animation-event handlers that hand movement and input back; the combo, projectile,
// special attack, guard and hit reactions fill in the operations marked below.
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/render/Material.h"
#include "net/NetworkBehaviour.h"
#include "net/NetworkCallbacks.h"
#include "net/NetworkStream.h"

namespace engine {
class Animator;
class ParticleSystem;
class TouchButton;
}  // namespace engine

namespace game {

class CameraManager;
class HitBoxATK;
class PlayerAI;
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
    engine::Ref<game::PlayerAI> PlayerAI;  // the computer only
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
    std::int32_t ComboInt = 0;  // 0 none since the reset, 1 bite sent last, 2 head-butt sent last
    engine::RoutineHandle Coroutine_TimerResetCombo;
    bool isInInvincibleFrames = false;  // the match bookkeeping ignores hits on this fighter
    bool isGettingHit = false;
    engine::RoutineHandle Coroutine_Reset_IsGettingHit;
    bool isGuarding = false;
    engine::MaterialPtr GuardMaterial_Local;             // own copies made at set-up
    engine::MaterialPtr GuardImpactSparksMaterial_Local;

    // ---- template data --------------------------------------------------------------------
    engine::Ref<engine::GameObject> SpawnPositionProjectileFX;
    engine::Ref<engine::ParticleSystem> Particle_Projectile_FX_Charging;
    engine::Ref<engine::ParticleSystem> Particle_SpecialAttackCharging;
    engine::Ref<engine::GameObject> ProjectileFXCharging_SpotLight;
    engine::Ref<engine::GameObject> HitBoxesATK_ParentGrp;
    engine::Ref<game::HitBoxATK> HitBoxATK_Front;       // bite and head-butt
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
    // Match events 1 and 4 (combat).
    void OnEvent(const net::NetworkEvent& event) override;
    // Streams nothing.
    void OnSerializeView(net::NetworkStream&, bool) override {}

    // ---- buttons (bound by the fighter's template) ------------------------------------------
    void OnClick_Button_Attack_Combo();       // combat
    void OnClick_Button_Attack_Projectile();  // combat
    void OnClick_Button_SpecialAttack();      // combat
    void OnClick_ButtonDown_Guard();
    void OnClick_ButtonUp_Guard();
    void OnClick_Button_Toggle_LockOn();

    // Raises or lowers the guard (combat: on all copies and in the bookkeeping).
    void SetIsGuarding(bool _isGuarding);

    // ---- animation events (Player_AnimationEventReceiver) -------------------------------------
    void AnimEvent_AttackFront_StartHit();          // 1, combat
    void AnimEvent_Attack_Projectile_Fire_Start();  // 2, combat
    void AnimEvent_SpecialAttack_Start();           // 4, combat
    void AnimEvent_SpecialAttack_End();             // 5
    void AnimEvent_CancelAnimations();              // 7
    void AnimEvent_EndOfStunGuardBroken();          // 8
    void AnimEvent_AttackFront_End();               // 12
    void AnimEvent_Attack_Projectile_End();         // 13
    void AnimEvent_GetHit_End();                    // 14

private:
    void ResetAll();
    void ResetAnimatorTriggers();
    bool InputGate() const { return InputIsEnabled && IsMine(); }
};

}  // namespace game
