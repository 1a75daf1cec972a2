/*
 * Measures the straight line between the two transforms on each tick and compares it with
 * Distance, keeping no state between ticks.
 */
#include "game/ai/tasks/CheckIfTargetIsWithinDistance.h"

#include "engine/bt/TaskFields.h"
#include "engine/core/GameObject.h"

namespace game {

using engine::bt::TaskStatus;

void CheckIfTargetIsWithinDistance::Fields(engine::bt::TaskFields& f) {
    f.Field("Target", Target);
    f.Field("Distance", Distance);
}

TaskStatus CheckIfTargetIsWithinDistance::OnUpdate() {
    engine::GameObject* target = Target.Value().Get();
    if (!target) return TaskStatus::Failure;
    float distance = engine::Vector3::Distance(target->transform().position(), transform().position());
    // With Distance 3, a target offset by (2, 2, 1) is exactly 3 away and fails. A Distance of 0
    // can never succeed.
    return distance < Distance ? TaskStatus::Success : TaskStatus::Failure;
}

}  // namespace game
