#include "content/scenes/MenuScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"

namespace content {

void RegisterMenuScene() {
    if (engine::SceneManager::HasScene("Menu")) return;
    engine::SceneManager::RegisterScene("Menu", [] {
        engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    });
}

}  // namespace content
