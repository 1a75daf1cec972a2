#pragma once
// Succeeds when the tree's state variable holds EqualTo.
#include "engine/bt/Task.h"
#include "game/ai/AIState.h"

namespace game {

class CompareAIState : public engine::bt::Conditional {
public:
    SharedAIState CurrentAIState;
    AIState EqualTo = AIState::isOnStandBy;

    void Fields(engine::bt::TaskFields& f) override;
    engine::bt::TaskStatus OnUpdate() override;
};

}  // namespace game
