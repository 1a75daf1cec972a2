#pragma once
// The menu camera: a slow orbit (5 degrees a second) of the menu dinosaur that a drag on
// its touchpad turns faster or back, swapped for the customisation camera while the
// customisation menu is open. Lives with the menu scene.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {
class TouchPad;
}

namespace game {

class MenuCamera : public engine::Component {
public:
    static inline engine::Ref<MenuCamera> instance;
    static constexpr const char* Name_TouchPad_CamMenu = "TouchPad_CamMenu";
    static constexpr float IdleDegreesPerSecond = 5;

    engine::Ref<engine::GameObject> ParentCameraMenu;
    engine::Ref<engine::GameObject> ParentCameraCustomisation;
    engine::Ref<engine::TouchPad> TouchPad_CamMenu;
    engine::Ref<engine::GameObject> Canvas_TouchPad_ControlCamMenu;
    engine::RoutineHandle Coroutine_ControlTouchPad;
    engine::Ref<engine::GameObject> Parent_Camera;  // the menu rig's pivot
    // Where the menu rig's camera sits and the point it looks at, on the rig: far enough
    // for the whole dinosaur, hat included, between the menu's top bar and its buttons.
    engine::Vector3 CameraOnRig{0, 2.6f, 7.8f};
    engine::Vector3 LookAtOnRig{0, 1.7f, 0};

    void Awake() override;
    // Places the menu rig's camera.
    void Start() override;

    void SetToCameraCustomisation(bool isEnabled);
    // The touchpad's canvas shows and the orbit starts from angle 0 (a running one is
    // stopped first): the main menu is up.
    void StartOrbit();
    // The orbit stops and the touchpad's canvas hides: another screen takes the drags.
    void StopOrbit();
    bool IsOrbiting() const { return Coroutine_ControlTouchPad.IsRunning(); }
    engine::Routine ControlTouchPadUpdate();
};

}  // namespace game
