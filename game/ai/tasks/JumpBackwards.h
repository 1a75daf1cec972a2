#pragma once
// Starts the fighter's backward jump (PlayerAI.JumpBackwards_Start); succeeds. Fails
// without a PlayerAI.
#include "engine/bt/Task.h"
#include "engine/core/Object.h"

namespace game {

class PlayerAI;

class JumpBackwards : public engine::bt::Action {
public:
    engine::Ref<game::PlayerAI> PlayerAI;  // found when the tree wakes

    void OnAwake() override;
    engine::bt::TaskStatus OnUpdate() override;
};

}  // namespace game
