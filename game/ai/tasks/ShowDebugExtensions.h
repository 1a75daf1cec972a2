#pragma once
// Leaves a debug wire sphere at Position for duration seconds; succeeds.
#include "engine/bt/Shared.h"
#include "engine/bt/Task.h"

namespace game {

class ShowDebugExtensions : public engine::bt::Action {
public:
    engine::bt::Shared<engine::Vector3> Position;
    engine::bt::Shared<engine::Color> color = engine::Color::White();
    float Radius = 2;
    engine::bt::Shared<float> duration;
    engine::bt::Shared<bool> depthTest = true;

    void Fields(engine::bt::TaskFields& f) override;
    void OnReset() override;
    engine::bt::TaskStatus OnUpdate() override;
};

}  // namespace game
