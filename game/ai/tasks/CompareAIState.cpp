/*
 * Gates a branch on the AI state: both settings come from the tree data, and the comparison is
 * made afresh each tick.
 */
#include "game/ai/tasks/CompareAIState.h"

#include "engine/bt/TaskFields.h"

namespace game {

void CompareAIState::Fields(engine::bt::TaskFields& f) {
    f.Field("CurrentAIState", CurrentAIState);
    f.Field("EqualTo", EqualTo);
}

engine::bt::TaskStatus CompareAIState::OnUpdate() {
    return CurrentAIState.Value() == EqualTo ? engine::bt::TaskStatus::Success : engine::bt::TaskStatus::Failure;
}

}  // namespace game
