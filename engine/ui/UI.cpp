/*
 * Finds a widget by object name, checks that a player could use it, then acts on it through its
 * own public methods. Reach does the search and the refusal log for buttons, sliders and input
 * fields alike, and the scripted actions are thin wrappers that turn words into those same calls.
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

namespace engine {
namespace {

// Names need not be unique, so all matches are returned, in the order of AllLive.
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
    const GameObject& go = widget.gameObject();
    // The specific causes come first, because the usable flag already mixes several of them;
    // whatever is left falls to the general answer at the end.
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
    // A blocked widget does not hide a usable one of the same name further on.
    for (T* w : found)
        if (Obstacle(*w, usable(*w)).empty()) return w;
    // With several blocked matches, only the first one's reason is logged.
    LogWarning("UI: " + std::string(kind) + " \"" + std::string(objectName) +
               "\" cannot be used: " + Obstacle(*found.front(), usable(*found.front())));
    return nullptr;
}

}  // namespace

bool UI::CanBeTouched(const GameObject& object) {
    // Interactability is not asked: a greyed-out element can still be touched.
    return Canvas::IsDrawn(object) && CanvasGroup::AllowsRaycasts(object);
}

bool UI::PressButton(std::string_view objectName) {
    Button* b = Reach<Button>(objectName, "Button", [](const Button& w) { return w.IsPressable(); });
    return b && b->Press();
}

bool UI::SetSliderValue(std::string_view objectName, float value) {
    Slider* s = Reach<Slider>(objectName, "Slider", [](const Slider& w) { return w.IsUsable(); });
    if (!s) return false;
    // Slider::SetValue would ignore such a value without telling the caller, and this would then
    // return true.
    if (!std::isfinite(value)) {
        LogWarning("UI: slider \"" + std::string(objectName) + "\": value is not a number");
        return false;
    }
    s->SetValue(value);
    // True also when the value was clamped or did not change.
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
    ScriptedInput::RegisterAction("press", 1, [](const ScriptedInput::Args& a) { return PressButton(a[0]); });
    ScriptedInput::RegisterAction("slider", 2, [](const ScriptedInput::Args& a) {
        float v = 0;
        if (!ScriptedInput::ParseNumber(a[1], &v)) {
            LogError("input: slider: \"" + a[1] + "\" is not a number");
            return false;
        }
        return SetSliderValue(a[0], v);
    }, {1});
    ScriptedInput::RegisterAction("type", 1, [](const ScriptedInput::Args& a) {
        std::string text;
        // Starts after the object name: "Field", "Ann", "Lee" types "Ann Lee", and a name alone
        // submits an empty text.
        for (size_t i = 1; i < a.size(); ++i) text += (i > 1 ? " " : "") + a[i];
        return SubmitInput(a[0], text);
    });
}

}  // namespace engine
