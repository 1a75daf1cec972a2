#pragma once
// The computer opponent's own behaviour-tree tasks and the AIState variable type,
// registered by the names the tree data uses. Call before a tree that uses them is
// loaded; safe to call more than once.
namespace game {

void RegisterAITasks();

}  // namespace game
