#pragma once
// Raises (isGuarding) or lowers the fighter's guard; succeeds. Fails without a combat
// component.
#include "engine/bt/Task.h"
#include "engine/core/Object.h"

namespace game {

class PlayerCombat;

class GuardAction : public engine::bt::Action {
public:
    engine::Ref<game::PlayerCombat> PlayerCombat;  // found when the tree wakes
    bool isGuarding = false;

    void Fields(engine::bt::TaskFields& f) override;
    void OnAwake() override;
    engine::bt::TaskStatus OnUpdate() override;
};

}  // namespace game
