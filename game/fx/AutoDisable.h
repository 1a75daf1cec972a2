#pragma once
// Hides the listed objects, then its own, Delay seconds after it is started: at its first
// activation when AtStart, else by AutoDisableStart (bound to a template's event or to an
// animation event).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class AutoDisable final : public engine::Component {
public:
    bool AtStart = false;
    float Delay = 1;
    std::vector<engine::Ref<engine::GameObject>> GoToDisable;

    void Awake() override;
    void Start() override;
    void AutoDisableStart();

private:
    engine::Routine DelayedDisable();
};

}  // namespace game
