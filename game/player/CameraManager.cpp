/*
 * Each frame LateUpdate runs either the lock-on step alone or the follow step and then the orbit
 * step. The follow step places the camera behind TargetToFollow, and the orbit step turns that
 * point rather than the camera, so a drag reaches the view through the next follow. Initialize has
 * to come first: it supplies the cameras and sets the flag without which LateUpdate and
 * ShakeCamera return at once. The overlays run apart from this on one tween each.
 */
#include "game/player/CameraManager.h"

#include <cmath>

#include "engine/animation/CameraShakeListener.h"
#include "engine/animation/CameraShakeSource.h"
#include "engine/core/Time.h"
#include "engine/input/TouchPad.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "game/state/GlobalVariablesManager.h"
#include "game/player/FighterHooks.h"
#include "game/player/PlayerMovement.h"

namespace game {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;
using GVM = GlobalVariablesManager;

namespace {

// Turns unit vector a towards unit vector b by the fraction t of the angle between them.
Vector3 SlerpDirection(Vector3 a, Vector3 b, float t) {
    t = Mathf::Clamp01(t);
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN.
    float cosAngle = Mathf::Clamp(Vector3::Dot(a, b), -1.0f, 1.0f);
    float angle = std::acos(cosAngle) * Mathf::Rad2Deg;
    // Nearly parallel vectors have a vanishing cross product, so there is no usable axis to turn
    // about.
    if (angle < 1e-4f) return b;
    Vector3 axis = Vector3::Cross(a, b);
    if (axis.SqrMagnitude() < 1e-12f) axis = Vector3::Up();  // opposite: turn about the vertical
    return Quaternion::AngleAxis(angle * t, axis) * a;
}

void SetForward(engine::Transform& t, Vector3 forward) {
    // A direction of almost no length defines no rotation, so the transform keeps the one it has.
    if (forward.SqrMagnitude() > 1e-10f) t.SetRotation(Quaternion::LookRotation(forward, Vector3::Up()));
}

// Normalised linear interpolation of rotations, the shorter way round.
Quaternion Nlerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    // A quaternion and its negation are the same rotation; flipping b here keeps the blend off the
    // long way round.
    if (Quaternion::Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .Normalized();
}

// (wanted - current) wrapped into [0, 360), then into (-180, 180].
float ShorterYawDelta(float current, float wanted) {
    // fmod keeps the sign of its first argument, hence the correction below. From 350 to 10 it
    // gives -340, which becomes 20; from 10 to 350 it gives 340, which becomes -20.
    float delta = std::fmod(wanted - current, 360.0f);
    if (delta < 0) delta += 360.0f;
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float YawOf(Quaternion rotation) { return rotation.EulerYaw(); }

void SetShown(const engine::Ref<engine::Image>& image, bool shown) {
    if (image) image->gameObject().SetActive(shown);
}

}  // namespace

void CameraManager::Start() {
    PlayerMovement = GetComponent<game::PlayerMovement>();
    ImpulseSource = GetComponent<engine::CameraShakeSource>();
    // The orbit starts from the yaw the follow point already has; otherwise the first drag would
    // snap it to yaw 0.
    if (TargetToFollow) rotY = TargetToFollow->transform().eulerAngles().y;
}

void CameraManager::Initialize() {
    // The run state must hold its cameras before this call; while PlayerCamera is null, LateUpdate
    // does nothing.
    PlayerCamera = GVM::CurrentCamera;
    PlayerCameraLockOn = GVM::CurrentCameraLockOn;
    // The shakes reach the camera through its listener.
    if (engine::GameObject* cam = PlayerCamera.Get(); cam && !cam->GetComponent<engine::CameraShakeListener>())
        cam->AddComponent<engine::CameraShakeListener>();
    Options_CameraSensitivityMultiplier = fighter_hooks::Options_CameraSensitivityMultiplier();
    CameraManagerIsEnable = true;
    SetShown(BloodScreen, false);
    SetShown(OverlayBlue, false);
    Reset();
}

void CameraManager::Reset() {
    isLockedOn = false;
    if (PlayerCameraLockOn) PlayerCameraLockOn->SetActive(false);
}

void CameraManager::SetCameraSensitivityMultiplier(float value) { Options_CameraSensitivityMultiplier = value; }

void CameraManager::SetIsLockedOn(bool value) {
    // The opponent is read only here, so if the run state's opponent changes during a lock-on,
    // this must be called again to aim at the new one.
    TargetForPlayerLook_OnLockedOn = GVM::OpponentPlayerInstance;
    isLockedOn = value;
}

void CameraManager::ShakeCamera(float ShakeAmount) {
    if (!CameraManagerIsEnable) return;
    // Looked up again in case Start has not run yet or found no source.
    if (!ImpulseSource) ImpulseSource = GetComponent<engine::CameraShakeSource>();
    if (ImpulseSource) ImpulseSource->GenerateImpulse(ShakeAmount);
}

// ---- after each frame --------------------------------------------------------------------------

void CameraManager::LateUpdate() {
    if (!CameraManagerIsEnable || !PlayerCamera) return;
    float dt = engine::Time::DeltaTime();
    if (isLockedOn) {
        LockOnStep(dt);
        return;
    }
    // The follow reads the point as the previous frame's orbit left it; swapping the two steps
    // would change what the camera trails.
    FollowStep(dt);
    OrbitStep(dt);
}

void CameraManager::FollowStep(float dt) {
    if (!TargetToFollow || !PlayerCamera) return;
    engine::Transform& target = TargetToFollow->transform();
    engine::Transform& cam = PlayerCamera->transform();
    // Settled behind a fighter standing still, the camera stays put frame after frame.
    const FollowTunables tunables{dt, distance, height, heightDamping, rotationDamping};
    const StillFollow& last = stillFollow_;
    // Skipping is allowed only if the last follow changed nothing, neither transform has been
    // touched since, and the tunables match bit for bit. These include dt, so a frame of another
    // length is worked out anew.
    if (last.still && last.targetStamp == target.worldStamp() && last.cameraStamp == cam.worldStamp() &&
        engine::SameBits(last.tunables, tunables))
        return;
    const Vector3 position = cam.localPosition();
    const Quaternion rotation = cam.localRotation();
    Follow(target, cam, dt);
    // The stamps are taken after Follow so that they cover its own writes to the camera; earlier
    // ones would never match after a write.
    stillFollow_ = {target.ReadWorldStamp(), cam.ReadWorldStamp(), tunables,
                    engine::SameBits(cam.localPosition(), position) && engine::SameBits(cam.localRotation(), rotation)};
}

void CameraManager::Follow(engine::Transform& target, engine::Transform& cam, float dt) {
    float wantedYaw = targetYaw_.Of(target.rotation(), YawOf);
    float wantedHeight = target.position().y + height;
    float currentYaw = cameraYaw_.Of(cam.rotation(), YawOf);
    float currentHeight = cam.position().y;

    // Damping closes a share of the gap each frame: with rotationDamping 1 and dt 0.02, a yaw 90
    // degrees off turns by 1.8. The clamp stops a long frame from overshooting.
    float yaw = currentYaw + ShorterYawDelta(currentYaw, wantedYaw) * Mathf::Clamp01(rotationDamping * dt);
    float newHeight = currentHeight + (wantedHeight - currentHeight) * Mathf::Clamp01(heightDamping * dt);

    Vector3 behind = behind_.Of(yaw, [](float y) { return Quaternion::Euler(0, y, 0) * Vector3::Forward(); });
    // The offset comes from a yaw alone and is therefore horizontal; the damped height then
    // replaces the vertical part.
    Vector3 position = target.position() - behind * distance;
    position.y = newHeight;
    cam.SetPosition(position);
    // Transform::LookAt, with the rotation kept while the direction stays the same.
    Vector3 toTarget = target.position() - cam.position();
    if (!(toTarget.SqrMagnitude() < 1e-12f))
        cam.SetRotation(lookRotation_.Of(toTarget, [](Vector3 d) { return Quaternion::LookRotation(d); }));
}

void CameraManager::OrbitStep(float dt) {
    if (!TargetToFollow) return;
    engine::Transform& target = TargetToFollow->transform();
    // Without an Orientation object the fighter's own transform gives the facing.
    engine::Transform& facing = Orientation ? Orientation->transform() : transform();

    const engine::TouchPad* pad = TouchPadCam.Get();
    const engine::Vector2 drag = pad ? pad->GetAxis() : engine::Vector2{};
    float h = pad ? Mathf::Clamp(drag.x, -OrbitMaxHorizontal, OrbitMaxHorizontal) : 0.0f;
    float v = pad ? drag.y : 0.0f;
    // With dir at -1 a positive drag raises the yaw: 75 * 0.02 * 0.5 gives 0.75 degrees at a
    // sensitivity of 1.
    rotY -= h * dt * RotationSpeed_OrbitCamera * dir * Options_CameraSensitivityMultiplier;

    // Without a drag the input is a zero vector (or not finite), which turns nothing.
    Vector3 input = h == 0 && v == 0 ? Vector3{} : facing.forward() * v + facing.right() * h;
    if (input.SqrMagnitude() >= 1e-10f) {
        // Setting the plain yaw first drops any pitch, and the next line then starts from this new
        // forward.
        target.SetRotation(Quaternion::Euler(0, rotY, 0));
        SetForward(target, SlerpDirection(target.forward(), input.Normalized(), dt));
    }
    // While the fighter runs the orbit gives way: the follow point swings back behind it.
    if (PlayerMovement && PlayerMovement->directionMagnitude > 0.01f) {
        // Taking the yaw over from the follow point lets a later drag continue from there instead
        // of jumping back to an old angle.
        rotY = targetYaw_.Of(target.rotation(), YawOf);
        SetForward(target, SlerpDirection(target.forward(), facing.forward(), dt));
    }
}

void CameraManager::LockOnStep(float dt) {
    engine::GameObject* opponent = TargetForPlayerLook_OnLockedOn.Get();
    // Without an opponent the camera holds its pose, since LateUpdate does not fall back to the
    // follow step.
    if (!opponent || !PlayerCamera) return;
    engine::Transform& cam = PlayerCamera->transform();
    Vector3 root = transform().position();
    float rate = Mathf::Clamp01(LockOnFollowRate * dt);

    // By default the place is 5 up and 11 back (10 * 1.1) along the camera's current forward, so
    // the turn made below shifts the place wanted next frame.
    Vector3 wanted =
        root + Vector3::Up() * LockOnHeightMultiplier - cam.forward() * distance * LockOnDistanceMultiplier;
    cam.SetPosition(Vector3::Lerp(cam.position(), wanted, rate));

    Vector3 d = (opponent->transform().position() - root).Normalized();
    // The opponent's height difference is replaced by a fixed tilt: at equal heights, -0.2 against
    // a horizontal length of 1 looks about 11 degrees down.
    Vector3 look{d.x, LockOnLookAtHeightMultiplier, d.z};
    cam.SetRotation(Nlerp(cam.rotation(), Quaternion::LookRotation(look, Vector3::Up()), rate));
}

// ---- overlays ------------------------------------------------------------------------------
// A new fade of an overlay replaces the one running on it, so that an earlier fade's
// end cannot hide an overlay shown again meanwhile.

void CameraManager::ShowBloodScreen(bool KeepBloodScreen) {
    engine::Image* image = BloodScreen.Get();
    if (!image) return;
    bloodTween_.Kill();
    image->gameObject().SetActive(true);
    bloodTween_ = engine::DOFade(image, 1, 0.1f);
    if (!KeepBloodScreen) {
        // The callback may outlive this component, so it holds a Ref it can test rather than a
        // bare this.
        engine::Ref<CameraManager> self(this);
        bloodTween_.OnComplete([self] {
            if (self) self->HideBloodScreen();
        });
    }
}

void CameraManager::HideBloodScreen() {
    engine::Image* image = BloodScreen.Get();
    if (!image) return;
    bloodTween_.Kill();
    engine::Ref<engine::Image> ref(image);
    // The object is switched off only once the fade has ended; doing it sooner would cut the fade
    // short.
    bloodTween_ = engine::DOFade(image, 0, 0.6f).OnComplete([ref] {
        if (ref) ref->gameObject().SetActive(false);
    });
}

void CameraManager::ShowOverlayBlue() {
    engine::Image* image = OverlayBlue.Get();
    if (!image) return;
    blueTween_.Kill();
    // Each showing starts from fully clear and stops at an alpha of 0.02, a faint tint.
    image->SetAlpha(0);
    image->gameObject().SetActive(true);
    blueTween_ = engine::DOFade(image, 0.02f, 1.0f);
}

void CameraManager::HideOverlayBlue() {
    engine::Image* image = OverlayBlue.Get();
    if (!image) return;
    blueTween_.Kill();
    engine::Ref<engine::Image> ref(image);
    blueTween_ = engine::DOFade(image, 0, 1.0f).OnComplete([ref] {
        if (ref) ref->gameObject().SetActive(false);
    });
}

void CameraManager::ForceRemoveOverlayBlue() {
    // The fade is stopped before hiding; the alpha it leaves does not matter, as ShowOverlayBlue
    // resets it.
    blueTween_.Kill();
    SetShown(OverlayBlue, false);
}

}  // namespace game
