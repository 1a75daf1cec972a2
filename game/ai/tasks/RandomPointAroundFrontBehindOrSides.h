#pragma once
// Picks a walkable point about Radius from an origin into PositionFound: the origin is
// Distance in front of TargetOrigin's object (InFrontOnly), behind it (BehindOnly), to
// one side picked at random (OnSidesOnly), or the object itself, the first flag set
// winning; front, behind and sides are the fighter's own directions. Without a live
// origin object the fighter itself is used. Never fails: off the path-finding mesh the
// raw point is kept.
#include "engine/bt/Shared.h"
#include "engine/bt/Task.h"

namespace game {

class RandomPointAroundFrontBehindOrSides : public engine::bt::Action {
public:
    engine::bt::Shared<engine::Ref<engine::GameObject>> TargetOrigin;
    engine::bt::Shared<bool> InFrontOnly;
    engine::bt::Shared<bool> BehindOnly;
    engine::bt::Shared<bool> OnSidesOnly;
    float Distance = 5;
    engine::bt::Shared<float> Radius = 5.0f;
    engine::bt::Shared<engine::Vector3> PositionFound;
    engine::Vector3 Origin;  // the last centre used

    // How far from the raw point the nearest walkable point may be.
    static constexpr float MaxSampleDistance = 50.0f;

    void Fields(engine::bt::TaskFields& f) override;
    engine::bt::TaskStatus OnUpdate() override;
};

}  // namespace game
