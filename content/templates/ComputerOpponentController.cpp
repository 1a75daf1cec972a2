#include "content/templates/ComputerOpponentController.h"

#include "content/Content.h"
#include "engine/bt/BehaviorTree.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavAgent.h"
#include "game/ai/PlayerAI.h"

namespace content {

namespace {

// The agent's walk; its speed is set by the tree's walking tasks.
constexpr float kAgentAngularSpeed = 360;  // degrees per second: it turns to its path at once
constexpr float kAgentAcceleration = 20;

}  // namespace

std::string ComputerOpponentTreePath() { return ContentDir() + "/behaviour/" + kComputerOpponentTree + ".json"; }

void AddComputerController(engine::GameObject& root) {
    auto* agent = root.AddComponent<engine::NavAgent>();
    agent->angularSpeed = kAgentAngularSpeed;
    agent->acceleration = kAgentAcceleration;
    // By path: the runner may start anywhere, the content folder is where the build says.
    auto* tree = root.AddComponent<engine::BehaviorTree>(ComputerOpponentTreePath());
    tree->startWhenEnabled = false;  // the fight start enables it
    root.AddComponent<game::PlayerAI>();
}

}  // namespace content
