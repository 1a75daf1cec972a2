#pragma once
// Turns the fighter on the spot until it faces Target's object: its yaw only, at most
// TurnSpeed degrees a second, so that an attack that follows goes where the target
// stands (as a human's attack turns the attacker towards its opponent). Succeeds once it
// faces it (at once when it already does, or when the target stands on its own spot);
// fails without a target object.
#include "engine/bt/Shared.h"
#include "engine/bt/Task.h"

namespace game {

class FaceTarget : public engine::bt::Action {
public:
    engine::bt::Shared<engine::Ref<engine::GameObject>> Target;
    float TurnSpeed = 720;

    void Fields(engine::bt::TaskFields& f) override;
    engine::bt::TaskStatus OnUpdate() override;
};

}  // namespace game
