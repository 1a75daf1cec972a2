/*
 * Places the menu camera, turns its pivot every frame while the orbit runs, and swaps between the
 * menu and customisation rigs. Each rig or touchpad that is not set is passed over.
 */
#include "game/menus/MenuCamera.h"

#include "engine/core/Time.h"
#include "engine/input/TouchPad.h"
#include "engine/render/Camera.h"

namespace game {

void MenuCamera::Awake() {
    instance = engine::Ref<MenuCamera>(this);
    if (!TouchPad_CamMenu)
        TouchPad_CamMenu = engine::Ref<engine::TouchPad>(engine::TouchPad::Find(Name_TouchPad_CamMenu));
}

void MenuCamera::Start() {
    engine::GameObject* rig = ParentCameraMenu.Get();
    engine::Camera* camera = rig ? rig->GetComponentInChildren<engine::Camera>(true) : nullptr;
    // The camera has to be a child of the rig: the offset below is local to it, and a camera on
    // the rig itself would move the rig.
    if (!camera || &camera->gameObject() == rig) return;
    camera->transform().SetLocalPosition(CameraOnRig);
    // LookAt is given a world point, hence the conversion from the rig's space.
    camera->transform().LookAt(rig->transform().TransformPoint(LookAtOnRig));
}

void MenuCamera::SetToCameraCustomisation(bool isEnabled) {
    if (engine::GameObject* rig = ParentCameraCustomisation.Get()) rig->SetActive(isEnabled);
    if (engine::GameObject* rig = ParentCameraMenu.Get()) {
        rig->SetActive(!isEnabled);
        if (!isEnabled) rig->transform().SetRotation(engine::Quaternion::Identity());
    }
}

void MenuCamera::StartOrbit() {
    StopCoroutine(Coroutine_ControlTouchPad);
    if (engine::GameObject* canvas = Canvas_TouchPad_ControlCamMenu.Get()) canvas->SetActive(true);
    Coroutine_ControlTouchPad = StartCoroutine(ControlTouchPadUpdate());
}

void MenuCamera::StopOrbit() {
    StopCoroutine(Coroutine_ControlTouchPad);
    if (engine::GameObject* canvas = Canvas_TouchPad_ControlCamMenu.Get()) canvas->SetActive(false);
}

engine::Routine MenuCamera::ControlTouchPadUpdate() {
    float angle = 0;
    for (;;) {
        const engine::TouchPad* pad = TouchPad_CamMenu.Get();
        const float h = pad ? pad->Horizontal() : 0.0f;
        // The pad's value replaces the idle speed, it does not add to it: 60 turns 1 degree in a
        // frame of 1/60 s, a negative value turns back, and 0 falls back to 5 degrees a second.
        angle += (h != 0 ? h : IdleDegreesPerSecond) * engine::Time::DeltaTime();
        if (engine::GameObject* pivot = Parent_Camera.Get())
            pivot->transform().SetRotation(engine::Quaternion::Euler(0, angle, 0));
        co_await engine::NextFrame{};
    }
}

}  // namespace game
