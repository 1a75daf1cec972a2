#pragma once
// Succeeds when Target's object is closer to the fighter than Distance (straight line,
// all three axes; exactly Distance away fails). No target object fails.
#include "engine/bt/Shared.h"
#include "engine/bt/Task.h"

namespace game {

class CheckIfTargetIsWithinDistance : public engine::bt::Conditional {
public:
    engine::bt::Shared<engine::Ref<engine::GameObject>> Target;
    float Distance = 0;

    void Fields(engine::bt::TaskFields& f) override;
    engine::bt::TaskStatus OnUpdate() override;
};

}  // namespace game
