/*
 * Finds live widgets by object name and works them along two roads. Click, Drag and Type go
 * through ReachAtCentre, which lets UIPointer decide what a touch at the element's centre would
 * work; PressButton, SetSliderValue and SubmitInput go through Reach, which never looks at
 * position. Both roads scan the live objects afresh on every call, and when several objects share
 * a name the first usable one wins while a failure is explained by the first candidate.
 * RegisterScriptActions hooks the at-centre road up to ScriptedInput, with WhyNotPressable as its
 * readiness test.
 */
#include "engine/ui/UI.h"

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ScriptedInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UIPointer.h"

namespace engine {
namespace {

// Gathers every active namesake rather than stopping at the first, so that Reach can pass over a
// blocked one and still use a later one.
template <class T>
std::vector<T*> ActiveWithName(std::string_view name) {
    std::vector<T*> out;
    for (GameObject* go : GameObject::AllLive())
        if (go->activeInHierarchy() && go->name() == name)
            if (T* c = go->GetComponent<T>()) out.push_back(c);
    return out;
}

// Why a player could not use this element now; empty when they could.
template <class T>
std::string Obstacle(const T& widget, bool usable) {
    // The first failing test names the reason, so the order matters: `usable`, the least specific
    // answer, comes last. The caller works it out because a Button answers through IsPressable, a
    // Slider and an InputField through IsUsable.
    const GameObject& go = widget.gameObject();
    if (!Canvas::IsDrawn(go)) return "its canvas is disabled";
    if (!CanvasGroup::AllowsRaycasts(go)) return "a canvas group lets touches through it";
    if (!widget.enabled()) return "the component is disabled";
    if (!CanvasGroup::AllowsInteraction(go)) return "a canvas group makes it non-interactable";
    if (!usable) return "it is not interactable";
    return {};
}

// The first touchable widget of that name, or null after logging why there is none.
template <class T, class Usable>
T* Reach(std::string_view objectName, const char* kind, Usable usable) {
    auto found = ActiveWithName<T>(objectName);
    if (found.empty()) {
        LogWarning("UI: no active object \"" + std::string(objectName) + "\" with a " + kind);
        return nullptr;
    }
    // With two buttons of one name, the first on a disabled canvas and the second free, the second
    // is returned and nothing is logged. Only when all are blocked does the warning below give the
    // first one's reason; `found` is not empty by then, so front() is valid.
    for (T* w : found)
        if (Obstacle(*w, usable(*w)).empty()) return w;
    LogWarning("UI: " + std::string(kind) + " \"" + std::string(objectName) +
               "\" cannot be used: " + Obstacle(*found.front(), usable(*found.front())));
    return nullptr;
}

// The first active element of that name with a T that a finger at its centre works,
// or null after one line saying why not (for the first one).
template <class T>
T* ReachAtCentre(std::string_view objectName, const char* verb, const char* kind) {
    const Vector2 screen = UILayout::Screen();
    std::string why;
    for (GameObject* go : GameObject::AllLive()) {
        if (!go->activeInHierarchy() || go->name() != objectName) continue;
        T* widget = go->GetComponent<T>();
        if (!widget) continue;
        // No obstacle: the touch at its centre goes to this element, so to its handler.
        std::string obstacle = UIPointer::Obstacle(*go, screen);
        // Having a T is not enough: the handler must be this very component. On an object where
        // another component takes the touch, the T is refused even though nothing covers it.
        if (obstacle.empty() && UIPointer::HandlerOf(*go) == widget) return widget;
        if (why.empty()) why = obstacle.empty() ? "the touch at its centre goes elsewhere" : obstacle;
    }
    // Every rejected candidate leaves a reason behind, so an empty `why` here means that no active
    // object had both the name and a T.
    if (why.empty()) why = std::string("no active object of that name with a ") + kind;
    LogError("input: " + std::string(verb) + " " + std::string(objectName) + ": " + why);
    return nullptr;
}

}  // namespace

bool UI::Click(std::string_view objectName) {
    Button* b = ReachAtCentre<Button>(objectName, "press", "Button");
    return b && b->Press();
}

bool UI::Drag(std::string_view objectName, float value) {
    // Tested before the search, so a bad value is reported whatever state the slider is in.
    if (!std::isfinite(value)) {
        LogError("input: slider " + std::string(objectName) + ": the value is not a number");
        return false;
    }
    Slider* s = ReachAtCentre<Slider>(objectName, "slider", "Slider");
    // Success means the slider was reached, not that its value moved: on a range of 0 to 1,
    // dragging to 5 leaves it at 1 and still returns true.
    if (s) s->SetValue(value);
    return s != nullptr;
}

bool UI::Type(std::string_view objectName, std::string text) {
    InputField* f = ReachAtCentre<InputField>(objectName, "type", "InputField");
    return f && f->SubmitText(std::move(text));
}

std::string UI::WhyNotPressable(std::string_view objectName) {
    const Vector2 screen = UILayout::Screen();
    std::string why;
    for (GameObject* go : GameObject::AllLive()) {
        if (!go->activeInHierarchy() || go->name() != objectName) continue;
        // Elements with a handler must pass the full pointer test. One passing namesake settles
        // the answer as pressable, whatever was noted for earlier ones.
        if (UIPointer::HandlerOf(*go)) {
            std::string obstacle = UIPointer::Obstacle(*go, screen);
            if (obstacle.empty()) return {};
            if (why.empty()) why = std::move(obstacle);
            continue;
        }
        Rect r;
        // Without a handler, a place in the draw list is enough; being covered or off screen does
        // not count against it.
        if (UILayout::ScreenRect(*go, screen, &r)) return {};
        bool inInterface = false;
        // The climb starts at the object itself, so a canvas counts as interface too. With no
        // canvas up to the top, being active is all that is asked.
        for (const Transform* t = &go->transform(); t && !inInterface; t = t->parent())
            inInterface = t->gameObject().GetComponent<Canvas>() != nullptr;
        if (!inInterface) return {};
        if (why.empty()) why = Canvas::IsDrawn(*go) ? "it is on no canvas" : "its canvas is hidden";
    }
    return why.empty() ? "there is no active object of that name" : why;
}

bool UI::CanBeTouched(const GameObject& object) {
    return Canvas::IsDrawn(object) && CanvasGroup::AllowsRaycasts(object);
}

bool UI::PressButton(std::string_view objectName) {
    Button* b = Reach<Button>(objectName, "Button", [](const Button& w) { return w.IsPressable(); });
    return b && b->Press();
}

bool UI::SetSliderValue(std::string_view objectName, float value) {
    Slider* s = Reach<Slider>(objectName, "Slider", [](const Slider& w) { return w.IsUsable(); });
    // Here the search comes before the value test, the reverse of Drag, so a missing slider is
    // what gets logged when both are wrong.
    if (!s) return false;
    if (!std::isfinite(value)) {
        LogWarning("UI: slider \"" + std::string(objectName) + "\": value is not a number");
        return false;
    }
    s->SetValue(value);
    return true;
}

bool UI::SubmitInput(std::string_view objectName, std::string text) {
    InputField* f = Reach<InputField>(objectName, "InputField", [](const InputField& w) { return w.IsUsable(); });
    return f && f->SubmitText(std::move(text));
}

void UI::RegisterScriptActions() {
    static bool done = false;
    if (done) return;
    done = true;
    // Waiting and pressing both rest on UIPointer's obstacle test at the same screen size, so a
    // script does not wait on one rule and click by another.
    ScriptedInput::SetReadiness([](const std::string& name) { return WhyNotPressable(name); });
    ScriptedInput::RegisterAction("press", 1, [](const ScriptedInput::Args& a) { return Click(a[0]); });
    ScriptedInput::RegisterAction("slider", 2,
                                  [](const ScriptedInput::Args& a) {
                                      float v = 0;
                                      if (!ScriptedInput::ParseNumber(a[1], &v)) {
                                          LogError("input: slider: \"" + a[1] + "\" is not a number");
                                          return false;
                                      }
                                      return Drag(a[0], v);
                                  },
                                  {1});
    ScriptedInput::RegisterAction("type", 1, [](const ScriptedInput::Args& a) {
        std::string text;
        // The arguments Name, a, b type "a b". With the name alone the loop does not run and an
        // empty text is submitted.
        for (size_t i = 1; i < a.size(); ++i) text += (i > 1 ? " " : "") + a[i];
        return Type(a[0], text);
    });
}

}  // namespace engine
