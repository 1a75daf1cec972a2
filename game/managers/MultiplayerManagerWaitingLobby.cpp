// Everything in an online room until the match loads or the device leaves: the creator's
// waiting lobby (sparring against the computer on the stage), the search status, the
// master's popup when a player enters and the joiner's popup, their countdowns, accept,
// refuse and the back button; and every way out: a player leaving, the master role
// moving, the application going to the background. Every road out ends in a
// disconnection, whose handler (MultiplayerManagerReturn.cpp) goes back to the menu.
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/managers/GameStateLog.h"
#include "game/managers/MatchProtocol.h"
#include "game/managers/MultiplayerManager.h"
#include "game/managers/OptionsManager.h"
#include "game/managers/PauseManager.h"
#include "game/match/MatchAudio.h"
#include "game/player/PlayerManager.h"
#include "net/NetworkClient.h"
#include "net/RoomInfo.h"

namespace game {

namespace {

using GVM = GlobalVariablesManager;

constexpr int kSearchStatusSeconds = 30;
constexpr float kLobbyFadeSeconds = 0.2f;
// The search status drops in from above after the lobby is up, a little larger.
constexpr float kStatusRiseUnits = 400;
constexpr float kStatusSlideSeconds = 1;
constexpr float kStatusSlideDelaySeconds = 2;
constexpr float kStatusScale = 1.2f;

engine::Routine WaitForLoad(engine::AsyncOperationPtr op) {
    while (op && !op->isDone()) co_await engine::NextFrame();
}

bool InRoomOnline(const net::NetworkClient& client) { return client.InRoom() && !client.OfflineMode(); }

}  // namespace

// ---- the creator's lobby --------------------------------------------------------------------

engine::Routine MultiplayerManager::WaitingLobbyOnline() {
    InstantiatePlayer();
    Round.Player2_ScenesAreReady = true;
    GVM::CurrentDecor = Decor::Decor_Desert;
    // The menu's desert backdrop stays and is the lobby's decor.
    co_await WaitForLoad(engine::SceneManager::LoadSceneAsync(match::kBaseScene, engine::LoadSceneMode::Additive));
    if (engine::SceneManager::IsSceneLoaded(match::kMenuScene))
        co_await WaitForLoad(engine::SceneManager::UnloadSceneAsync(match::kMenuScene));
    co_await engine::NextFrame();

    if (PlayerManager* own = LocalPlayerManager.Get()) {
        const double giveUpAt = engine::Time::GameTimeExact() + ItemsLoadingTimeLimit;
        engine::RoutineHandle dressing = own->StartCoroutine(own->Customisation_EquipItemsOnPlayers());
        while (dressing.IsRunning() && engine::Time::GameTimeExact() < giveUpAt) co_await engine::NextFrame();
    } else {
        engine::LogError("Match: no own fighter in the waiting lobby");
    }
    TeleportPlayersAndAI_OnMasterOnly();
    co_await engine::NextFrame();

    FadeToBlack(kLobbyFadeSeconds);
    co_await engine::WaitForSeconds(kLobbyFadeSeconds);
    SetShown(Screens.LoadingScreen, false);
    SetShown(Screens.Button_Back_Lobby, false);
    co_await engine::NextFrame();

    FadeToWhite(kLobbyFadeSeconds);
    RestartSearchStatus();
    if (engine::GameObject* panel = Screens.ConnectionStateParent.Get()) {
        if (auto* rect = panel->GetComponent<engine::RectTransform>()) {
            rect->SetAnchoredPosition(rect->anchoredPosition() + engine::Vector2{0, kStatusRiseUnits});
            connectionPanelTween_.Kill();
            connectionPanelTween_ = engine::DOAnchorPos(rect, Screens.OriginalConnectionStateParentAnchoredPosition, kStatusSlideSeconds);
            connectionPanelTween_.SetEase(engine::Ease::OutQuad).SetDelay(kStatusSlideDelaySeconds);
        }
        panel->transform().SetLocalScale(panel->transform().localScale() * kStatusScale);
    }
    co_await engine::WaitForSeconds(kLobbyFadeSeconds);

    SetShown(Screens.InGameUI, true);
    EnableHeathBars(true);
    if (PauseManager* pause = PauseManager::instance.Get()) pause->SetButtonPauseIsShowing(true);
    if (Screens.TimerInGame_Text) Screens.TimerInGame_Text->SetText("--");
    InitializeCombatParameters();
    if (IsMasterClient()) match::Raise(Client(), match::RaiseEvent_StartFight);
}

// ---- search status and countdowns -----------------------------------------------------------

void MultiplayerManager::RestartSearchStatus() {
    Coroutine_TimerSearchingForPlayers.Stop();
    Coroutine_TimerSearchingForPlayers = StartCoroutine(Timer_SearchingForPlayers());
}

engine::Routine MultiplayerManager::Timer_SearchingForPlayers() {
    SetConnectionState("Interface_SEARCHING_FOR_PLAYERS");
    SetShown(Screens.ConnectionStateParent, true);
    SetShown(Screens.LoadingCircle, true);
    for (int i = 0; i < kSearchStatusSeconds; ++i) co_await Wait1sec;
}

engine::Routine MultiplayerManager::TimerPopup_OpponentFound() {
    for (std::int32_t counter = CountdownStart; counter > 0;) {
        --counter;
        if (Screens.TimerText_OpponentFound) Screens.TimerText_OpponentFound->SetText(TimerText(counter));
        co_await Wait1sec;
    }
    // Nobody answered: the joiner is refused.
    OnClick_Button_Refuse();
}

engine::Routine MultiplayerManager::TimerPopup_OpponentFound_Player2() {
    for (std::int32_t counter = CountdownStart; counter > 0;) {
        --counter;
        if (Screens.TimerText_OpponentFound_Player2) Screens.TimerText_OpponentFound_Player2->SetText(TimerText(counter));
        co_await Wait1sec;
    }
    // The master decides; its own countdown refuses for it.
}

// ---- the master's decision ------------------------------------------------------------------

void MultiplayerManager::OnPlayerEnteredRoom(net::NetworkPlayer& newPlayer) {
    if (instance.Get() != this) return;
    if (!IsMasterClient() || GVM::CurrentGameState != GameState::LobbyMultiplayer || GVM::isDebug) return;
    net::NetworkClient& client = Client();
    if (net::RoomInfo* room = client.CurrentRoom()) room->SetIsOpen(false);
    CurrentOpponentPlayer = engine::Ref<net::NetworkPlayer>(&newPlayer);

    if (OptionsManager* options = OptionsManager::instance.Get()) options->ForceCloseOptionsMenu();
    if (PauseManager* pause = PauseManager::instance.Get()) pause->ForceDisablePause();
    if (PlayerManager* own = LocalPlayerManager.Get()) {
        own->SetCanvasPlayerIsShowing(false);
        own->SetInputIsEnabled(false);
    }
    SetShown(Screens.InGameUI, false);
    SetShown(Screens.ConnectionStateParent, false);
    SetShown(Screens.LoadingCircle, false);
    SetShown(Screens.Button_Back_Lobby, false);
    SetShown(Screens.Popup_OpponentFound, true);
    match::PlaySound(&AudioManager::GetReadyFight);

    Coroutine_TimerSearchingForPlayers.Stop();
    Coroutine_TimerOpponentFound.Stop();
    Coroutine_TimerOpponentFound = StartCoroutine(TimerPopup_OpponentFound());
    if (isDebugModeGoFastFromMenu) OnClick_Button_Accept();
}

void MultiplayerManager::OnClick_Button_Accept() {
    match::PlaySound(&AudioManager::Click_Select);
    if (!IsMasterClient()) return;
    // A late press (the popup is gone: refused, timed out, or the joiner left) loads nothing.
    if (GVM::CurrentGameState != GameState::LobbyMultiplayer || !Screens.Popup_OpponentFound ||
        !Screens.Popup_OpponentFound->activeSelf()) {
        engine::LogWarning("Match: accept pressed with no opponent waiting; ignored");
        return;
    }
    SetShown(Screens.Popup_OpponentFound, false);
    Coroutine_TimerOpponentFound.Stop();
    waitingLobbyRoutine_.Stop();
    ResetMultiplayerParameters();
    SetGameState(GameState::MultiplayerLoading);
    if (net::NetworkView* view = networkView()) match::Send(*view, match::manager::RPC_StartLoadGame_Multiplayer);
}

void MultiplayerManager::OnClick_Button_Refuse() {
    match::PlaySound(&AudioManager::Click_BackCancel);
    if (!IsMasterClient()) return;
    if (GVM::CurrentGameState != GameState::LobbyMultiplayer) {
        engine::LogWarning("Match: refuse pressed outside the waiting lobby; ignored");
        return;
    }
    RestoreLobbyAfterPopup();
    CancelThePlayerJoining_CloseConnection();
}

void MultiplayerManager::RestoreLobbyAfterPopup() {
    SetShown(Screens.InGameUI, true);
    if (PlayerManager* own = LocalPlayerManager.Get()) {
        own->SetCanvasPlayerIsShowing(true);
        own->SetInputIsEnabled(true);
    }
    if (PauseManager* pause = PauseManager::instance.Get()) pause->SetButtonPauseIsShowing(true);
    SetShown(Screens.HealthBarsParentGrp, true);
}

void MultiplayerManager::CancelThePlayerJoining_CloseConnection() {
    SetShown(Screens.Popup_OpponentFound, false);
    SetShown(Screens.Popup_PlayerFound_Player2, false);
    net::NetworkClient& client = Client();
    // Only a player still in this room: one who left may have been replaced by nobody.
    if (net::NetworkPlayer* opponent = CurrentOpponentPlayer.Get()) {
        net::RoomInfo* room = client.CurrentRoom();
        if (InRoomOnline(client) && room && room->GetPlayer(opponent->ActorNumber()) == opponent)
            client.CloseConnection(*opponent);
        else
            engine::Log("Match: the refused player has left already; no connection to close");
    }
    RestartSearchStatus();
    Coroutine_TimerOpponentFound.Stop();
    if (InRoomOnline(client))
        if (net::RoomInfo* room = client.CurrentRoom()) room->SetIsOpen(true);
}

void MultiplayerManager::OnClick_Button_Back_Lobby() {
    match::PlaySound(&AudioManager::Click_BackCancel);
    DisconnectPhoton();
}

// ---- ways out -------------------------------------------------------------------------------

void MultiplayerManager::OnInstantiateFailed(const net::SpawnRefusal& refusal) {
    if (instance.Get() != this) return;
    const PlayerManager* own = LocalPlayerManager.Get();
    const net::NetworkView* ownView = own ? own->networkView() : nullptr;
    bool ownFighter = false;
    if (refusal.viewId != 0)
        ownFighter = ownView && ownView->ViewID() == refusal.viewId;
    else if (!refusal.templateName.empty())
        ownFighter = refusal.templateName == match::kPlayerTemplate;
    else
        // The client could not tell which spawn it was: while the match loads, the
        // device's fighter is the only one it makes.
        ownFighter = GVM::CurrentGameState == GameState::MultiplayerLoading;
    // A refused shot or lobby opponent exists here only, and the fight goes on without it.
    if (!ownFighter) return;
    engine::LogWarning("Match: the service refused this device's fighter; leaving the room");
    Round.hasConnectionError = true;
    // From here no hit is booked and no end of the fight runs.
    if (!IsAtLeast(Phase(), MatchPhase::Leaving)) SetPhase(MatchPhase::Leaving);
    DisconnectPhoton();
}

void MultiplayerManager::OnPlayerLeftRoom(net::NetworkPlayer&) {
    if (instance.Get() != this) return;
    switch (GVM::CurrentGameState) {
        case GameState::LobbyMultiplayer:
            // The player the master was deciding on left: its lobby comes back as after a
            // refusal, or its fighter would stay frozen until the next newcomer.
            if (IsMasterClient() && Screens.Popup_OpponentFound && Screens.Popup_OpponentFound->activeSelf())
                RestoreLobbyAfterPopup();
            CancelThePlayerJoining_CloseConnection();
            break;
        case GameState::MultiplayerLoading: DisconnectPhoton(); break;
        case GameState::MultiplayerInGame:
            Round.OnlineOpponentLeftTheGame = true;
            Coroutine_DelayShowUIInGame.Stop();
            StartEndOfGame(false, false, false);
            break;
        default: break;
    }
}

void MultiplayerManager::OnMasterClientSwitched(net::NetworkPlayer&) {
    if (instance.Get() != this) return;
    if (GVM::CurrentGameState != GameState::LobbyMultiplayer) return;
    // The master left the joiner waiting: leave and search anew from the master server.
    Coroutine_TimerOpponentFound_Player2.Stop();
    SetShown(Screens.Popup_PlayerFound_Player2, false);
    SetShown(Screens.Button_Back_Lobby, false);
    net::NetworkClient& client = Client();
    client.LeaveRoom();
    client.SendAllOutgoingCommands();
}

void MultiplayerManager::OnApplicationPause(bool pause) {
    if (instance.Get() != this || !pause) return;
    const GameState state = GVM::CurrentGameState;
    if (state != GameState::LobbyMultiplayer && state != GameState::MultiplayerLoading &&
        state != GameState::MultiplayerInGame)
        return;
    net::NetworkClient& client = Client();
    if (client.IsConnected() && !client.OfflineMode()) DisconnectPhoton();
}

}  // namespace game
