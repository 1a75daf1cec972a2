/*
 * Starts the scene load without waiting for it to finish.
 */
#include "game/debug/Test2.h"

#include "engine/core/Scene.h"

namespace game {

void Test2::ChangeScene() { engine::SceneManager::LoadSceneAsync("Test"); }

}  // namespace game
