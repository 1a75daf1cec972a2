#include "content/scenes/StageScenes.h"

#include <string>

#include "content/scenes/StageLayout.h"
#include "engine/core/Scene.h"
#include "game/managers/MatchProtocol.h"

namespace content {

namespace {

void RegisterStage(const std::string& sceneName, const std::string& rootName) {
    if (engine::SceneManager::HasScene(sceneName)) return;
    StageLayout layout = LoadStageLayout(sceneName);
    engine::SceneManager::RegisterScene(sceneName, [layout, rootName] { BuildStage(layout, rootName); });
}

}  // namespace

void RegisterStageScenes() {
    RegisterStage(game::match::kBaseScene, "Stage");
    for (const char* decor : game::match::kDecorScenes) RegisterStage(decor, "Decor");
}

}  // namespace content
