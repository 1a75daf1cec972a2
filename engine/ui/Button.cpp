#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UI.h"

namespace engine {
namespace {

// Registers the UI's scripted actions before main() in every program that uses
// buttons, so that a script naming `press` loads before the first scene exists.
const bool scriptActionsRegistered = [] {
    UI::RegisterScriptActions();
    return true;
}();

}  // namespace

bool Button::IsPressable() const {
    return interactable_ && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

bool Button::Press() {
    if (!IsPressable()) return false;
    onClick_.Invoke();  // a listener may destroy this button: nothing of it is read after
    return true;
}

void Button::Awake() {
    (void)scriptActionsRegistered;
    UI::RegisterScriptActions();
}

}  // namespace engine
