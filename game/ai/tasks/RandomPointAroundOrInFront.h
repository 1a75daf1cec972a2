#pragma once
// Picks a random point within Radius of TargetOrigin's object, or of the point Radius in
// front of it along the fighter's forward when InFrontOnly, into PositionFound. The
// point is always at height 0. Without a live origin the fighter itself is the origin.
// Never fails.
#include "engine/bt/Shared.h"
#include "engine/bt/Task.h"

namespace game {

class RandomPointAroundOrInFront : public engine::bt::Action {
public:
    engine::bt::Shared<engine::Ref<engine::GameObject>> TargetOrigin;
    engine::bt::Shared<bool> InFrontOnly;
    float Radius = 5;
    engine::bt::Shared<engine::Vector3> PositionFound;

    void Fields(engine::bt::TaskFields& f) override;
    engine::bt::TaskStatus OnUpdate() override;
};

}  // namespace game
