/*
 * Carries a match from its disconnection to the menu scenes. DisconnectPhoton either asks the
 * client to disconnect or, with no connection to lose, reports the disconnection itself, and Start
 * launches one coroutine guarded by goBackToMenuRoutine_. That coroutine takes the fight's screens
 * down, loads the menu under a loading screen, then ends on one of four roads. Flags in
 * match_.Round are tested first, for the next mission and then the connection error; after them
 * come the completed challenges and last the review check.
 */
#include "game/match/WayBackToMenu.h"

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/items/CustomisationManager.h"
#include "game/state/GameStateLog.h"
#include "game/managers/InAppReviewManager.h"
#include "game/match/protocol/MatchProtocol.h"
#include "game/interfaces/IMainMenu.h"
#include "game/interfaces/Installed.h"
#include "game/match/MultiplayerManager.h"
#include "game/shell/OptionsManager.h"
#include "game/shell/PauseManager.h"
#include "game/managers/PlayerDataManager.h"
#include "game/match/MatchAudio.h"
#include "game/match/MatchUi.h"
#include "net/client/NetworkClient.h"
#include "services/Advertising.h"

namespace game {

namespace {

using GVM = GlobalVariablesManager;
using match::SetShown;

engine::Routine EndAtOnce() { co_return; }

// Polls the load once per frame until it is done. A null operation counts as finished, so the
// caller goes on without that scene.
engine::Routine LoadAndWait(const char* scene, engine::LoadSceneMode mode) {
    engine::AsyncOperationPtr load = engine::SceneManager::LoadSceneAsync(scene, mode);
    while (load && !load->isDone()) co_await engine::NextFrame();
}

}  // namespace

void WayBackToMenu::PlayerQuitFromPause() {
    // Set before the disconnection starts, because the way back reads this flag later to decide on
    // the interstitial. Quitting in any other game state leaves it as it was.
    if (GVM::CurrentGameState == GameState::MultiplayerInGame) match_.Round.PlayerJustLeftOnlineGame = true;
    DisconnectPhoton();
}

void WayBackToMenu::DisconnectPhoton() {
    net::NetworkClient& client = match_.Client();
    // A connected client is only told to disconnect here; the way back waits for its report. Going
    // on to the lines below as well would start it twice.
    if (client.IsConnected()) {
        client.Disconnect();
        return;
    }
    // No disconnection will be reported by a client that is not connected: go back now.
    if (goBackToMenuRoutine_.IsRunning()) return;
    engine::LogWarning("Match: the client is not connected; going back to the menu");
    // Takes the road a real disconnection takes, so whatever the match does on one also happens
    // here.
    match_.OnDisconnected(net::DisconnectCause::DisconnectByClientLogic);
}

void WayBackToMenu::Start() {
    // The handle is the only guard against a second coroutine, which would fade and load the menu
    // scenes over the first.
    if (goBackToMenuRoutine_.IsRunning()) {
        engine::LogWarning("Match: disconnected again while going back to the menu");
        return;
    }
    goBackToMenuRoutine_ = match_.StartCoroutine(Coroutine_GoBackToMenu());
}

engine::Routine WayBackToMenu::Coroutine_GoBackToMenu() {
    // This reference is used after every wait and after the scene loads, so the match has to
    // outlive the stage scene.
    MatchScreens& s = match_.Screens;
    // The way back waits on the game clock: a paused fight (time scale 0) is unpaused
    // first, or the menu would never come.
    if (engine::Time::TimeScale() != 1) {
        engine::Log("Match: time scale " + std::to_string(engine::Time::TimeScale()) + " back to 1 for the way back");
        engine::Time::SetTimeScale(1);
    }
    if (AudioManager* audio = match::Audio()) audio->StopMusic_InGame();
    match_.EndOfFight.HideEndScreen();
    SetShown(s.InGameUI, false);
    match_.Online.HideJoinerPopup();
    if (PauseManager* pause = PauseManager::instance.Get()) pause->ForceDisablePause();
    if (OptionsManager* options = OptionsManager::instance.Get()) options->ForceCloseOptionsMenu();
    // Each fade is followed by a wait, so that the screens are swapped while the picture is
    // covered.
    match_.Fades.FadeToBlack(0.5f);
    co_await match_.Wait05sec;

    match_.Missions.UpdateButtonsMissions();
    if (PauseManager* pause = PauseManager::instance.Get()) pause->ForceDisablePause();
    match_.EndOfFight.HideVictoryCamera();
    SetShown(s.LoadingScreen, true);
    SetShown(s.LoadingCircle, true);
    match_.Online.HideBackButton();
    match_.SetConnectionState("Interface_LOADING");
    SetShown(s.ConnectionStateParent, true);
    // The panel may have been moved or scaled while it showed the search status, so its original
    // place and full size are restored before it serves as the loading text.
    if (s.ConnectionStateParent) {
        if (auto* rect = s.ConnectionStateParent->GetComponent<engine::RectTransform>())
            rect->SetAnchoredPosition(s.OriginalConnectionStateParentAnchoredPosition);
        s.ConnectionStateParent->transform().SetLocalScale(engine::Vector3::One());
    }
    // Only a player who quit a running online fight gets the interstitial, and only if one is
    // ready. The callback is empty: the way back goes on without waiting for the advert to close.
    if (match_.Round.PlayerJustLeftOnlineGame && services::Advertising::IsInterstitialReady())
        services::Advertising::ShowInterstitial([] {});
    match_.Fades.FadeToWhite(0.5f);
    co_await match_.Wait05sec;

    // The stage handshake ignores these loads, the desert backdrop included.
    match_.SetPhase(MatchPhase::LoadingMenu);
    // The order matters: the Single load replaces the loaded scenes, so a backdrop added before it
    // would be unloaded again.
    co_await LoadAndWait(match::kMenuScene, engine::LoadSceneMode::Single);
    co_await LoadAndWait(match::kMenuBackdropScene, engine::LoadSceneMode::Additive);
    // Back in the menu, no match is under way.
    match_.SetPhase(MatchPhase::Idle);

    if (PauseManager* pause = PauseManager::instance.Get()) pause->ForceDisablePause();
    if (CustomisationManager* items = CustomisationManager::instance.Get())
        co_await items->ClearItemsLoaded_OnPlayers_AfterGame();
    else
        co_await EndAtOnce();  // the same frames with or without the items to clear
    SetShown(match_.Context.PlayerCamera, false);
    SetShown(match_.Context.PlayerCameraLockOn, false);

    // Tested before the connection error and the challenge rewards, so neither is shown between
    // two missions.
    if (match_.Round.isGoingToNextMission) {
        // The loading screen stays up for the next fight.
        GoNextMission();
        co_return;
    }
    co_await match_.Wait05sec;
    match_.Fades.FadeToBlack(0.5f);
    co_await match_.Wait05sec;
    SetShown(s.LoadingScreen, false);
    SetShown(s.ConnectionStateParent, false);
    // Runs once the loading screen is hidden and before the next fade, while the picture is still
    // covered.
    engine::Assets::ReleaseUnused();
    co_await match_.Wait01sec;
    if (match_.Round.hasConnectionError) {
        // Its own fade brings the fight-mode menu in.
        co_await ShowConnectionErrorInFightModeMenu();
        co_return;
    }
    match_.Fades.FadeToWhite(0.5f);

    if (match_.ChallengeBoard.NumChallengesCompleted > 0) {
        co_await match_.Wait075sec;
        // Its last OK runs the review check.
        match_.ChallengeBoard.ShowPopup_ChallengeCompletedReward();
        co_return;
    }
    co_await match_.Wait05sec;
    // Runs as a coroutine of its own, so this one ends here and Start accepts a new disconnection
    // even while the review is still open.
    match_.StartCoroutine(CheckIfShow_Popup_RateTheGame());
}

void WayBackToMenu::GoNextMission() {
    // The index moves on before the menu opens: after mission 4, the fight-mode menu finds 5.
    GVM::SetCurrentMissionIndex(GVM::CurrentMissionIndex + 1);
    // The fight-mode menu starts it (isGoingToNextMission).
    match_.StartMultiplayerManager();
}

engine::Routine WayBackToMenu::ShowConnectionErrorInFightModeMenu() {
    // Cleared before anything else, or the next way back would end on this popup again.
    match_.Round.hasConnectionError = false;
    // The main menu, then its fight button's menu over it.
    if (IMainMenu* menu = Installed<IMainMenu>::Get()) {
        menu->GoToMainMenu();
        menu->HideMainMenu();
    } else {
        engine::LogWarning("Match: no main menu under the fight-mode menu");
        SetGameState(GameState::Menu);
    }
    match_.StartMultiplayerManager();
    const engine::Ref<engine::GameObject> modes = match_.Menu.Screens.MainMenu_ModeSelection;
    // The popup waits until the mode buttons are really visible. The reference is captured by
    // value and tested first, so a destroyed object ends the wait instead of blocking it for good.
    if (modes) co_await engine::WaitUntil([modes] { return !modes || modes->activeInHierarchy(); });
    match_.Menu.ShowPopupErrorMessage_NoInternet_InFightModeSelection();
}

bool WayBackToMenu::ShouldAskForReview(std::int32_t gamesWon, bool alreadyShown) {
    // The comparison is strict: with WinsBeforeReview at 2, two wins give false and three give
    // true.
    return gamesWon > WinsBeforeReview && !alreadyShown;
}

engine::Routine WayBackToMenu::CheckIfShow_Popup_RateTheGame() {
    PlayerDataManager* data = PlayerDataManager::instance.Get();
    if (data && ShouldAskForReview(data->Get_TotalNumberGamesWon(), data->Get_Popup_RateTheGameAlreadyShown())) {
        if (InAppReviewManager* review = InAppReviewManager::instance.Get()) {
            // Either manager may be destroyed while the review flow runs, so both are held as
            // references and tested again after the wait; the raw pointers must not be used past
            // it.
            engine::Ref<PlayerDataManager> held(data);
            engine::Ref<InAppReviewManager> asked(review);
            co_await review->ShowPopup_InAppReview();
            // Asked once per save file; a flow that failed is asked again after a later win.
            if (held && asked && asked->HasLastReviewBeenShown()) held->SetToTrue_Popup_RateTheGameAlreadyShown();
        } else {
            engine::LogWarning("Match: no store review manager; the review is not asked");
        }
    }
    // Reached on every path, whether a review was asked for or not, so the match's canvas is off
    // before the main menu shows.
    const engine::Ref<engine::Canvas>& canvas = match_.Screens.CanvasComponent_MultiplayerMenu;
    if (canvas) canvas->SetEnabled(false);
    if (IMainMenu* menu = Installed<IMainMenu>::Get()) {
        menu->GoToMainMenu();
    } else {
        // The menu scene's own start would do this.
        engine::LogWarning("Match: no main menu to show");
        SetGameState(GameState::Menu);
    }
}

}  // namespace game
