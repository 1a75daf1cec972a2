/*
 * Registers the computer opponent's behaviour-tree tasks and the GameManager template, a root with
 * that single component, which the base stage instantiates by name.
 */
#include "content/templates/BootTemplates.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "game/ai/tasks/AITasks.h"
#include "game/shell/GameManager.h"

namespace content {

void RegisterBootTemplates() {
    game::RegisterAITasks();
    engine::Templates::Register(game::GameManager::TemplateName,
                                [](engine::GameObject& root) { root.AddComponent<game::GameManager>(); });
}

}  // namespace content
