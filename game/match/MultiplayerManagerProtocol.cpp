// The manager's remote calls (wire formats in MatchProtocol.h), its reactions to the
// client's connection, lobby and room notifications, and the road of a fight against the
// computer, which takes the online road with the client offline: the device is the master
// and player one, the computer player two.
#include "engine/core/Log.h"
#include "game/items/CustomisationManager.h"
#include "game/state/GameStateLog.h"
#include "game/match/protocol/MatchProtocol.h"
#include "game/match/MultiplayerManager.h"
#include "game/match/MatchUi.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMovement.h"
#include "net/client/NetworkClient.h"

namespace game {

namespace {
using GVM = GlobalVariablesManager;
using match::SetShown;
}  // namespace

void MultiplayerManager::RegisterRemoteCalls() {
    namespace m = match::manager;
    // Each handler runs only after its sender and values passed the checks of its call.
    match::Register(*this, m::RPC_StartLoadGame_Multiplayer, [this] { RPC_StartLoadGame_Multiplayer(); });
    match::Register(*this, m::RPC_Multiplayer_LoadDecor,
                    [this](const std::string& decor) { RPC_Multiplayer_LoadDecor(decor); });
    match::Register(*this, m::RPC_PlayerSceneIsLoaded,
                    [this](const net::NetworkMessageInfo& info) { RPC_PlayerSceneIsLoaded(info); });
    match::Register(*this, m::RPC_GameStart, [this] { RPC_GameStart(); });
    match::Register(*this, m::RPC_Teleport_Player2_ToCorrectPosition_Multiplayer,
                    [this](const engine::Vector3& position, const engine::Quaternion& rotation) {
                        RPC_Teleport_Player2_ToCorrectPosition_Multiplayer(position, rotation);
                    });
    // The fight start's and the hits' bar updates share one handler: the master's only.
    match::Register(*this, m::RPC_UpdateHealthBars, [this](bool playerHitIsMaster, float newHealth) {
        RPC_UpdateHealthBars(playerHitIsMaster, newHealth);
    });
    match::Register(*this, m::RPC_StartFight, [this] { RPC_StartFight(); });
    match::Register(*this, m::RPC_PlayerGetHit,
                    [this](net::NetworkPlayer* playerHit, bool isAI) { RPC_PlayerGetHit(playerHit, isAI); });
    match::Register(
        *this, m::RPC_PlayerSetIsGuarding,
        [this](const net::NetworkMessageInfo& info, net::NetworkPlayer* player, bool isGuarding, bool isAI) {
            if (!match::SenderOwnsFighter(info, player, isAI)) {
                match::detail::LogDropped(m::RPC_PlayerSetIsGuarding.name, info,
                                          "only the fighter's owner may change its guard");
                return;
            }
            RPC_PlayerSetIsGuarding(player, isGuarding, isAI);
        });
    match::Register(*this, m::RPC_EndOfGame, [this](bool loserIsMaster, bool draw, bool byTimer) {
        RPC_EndOfGame(loserIsMaster, draw, byTimer);
    });
}

// Offline mode reports the master server at once; online it comes after the connection,
// and again after leaving a room.
void MultiplayerManager::OnConnectedToMaster() {
    if (GVM::CurrentGameState == GameState::VS_AI_InGame) {
        SetConnectionState("Interface_LOADING");
    } else {
        SetShown(Screens.LoadingCircle, true);
        SetConnectionState("Interface_CONNECTING");
    }
    // Offline there is no lobby: the lobby step runs at once.
    if (Client().OfflineMode())
        LobbyStep();
    else
        Client().JoinLobby();
}

void MultiplayerManager::OnJoinedLobby() { LobbyStep(); }

void MultiplayerManager::LobbyStep() {
    Online_StartTime_SearchPlayers = std::chrono::system_clock::now();
    Client().SetNickName(GVM::PlayerName);
    if (!GVM::isDebug) {
        if (CustomisationManager* items = CustomisationManager::instance.Get())
            items->SaveCustomisationIntoPlayerProperties(Client());
        else
            engine::LogWarning("Match: no customisation manager; the room player carries no items");
    }
    if (GVM::CurrentGameState == GameState::VS_AI_InGame) {
        SetConnectionState("Interface_LOADING");
        Client().CreateRoom(match::kOfflineRoomName);
        return;
    }
    // Every other state (online, and the developer's free-roaming room) matchmakes here.
    Online.OnlineLobbyStep();
}

void MultiplayerManager::OnJoinedRoom() {
    GVM::SetCurrentCamera(Context.PlayerCamera);
    GVM::SetCurrentCameraLockOn(Context.PlayerCameraLockOn);
    ResetMultiplayerParameters();

    if (GVM::isDebug) {
        // A developer start: the own fighter roams free, no scene and no readiness.
        InstantiatePlayer();
        if (PlayerManager* own = Context.LocalPlayerManager.Get()) {
            own->SetInputIsEnabled(true);
            own->SetCanvasPlayerIsShowing(true);
        }
        if (GVM::CurrentGameState == GameState::VS_AI_InGame) {
            engine::GameObject* opponent =
                Client().Instantiate(match::kPlayerVariantAITemplate, match::kDebugOpponentSpawnPosition,
                                     engine::Quaternion::LookRotation(engine::Vector3::Back(), engine::Vector3::Up()));
            if (PlayerManager* own = Context.LocalPlayerManager.Get(); own && opponent)
                if (PlayerMovement* movement = own->PlayerMovement.Get())
                    movement->EnableLookAnimator(true, &opponent->transform());
        }
        return;
    }
    if (GVM::CurrentGameState == GameState::VS_AI_InGame) {
        InstantiatePlayer();
        // The computer side is ready from here on.
        Round.Player2_ScenesAreReady = true;
        engine::SceneManager::LoadScene(match::kBaseScene, engine::LoadSceneMode::Single);
        return;
    }
    // An online room: the waiting lobby or the joiner's popup start here.
    Online.OnJoinedOnlineRoom();
}

// ---- fight against the computer ----------------------------------------------------------

engine::Routine MultiplayerManager::Play_VS_AI() {
    // A next mission keeps the loading screen up and skips both fades; the waits stay.
    if (!Round.isGoingToNextMission) Fades.FadeToBlack(0.5f);
    co_await Wait05sec;

    Menu.HideModeSelection();
    SetShown(Screens.ConnectionStateParent, true);
    SetShown(Screens.LoadingScreen, true);
    SetConnectionState("Interface_LOADING");
    SetGameState(GameState::VS_AI_InGame);
    SetShown(Screens.LoadingCircle, true);
    co_await Wait05sec;

    if (!Round.isGoingToNextMission) Fades.FadeToWhite(0.5f);
    co_await Wait075sec;

    UseOfflineMode();
}

void MultiplayerManager::UseOfflineMode() {
    net::NetworkClient& client = Client();
    if (client.OfflineMode()) {
        // Only a disconnection ends offline mode; without one there is no new connection report.
        engine::LogWarning("Match: the client is already offline; no new connection starts");
        return;
    }
    client.SetOfflineMode(true);
}

void MultiplayerManager::InstantiatePlayer() {
    engine::GameObject* fighter = Client().Instantiate(match::kPlayerTemplate, match::kOwnFighterSpawnPosition,
                                                       engine::Quaternion::Identity(), 0, {});
    if (!fighter) {
        engine::LogError("Match: the own fighter could not be spawned");
        return;
    }
    Context.LocalPlayerManager = engine::Ref<PlayerManager>(fighter->GetComponent<PlayerManager>());
}

}  // namespace game
