/*
 * Finds the game's two data folders and registers its content with the engine. Each folder comes
 * from an environment variable, with a path fixed at build time as the fallback. RegisterAll first
 * gives the navigation code its baked mesh folder and makes sure translations are loaded, then
 * registers the templates and scenes.
 */
#include "content/Content.h"

#include <cstdlib>

#include "content/scenes/MenuScene.h"
#include "content/scenes/StageScenes.h"
#include "content/scenes/StartScreenScene.h"
#include "content/templates/AppShellTemplates.h"
#include "content/templates/FighterTemplates.h"
#include "content/templates/FxTemplates.h"
#include "content/templates/ItemTemplates.h"
#include "content/templates/BootTemplates.h"
#include "content/templates/ShellMenusTemplates.h"
#include "content/templates/MatchTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/localisation/Localization.h"
#include "engine/nav/NavMesh.h"

namespace content {

std::string ContentDir() {
    // A variable set to an empty string counts as unset here.
    if (const char* env = std::getenv("SAURIA_CONTENT_DIR"); env && *env) return env;
    return SAURIA_DEFAULT_CONTENT_DIR;
}

std::string BakedNavMeshDir() {
    // Unlike in ContentDir, an empty value is returned as it is.
    if (const char* env = std::getenv("SAURIA_BAKED_NAVMESH_DIR")) return env;
    return SAURIA_BAKED_NAVMESH_DIR;
}

void RegisterAll() {
    using engine::SceneManager;
    engine::NavMesh::SetBakedFolder(BakedNavMeshDir());
    // Translations that are already loaded are kept, so a repeated call does not read them again.
    if (!engine::Localization::IsLoaded()) engine::Localization::LoadDefault(ContentDir());
    RegisterAppShellTemplates();
    RegisterBootTemplates();
    RegisterShellMenusTemplates();
    RegisterStageScenes();
    // The fighters' tunables and animator are read once, for both.
    RegisterFxTemplates(RegisterFighterTemplates());
    RegisterMatchTemplates();
    RegisterItemTemplates();
    RegisterMenuScene();
    RegisterStartScreenScene();
}

}  // namespace content
