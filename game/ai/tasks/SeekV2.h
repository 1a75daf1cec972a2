#pragma once
// Walks the fighter with its path agent to target's object, or to targetPosition while
// target holds no live object; re-aims every tick (a moving target is followed) and
// succeeds on arrival. With LookAtTargetObject the fighter keeps facing
// TargetObjectToLookAt's object (a full look-at, which may tilt it). Speed, arrival and
// stopping at the end are the movement base's settings.
#include "engine/bt/MovementAction.h"
#include "engine/bt/Shared.h"
#include "engine/nav/NavAgent.h"

namespace game {

class SeekV2 : public engine::bt::MovementAction<engine::NavAgent> {
public:
    engine::bt::Shared<engine::Ref<engine::GameObject>> target;
    engine::bt::Shared<engine::Vector3> targetPosition;
    bool LookAtTargetObject = false;
    engine::bt::Shared<engine::Ref<engine::GameObject>> TargetObjectToLookAt;

    void Fields(engine::bt::TaskFields& f) override;
    void OnReset() override;
    void OnStart() override;
    engine::bt::TaskStatus OnUpdate() override;

    // Where it walks to now.
    engine::Vector3 Goal() const;
};

}  // namespace game
