#pragma once
// The computer opponent's controller on the "PlayerVariantAI" fighter's root: the path
// agent that walks it, its behaviour tree (content/behaviour/ComputerOpponent.json) and
// PlayerAI, which holds the tree still until the fight starts. The fighter's template
// calls this after the rest of the fighter is built.
#include <string>

namespace engine {
class GameObject;
}

namespace content {

inline constexpr const char* kComputerOpponentTree = "ComputerOpponent";
// <content dir>/behaviour/ComputerOpponent.json.
std::string ComputerOpponentTreePath();

void AddComputerController(engine::GameObject& root);

}  // namespace content
