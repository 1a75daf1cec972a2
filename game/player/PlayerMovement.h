#pragma once
// Moves and turns the device's own fighter by its joystick, relative to the fight
// camera; streams the movement magnitude so that the remote copy plays its run; the
// attack dashes; the turn towards the opponent on an attack; the head look-at.
// Only the copy this device owns runs the joystick movement, and only while its input
// is enabled.
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "net/client/NetworkBehaviour.h"
#include "net/client/NetworkStream.h"

namespace engine {
class Animator;
class CharacterController;
class Joystick;
class LookAtIK;
}  // namespace engine

namespace game {

class PlayerCombat;

class PlayerMovement final : public net::NetworkBehaviour, public net::NetworkObserved {
public:
    static const int AnimatorParam_SpeedZ;

    // ---- template data and tunables -----------------------------------------------------
    engine::Ref<engine::Joystick> JoystickMovement;
    engine::Ref<engine::Animator> CurrentAnimator;
    float speed = 6;        // run speed, units per second
    float RotateSpeed = 5;  // turn rate factor per second
    float DashForwardSpeed = 20;
    float RecoilBackwardSpeed = 40;
    float TurnTowardsOpponentMaxDistance = 15;  // strictly closer turns the attacker

    // ---- set up (owner's copy) -------------------------------------------------------------
    engine::Ref<engine::GameObject> PlayerCamera;  // "forward" of the stick
    engine::Ref<game::PlayerCombat> PlayerCombat;  // its guard stops the movement

    // ---- state ----------------------------------------------------------------------------
    engine::Vector3 direction;                          // wanted movement and facing
    float directionMagnitude = 0;                       // squared length of direction after the move; streamed
    std::optional<engine::Quaternion> lastRotation;     // facing applied last frame
    std::optional<engine::Quaternion> desiredRotation;  // facing being turned to
    bool InputIsEnabled = false;
    float HorizontalInput = 0;
    float VerticalInput = 0;
    bool canMove = false;  // movement allowed by the combat state
    bool HasCorrectedFirstTimeSnap = false;
    engine::RoutineHandle Coroutine_DashForward;
    engine::RoutineHandle Coroutine_RecoilBackward;

    void Awake() override;
    void Update() override;
    void OnSerializeView(net::NetworkStream& stream, bool isWriting) override;

    // Look-at from the animator's object; camera, combat and canMove on the owner's copy.
    void Initialize();
    void SetInputIsEnabled(bool isEnabled);
    // Look amount 1 when true, 0.5 (not 0) when false; a target given becomes the look target.
    void EnableLookAnimator(bool isEnabled_WithAmount, engine::Transform* Target);
    // Faces the opponent when it stands strictly within TurnTowardsOpponentMaxDistance.
    void StopAndTurn_TowardsOpponent();
    // Both stop their own running dash and clear canMove; the end of the attack gives it back.
    void DashForward(float DashTimer);
    void RecoilBackward(float RecoilTimer);
    void Reset();

    bool GetIsMoving() const { return directionMagnitude > 0.01f; }
    float GetDirectionMagnitude() const { return directionMagnitude; }
    void SetCanMove(bool value) { canMove = value; }
    void SetIsLockedOn(bool value) { isLockedOn = value; }
    bool GetIsLockedOn() const { return isLockedOn; }
    engine::LookAtIK* LookAnimator() const { return lookAt_.Get(); }

private:
    bool IsOwnedHere() const;
    void Turn();
    void Move();
    void SetSpeedZ(float value);
    engine::Routine Dash(engine::Vector3 fixedDirection, bool followFacing, float dashSpeed, float duration);

    engine::Ref<engine::CharacterController> controller_;
    engine::Ref<engine::LookAtIK> lookAt_;
    bool isLockedOn = false;  // recorded for the lock-on; the movement does not read it
    bool warnedNoCamera_ = false;
};

}  // namespace game
