#include "content/scenes/StageScenes.h"

#include <string>

#include "content/scenes/StageLayout.h"
#include "content/templates/AppShellTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/shell/GameManager.h"
#include "game/match/protocol/MatchProtocol.h"

namespace content {

namespace {

// The base stage boots the scene (pause, options and audio managers; a developer
// start when the scene is started directly); the decors load into it.
void RegisterStage(const std::string& sceneName, const std::string& rootName, bool boots) {
    if (engine::SceneManager::HasScene(sceneName)) return;
    LazyStageLayout layout(sceneName);
    engine::SceneManager::RegisterScene(sceneName, [layout, rootName, boots] {
        BuildStage(layout.Get(), rootName);
        if (!boots) return;
        InstantiatePersistentManagers();
        engine::Instantiate(game::GameManager::TemplateName);
    });
}

}  // namespace

void RegisterStageScenes() {
    RegisterStage(game::match::kBaseScene, "Stage", true);
    for (const char* decor : game::match::kDecorScenes) RegisterStage(decor, "Decor", false);
}

}  // namespace content
