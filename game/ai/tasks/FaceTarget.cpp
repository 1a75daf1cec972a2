/*
 * Turns the fighter a step per tick towards its target, reporting Running until the remaining
 * angle is within tolerance. It keeps no progress between ticks, so a moving target is simply
 * followed.
 */
#include "game/ai/tasks/FaceTarget.h"

#include "engine/bt/TaskFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace game {

using engine::bt::TaskStatus;

namespace {

// Close enough to count as facing it.
constexpr float kFacingToleranceDegrees = 1;

}  // namespace

void FaceTarget::Fields(engine::bt::TaskFields& f) {
    f.Field("Target", Target);
    f.Field("TurnSpeed", TurnSpeed);
}

TaskStatus FaceTarget::OnUpdate() {
    engine::GameObject* target = Target.Value().Get();
    if (!target || target->pendingDestroy()) return TaskStatus::Failure;
    engine::Transform& self = transform();
    engine::Vector3 towards = target->transform().position() - self.position();
    towards.y = 0;
    // Squared length, so this means closer than 0.0001 units, where no usable direction exists to
    // normalise.
    if (towards.SqrMagnitude() < 1e-8f) return TaskStatus::Success;
    const engine::Quaternion wanted = engine::Quaternion::LookRotation(towards.Normalized(), engine::Vector3::Up());
    const engine::Quaternion now = self.rotation();
    if (engine::Quaternion::Angle(now, wanted) <= kFacingToleranceDegrees) {
        // Snapping removes the last degree or less, so success leaves the exact heading.
        self.SetRotation(wanted);
        return TaskStatus::Success;
    }
    // At the default 720 degrees a second, a tick of 1/60 s turns at most 12 degrees, so a 90
    // degree turn takes eight ticks.
    self.SetRotation(engine::Quaternion::RotateTowards(now, wanted, TurnSpeed * engine::Time::DeltaTime()));
    return engine::Quaternion::Angle(self.rotation(), wanted) <= kFacingToleranceDegrees ? TaskStatus::Success
                                                                                         : TaskStatus::Running;
}

}  // namespace game
