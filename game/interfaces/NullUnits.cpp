// What the game does while a unit is not built: each null notes its first call once.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/interfaces/IChallenges.h"
#include "game/interfaces/IFightModeMenu.h"
#include "game/interfaces/IGuard.h"
#include "game/interfaces/IMainMenu.h"
#include "game/interfaces/IMissions.h"
#include "game/interfaces/IOptions.h"
#include "game/interfaces/IPause.h"
#include "game/interfaces/IProjectile.h"
#include "game/interfaces/ISpecialAttack.h"
#include "game/interfaces/IStoreReview.h"
#include "game/managers/GlobalVariablesManager.h"
#include "game/managers/MatchProtocol.h"
#include "game/managers/MultiplayerManager.h"
#include "game/player/PlayerCombat.h"
#include "net/NetworkView.h"

namespace game {

namespace {

using GVM = GlobalVariablesManager;

engine::Routine EndAtOnce() { co_return; }

// Online the owner of the hit fighter leaves the reaction to the other device, so that
// every copy reacts once.
template <class... Args, class... Values>
void SendReaction(PlayerCombat& combat, const match::Call<Args...>& call, Values... values) {
    net::NetworkView* view = combat.networkView();
    if (!view) {
        engine::LogWarning("Match: " + std::string(call.name) + ": the fighter has no network view");
        return;
    }
    if (GVM::CurrentGameState == GameState::MultiplayerInGame && view->IsMine()) return;
    match::Send(*view, call, values...);
}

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

namespace {
void ShowRefusal(const engine::Ref<engine::GameObject>& popup, const char* why) {
    engine::LogWarning(std::string("Match: online play refused: ") + why);
    if (popup) popup->SetActive(true);
}
}  // namespace

void NullFightModeMenu::ShowPopupErrorMessage_NoInternet_InFightModeSelection(MultiplayerManager& match) {
    note_.Note();
    ShowRefusal(match.Screens.Popup_ErrorLobby, "no internet");
}
void NullFightModeMenu::ShowPopupError_OnlineModeIsNotAvailable(MultiplayerManager& match) {
    note_.Note();
    ShowRefusal(match.Screens.Popup_OnlineMode_NotAvailable, "online mode not available");
}
void NullFightModeMenu::ShowPopupError_NotLatestVersion(MultiplayerManager& match) {
    note_.Note();
    ShowRefusal(match.Screens.Popup_OnlineMode_Error_NotLatestVersion, "not the latest version");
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

void NullGuard::SendRPC_PlayerGuardHit(PlayerCombat& combat, std::int32_t guardHits) {
    note_.Note();
    SendReaction(combat, match::fighter::RPC_GuardHit, guardHits);
}
void NullGuard::SendRPC_PlayerBreakGuard(PlayerCombat& combat) {
    note_.Note();
    SendReaction(combat, match::fighter::RPC_BreakGuard);
}

void NullProjectile::Attack_Projectile(PlayerCombat&) { note_.Note(); }
void NullProjectile::Fire(PlayerCombat&) { note_.Note(); }

void NullSpecialAttack::IncreaseSpecialAttackLevel(PlayerCombat&) { note_.Note(); }
void NullSpecialAttack::SpecialAttack(PlayerCombat&) { note_.Note(); }

}  // namespace game
