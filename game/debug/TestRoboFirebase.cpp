/*
 * Drives the menus into a quick fight without a player, as one coroutine started in Start that
 * alternates fixed waits with checks for loaded scenes.
 */
#include "game/debug/TestRoboFirebase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/match/protocol/MatchProtocol.h"
#include "game/menus/MenuManager.h"
#include "game/match/MultiplayerManager.h"

namespace game {

void TestRoboFirebase::Awake() { engine::DontDestroyOnLoad(&gameObject()); }

void TestRoboFirebase::Start() { StartCoroutine(TestRoboFirebaseRoutine()); }

engine::Routine TestRoboFirebase::TestRoboFirebaseRoutine() {
    co_await engine::WaitForSeconds(FirstWaitSeconds);
    // There is no time limit: if the scene never loads, the walk stays here. With both scenes
    // ready early, FIGHT comes after 5 + 2 + 2 = 9 s and the quick fight 3 s later.
    co_await engine::WaitUntil([] { return engine::SceneManager::IsSceneLoaded(match::kMenuScene); });
    co_await engine::WaitForSeconds(AfterSceneSeconds);
    co_await engine::WaitUntil([] { return engine::SceneManager::IsSceneLoaded(match::kMenuBackdropScene); });
    co_await engine::WaitForSeconds(AfterSceneSeconds);
    engine::Log("TestRoboFirebase: FIGHT");
    // A missing menu is logged but does not end the walk; the quick fight is still tried.
    if (MenuManager* menu = MenuManager::instance.Get())
        menu->OnClick_Button_FIGHT();
    else
        engine::LogError("TestRoboFirebase: no main menu to press FIGHT on");
    co_await engine::WaitForSeconds(AfterFightButtonSeconds);
    engine::Log("TestRoboFirebase: quick fight");
    if (MultiplayerManager* mm = MultiplayerManager::instance.Get())
        mm->OnClick_Button_QuickFight();
    else
        engine::LogError("TestRoboFirebase: no match manager for the quick fight");
}

}  // namespace game
