#include "engine/input/TouchControls.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/ScriptedInput.h"
#include "engine/core/Time.h"
#include "engine/input/Joystick.h"
#include "engine/input/TouchButton.h"
#include "engine/input/TouchPad.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UIPointer.h"

namespace engine {
namespace {

using Args = ScriptedInput::Args;

// Scripted joystick holds by joystick name; "" holds every joystick. Applied
// each frame so that a stick shown later picks the hold up.
std::map<std::string, Vector2>& JoystickHolds() {
    static std::map<std::string, Vector2> holds;
    return holds;
}

void ApplyJoystickHolds() {
    auto& holds = JoystickHolds();
    if (holds.empty()) return;
    for (Joystick* j : Joystick::All()) {
        if (!j->isActiveAndEnabled()) continue;
        auto it = holds.find(j->name());
        // A hold by name wins over the one for every stick. A stick with neither is left alone, so
        // input from elsewhere stands.
        if (it == holds.end()) it = holds.find("");
        if (it != holds.end()) j->SetInput(it->second);
    }
}

// The touch button of that name a finger at its centre would work (drawn, on screen,
// the hit there, shown); *why says what stops the first one otherwise.
TouchButton* Reachable(const std::string& name, std::string* why = nullptr) {
    bool any = false;
    for (TouchButton* b : TouchButton::All()) {
        if (!b->gameObject().activeInHierarchy() || b->name() != name) continue;
        any = true;
        std::string obstacle = UIPointer::Obstacle(b->gameObject(), UILayout::Screen());
        if (obstacle.empty()) return b;
        if (why && why->empty()) *why = obstacle;
    }
    if (why && !any) *why = "no active touch button of that name";
    return nullptr;
}

// A scripted player for tests: holds the sticks towards a target, seen from a camera,
// and taps an attack button while the target is within reach.
struct Chase {
    bool on = false;
    std::string fromTag, toTag, camera, button;
    float reach = 0;
    float sinceTap = 0;
};

Chase& TheChase() {
    static Chase chase;
    return chase;
}

constexpr float kChaseTapEverySeconds = 0.2f;

void StepChase() {
    Chase& c = TheChase();
    if (!c.on) return;
    GameObject* from = GameObject::FindWithTag(c.fromTag);
    GameObject* to = GameObject::FindWithTag(c.toTag);
    if (!from || !to) return;
    Vector3 d = to->transform().position() - from->transform().position();
    d.y = 0;
    // The stick moves along the camera's flat forward and right.
    Vector3 forward = Vector3::Forward();
    if (GameObject* cam = GameObject::Find(c.camera)) {
        Vector3 f = cam->transform().forward();
        f.y = 0;
        if (f.SqrMagnitude() > 1e-6f) forward = f.Normalized();
    }
    const Vector3 right{forward.z, 0, -forward.x};
    const float distance = d.Magnitude();
    if (distance > 1e-4f) {
        const Vector3 n = d / distance;
        const Vector2 stick{Vector3::Dot(n, right), Vector3::Dot(n, forward)};
        for (Joystick* j : Joystick::All())
            if (j->isActiveAndEnabled()) j->SetInput(stick);
    }
    c.sinceTap += Time::DeltaTime();
    if (distance <= c.reach && c.sinceTap >= kChaseTapEverySeconds) {
        c.sinceTap = 0;
        // As a person's thumb: only a button it can reach at its centre.
        if (TouchButton* b = Reachable(c.button)) b->Tap();
    }
}

// The order matters: a cooldown that ends this frame no longer blocks the chase's tap, and the
// chase steers after the holds, so its input wins.
void Tick() {
    TouchButton::AdvanceCooldowns(Time::DeltaTime());
    ApplyJoystickHolds();
    StepChase();
}

bool ChaseAction(const Args& a) {
    Chase& c = TheChase();
    if (a[0] == "off") {
        c.on = false;
        // Sticks with a scripted hold are taken up again by the next Tick.
        for (Joystick* j : Joystick::All()) j->Release();
        return true;
    }
    // The verb is registered with one argument because "off" stands alone, so the long form is
    // checked here.
    if (a.size() < 5) {
        LogError("input: chase <FromTag> <ToTag> <Camera> <Button> <reach>, or chase off");
        return false;
    }
    float reach = 0;
    if (!ScriptedInput::ParseNumber(a[4], &reach)) {
        LogError("input: chase: \"" + a[4] + "\" is not a number");
        return false;
    }
    // Replaces a chase already running. The timer starts full, so the first tap need not wait once
    // the target is within reach.
    c = {true, a[0], a[1], a[2], a[3], reach, kChaseTapEverySeconds};
    return true;
}

bool ParseAxis(const std::string& text, float* out) {
    if (ScriptedInput::ParseNumber(text, out)) return true;
    LogError("input: \"" + text + "\" is not a number");
    return false;
}

bool ParseXY(const Args& a, size_t first, Vector2* out) {
    // Stops at the first bad number, which may leave x written; callers drop the value on false.
    return ParseAxis(a[first], &out->x) && ParseAxis(a[first + 1], &out->y);
}

bool JoystickAction(const Args& a) {
    Vector2 v;
    if (!ParseXY(a, 0, &v)) return false;
    // An empty target means every stick, the same key that ApplyJoystickHolds falls back to.
    const std::string target = a.size() > 2 ? a[2] : "";
    if (!target.empty() && !Joystick::Find(target)) {
        LogError("input: no active joystick \"" + target + "\"");
        return false;
    }
    const bool release = v.x == 0 && v.y == 0;
    if (release)
        JoystickHolds().erase(target);
    else
        JoystickHolds()[target] = v;
    // Acts now as well as storing the hold, so the stick does not wait for the next Tick. Inactive
    // sticks are released too, but not set.
    for (Joystick* j : Joystick::All()) {
        if (!target.empty() && j->name() != target) continue;
        if (release)
            j->Release();
        else if (j->isActiveAndEnabled())
            j->SetInput(v);
    }
    return true;
}

bool TouchPadAction(const Args& a) {
    Vector2 v;
    if (!ParseXY(a, 1, &v)) return false;
    TouchPad* pad = TouchPad::Find(a[0]);
    if (!pad) {
        LogError("input: no active touchpad \"" + a[0] + "\"");
        return false;
    }
    if (v.x == 0 && v.y == 0)
        pad->Release();
    else
        pad->SetDrag(v.x, v.y);
    return true;
}

// A scripted finger on a touch button: at its centre, through the hit test.
TouchButton* FindButton(const std::string& verb, const std::string& name) {
    std::string why;
    TouchButton* b = Reachable(name, &why);
    if (!b) LogError("input: " + verb + " " + name + ": " + why);
    return b;
}

}  // namespace

void TouchControls::RegisterScriptActions() {
    static bool done = false;
    if (done) return;
    done = true;
    Runtime::AddSystem(FramePhase::EarlyUpdate, "touch controls", Tick);
    Runtime::AddResetHook([] {
        JoystickHolds().clear();
        TheChase() = {};
    });
    ScriptedInput::RegisterAction("chase", 1, ChaseAction);
    ScriptedInput::RegisterAction("joystick", 2, JoystickAction, {0, 1});
    ScriptedInput::RegisterAction("touchpad", 3, TouchPadAction, {1, 2});
    ScriptedInput::RegisterAction("down", 1, [](const Args& a) {
        TouchButton* b = FindButton("down", a[0]);
        if (b) b->Press();
        return b != nullptr;
    });
    ScriptedInput::RegisterAction("up", 1, [](const Args& a) {
        // A finger lifts wherever it is: a held button is let go without aiming.
        for (TouchButton* held : TouchButton::All())
            if (held->isPressed() && held->name() == a[0]) {
                held->Release();
                return true;
            }
        TouchButton* b = FindButton("up", a[0]);
        if (b) b->Release();
        return b != nullptr;
    });
    ScriptedInput::RegisterAction("tap", 1, [](const Args& a) {
        TouchButton* b = FindButton("tap", a[0]);
        if (b) b->Tap();
        return b != nullptr;
    });
}

}  // namespace engine
