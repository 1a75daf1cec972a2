/*
 * Gives the AI states their text names, in both directions: ToString turns a state into its name,
 * and RegisterAIStateType hands the same names to the behaviour tree's variable types. A new state
 * has to be added to both lists.
 */
#include "game/ai/AIState.h"

#include "engine/bt/VariableTypes.h"

namespace game {

const char* ToString(AIState state) {
    switch (state) {
        case AIState::isOnStandBy: return "isOnStandBy";
        case AIState::isSeeking: return "isSeeking";
        case AIState::isAttacking: return "isAttacking";
        case AIState::isGuarding: return "isGuarding";
        case AIState::isRetreating: return "isRetreating";
    }
    // Reached only by a value outside the enumerators, such as a cast from 7.
    return "?";
}

void RegisterAIStateType() {
    // An enum that already has a name is registered, so later calls change nothing.
    if (engine::bt::VariableTypes::EnumName<AIState>()) return;
    engine::bt::VariableTypes::RegisterEnum<AIState>("AIState", {{"isOnStandBy", AIState::isOnStandBy},
                                                                 {"isSeeking", AIState::isSeeking},
                                                                 {"isAttacking", AIState::isAttacking},
                                                                 {"isGuarding", AIState::isGuarding},
                                                                 {"isRetreating", AIState::isRetreating}});
}

}  // namespace game
