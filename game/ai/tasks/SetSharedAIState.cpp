/*
 * Writes one AI state over another in a single tick; later changes to targetValue carry over only
 * when the task runs again.
 */
#include "game/ai/tasks/SetSharedAIState.h"

#include "engine/bt/TaskFields.h"

namespace game {

void SetSharedAIState::Fields(engine::bt::TaskFields& f) {
    f.Field("targetValue", targetValue);
    f.Field("targetVariable", targetVariable);
}

engine::bt::TaskStatus SetSharedAIState::OnUpdate() {
    targetVariable.SetValue(targetValue.Value());
    return engine::bt::TaskStatus::Success;
}

}  // namespace game
