// A fight against the computer takes the online road with the client offline: the
// device is the master and player one, the computer player two. From the fight-mode
// menu to offline mode; the client's answers (lobby step, room join, "BaseScene") are
// in MultiplayerManagerProtocol.cpp.
#include "engine/core/Log.h"
#include "game/managers/GameStateLog.h"
#include "game/managers/MatchProtocol.h"
#include "game/managers/MultiplayerManager.h"
#include "game/player/PlayerManager.h"
#include "net/NetworkClient.h"

namespace game {

engine::Routine MultiplayerManager::Play_VS_AI() {
    // A next mission keeps the loading screen up and skips both fades; the waits stay.
    if (!Round.isGoingToNextMission) FadeToBlack(0.5f);
    co_await Wait05sec;

    SetShown(Screens.CanvasFightModeSelection, false);
    SetShown(Screens.MainMenu_ModeSelection, false);
    SetShown(Screens.ConnectionStateParent, true);
    SetShown(Screens.LoadingScreen, true);
    SetConnectionState("Interface_LOADING");
    SetGameState(GameState::VS_AI_InGame);
    SetShown(Screens.LoadingCircle, true);
    co_await Wait05sec;

    if (!Round.isGoingToNextMission) FadeToWhite(0.5f);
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
    LocalPlayerManager = engine::Ref<PlayerManager>(fighter->GetComponent<PlayerManager>());
}

}  // namespace game
