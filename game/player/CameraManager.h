#pragma once
// The fight camera of the device's own fighter: a damped follow camera behind a follow
// point on the fighter, orbited by the camera touchpad and drifting back behind the
// fighter while it runs; a lock-on view that keeps the fighter in front and the
// opponent in sight; camera shakes; and the blood and blue full-screen overlays. Every
// fighter carries one; only the own fighter's is initialised, the others stay inert.
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {
class CameraShakeSource;
class Image;
class TouchPad;
}  // namespace engine

namespace game {

class PlayerMovement;

class CameraManager final : public engine::Component {
public:
    // ---- set up ---------------------------------------------------------------------------
    engine::Ref<engine::GameObject> PlayerCamera;        // the run state's CurrentCamera
    engine::Ref<engine::GameObject> PlayerCameraLockOn;  // only ever deactivated here
    engine::Ref<game::PlayerMovement> PlayerMovement;    // whether the fighter runs
    engine::Ref<engine::CameraShakeSource> ImpulseSource;
    engine::Ref<engine::GameObject> TargetForPlayerLook_OnLockedOn;  // the opponent's root

    // ---- template data and tunables ----------------------------------------------------------
    engine::Ref<engine::GameObject> TargetToFollow;  // follow point; the orbit turns it
    float distance = 10;
    float height = 5;
    float heightDamping = 2;
    float rotationDamping = 1;
    float LockOnLookAtHeightMultiplier = -0.2f;  // vertical part of the lock-on look direction
    float LockOnHeightMultiplier = 5;
    float LockOnDistanceMultiplier = 1.1f;
    float LockOnFollowRate = 5;  // per second, position and rotation
    engine::Ref<engine::TouchPad> TouchPadCam;
    engine::Ref<engine::GameObject> Orientation;  // the fighter's facing reference
    float RotationSpeed_OrbitCamera = 0.5f;
    float OrbitMaxHorizontal = 75;  // touchpad drag taken per frame, either way
    engine::Ref<engine::Image> BloodScreen;
    engine::Ref<engine::Image> OverlayBlue;

    // ---- state ----------------------------------------------------------------------------
    float rotY = 0;  // orbit yaw, degrees
    float dir = -1;  // orbit direction sign
    bool CameraManagerIsEnable = false;
    bool isLockedOn = false;
    float Options_CameraSensitivityMultiplier = 1;

    void Start() override;
    void LateUpdate() override;

    // The own fighter only: cameras from the run state, sensitivity from the options.
    void Initialize();
    void Reset();
    void SetCameraSensitivityMultiplier(float value);
    void SetIsLockedOn(bool value);
    // Nothing on an uninitialised camera manager.
    void ShakeCamera(float ShakeAmount);
    void ShowBloodScreen(bool KeepBloodScreen);
    void HideBloodScreen();
    void ShowOverlayBlue();
    void HideOverlayBlue();
    void ForceRemoveOverlayBlue();

    // The steps of LateUpdate, in the order it runs them.
    void FollowStep(float dt);
    void OrbitStep(float dt);
    void LockOnStep(float dt);

private:
    // What the follow reads besides the two transforms.
    struct FollowTunables {
        float dt, distance, height, heightDamping, rotationDamping;
    };
    // The last follow worked out: the stamps of the follow point and of the camera as it
    // left them, its tunables, and whether it left the camera as it was. From the same
    // inputs it would again, so there is nothing to do.
    struct StillFollow {
        std::uint64_t targetStamp = 0;
        std::uint64_t cameraStamp = 0;
        FollowTunables tunables{};
        bool still = false;
    };
    void Follow(engine::Transform& target, engine::Transform& cam, float dt);

    engine::Tween bloodTween_;
    engine::Tween blueTween_;
    StillFollow stillFollow_;
    // The follow's trigonometry for the values it last had, while it still moves: the
    // follow point mostly keeps its turn and the camera its yaw.
    engine::LastResult<engine::Quaternion, float> targetYaw_;
    engine::LastResult<engine::Quaternion, float> cameraYaw_;
    engine::LastResult<float, engine::Vector3> behind_;  // the forward of a yaw
    engine::LastResult<engine::Vector3, engine::Quaternion> lookRotation_;
};

}  // namespace game
