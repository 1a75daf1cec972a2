/*
 * Connects the task names written in behaviour-tree data to the classes that carry them out,
 * together with the AIState variable type some of them use. It has to run before such a tree is
 * loaded, and it keeps no state of its own.
 */
#include "game/ai/AITasks.h"

#include "engine/bt/TaskRegistry.h"
#include "game/ai/AIState.h"
#include "game/ai/tasks/AttackAction.h"
#include "game/ai/tasks/CheckIfTargetIsDeadOrNull.h"
#include "game/ai/tasks/CheckIfTargetIsWithinDistance.h"
#include "game/ai/tasks/CompareAIState.h"
#include "game/ai/tasks/FaceTarget.h"
#include "game/ai/tasks/GuardAction.h"
#include "game/ai/tasks/IsInSight.h"
#include "game/ai/tasks/JumpBackwards.h"
#include "game/ai/tasks/RandomPointAroundFrontBehindOrSides.h"
#include "game/ai/tasks/RandomPointAroundOrInFront.h"
#include "game/ai/tasks/SeekV2.h"
#include "game/ai/tasks/SetSharedAIState.h"
#include "game/ai/tasks/ShowDebugExtensions.h"

namespace game {

void RegisterAITasks() {
    using engine::bt::TaskRegistry;
    // CompareAIState has a SharedAIState setting, so the variable type has to be known as well as
    // the task classes.
    RegisterAIStateType();
    // The string is the key that tree data refers to. A class can be renamed freely while its
    // string stays, but changing the string cuts off existing trees.
    TaskRegistry::Register<AttackAction>("AttackAction");
    TaskRegistry::Register<GuardAction>("GuardAction");
    TaskRegistry::Register<JumpBackwards>("JumpBackwards");
    TaskRegistry::Register<CompareAIState>("CompareAIState");
    TaskRegistry::Register<SetSharedAIState>("SetSharedAIState");
    TaskRegistry::Register<CheckIfTargetIsWithinDistance>("CheckIfTargetIsWithinDistance");
    TaskRegistry::Register<CheckIfTargetIsDeadOrNull>("CheckIfTargetIsDeadOrNull");
    TaskRegistry::Register<IsInSight>("IsInSight");
    TaskRegistry::Register<RandomPointAroundOrInFront>("RandomPointAroundOrInFront");
    TaskRegistry::Register<RandomPointAroundFrontBehindOrSides>("RandomPointAroundFrontBehindOrSides");
    TaskRegistry::Register<SeekV2>("SeekV2");
    TaskRegistry::Register<FaceTarget>("FaceTarget");
    TaskRegistry::Register<ShowDebugExtensions>("ShowDebugExtensions");
}

}  // namespace game
