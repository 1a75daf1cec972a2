/*
 * Drives the path agent through the movement base: OnStart sets the first destination, and each
 * tick tests for arrival, then re-aims and optionally turns the fighter. Goal decides both
 * destinations, so they follow the same rule.
 */
#include "game/ai/tasks/SeekV2.h"

#include "engine/bt/TaskFields.h"
#include "engine/core/GameObject.h"
#include "game/ai/DebugDraw.h"

namespace game {

using engine::bt::TaskStatus;

void SeekV2::Fields(engine::bt::TaskFields& f) {
    MovementAction::Fields(f);
    f.Field("target", target);
    f.Field("targetPosition", targetPosition);
    f.Field("LookAtTargetObject", LookAtTargetObject);
    f.Field("TargetObjectToLookAt", TargetObjectToLookAt);
}

void SeekV2::OnReset() {
    MovementAction::OnReset();
    target.SetNone();
    targetPosition = engine::Vector3::Zero();
}

// Evaluated on each call, so a target destroyed during the walk sends the fighter on to
// targetPosition.
engine::Vector3 SeekV2::Goal() const {
    engine::GameObject* go = target.Value().Get();
    if (go && !go->pendingDestroy()) return go->transform().position();
    return targetPosition.Value();
}

void SeekV2::OnStart() {
    MovementAction::OnStart();
    // Set before the first tick, because OnUpdate tests for arrival before it sets a destination
    // itself.
    SetDestination(Goal());
}

TaskStatus SeekV2::OnUpdate() {
    if (HasArrived()) return TaskStatus::Success;
    const engine::Vector3 goal = Goal();
    SetDestination(goal);
    DebugDraw::WireSphere(goal, 5, {0, 1, 1, 1}, 5, true);
    if (LookAtTargetObject)
        if (engine::GameObject* look = TargetObjectToLookAt.Value().Get())
            transform().LookAt(look->transform().position());
    return TaskStatus::Running;
}

}  // namespace game
