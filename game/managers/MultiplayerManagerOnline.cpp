// The online road from the fight-mode menu's online button into a two-player room: the
// internet check and the two remote settings, the connection, the lobby step's
// matchmaking, and the first reaction to a room as its creator or as the joiner. What
// follows in the room is in MultiplayerManagerWaitingLobby.cpp.
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/ui/Canvas.h"
#include "game/managers/GameStateLog.h"
#include "game/managers/MatchProtocol.h"
#include "game/managers/MultiplayerManager.h"
#include "game/managers/RemoteSettingsManager.h"
#include "net/NetworkClient.h"
#include "services/Advertising.h"

namespace game {

namespace {
using GVM = GlobalVariablesManager;
// The room name's random suffix comes from a seed of 0 to 9.
constexpr int kRoomNameSeeds = 10;
}  // namespace

// ---- the checks -----------------------------------------------------------------------------

engine::Routine MultiplayerManager::Play_Online1v1() {
    const int attempt = ++onlineAttempt_;
    Search.Clear();
    FadeToBlack(0.75f);
    co_await Wait075sec;

    // The match canvas carries the connection screens and the lobby's popups; the
    // fight-mode menu has switched it on already when it started this.
    if (Screens.CanvasComponent_MultiplayerMenu) Screens.CanvasComponent_MultiplayerMenu->SetEnabled(true);
    SetShown(Screens.CanvasFightModeSelection, false);
    SetShown(Screens.MainMenu_ModeSelection, false);
    SetShown(Screens.ConnectionStateParent, true);
    SetShown(Screens.LoadingScreen, true);
    SetShown(Screens.LoadingCircle, true);
    SetConnectionState("Interface_CONNECTING");
    FadeToWhite(0.75f);
    co_await Wait075sec;

    services::Advertising::ShowBanner();
    if (engine::Application::InternetReachability() == engine::NetworkReachability::NotReachable) {
        SetShown(Screens.ConnectionStateParent, false);
        ShowPopupErrorMessage_NoInternet_InFightModeSelection();
        co_return;
    }
    engine::Ref<MultiplayerManager> self(this);
    RemoteSettingsManager::instance().GetIsOnlineModeAvailable([self, attempt](bool available) {
        if (self && self->onlineAttempt_ == attempt) self->OnOnlineModeAnswer(available);
    });
}

void MultiplayerManager::OnOnlineModeAnswer(bool available) {
    if (!available) {
        SetShown(Screens.ConnectionStateParent, false);
        ShowPopupError_OnlineModeIsNotAvailable();
        return;
    }
    engine::Ref<MultiplayerManager> self(this);
    const int attempt = onlineAttempt_;
    RemoteSettingsManager::instance().GetIsLatestGameVersion([self, attempt](bool latest) {
        if (self && self->onlineAttempt_ == attempt) self->OnLatestVersionAnswer(latest);
    });
}

void MultiplayerManager::OnLatestVersionAnswer(bool latest) {
    if (!latest) {
        SetShown(Screens.ConnectionStateParent, false);
        ShowPopupError_NotLatestVersion();
        return;
    }
    InitializeDebugPlayerProperties();
    ConnectToPhotonServer();
}

// ---- the connection -------------------------------------------------------------------------

void MultiplayerManager::ConnectToPhotonServer() {
    if (GVM::CurrentGameState == GameState::VS_AI_InGame) {
        SetConnectionState("Interface_LOADING");
    } else {
        SetShown(Screens.LoadingCircle, true);
        SetConnectionState("Interface_CONNECTING");
    }
    net::NetworkClient& client = Client();
    if (client.IsConnected()) {
        // Only a disconnection ends a session; a second connection would never report.
        engine::LogWarning("Match: the client is connected already; no new connection starts");
        return;
    }
    match::ApplyMatchClientSettings(client, GameVersion);
    // A failed connection reports a disconnection, which goes back to the menu.
    if (!client.ConnectToBestCloudServer()) DisconnectPhoton();
}

// ---- the lobby step and matchmaking ---------------------------------------------------------

void MultiplayerManager::OnlineLobbyStep() {
    SetShown(Screens.ConnectionStateParent, true);
    SetShown(Screens.Popup_PlayerFound_Player2, false);
    SetConnectionState("Interface_LOADING");
    roomOptions = match::MatchRoomOptions();
    // Ten possible suffixes per nickname; every later draw follows from this seed.
    engine::Random::InitState(static_cast<std::uint32_t>(engine::Random::Range(0, kRoomNameSeeds)));
    RoomName = match::OnlineRoomName(Client().NickName(), engine::Random::Range(0.0f, 1.0f));

    if (GVM::isDebug) {
        Client().JoinOrCreateRoom(match::kDebugRoomName, roomOptions);
        return;
    }
    // Offline, outside a fight against the computer, there is nobody to meet.
    if (Client().OfflineMode()) {
        engine::Log("Match: offline in " + std::string(ToString(GVM::CurrentGameState)) + "; no matchmaking");
        return;
    }
    if (PlayerLocalWonLastFight) {
        Invoke("Delayed_JoinRandomOrCreateRoom", DelayAfterWinSeconds);
        return;
    }
    JoinRandomOrCreateRoom();
}

void MultiplayerManager::Delayed_JoinRandomOrCreateRoom() { JoinRandomOrCreateRoom(); }

void MultiplayerManager::JoinRandomOrCreateRoom() {
    net::NetworkClient& client = Client();
    // The delay may outlive the lobby: a disconnection or a room since then.
    if (!client.IsConnectedAndReady() || client.InRoom()) {
        engine::LogWarning("Match: matchmaking skipped, the client is " + std::string(net::ClientStateName(client.State())));
        return;
    }
    client.JoinRandomOrCreateRoom(match::kMaxPlayersInMatch, RoomName, roomOptions);
}

void MultiplayerManager::OnCreateRoomFailed(int code, const std::string& message) {
    RetryMatchmaking("creating the room", code, message);
}
void MultiplayerManager::OnJoinRoomFailed(int code, const std::string& message) {
    RetryMatchmaking("joining the room", code, message);
}
void MultiplayerManager::OnJoinRandomFailed(int code, const std::string& message) {
    RetryMatchmaking("joining a random room", code, message);
}

void MultiplayerManager::RetryMatchmaking(const char* what, int code, const std::string& message) {
    if (instance.Get() != this) return;
    engine::LogWarning(std::string("Match: ") + what + " failed (" + std::to_string(code) +
                       (message.empty() ? "" : ", " + message) + ")");
    if (Client().OfflineMode()) return;  // offline rooms cannot fail
    if (!Search.FailedJoin()) {
        engine::LogWarning("Match: " + std::to_string(Search.FailedJoins()) + " failed joins; back to the menu");
        DisconnectPhoton();
        return;
    }
    // A new name: the taken one is one of ten per nickname.
    RoomName = match::OnlineRoomName(Client().NickName(), engine::Random::Range(0.0f, 1.0f));
    JoinRandomOrCreateRoom();
}

// ---- the room -------------------------------------------------------------------------------

void MultiplayerManager::OnJoinedOnlineRoom() {
    // An offline room outside a fight against the computer has nobody to wait for.
    if (Client().OfflineMode()) {
        engine::Log("Match: an offline room in " + std::string(ToString(GVM::CurrentGameState)) + "; nothing starts");
        return;
    }
    SetGameState(GameState::LobbyMultiplayer);
    Search.Clear();
    if (!IsMasterClient()) {
        SetShown(Screens.LoadingCircle, false);
        SetShown(Screens.ConnectionStateParent, false);
        SetShown(Screens.Popup_PlayerFound_Player2, true);
        Coroutine_TimerOpponentFound_Player2.Stop();
        Coroutine_TimerOpponentFound_Player2 = StartCoroutine(TimerPopup_OpponentFound_Player2());
        SetShown(Screens.Button_Back_Lobby, true);
        return;
    }
    if (UseWaitingLobbyForOnline) {
        waitingLobbyRoutine_.Stop();
        waitingLobbyRoutine_ = StartCoroutine(WaitingLobbyOnline());
    } else {
        RestartSearchStatus();
    }
}

}  // namespace game
