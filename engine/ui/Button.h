#pragma once
// A clickable element. Press() is what a tap does: the click listeners run only
// while the button is usable (see IsPressable).
#include <functional>

#include "engine/core/Component.h"
#include "engine/ui/Listeners.h"

namespace engine {

class Button : public Component {
public:
    Listeners<>& onClick() { return onClick_; }
    // Shorthands for onClick(); AddListener returns an id for RemoveListener.
    int AddListener(std::function<void()> fn) { return onClick_.AddListener(std::move(fn)); }
    void RemoveListener(int id) { onClick_.RemoveListener(id); }
    void RemoveAllListeners() { onClick_.RemoveAllListeners(); }

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }

    // Interactable, the component enabled, the object active in the hierarchy and
    // not being destroyed, and no enclosing canvas group switched to non-interactable.
    bool IsPressable() const;
    // Runs the click listeners when pressable; returns whether they ran.
    bool Press();

    // Makes sure the scripted `press` action exists whenever there are buttons.
    void Awake() override;

private:
    Listeners<> onClick_;
    bool interactable_ = true;
};

}  // namespace engine
