#pragma once
// Copies targetValue into targetVariable (normally a tree variable); succeeds.
#include "engine/bt/Task.h"
#include "game/ai/AIState.h"

namespace game {

class SetSharedAIState : public engine::bt::Action {
public:
    SharedAIState targetValue;
    SharedAIState targetVariable;

    void Fields(engine::bt::TaskFields& f) override;
    engine::bt::TaskStatus OnUpdate() override;
};

}  // namespace game
