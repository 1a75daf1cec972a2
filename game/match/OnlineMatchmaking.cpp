/*
 * Takes a device from the choice of an online fight to the moment the master orders the match to
 * load. Play_Online1v1 starts a chain of checks in which each remote answer starts the next step,
 * up to the connection; the manager's lobby and room notifications then lead to matchmaking and
 * into a room. There the roles split: the master runs a waiting lobby and accepts or refuses a
 * newcomer, while the joiner only waits. The current game state decides which notifications and
 * button presses still count. Routines run on the owning manager, and their handles are kept here
 * so that a decision or a way out can stop them.
 */
#include "game/match/OnlineMatchmaking.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/state/GameStateLog.h"
#include "game/match/protocol/MatchProtocol.h"
#include "game/match/MultiplayerManager.h"
#include "game/shell/OptionsManager.h"
#include "game/shell/PauseManager.h"
#include "game/managers/RemoteSettingsManager.h"
#include "game/match/MatchAudio.h"
#include "game/match/MatchUi.h"
#include "game/player/PlayerManager.h"
#include "net/client/NetworkClient.h"
#include "net/client/RoomInfo.h"
#include "services/Advertising.h"

namespace game {

namespace {

using GVM = GlobalVariablesManager;
using match::SetShown;

// The room name's random suffix comes from a seed of 0 to 9.
constexpr int kRoomNameSeeds = 10;
constexpr int kSearchStatusSeconds = 30;
constexpr float kLobbyFadeSeconds = 0.2f;
// The search status drops in from above after the lobby is up, a little larger.
constexpr float kStatusRiseUnits = 400;
constexpr float kStatusSlideSeconds = 1;
constexpr float kStatusSlideDelaySeconds = 2;
constexpr float kStatusScale = 1.2f;

// Looks at the operation once per frame. A null or already finished operation ends the wait at
// once, without costing a frame.
engine::Routine WaitForLoad(engine::AsyncOperationPtr op) {
    while (op && !op->isDone()) co_await engine::NextFrame();
}

// Offline mode has rooms too, so InRoom alone would also be true in a fight against the computer.
bool InRoomOnline(const net::NetworkClient& client) { return client.InRoom() && !client.OfflineMode(); }

}  // namespace

// ---- the checks -----------------------------------------------------------------------------

engine::Routine OnlineMatchmaking::Play_Online1v1() {
    // Numbers this attempt so that late answers can be told from current ones. If this run is
    // attempt 1 and the player leaves, StopLobby raises the counter to 2; an answer still carrying
    // 1 no longer matches and is dropped instead of opening a popup or a connection.
    const int attempt = ++onlineAttempt_;
    Search.Clear();
    match_.Fades.FadeToBlack(0.75f);
    co_await match_.Wait075sec;

    // The match canvas carries the connection screens and the lobby's popups; the
    // fight-mode menu has switched it on already when it started this.
    MatchScreens& s = match_.Screens;
    if (s.CanvasComponent_MultiplayerMenu) s.CanvasComponent_MultiplayerMenu->SetEnabled(true);
    match_.Menu.HideModeSelection();
    SetShown(s.ConnectionStateParent, true);
    SetShown(s.LoadingScreen, true);
    SetShown(s.LoadingCircle, true);
    match_.SetConnectionState("Interface_CONNECTING");
    match_.Fades.FadeToWhite(0.75f);
    co_await match_.Wait075sec;

    services::Advertising::ShowBanner();
    // Tested before the two remote questions, and a device without a network ends the chain here.
    // The connection panel is hidden first so that the popup is not left beside a loading display.
    if (engine::Application::InternetReachability() == engine::NetworkReachability::NotReachable) {
        SetShown(s.ConnectionStateParent, false);
        match_.Menu.ShowPopupErrorMessage_NoInternet_InFightModeSelection();
        co_return;
    }
    // The answer may come after this routine has ended, so the callback holds a Ref and tests it
    // before touching the manager. The attempt number is captured by value; reading it only inside
    // the callback would compare the counter with itself.
    engine::Ref<MultiplayerManager> self(&match_);
    RemoteSettingsManager::instance().GetIsOnlineModeAvailable([self, attempt](bool available) {
        if (self && self->Online.onlineAttempt_ == attempt) self->Online.OnOnlineModeAnswer(available);
    });
}

void OnlineMatchmaking::OnOnlineModeAnswer(bool available) {
    if (!available) {
        SetShown(match_.Screens.ConnectionStateParent, false);
        match_.Menu.ShowPopupError_OnlineModeIsNotAvailable();
        return;
    }
    engine::Ref<MultiplayerManager> self(&match_);
    // The caller has just matched this number against the answered attempt, so the second question
    // goes on under the same one.
    const int attempt = onlineAttempt_;
    RemoteSettingsManager::instance().GetIsLatestGameVersion([self, attempt](bool latest) {
        if (self && self->Online.onlineAttempt_ == attempt) self->Online.OnLatestVersionAnswer(latest);
    });
}

// The last check before the connection: the client connects only after both answers were positive.
void OnlineMatchmaking::OnLatestVersionAnswer(bool latest) {
    if (!latest) {
        SetShown(match_.Screens.ConnectionStateParent, false);
        match_.Menu.ShowPopupError_NotLatestVersion();
        return;
    }
    match_.InitializeDebugPlayerProperties();
    ConnectToPhotonServer();
}

// ---- the connection -------------------------------------------------------------------------

void OnlineMatchmaking::ConnectToPhotonServer() {
    // The same choice of status text as in OnConnectedToMaster, so the wording doesn't change when
    // the connection reports.
    if (GVM::CurrentGameState == GameState::VS_AI_InGame) {
        match_.SetConnectionState("Interface_LOADING");
    } else {
        SetShown(match_.Screens.LoadingCircle, true);
        match_.SetConnectionState("Interface_CONNECTING");
    }
    net::NetworkClient& client = match_.Client();
    if (client.IsConnected()) {
        // Only a disconnection ends a session; a second connection would never report.
        engine::LogWarning("Match: the client is connected already; no new connection starts");
        return;
    }
    // Reached only while the client is not connected, so the settings never change under a running
    // session.
    match::ApplyMatchClientSettings(client, match_.GameVersion);
    // A failed connection reports a disconnection, which goes back to the menu.
    if (!client.ConnectToBestCloudServer()) match_.DisconnectPhoton();
}

// ---- the lobby step and matchmaking ---------------------------------------------------------

void OnlineMatchmaking::OnlineLobbyStep() {
    // This step runs again each time the client returns to the lobby, for example after the master
    // left a waiting joiner. It therefore sets the panel and hides the joiner's popup itself
    // instead of relying on what the last room left on screen.
    SetShown(match_.Screens.ConnectionStateParent, true);
    SetShown(Screens.Popup_PlayerFound_Player2, false);
    match_.SetConnectionState("Interface_LOADING");
    roomOptions = match::MatchRoomOptions();
    // Ten possible suffixes per nickname; every later draw follows from this seed.
    engine::Random::InitState(static_cast<std::uint32_t>(engine::Random::Range(0, kRoomNameSeeds)));
    // LobbyStep has set the nickname before it comes here, and the name is built from it. Name and
    // options stay in members because the delayed join and the retries use them after this method
    // has returned.
    RoomName = match::OnlineRoomName(match_.Client().NickName(), engine::Random::Range(0.0f, 1.0f));

    // Developer devices meet in one room with a fixed name, so neither the delay after a win nor
    // the random search applies to them.
    if (GVM::isDebug) {
        match_.Client().JoinOrCreateRoom(match::kDebugRoomName, roomOptions);
        return;
    }
    // Offline, outside a fight against the computer, there is nobody to meet.
    if (match_.Client().OfflineMode()) {
        engine::Log("Match: offline in " + std::string(ToString(GVM::CurrentGameState)) + "; no matchmaking");
        return;
    }
    if (match_.PlayerLocalWonLastFight) {
        // The method is named by a string here and in StopLobby's CancelInvoke. Renaming
        // Delayed_JoinRandomOrCreateRoom means changing both strings, or the join is no longer
        // found or no longer cancelled.
        match_.Invoke("Delayed_JoinRandomOrCreateRoom", DelayAfterWinSeconds);
        return;
    }
    JoinRandomOrCreateRoom();
}

void OnlineMatchmaking::Delayed_JoinRandomOrCreateRoom() { JoinRandomOrCreateRoom(); }

void OnlineMatchmaking::JoinRandomOrCreateRoom() {
    net::NetworkClient& client = match_.Client();
    // The delay may outlive the lobby: a disconnection or a room since then.
    if (!client.IsConnectedAndReady() || client.InRoom()) {
        engine::LogWarning("Match: matchmaking skipped, the client is " +
                           std::string(net::ClientStateName(client.State())));
        return;
    }
    // RoomName matters only when no room can be joined and a new one is created; a device that
    // joins somebody else's room leaves it unused.
    client.JoinRandomOrCreateRoom(match::kMaxPlayersInMatch, RoomName, roomOptions);
}

// Answers a failed join or creation with another try under a new name until Search allows no more,
// then disconnects. A manager that is no longer the current instance ignores the notification.
void OnlineMatchmaking::RetryMatchmaking(const char* what, int code, const std::string& message) {
    if (MultiplayerManager::instance.Get() != &match_) return;
    engine::LogWarning(std::string("Match: ") + what + " failed (" + std::to_string(code) +
                       (message.empty() ? "" : ", " + message) + ")");
    if (match_.Client().OfflineMode()) return;  // offline rooms cannot fail
    // The call both counts this failure and tells whether another try is allowed. Search is
    // cleared when a new attempt starts and when an online room is joined, so the failures of one
    // search are counted together.
    if (!Search.FailedJoin()) {
        engine::LogWarning("Match: " + std::to_string(Search.FailedJoins()) + " failed joins; back to the menu");
        match_.DisconnectPhoton();
        return;
    }
    // A new name: the taken one is one of ten per nickname.
    RoomName = match::OnlineRoomName(match_.Client().NickName(), engine::Random::Range(0.0f, 1.0f));
    JoinRandomOrCreateRoom();
}

// ---- the room -------------------------------------------------------------------------------

void OnlineMatchmaking::OnJoinedOnlineRoom() {
    // An offline room outside a fight against the computer has nobody to wait for.
    if (match_.Client().OfflineMode()) {
        engine::Log("Match: an offline room in " + std::string(ToString(GVM::CurrentGameState)) + "; nothing starts");
        return;
    }
    // Set before anything else in the room, because the newcomer, accept, refuse and load-start
    // handlers all test for this state.
    SetGameState(GameState::LobbyMultiplayer);
    Search.Clear();
    if (!match_.IsMasterClient()) {
        SetShown(match_.Screens.LoadingCircle, false);
        SetShown(match_.Screens.ConnectionStateParent, false);
        SetShown(Screens.Popup_PlayerFound_Player2, true);
        // Stopped before the handle is overwritten; otherwise an older countdown would go on
        // writing to the same text with no handle left to stop it.
        Coroutine_TimerOpponentFound_Player2.Stop();
        Coroutine_TimerOpponentFound_Player2 = match_.StartCoroutine(TimerPopup_OpponentFound_Player2());
        SetShown(Screens.Button_Back_Lobby, true);
        return;
    }
    if (match_.UseWaitingLobbyForOnline) {
        waitingLobbyRoutine_.Stop();
        waitingLobbyRoutine_ = match_.StartCoroutine(WaitingLobbyOnline());
    } else {
        RestartSearchStatus();
    }
}

// ---- the creator's lobby --------------------------------------------------------------------

engine::Routine OnlineMatchmaking::WaitingLobbyOnline() {
    // This fighter belongs to the lobby only. When the match loads, the master destroys its player
    // objects and spawns a new fighter for the real stage.
    match_.InstantiatePlayer();
    // The second side counts as ready, as it does against the computer. Accepting an opponent
    // calls ResetMultiplayerParameters before the real handshake between two devices begins.
    match_.Round.Player2_ScenesAreReady = true;
    GVM::SetCurrentDecor(Decor::Decor_Desert);
    // The menu's desert backdrop stays and is the lobby's decor.
    co_await WaitForLoad(engine::SceneManager::LoadSceneAsync(match::kBaseScene, engine::LoadSceneMode::Additive));
    // The menu scene goes only after the base scene has finished loading, so the device is never
    // without a loaded scene.
    if (engine::SceneManager::IsSceneLoaded(match::kMenuScene))
        co_await WaitForLoad(engine::SceneManager::UnloadSceneAsync(match::kMenuScene));
    co_await engine::NextFrame();

    if (PlayerManager* own = match_.Context.LocalPlayerManager.Get()) {
        // The limit ends the waiting, not the dressing. With a limit of 5 seconds and a start at
        // game time 100, the lobby goes on at 105 at the latest, while the item routine keeps
        // running on the fighter.
        const double giveUpAt = engine::Time::GameTimeExact() + match_.ItemsLoadingTimeLimit;
        engine::RoutineHandle dressing = own->StartCoroutine(own->Customisation_EquipItemsOnPlayers());
        while (dressing.IsRunning() && engine::Time::GameTimeExact() < giveUpAt) co_await engine::NextFrame();
    } else {
        engine::LogError("Match: no own fighter in the waiting lobby");
    }
    match_.TeleportPlayersAndAI_OnMasterOnly();
    co_await engine::NextFrame();

    // The wait is as long as the fade, so the loading screen and the back button disappear while
    // the picture is black, and the fade to white then reveals the lobby.
    match_.Fades.FadeToBlack(kLobbyFadeSeconds);
    co_await engine::WaitForSeconds(kLobbyFadeSeconds);
    SetShown(match_.Screens.LoadingScreen, false);
    SetShown(Screens.Button_Back_Lobby, false);
    co_await engine::NextFrame();

    match_.Fades.FadeToWhite(kLobbyFadeSeconds);
    RestartSearchStatus();
    if (engine::GameObject* panel = match_.Screens.ConnectionStateParent.Get()) {
        if (auto* rect = panel->GetComponent<engine::RectTransform>()) {
            // Lifts the panel by 400 units; the tween then brings it to the stored original
            // position. It stays up for the 2 seconds of delay and slides for 1, so it is home 3
            // seconds after this point. An earlier tween is killed first, or two would pull at the
            // same panel.
            rect->SetAnchoredPosition(rect->anchoredPosition() + engine::Vector2{0, kStatusRiseUnits});
            connectionPanelTween_.Kill();
            connectionPanelTween_ = engine::DOAnchorPos(
                rect, match_.Screens.OriginalConnectionStateParentAnchoredPosition, kStatusSlideSeconds);
            connectionPanelTween_.SetEase(engine::Ease::OutQuad).SetDelay(kStatusSlideDelaySeconds);
        }
        panel->transform().SetLocalScale(panel->transform().localScale() * kStatusScale);
    }
    co_await engine::WaitForSeconds(kLobbyFadeSeconds);

    SetShown(match_.Screens.InGameUI, true);
    match_.Fight.EnableHeathBars(true);
    if (PauseManager* pause = PauseManager::instance.Get()) pause->SetButtonPauseIsShowing(true);
    match_.Fight.ShowTimerText("--");
    match_.Fight.InitializeCombatParameters();
    // Raised last, once the bars, the timer text and the combat parameters are set up for the
    // lobby's bout.
    if (match_.IsMasterClient()) match::Raise(match_.Client(), match::RaiseEvent_StartFight);
}

// ---- search status and countdowns -----------------------------------------------------------

void OnlineMatchmaking::RestartSearchStatus() {
    // The one way to start the search status: stopping the old routine first keeps a single one
    // running, however often a refusal or a departure brings the lobby back.
    Coroutine_TimerSearchingForPlayers.Stop();
    Coroutine_TimerSearchingForPlayers = match_.StartCoroutine(Timer_SearchingForPlayers());
}

// Nothing follows the loop: after 30 seconds the routine ends, but the text stays and the room
// goes on waiting. The end of this timer is not a search timeout.
engine::Routine OnlineMatchmaking::Timer_SearchingForPlayers() {
    match_.SetConnectionState("Interface_SEARCHING_FOR_PLAYERS");
    SetShown(match_.Screens.ConnectionStateParent, true);
    SetShown(match_.Screens.LoadingCircle, true);
    for (int i = 0; i < kSearchStatusSeconds; ++i) co_await match_.Wait1sec;
}

// Counts down before showing, so the start value itself never appears. With a start of 3 the text
// reads 2, 1 and 0 for a second each, and the refusal comes after 3 seconds. A start of zero or
// less refuses at once.
engine::Routine OnlineMatchmaking::TimerPopup_OpponentFound() {
    for (std::int32_t counter = CountdownStart; counter > 0;) {
        --counter;
        if (Screens.TimerText_OpponentFound)
            Screens.TimerText_OpponentFound->SetText(FightBookkeeping::TimerText(counter));
        co_await match_.Wait1sec;
    }
    // Nobody answered: the joiner is refused.
    OnClick_Button_Refuse();
}

// Counts like the master's countdown, but reaching zero changes nothing on this device.
engine::Routine OnlineMatchmaking::TimerPopup_OpponentFound_Player2() {
    for (std::int32_t counter = CountdownStart; counter > 0;) {
        --counter;
        if (Screens.TimerText_OpponentFound_Player2)
            Screens.TimerText_OpponentFound_Player2->SetText(FightBookkeeping::TimerText(counter));
        co_await match_.Wait1sec;
    }
    // The master decides; its own countdown refuses for it.
}

// ---- the master's decision ------------------------------------------------------------------

void OnlineMatchmaking::OnPlayerEnteredRoom(net::NetworkPlayer& newPlayer) {
    if (MultiplayerManager::instance.Get() != &match_) return;
    // Only a master in the waiting lobby has a decision to make; a developer room takes newcomers
    // without asking.
    if (!match_.IsMasterClient() || GVM::CurrentGameState != GameState::LobbyMultiplayer || GVM::isDebug) return;
    net::NetworkClient& client = match_.Client();
    // Closed while the decision is open, so that no further player comes in.
    // CancelThePlayerJoining_CloseConnection opens the room again.
    if (net::RoomInfo* room = client.CurrentRoom()) room->SetIsOpen(false);
    // Remembered so that a refusal can tell whether this very player is still in the room.
    match_.Context.CurrentOpponentPlayer = engine::Ref<net::NetworkPlayer>(&newPlayer);

    if (OptionsManager* options = OptionsManager::instance.Get()) options->ForceCloseOptionsMenu();
    if (PauseManager* pause = PauseManager::instance.Get()) pause->ForceDisablePause();
    // The own fighter is frozen while the popup is up. RestoreLobbyAfterPopup gives input and
    // display back, so whatever is switched off here needs its counterpart there.
    if (PlayerManager* own = match_.Context.LocalPlayerManager.Get()) {
        own->SetCanvasPlayerIsShowing(false);
        own->SetInputIsEnabled(false);
    }
    SetShown(match_.Screens.InGameUI, false);
    SetShown(match_.Screens.ConnectionStateParent, false);
    SetShown(match_.Screens.LoadingCircle, false);
    SetShown(Screens.Button_Back_Lobby, false);
    SetShown(Screens.Popup_OpponentFound, true);
    match::PlaySound(&AudioManager::GetReadyFight);

    Coroutine_TimerSearchingForPlayers.Stop();
    Coroutine_TimerOpponentFound.Stop();
    Coroutine_TimerOpponentFound = match_.StartCoroutine(TimerPopup_OpponentFound());
    // Must come after the popup is shown, because accepting is ignored unless the popup is active.
    if (match_.isDebugModeGoFastFromMenu) OnClick_Button_Accept();
}

void OnlineMatchmaking::OnClick_Button_Accept() {
    match::PlaySound(&AudioManager::Click_Select);
    if (!match_.IsMasterClient()) return;
    // A late press (the popup is gone: refused, timed out, or the joiner left) loads nothing.
    if (GVM::CurrentGameState != GameState::LobbyMultiplayer || !Screens.Popup_OpponentFound ||
        !Screens.Popup_OpponentFound->activeSelf()) {
        engine::LogWarning("Match: accept pressed with no opponent waiting; ignored");
        return;
    }
    // Hiding the popup is also what makes a second press fail the check above.
    SetShown(Screens.Popup_OpponentFound, false);
    Coroutine_TimerOpponentFound.Stop();
    // The lobby routine may still be loading scenes or dressing the fighter; left running, it
    // would bring up the lobby's interface and start its bout during the match load.
    waitingLobbyRoutine_.Stop();
    match_.ResetMultiplayerParameters();
    // The state changes before the call goes out, which is why RPC_StartLoadGame_Multiplayer
    // accepts MultiplayerLoading as well as LobbyMultiplayer.
    SetGameState(GameState::MultiplayerLoading);
    if (net::NetworkView* view = match_.networkView())
        match::Send(*view, match::manager::RPC_StartLoadGame_Multiplayer);
}

// Serves both the button and the end of the master's countdown, so a timeout sounds and acts like
// a press.
void OnlineMatchmaking::OnClick_Button_Refuse() {
    match::PlaySound(&AudioManager::Click_BackCancel);
    if (!match_.IsMasterClient()) return;
    // Once a match is loading, a late refusal must not close the connection to the accepted
    // opponent.
    if (GVM::CurrentGameState != GameState::LobbyMultiplayer) {
        engine::LogWarning("Match: refuse pressed outside the waiting lobby; ignored");
        return;
    }
    RestoreLobbyAfterPopup();
    CancelThePlayerJoining_CloseConnection();
}

// Undoes what OnPlayerEnteredRoom switched off for the popup. A refusal and the departure of the
// undecided player share it.
void OnlineMatchmaking::RestoreLobbyAfterPopup() {
    SetShown(match_.Screens.InGameUI, true);
    if (PlayerManager* own = match_.Context.LocalPlayerManager.Get()) {
        own->SetCanvasPlayerIsShowing(true);
        own->SetInputIsEnabled(true);
    }
    if (PauseManager* pause = PauseManager::instance.Get()) pause->SetButtonPauseIsShowing(true);
    match_.Fight.EnableHeathBars(true);
}

// Ends the pending decision: hides the popups, drops the refused player, restarts the search
// status and lets newcomers in again.
void OnlineMatchmaking::CancelThePlayerJoining_CloseConnection() {
    SetShown(Screens.Popup_OpponentFound, false);
    SetShown(Screens.Popup_PlayerFound_Player2, false);
    net::NetworkClient& client = match_.Client();
    // Only a player still in this room: one who left may have been replaced by nobody.
    if (net::NetworkPlayer* opponent = match_.Context.CurrentOpponentPlayer.Get()) {
        // The lookup by actor number must return the same object that was remembered. If actor 2
        // was remembered and has left, the room no longer returns that object for number 2, and
        // only a log line follows.
        net::RoomInfo* room = client.CurrentRoom();
        if (InRoomOnline(client) && room && room->GetPlayer(opponent->ActorNumber()) == opponent)
            client.CloseConnection(*opponent);
        else
            engine::Log("Match: the refused player has left already; no connection to close");
    }
    RestartSearchStatus();
    // When the countdown itself led here, this stops the routine that is making the call; it has
    // nothing left to do after the refusal.
    Coroutine_TimerOpponentFound.Stop();
    if (InRoomOnline(client))
        if (net::RoomInfo* room = client.CurrentRoom()) room->SetIsOpen(true);
}

void OnlineMatchmaking::HideJoinerPopup() { SetShown(Screens.Popup_PlayerFound_Player2, false); }

void OnlineMatchmaking::HideBackButton() { SetShown(Screens.Button_Back_Lobby, false); }

void OnlineMatchmaking::OnClick_Button_Back_Lobby() {
    match::PlaySound(&AudioManager::Click_BackCancel);
    match_.DisconnectPhoton();
}

// ---- ways out -------------------------------------------------------------------------------

void OnlineMatchmaking::OnPlayerLeftRoom(net::NetworkPlayer&) {
    // What a departure means depends on the state: in the lobby the search goes on, during loading
    // the device disconnects, and in a fight the manager settles the outcome.
    if (MultiplayerManager::instance.Get() != &match_) return;
    switch (GVM::CurrentGameState) {
        case GameState::LobbyMultiplayer:
            // The player the master was deciding on left: its lobby comes back as after a
            // refusal, or its fighter would stay frozen until the next newcomer.
            if (match_.IsMasterClient() && Screens.Popup_OpponentFound && Screens.Popup_OpponentFound->activeSelf())
                RestoreLobbyAfterPopup();
            // Has to follow the check above, because it hides the popup which that check reads.
            CancelThePlayerJoining_CloseConnection();
            break;
        case GameState::MultiplayerLoading: match_.DisconnectPhoton(); break;
        case GameState::MultiplayerInGame: match_.OpponentLeftTheFight(); break;
        default: break;
    }
}

void OnlineMatchmaking::OnMasterClientSwitched(net::NetworkPlayer&) {
    if (MultiplayerManager::instance.Get() != &match_) return;
    // Only the lobby needs this step; when the master leaves during loading or a fight,
    // OnPlayerLeftRoom reacts to the departure.
    if (GVM::CurrentGameState != GameState::LobbyMultiplayer) return;
    // The master left the joiner waiting: leave and search anew from the master server.
    Coroutine_TimerOpponentFound_Player2.Stop();
    SetShown(Screens.Popup_PlayerFound_Player2, false);
    SetShown(Screens.Button_Back_Lobby, false);
    net::NetworkClient& client = match_.Client();
    client.LeaveRoom();
    // Sends the leave request at once instead of with the next regular send. Back on the master
    // server, the connection notification leads through the lobby to a new search.
    client.SendAllOutgoingCommands();
}

// Acts on going into the background, not on coming back. The waiting lobby, the loading and the
// online fight end with a disconnection; a fight against the computer has a state of its own and
// goes on.
void OnlineMatchmaking::OnApplicationPause(bool pause) {
    if (MultiplayerManager::instance.Get() != &match_ || !pause) return;
    const GameState state = GVM::CurrentGameState;
    if (state != GameState::LobbyMultiplayer && state != GameState::MultiplayerLoading &&
        state != GameState::MultiplayerInGame)
        return;
    net::NetworkClient& client = match_.Client();
    if (client.IsConnected() && !client.OfflineMode()) match_.DisconnectPhoton();
}

// Stops the three timers that write status texts. Pending answers, the lobby routine and a delayed
// join are left to StopLobby.
void OnlineMatchmaking::StopCountdowns() {
    Coroutine_TimerSearchingForPlayers.Stop();
    Coroutine_TimerOpponentFound.Stop();
    Coroutine_TimerOpponentFound_Player2.Stop();
}

// Stops what could still carry the device forward after it has left: the lobby routine, the
// delayed join, the panel's slide and any remote answer still on its way.
void OnlineMatchmaking::StopLobby() {
    waitingLobbyRoutine_.Stop();
    match_.CancelInvoke("Delayed_JoinRandomOrCreateRoom");
    connectionPanelTween_.Kill();
    // Answers asked for under the old number no longer match and are dropped.
    ++onlineAttempt_;
    SetShown(Screens.Popup_OpponentFound, false);
}

}  // namespace game
