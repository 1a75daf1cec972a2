/*
 * Handles the pause button, the pause menu and what a pause takes from the fight. Against the
 * computer a pause also stops game time; in the other states the game runs on behind the menu. Two
 * flags, hasFrozenTime_ and hasTakenControls_, record what was taken, so ForceDisablePause can
 * give it back without a click on Continue. The options screen is a detour that hides the menu and
 * returns through OpenPauseMenu.
 */
#include "game/shell/PauseManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/managers/AudioManager.h"
#include "game/state/GlobalVariablesManager.h"
#include "game/managers/ManagerInstance.h"
#include "game/interfaces/IMatch.h"
#include "game/interfaces/Installed.h"
#include "game/shell/OptionsManager.h"
#include "game/player/PlayerManager.h"
#include "services/Advertising.h"

namespace game {

namespace {

using GVM = GlobalVariablesManager;

void SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (engine::GameObject* o = go.Get()) o->SetActive(shown);
}

bool AgainstTheComputer() { return GVM::CurrentGameState == GameState::VS_AI_InGame; }

AudioManager* Audio() { return AudioManager::instance.Get(); }

}  // namespace

void PauseManager::Awake() { ClaimInstance(instance, *this, DuplicateRemoval::WholeObject, true); }

void PauseManager::Start() {
    if (instance.Get() != this) return;
    SetShown(CanvasPause, false);
    SetShown(PauseMenu, false);
    SetShown(Button_Pause, false);
}

void PauseManager::SetButtonPauseIsShowing(bool isShowing) {
    SetShown(CanvasPause, isShowing);
    SetShown(Button_Pause, isShowing);
}

// Undoes only what a pause took: with no pause open, the time scale and the fighter's input stay
// as other code set them.
void PauseManager::ForceDisablePause() {
    SetShown(PauseMenu, false);
    SetShown(Button_Pause, false);
    GiveTimeBack();
    // The bars are the match flow's to show; the fighter's input is not left off.
    if (hasTakenControls_) {
        hasTakenControls_ = false;
        if (PlayerManager* fighter = GVM::LocalPlayerManagerInstance.Get()) {
            fighter->SetInputIsEnabled(true);
            fighter->SetCanvasPlayerIsShowing(true);
        }
    }
}

void PauseManager::OpenPauseMenu() {
    SetShown(Button_Pause, false);
    SetShown(PauseMenu, true);
    SetFighterControls(false);
}

void PauseManager::ClosePauseMenu() {
    SetShown(Button_Pause, true);
    SetShown(PauseMenu, false);
    SetFighterControls(true);
}

void PauseManager::SetFighterControls(bool isEnabled) {
    // Recorded even when there is no fighter at the moment; ForceDisablePause looks the fighter up
    // again.
    hasTakenControls_ = !isEnabled;
    if (PlayerManager* fighter = GVM::LocalPlayerManagerInstance.Get()) {
        fighter->SetInputIsEnabled(isEnabled);
        fighter->SetCanvasPlayerIsShowing(isEnabled);
    }
    if (IMatch* mm = Installed<IMatch>::Get()) mm->EnableHeathBars(isEnabled);
}

void PauseManager::GiveTimeBack() {
    // Without this check, a forced close would overwrite a time scale that this manager did not
    // set.
    if (!hasFrozenTime_) return;
    hasFrozenTime_ = false;
    engine::Time::SetTimeScale(1);
}

// Counts pauses in rounds of three, and only the first of a round can show an interstitial. From
// 0, that means pauses 1, 4 and 7. If none is ready on pause 1, the next chance is pause 4, not
// pause 2.
void PauseManager::CheckCountEnterPauseToShowInterstitial() {
    Count_PlayerEnterPause += 1;
    if (services::Advertising::IsInterstitialReady() && Count_PlayerEnterPause == 1) {
        engine::Log("PauseManager: an interstitial on this pause");
        services::Advertising::ShowInterstitial([] {});
    }
    if (Count_PlayerEnterPause >= 3) Count_PlayerEnterPause = 0;
}

void PauseManager::OnClick_Button_Pause() {
    if (AgainstTheComputer()) {
        CheckCountEnterPauseToShowInterstitial();
        engine::Time::SetTimeScale(0);
        // The flag is separate from the game state, so GiveTimeBack still works after the state
        // has moved on from VS_AI_InGame.
        hasFrozenTime_ = true;
    }
    if (AudioManager* audio = Audio()) audio->Play_Click_Select();
    OpenPauseMenu();
}

void PauseManager::OnClick_Button_Continue() {
    if (AgainstTheComputer()) {
        engine::Time::SetTimeScale(1);
        hasFrozenTime_ = false;
    }
    if (AudioManager* audio = Audio()) audio->Play_Click_Confirm();
    ClosePauseMenu();
}

void PauseManager::OnClick_Button_Options() {
    if (AudioManager* audio = Audio()) audio->Play_Click_Select();
    if (OptionsManager* options = OptionsManager::instance.Get()) options->OpenOptionsMenu();
    SetShown(PauseMenu, false);
}

void PauseManager::OnClick_Button_Quit() {
    if (AgainstTheComputer()) {
        // Time has to run again before the match manager handles the quit, or anything it times on
        // the game clock would stand still.
        engine::Time::SetTimeScale(1);
        hasFrozenTime_ = false;
    }
    SetShown(PauseMenu, false);
    if (AudioManager* audio = Audio()) audio->Play_Click_Select();
    if (IMatch* mm = Installed<IMatch>::Get()) mm->PlayerQuitFromPause();
}

}  // namespace game
