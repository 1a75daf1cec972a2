#pragma once
// What the computer opponent is busy with: a variable of its behaviour tree, written
// and tested by the tree's own tasks (SetSharedAIState, CompareAIState).
#include "engine/bt/Shared.h"

namespace game {

enum class AIState { isOnStandBy = 0, isSeeking = 1, isAttacking = 2, isGuarding = 3, isRetreating = 4 };
constexpr int AIStateCount = 5;

const char* ToString(AIState state);

// A task setting of type AIState: a tree variable ({"var": "CurrentAIState"}) or a value
// of its own. Assigning an AIState makes it a value of its own.
using SharedAIState = engine::bt::Shared<AIState>;

// Makes "AIState" a variable type of the tree data. Safe to call more than once.
void RegisterAIStateType();

}  // namespace game
