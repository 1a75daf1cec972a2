/*
 * Marks its object to survive scene loads, so the same two handlers can request either test scene
 * again after a switch.
 */
#include "game/debug/MemoryProfilerTest.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace game {

void MemoryProfilerTest::Awake() { engine::DontDestroyOnLoad(&gameObject()); }

void MemoryProfilerTest::GOToScene1() { engine::SceneManager::LoadScene("MemoryProfilerTest_Scene1"); }

void MemoryProfilerTest::GOToScene2() { engine::SceneManager::LoadScene("MemoryProfilerTest_Scene2"); }

}  // namespace game
