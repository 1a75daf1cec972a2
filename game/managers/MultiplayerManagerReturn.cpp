// Every road from a match back to the menu is a disconnection (offline mode reports one
// too): the end screen's buttons, the pause menu's quit, an opponent leaving while the
// match loads, the lobby's back button, a lost connection. The disconnection starts the
// way back: loading screen, the menu scene and its desert backdrop, the fight items off,
// then the next mission at once or the main menu with the store review check.
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/managers/CustomisationManager.h"
#include "game/managers/GameStateLog.h"
#include "game/managers/MatchProtocol.h"
#include "game/managers/MenuManager.h"
#include "game/managers/MultiplayerManager.h"
#include "game/managers/InAppReviewManager.h"
#include "game/managers/OptionsManager.h"
#include "game/managers/PauseManager.h"
#include "game/managers/PlayerDataManager.h"
#include "game/match/MatchAudio.h"
#include "net/NetworkClient.h"
#include "services/Advertising.h"

namespace game {

namespace {

using GVM = GlobalVariablesManager;

// A review is asked for after this many wins.
constexpr std::int32_t kWinsBeforeReview = 2;

engine::Routine EndAtOnce() { co_return; }

engine::Routine LoadAndWait(const char* scene, engine::LoadSceneMode mode) {
    engine::AsyncOperationPtr load = engine::SceneManager::LoadSceneAsync(scene, mode);
    while (load && !load->isDone()) co_await engine::NextFrame();
}

}  // namespace

// ---- disconnection -------------------------------------------------------------------------

void MultiplayerManager::OnDisconnected(net::DisconnectCause cause) {
    if (instance.Get() != this) return;
    // The service going away ends the match for both: whatever a player leaving just
    // before had started (the end of the fight waits on its popup before it books
    // anything) stops below, and the player is told the connection failed.
    if (cause == net::DisconnectCause::ServerShutdown) Round.hasConnectionError = true;
    Coroutine_TimerSearchingForPlayers.Stop();
    Coroutine_TimerOpponentFound.Stop();
    Coroutine_TimerOpponentFound_Player2.Stop();
    Coroutine_UpdateTimerInGame.Stop();
    Coroutine_DelayShowUIInGame.Stop();
    // Online: nor does the lobby go on, a delayed matchmaking join, or a late answer of
    // the remote settings.
    waitingLobbyRoutine_.Stop();
    CancelInvoke("Delayed_JoinRandomOrCreateRoom");
    connectionPanelTween_.Kill();
    ++onlineAttempt_;
    SetShown(Screens.Popup_OpponentFound, false);
    // A start or an intro under way would go on into a fight that no longer exists.
    gameStartRoutine_.Stop();
    introRoutine_.Stop();
    // Nor does a reward choice open on the way back.
    endOfGameRoutine_.Stop();
    // No hit is booked from here on.
    if (!IsAtLeast(Phase(), MatchPhase::Leaving)) SetPhase(MatchPhase::Leaving);
    if (goBackToMenuRoutine_.IsRunning()) {
        engine::LogWarning("Match: disconnected again while going back to the menu");
        return;
    }
    goBackToMenuRoutine_ = StartCoroutine(Coroutine_GoBackToMenu());
}

void MultiplayerManager::PlayerQuitFromPause() {
    if (GVM::CurrentGameState == GameState::MultiplayerInGame) Round.PlayerJustLeftOnlineGame = true;
    DisconnectPhoton();
}

void MultiplayerManager::DisconnectPhoton() {
    net::NetworkClient& client = Client();
    if (client.IsConnected()) {
        client.Disconnect();
        return;
    }
    // No disconnection will be reported by a client that is not connected: go back now.
    if (goBackToMenuRoutine_.IsRunning()) return;
    engine::LogWarning("Match: the client is not connected; going back to the menu");
    OnDisconnected(net::DisconnectCause::DisconnectByClientLogic);
}

// ---- the way back --------------------------------------------------------------------------

engine::Routine MultiplayerManager::Coroutine_GoBackToMenu() {
    // The way back waits on the game clock: a paused fight (time scale 0) is unpaused
    // first, or the menu would never come.
    if (engine::Time::TimeScale() != 1) {
        engine::Log("Match: time scale " + std::to_string(engine::Time::TimeScale()) + " back to 1 for the way back");
        engine::Time::SetTimeScale(1);
    }
    if (AudioManager* audio = match::Audio()) audio->StopMusic_InGame();
    SetShown(Screens.EndGame_Screen, false);
    SetShown(Screens.InGameUI, false);
    SetShown(Screens.Popup_PlayerFound_Player2, false);
    if (PauseManager* pause = PauseManager::instance.Get()) pause->ForceDisablePause();
    if (OptionsManager* options = OptionsManager::instance.Get()) options->ForceCloseOptionsMenu();
    FadeToBlack(0.5f);
    co_await Wait05sec;

    UpdateButtonsMissions();
    if (PauseManager* pause = PauseManager::instance.Get()) pause->ForceDisablePause();
    SetShown(Screens.VictoryCameraOrigin, false);
    SetShown(Screens.LoadingScreen, true);
    SetShown(Screens.LoadingCircle, true);
    SetShown(Screens.Button_Back_Lobby, false);
    SetConnectionState("Interface_LOADING");
    SetShown(Screens.ConnectionStateParent, true);
    if (Screens.ConnectionStateParent) {
        if (auto* rect = Screens.ConnectionStateParent->GetComponent<engine::RectTransform>())
            rect->SetAnchoredPosition(Screens.OriginalConnectionStateParentAnchoredPosition);
        Screens.ConnectionStateParent->transform().SetLocalScale(engine::Vector3::One());
    }
    if (Round.PlayerJustLeftOnlineGame && services::Advertising::IsInterstitialReady())
        services::Advertising::ShowInterstitial([] {});
    FadeToWhite(0.5f);
    co_await Wait05sec;

    // The stage handshake ignores these loads, the desert backdrop included.
    SetPhase(MatchPhase::LoadingMenu);
    co_await LoadAndWait(match::kMenuScene, engine::LoadSceneMode::Single);
    co_await LoadAndWait(match::kMenuBackdropScene, engine::LoadSceneMode::Additive);
    // Back in the menu, no match is under way.
    SetPhase(MatchPhase::Idle);

    if (PauseManager* pause = PauseManager::instance.Get()) pause->ForceDisablePause();
    if (CustomisationManager* items = CustomisationManager::instance.Get())
        co_await items->ClearItemsLoaded_OnPlayers_AfterGame();
    else
        co_await EndAtOnce();  // the same frames with or without the items to clear
    SetShown(Screens.PlayerCamera, false);
    SetShown(Screens.PlayerCameraLockOn, false);

    if (Round.isGoingToNextMission) {
        // The loading screen stays up for the next fight.
        GoNextMission();
        co_return;
    }
    co_await Wait05sec;
    FadeToBlack(0.5f);
    co_await Wait05sec;
    SetShown(Screens.LoadingScreen, false);
    SetShown(Screens.ConnectionStateParent, false);
    engine::Assets::ReleaseUnused();
    co_await Wait01sec;
    if (Round.hasConnectionError) {
        // Its own fade brings the fight-mode menu in.
        co_await ShowConnectionErrorInFightModeMenu();
        co_return;
    }
    FadeToWhite(0.5f);

    if (Progress.NumChallengesCompleted > 0) {
        co_await Wait075sec;
        // Its last OK runs the review check.
        ShowPopup_ChallengeCompletedReward();
        co_return;
    }
    co_await Wait05sec;
    StartCoroutine(CheckIfShow_Popup_RateTheGame());
}

void MultiplayerManager::GoNextMission() {
    GVM::CurrentMissionIndex += 1;
    // The fight-mode menu starts it (isGoingToNextMission).
    StartMultiplayerManager();
}

engine::Routine MultiplayerManager::ShowConnectionErrorInFightModeMenu() {
    Round.hasConnectionError = false;
    // The main menu, then its fight button's menu over it.
    if (MenuManager* menu = MenuManager::instance.Get()) {
        menu->GoToMainMenu();
        SetShown(menu->MainMenu, false);
    } else {
        engine::LogWarning("Match: no main menu under the fight-mode menu");
        SetGameState(GameState::Menu);
    }
    StartMultiplayerManager();
    const engine::Ref<engine::GameObject> modes = Screens.MainMenu_ModeSelection;
    if (modes) co_await engine::WaitUntil([modes] { return !modes || modes->activeInHierarchy(); });
    ShowPopupErrorMessage_NoInternet_InFightModeSelection();
}

bool MultiplayerManager::ShouldAskForReview(std::int32_t gamesWon, bool alreadyShown) {
    return gamesWon > kWinsBeforeReview && !alreadyShown;
}

engine::Routine MultiplayerManager::CheckIfShow_Popup_RateTheGame() {
    PlayerDataManager* data = PlayerDataManager::instance.Get();
    if (data && ShouldAskForReview(data->Get_TotalNumberGamesWon(), data->Get_Popup_RateTheGameAlreadyShown())) {
        if (InAppReviewManager* review = InAppReviewManager::instance.Get()) {
            engine::Ref<PlayerDataManager> held(data);
            engine::Ref<InAppReviewManager> asked(review);
            co_await review->ShowPopup_InAppReview();
            // Asked once per save file; a flow that failed is asked again after a later win.
            if (held && asked && asked->HasLastReviewBeenShown()) held->SetToTrue_Popup_RateTheGameAlreadyShown();
        } else {
            engine::LogWarning("Match: no store review manager; the review is not asked");
        }
    }
    if (Screens.CanvasComponent_MultiplayerMenu) Screens.CanvasComponent_MultiplayerMenu->SetEnabled(false);
    if (MenuManager* menu = MenuManager::instance.Get()) {
        menu->GoToMainMenu();
    } else {
        // The menu scene's own start would do this.
        engine::LogWarning("Match: no main menu to show");
        SetGameState(GameState::Menu);
    }
}

}  // namespace game
