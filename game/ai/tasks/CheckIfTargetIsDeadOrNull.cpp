/*
 * Tells the tree when its target is gone or beaten, by testing the reference first and then the
 * object's components. A dead target is also cleared from Target, so the next check succeeds on
 * the empty reference without scanning again.
 */
#include "game/ai/tasks/CheckIfTargetIsDeadOrNull.h"

#include "engine/bt/TaskFields.h"
#include "engine/core/GameObject.h"
#include "game/interfaces/IGetHit.h"

namespace game {

using engine::bt::TaskStatus;

void CheckIfTargetIsDeadOrNull::Fields(engine::bt::TaskFields& f) { f.Field("Target", Target); }

TaskStatus CheckIfTargetIsDeadOrNull::OnUpdate() {
    if (Target.IsNone()) return TaskStatus::Failure;
    engine::GameObject* target = Target.Value().Get();
    // An object waiting to be destroyed already counts as gone; Target is left as it is here.
    if (!target || target->pendingDestroy()) return TaskStatus::Success;
    for (const auto& component : target->components()) {
        auto* getHit = dynamic_cast<IGetHit*>(component.get());
        if (getHit && getHit->CheckIfIsDead()) {
            Target.SetValue(engine::Ref<engine::GameObject>());
            return TaskStatus::Success;
        }
    }
    return TaskStatus::Failure;
}

}  // namespace game
