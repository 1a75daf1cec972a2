#pragma once
// The online road from the fight-mode menu's online button to the start of the match's
// load: the internet check and the two remote settings (each refusal ends in its popup),
// the connection, the lobby step's matchmaking with its bounded retries, the room join as
// creator or joiner, the creator's waiting lobby (sparring against the computer on the
// stage), the search status, the master's popup when a player enters and the joiner's
// popup with their countdowns, accept, refuse and the back button, and every way out of
// a room. Every road out ends in a disconnection, which takes the match back to the menu.
#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "game/match/Matchmaking.h"
#include "net/codec/Protocol.h"

namespace engine {
class Text;
}  // namespace engine

namespace net {
class NetworkPlayer;
}  // namespace net

namespace game {

class MultiplayerManager;

struct LobbyScreens {
    engine::Ref<engine::GameObject> Button_Back_Lobby;    // the joiner's way out
    engine::Ref<engine::GameObject> Popup_OpponentFound;  // the master's decision
    engine::Ref<engine::Text> TimerText_OpponentFound;
    engine::Ref<engine::GameObject> Popup_PlayerFound_Player2;  // the joiner waiting for it
    engine::Ref<engine::Text> TimerText_OpponentFound_Player2;
};

class OnlineMatchmaking {
public:
    // After a won fight the matchmaking waits this long after the lobby join.
    static constexpr float DelayAfterWinSeconds = 4;
    // The popups' countdowns start here: "10" at once, "00" ten seconds later.
    static constexpr std::int32_t CountdownStart = 11;

    explicit OnlineMatchmaking(MultiplayerManager& match) : match_(match) {}

    LobbyScreens Screens;
    std::string RoomName = "Default Room Name";
    net::RoomOptions roomOptions;
    Matchmaking Search;  // the online attempt's failed joins
    engine::RoutineHandle Coroutine_TimerSearchingForPlayers;
    engine::RoutineHandle Coroutine_TimerOpponentFound;
    engine::RoutineHandle Coroutine_TimerOpponentFound_Player2;

    // ---- into a room ----------------------------------------------------------------------
    // Fades, the connecting screen, then the internet check and the two remote settings,
    // each refusal ending in its popup, and at last the connection.
    engine::Routine Play_Online1v1();
    // Client settings, then the best region.
    void ConnectToPhotonServer();
    // The lobby step's online end: room options, room name, matchmaking.
    void OnlineLobbyStep();
    // Joins the fullest open room of two, else creates RoomName with roomOptions.
    void Delayed_JoinRandomOrCreateRoom();
    // Another attempt with a new name after a failed join, and after
    // Matchmaking::MaxFailedJoins the way back.
    void RetryMatchmaking(const char* what, int code, const std::string& message);
    // The waiting lobby or the joiner's popup.
    void OnJoinedOnlineRoom();

    // ---- in the room ----------------------------------------------------------------------
    // The creator spars against the computer on "BaseScene" over the menu's desert.
    engine::Routine WaitingLobbyOnline();
    // The search status: its label, then 30 one-second waits.
    engine::Routine Timer_SearchingForPlayers();
    // The master's countdown refuses at its end; the joiner's does nothing.
    engine::Routine TimerPopup_OpponentFound();
    engine::Routine TimerPopup_OpponentFound_Player2();
    void OnPlayerEnteredRoom(net::NetworkPlayer& newPlayer);
    void OnClick_Button_Accept();
    void OnClick_Button_Refuse();
    // The master back to searching: the joiner still in the room is disconnected by the
    // server, the room reopens.
    void CancelThePlayerJoining_CloseConnection();
    void OnClick_Button_Back_Lobby();
    // The joiner's popup and the back button go (the match loads, or the device leaves).
    void HideJoinerPopup();
    void HideBackButton();

    // ---- ways out -------------------------------------------------------------------------
    void OnPlayerLeftRoom(net::NetworkPlayer& otherPlayer);
    void OnMasterClientSwitched(net::NetworkPlayer& newMaster);
    // Sent to the background while in a room online: disconnects.
    void OnApplicationPause(bool pause);
    // Disconnected: the search status and both countdowns stop...
    void StopCountdowns();
    // ... and neither the lobby goes on, nor a delayed join or a late answer of the
    // remote settings; the master's popup goes.
    void StopLobby();

private:
    void JoinRandomOrCreateRoom();
    void RestartSearchStatus();
    // The fight interface, the own fighter's controls and input, the pause button.
    void RestoreLobbyAfterPopup();
    // The remote settings' answers, in the order they come (none after the attempt ended).
    void OnOnlineModeAnswer(bool available);
    void OnLatestVersionAnswer(bool latest);

    MultiplayerManager& match_;
    engine::RoutineHandle waitingLobbyRoutine_;
    engine::Tween connectionPanelTween_;  // the search status sliding back into place
    // Bumped by every online attempt and every disconnection: a late answer of the remote
    // settings for an attempt that is over does nothing.
    int onlineAttempt_ = 0;
};

}  // namespace game
