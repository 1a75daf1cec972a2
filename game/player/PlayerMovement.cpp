/*
 * Update turns the owned fighter first and moves it second, so the facing follows a direction set
 * earlier. That shared field links the parts: Move writes it from stick and camera,
 * StopAndTurn_TowardsOpponent aims it at the opponent, and Turn eases the facing towards it.
 * Initialize supplies the camera, the combat link and the first permission to move. Dashes run as
 * routines beside Update and clear canMove, which stops walking but not turning.
 */
#include "game/player/PlayerMovement.h"

#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/animation/LookAtIK.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Joystick.h"
#include "engine/physics/CharacterController.h"
#include "game/state/GlobalVariablesManager.h"
#include "game/player/PlayerCombat.h"
#include "game/player/PlayerManager.h"
#include "net/client/NetworkView.h"

namespace game {

using engine::Quaternion;
using engine::Vector3;
using GVM = GlobalVariablesManager;

const int PlayerMovement::AnimatorParam_SpeedZ = engine::Animator::StringToHash("SpeedZ");

namespace {

// Below this flat length the stick (or an attack) asks for no new facing.
constexpr float kMinFlatTurnSqr = 0.1f;

Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

}  // namespace

void PlayerMovement::Awake() { controller_ = GetComponent<engine::CharacterController>(); }

bool PlayerMovement::IsOwnedHere() const {
    net::NetworkView* view = networkView();
    return view && view->IsMine();
}

void PlayerMovement::Initialize() {
    if (!CurrentAnimator)
        if (auto* pm = GetComponent<PlayerManager>()) CurrentAnimator = pm->GetCurrentAnimator();
    lookAt_ = CurrentAnimator ? CurrentAnimator->GetComponent<engine::LookAtIK>() : nullptr;
    // Other copies stop here: they need the animator for the streamed run, but no camera, and
    // their canMove is left alone.
    if (!IsOwnedHere()) return;
    PlayerCamera = GVM::CurrentCamera;
    PlayerCombat = GetComponent<game::PlayerCombat>();
    canMove = true;
}

void PlayerMovement::SetSpeedZ(float value) {
    if (CurrentAnimator) CurrentAnimator->SetFloat(AnimatorParam_SpeedZ, value);
}

// ---- each frame ------------------------------------------------------------------------------

void PlayerMovement::Update() {
    if (!InputIsEnabled || !IsOwnedHere()) return;
    if (PlayerCombat && PlayerCombat->isGuarding) return;
    Turn();
    // Tested after Turn, so an attack that has cleared canMove can still swing the fighter round
    // to its opponent.
    if (!canMove) return;
    Move();
}

void PlayerMovement::Turn() {
    engine::Transform& t = transform();
    bool stickHeld = JoystickMovement && JoystickMovement->isTouched();
    // Runs once, on the first frame without a touch, and takes the current facing as the wanted
    // one.
    if (!stickHeld && !HasCorrectedFirstTimeSnap) {
        direction = t.forward();
        HasCorrectedFirstTimeSnap = true;
    }
    Vector3 flat = Flat(direction);
    // The limit is on the squared length, so 0.1 means about 0.32 units. A zero direction from a
    // released stick fails it and the last wanted facing stays.
    if (flat.SqrMagnitude() > kMinFlatTurnSqr) desiredRotation = Quaternion::LookRotation(flat, Vector3::Up());
    // Until the first wanted facing (the stick held from the very first frame) the
    // fighter keeps the facing it was placed with instead of an undefined one.
    if (!desiredRotation) desiredRotation = t.rotation();
    // The first pass has nothing to blend from and takes the wanted facing whole. Later ones cover
    // a share of the remaining angle: RotateSpeed 5 and a 0.02 s frame give 0.1, and from 0.2 s on
    // the clamp prevents an overshoot.
    if (!lastRotation)
        lastRotation = desiredRotation;
    else
        lastRotation = Quaternion::Slerp(*lastRotation, *desiredRotation,
                                         engine::Mathf::Clamp01(RotateSpeed * engine::Time::DeltaTime()));
    t.SetRotation(*lastRotation);
}

void PlayerMovement::Move() {
    Vector3 forward = Vector3::Forward();
    if (engine::GameObject* cam = PlayerCamera.Get()) {
        // Height is dropped before normalising, so a camera tilted down gives the same forward as
        // a level one.
        forward = Flat(cam->transform().forward()).Normalized();
    } else if (!warnedNoCamera_) {
        engine::LogWarning("PlayerMovement on " + gameObject().name() +
                           ": no fight camera; the stick moves along the world axes");
        warnedNoCamera_ = true;
    }
    HorizontalInput = JoystickMovement ? JoystickMovement->Horizontal() : 0.0f;
    VerticalInput = JoystickMovement ? JoystickMovement->Vertical() : 0.0f;
    Vector3 right{forward.z, 0, -forward.x};
    // Normalising keeps the stick's angle but not its strength: (0.3, 0.4) has length 0.5 and
    // becomes length 1, a run at full speed.
    direction = (forward * VerticalInput + right * HorizontalInput).Normalized();
    float sqr = direction.SqrMagnitude();
    if (sqr > 1) {
        direction = direction / std::sqrt(sqr);
        sqr = direction.SqrMagnitude();
    }
    directionMagnitude = sqr;
    if (controller_) controller_->SimpleMove(direction * speed);
    SetSpeedZ(directionMagnitude);
}

// ---- streaming ------------------------------------------------------------------------------

void PlayerMovement::OnSerializeView(net::NetworkStream& stream, bool isWriting) {
    if (isWriting) {
        stream.SendNext(directionMagnitude);
        return;
    }
    float received = 0;
    // Must match the single float written above. A failed read leaves the last magnitude and
    // animation in place.
    if (!stream.ReceiveNext(received)) return;
    directionMagnitude = received;
    SetSpeedZ(received);
}

// ---- operations -------------------------------------------------------------------------------

void PlayerMovement::SetInputIsEnabled(bool isEnabled) {
    InputIsEnabled = isEnabled;
    // The magnitude goes too: it is what the remote copy and the fight camera read, and a
    // fighter whose input is switched off mid-run must not go on running for them.
    directionMagnitude = 0;
    SetSpeedZ(0);
}

void PlayerMovement::EnableLookAnimator(bool isEnabled_WithAmount, engine::Transform* Target) {
    engine::LookAtIK* look = lookAt_.Get();
    if (!look) return;
    look->weight = isEnabled_WithAmount ? 1.0f : 0.5f;
    if (Target) look->SetTarget(Target);
}

void PlayerMovement::StopAndTurn_TowardsOpponent() {
    engine::GameObject* opponent = GVM::OpponentPlayerInstance.Get();
    if (!opponent) return;
    Vector3 from = transform().position();
    Vector3 to = opponent->transform().position();
    // Sets the wish only: Turn carries it out over the next frames, and Move overwrites it once
    // canMove is back.
    if (Vector3::Distance(from, to) < TurnTowardsOpponentMaxDistance) direction = (to - from).Normalized();
}

void PlayerMovement::DashForward(float DashTimer) {
    Coroutine_DashForward.Stop();
    canMove = false;
    // A remote copy's pose comes from the network only; its own push would run ahead of it.
    if (!IsOwnedHere()) return;
    Coroutine_DashForward = StartCoroutine(Dash({}, true, DashForwardSpeed, DashTimer));
}

void PlayerMovement::RecoilBackward(float RecoilTimer) {
    Coroutine_RecoilBackward.Stop();
    canMove = false;
    if (!IsOwnedHere()) return;
    Vector3 towards;
    // Taken once at the start, whereas the forward dash reads its facing again on each frame.
    if (engine::GameObject* opponent = GVM::OpponentPlayerInstance.Get())
        towards = (opponent->transform().position() - transform().position()).Normalized();
    Coroutine_RecoilBackward = StartCoroutine(Dash(towards, false, RecoilBackwardSpeed, RecoilTimer));
}

engine::Routine PlayerMovement::Dash(Vector3 fixedDirection, bool followFacing, float dashSpeed, float duration) {
    float elapsed = 0;
    // Whole frames are played, so a push can run slightly over: 0.15 s in 0.02 s frames takes 8
    // steps, which at speed 20 is 3.2 units instead of 3.
    while (elapsed < duration) {
        float dt = engine::Time::DeltaTime();
        elapsed += dt;
        Vector3 along = followFacing ? transform().forward() : fixedDirection;
        if (controller_) controller_->Move(along * dashSpeed * dt);
        co_await engine::NextFrame();
    }
}

void PlayerMovement::Reset() {
    directionMagnitude = 0;
    SetSpeedZ(0);
    // Facing the centre of the stage; a fighter standing on it keeps its facing rather
    // than snapping to a made-up one.
    Vector3 toOrigin = Flat(Vector3::Zero() - transform().position());
    Quaternion facing =
        toOrigin.SqrMagnitude() > 1e-10f ? Quaternion::LookRotation(toOrigin, Vector3::Up()) : transform().rotation();
    // Both rotations are replaced, or the next Turn would ease from the old facing. Turn also
    // applies the result to the transform, and the zero direction keeps it from choosing another.
    lastRotation = facing;
    desiredRotation = facing;
    direction = Vector3::Zero();
    isLockedOn = false;
    canMove = true;
}

}  // namespace game
