#include "content/templates/BootTemplates.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "game/ai/AITasks.h"
#include "game/managers/GameManager.h"

namespace content {

namespace {

// Until the pause and options menus are written: the boot still finds its templates. A
// later registration of the real one replaces the stand-in.
void RegisterStandIn(const char* name) {
    if (engine::Templates::Has(name)) return;
    engine::Templates::Register(name, [](engine::GameObject&) {});
}

}  // namespace

void RegisterBootTemplates() {
    game::RegisterAITasks();
    engine::Templates::Register(game::GameManager::TemplateName,
                                [](engine::GameObject& root) { root.AddComponent<game::GameManager>(); });
    RegisterStandIn("PauseManager");
    RegisterStandIn("OptionsManager");
}

}  // namespace content
