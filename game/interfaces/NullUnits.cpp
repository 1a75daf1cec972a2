// What the game does while a unit is not built: each null notes its first call once.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/interfaces/IChallenges.h"
#include "game/interfaces/IFightModeMenu.h"
#include "game/interfaces/IMainMenu.h"
#include "game/interfaces/IMissions.h"
#include "game/interfaces/IOptions.h"
#include "game/interfaces/IPause.h"
#include "game/interfaces/IStoreReview.h"
#include "game/managers/GlobalVariablesManager.h"
#include "game/managers/MultiplayerManager.h"

namespace game {

namespace {

using GVM = GlobalVariablesManager;

engine::Routine EndAtOnce() { co_return; }

}  // namespace

void NullPause::SetButtonPauseIsShowing(bool) { note_.Note(); }
void NullPause::ForceDisablePause() { note_.Note(); }

void NullOptions::ForceCloseOptionsMenu() { note_.Note(); }
float NullOptions::GetOptions_CameraSensitivityMultiplier() {
    note_.Note();
    return 1.0f;
}

bool NullStoreReview::IsAvailable() {
    note_.Note();
    return false;
}
engine::Routine NullStoreReview::ShowPopup_InAppReview() {
    note_.Note();
    return EndAtOnce();
}

void NullMainMenu::OnClick_Button_FIGHT() { note_.Note(); }
void NullMainMenu::Reset_HasReceivedFreeCoins() { note_.Note(); }
bool NullMainMenu::GoToMainMenu() {
    note_.Note();
    return false;
}

void NullFightModeMenu::StartMultiplayerManager(MultiplayerManager& match) {
    note_.Note();
    if (!match.Round.isGoingToNextMission) return;
    // The menu's next-mission road: the mission of the current series, no challenge.
    GVM::CurrentChallenge = Challenges::Challenge_None;
    GVM::CurrentDecor = GVM::CurrentSeries == Series::Forest_Series ? Decor::Decor_Forest : Decor::Decor_Desert;
    if (match.Screens.LoadingScreen) match.Screens.LoadingScreen->SetActive(true);
    if (match.Screens.LoadingCircle) match.Screens.LoadingCircle->SetActive(true);
    match.StartCoroutine(match.Play_VS_AI());
}

void NullMissions::SetMissionCompleted(std::int32_t) { note_.Note(); }
void NullMissions::UpdateButtonsMissions() { note_.Note(); }
bool NullMissions::StartUnlockSeriesAnimation() {
    note_.Note();
    // The animation's outcome: the forest series' first mission is the next one.
    GVM::CurrentSeries = Series::Forest_Series;
    GVM::CurrentMissionIndex = 0;
    return false;
}

void NullChallenges::IncreaseChallengeProgress(Challenges challenge, bool) {
    if (challenge != Challenges::Challenge_None) note_.Note();
}
bool NullChallenges::ShowPopup_ChallengeCompletedReward() {
    note_.Note();
    return false;
}

}  // namespace game
