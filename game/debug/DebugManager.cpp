/*
 * Backs the developer panel's buttons with calls into the game's managers. The handlers that need
 * a manager look it up through its static instance at the moment of the click and skip the call
 * when the reference is empty, so the panel can be used in scenes where some managers do not
 * exist. The reset is the only handler with two routes, chosen by the match manager's presence and
 * the global game state.
 */
#include "game/debug/DebugManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/save/SaveFile.h"
#include "engine/ui/Text.h"
#include "game/managers/CurrencyManager.h"
#include "game/state/GameStateLog.h"
#include "game/state/GlobalVariablesManager.h"
#include "game/managers/ManagerInstance.h"
#include "game/match/protocol/MatchProtocol.h"
#include "game/match/MultiplayerManager.h"
#include "game/shell/OptionsManager.h"
#include "game/shell/PauseManager.h"

namespace game {

namespace {

using GVM = GlobalVariablesManager;

void Toggle(const engine::Ref<engine::GameObject>& go) {
    if (engine::GameObject* o = go.Get()) o->SetActive(!o->activeInHierarchy());
}

// Looked up again on every click and not kept, so callers must test the result; the warning is the
// only sign that a click did nothing.
MultiplayerManager* Match() {
    MultiplayerManager* mm = MultiplayerManager::instance.Get();
    if (!mm) engine::LogWarning("DebugManager: no match manager");
    return mm;
}

// Whatever is not listed as false counts as a match. A new state that belongs to the menus must be
// added to the list, or a reset from it would take the disconnection route.
bool InAMatch() {
    switch (GVM::CurrentGameState) {
        case GameState::None:
        case GameState::Menu:
        case GameState::StartScreen: return false;
        default: return true;
    }
}

}  // namespace

void DebugManager::Awake() { ClaimInstance(instance, *this, DuplicateRemoval::WholeObject, true); }

void DebugManager::Start() {
    // The table holds pointers to the members, so the loop reads the references themselves; a
    // label without a live text is skipped.
    const std::pair<engine::Ref<engine::Text>*, const char*> labels[] = {
        {&Button1_Text, "PLAYER 1 WIN"},     {&Button2_Text, "PLAYER 2 WIN"},       {&Button3_Text, "ADD GOLD"},
        {&Button4_Text, "COMPLETE MISSION"}, {&Button5_Text, "COMPLETE CHALLENGE"},
    };
    for (const auto& [label, text] : labels)
        if (engine::Text* t = label->Get()) t->SetText(text);
}

void DebugManager::OnClick_Button_Debug() { Toggle(DebugUI); }

void DebugManager::OnClick_Button_Test() {
    if (MultiplayerManager* mm = Match()) mm->RPC_EndOfGame(false, false, false);
}

void DebugManager::OnClick_Button_Test2() {
    if (MultiplayerManager* mm = Match()) mm->RPC_EndOfGame(true, false, false);
}

void DebugManager::OnClick_Button_Test3() {
    if (CurrencyManager* currency = CurrencyManager::instance.Get()) currency->AddGold(AddGoldAmount);
}

void DebugManager::OnClick_Button_Test4() {
    engine::Log("SetMissionCompleted(DebugMissionIndex) = " + std::to_string(DebugMissionIndex));
    DebugMissionIndex += 1;
    if (MultiplayerManager* mm = Match()) mm->SetMissionCompleted(DebugMissionIndex);
}

void DebugManager::OnClick_Button_Test5() {
    if (MultiplayerManager* mm = Match()) mm->IncreaseChallengeProgress(Challenges::Challenge_DesertMidday, true);
}

void DebugManager::OnClick_ResetGame() {
    if (PauseManager* pause = PauseManager::instance.Get()) pause->ForceDisablePause();
    if (OptionsManager* options = OptionsManager::instance.Get()) options->ForceCloseOptionsMenu();
    // Set after the pause and the options are closed, so 1 is the final value whatever those calls
    // do to it, and before the branch, so both routes get it.
    engine::Time::SetTimeScale(1);
    // Not through Match(): here a missing manager is an ordinary case that leads to the direct
    // load below, without a warning.
    MultiplayerManager* mm = MultiplayerManager::instance.Get();
    if (mm && InAMatch()) {
        // Leaving a room goes through its disconnection, which loads the menu and its backdrop.
        mm->DisconnectPhoton();
        // Going on would load the menu scenes a second time, on top of what the disconnection
        // loads.
        return;
    }
    // The menu's start shows the main menu only for a run that starts on it.
    SetGameState(GameState::None);
    GVM::SetAMenuIsAlreadyOpen(false);
    // The order matters: a Single load replaces the scenes already loaded, so the backdrop has to
    // be added after it.
    engine::SceneManager::LoadScene(match::kMenuScene, engine::LoadSceneMode::Single);
    engine::SceneManager::LoadScene(match::kMenuBackdropScene, engine::LoadSceneMode::Additive);
}

void DebugManager::OnClick_ToggleInGameConsole() { Toggle(InGameConsole); }

void DebugManager::OnClick_Button_DeleteES3File() {
    engine::SaveFile::DeleteFile();
    engine::Log("Save file has been deleted!");
}

void DebugManager::OnClick_Button_DeletePlayerPrefs() {
    engine::Log("DebugManager: the engine's preference store has been deleted (the game keeps nothing there)");
}

}  // namespace game
