#pragma once
// Succeeds when Target holds no object, or when its object carries an IGetHit that says
// it is dead (Target is then cleared). Fails without a Target setting at all.
#include "engine/bt/Shared.h"
#include "engine/bt/Task.h"

namespace game {

class CheckIfTargetIsDeadOrNull : public engine::bt::Conditional {
public:
    engine::bt::Shared<engine::Ref<engine::GameObject>> Target;

    void Fields(engine::bt::TaskFields& f) override;
    engine::bt::TaskStatus OnUpdate() override;
};

}  // namespace game
