// Both roads into a fight end on "BaseScene" with one decor scene on top of it. The
// online load start, the reaction to every scene that finishes loading, the decor
// choice, and the readiness handshake that ends in RPC_GameStart.
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/state/GameStateLog.h"
#include "game/match/protocol/MatchProtocol.h"
#include "game/match/MultiplayerManager.h"
#include "game/match/MatchUi.h"
#include "net/client/NetworkClient.h"
#include "net/client/NetworkPlayer.h"
#include "net/client/NetworkView.h"

namespace game {

namespace {

using GVM = GlobalVariablesManager;

// Where the stage and its decor load and the handshake counts.
bool IsStageState(GameState state) {
    return state == GameState::VS_AI_InGame || state == GameState::MultiplayerLoading;
}

using match::SetShown;

std::string StateName() { return ToString(GVM::CurrentGameState); }

}  // namespace

// ---- online load start -------------------------------------------------------------------

void MultiplayerManager::RPC_StartLoadGame_Multiplayer() {
    GameState state = GVM::CurrentGameState;
    if (state != GameState::LobbyMultiplayer && state != GameState::MultiplayerLoading) {
        engine::LogWarning("Match: RPC_StartLoadGame_Multiplayer in " + StateName() + "; ignored");
        return;
    }
    if (hasStartedMatchLoad()) {
        engine::LogWarning("Match: RPC_StartLoadGame_Multiplayer again in this match; ignored");
        return;
    }
    if (!SetPhase(MatchPhase::Loading)) return;
    StartCoroutine(Coroutine_StartLoadGame_Multiplayer());
}

engine::Routine MultiplayerManager::Coroutine_StartLoadGame_Multiplayer() {
    SetGameState(GameState::MultiplayerLoading);
    SetShown(Screens.ConnectionStateParent, true);
    if (!IsMasterClient()) {
        Online.HideJoinerPopup();
        Online.HideBackButton();
        Online.Coroutine_TimerOpponentFound_Player2.Stop();
    }

    if (UseWaitingLobbyForOnline) {
        if (IsMasterClient()) {
            // The lobby fighter and the sparring computer go on both devices.
            net::NetworkClient& client = Client();
            client.DestroyPlayerObjects(client.LocalPlayer().ActorNumber());
            Fades.FadeToBlack(0.1f);
            co_await Wait01sec;
            SetShown(Screens.LoadingScreen, true);
            co_await engine::NextFrame();
            Fades.FadeToWhite(0.1f);
            co_await Wait01sec;
            co_await engine::NextFrame();
        } else {
            co_await engine::NextFrame();
        }
    }

    SetShown(Screens.LoadingCircle, true);
    SetConnectionState("Interface_MATCH_WILL_SOON_START");
    co_await engine::NextFrame();

    // A disconnection meanwhile takes the device back to the menu instead.
    if (!Client().IsConnected()) co_return;
    InstantiatePlayer();
    // The joiner follows the master's scene load.
    if (IsMasterClient()) Client().LoadLevel(match::kBaseScene);
}

// ---- scenes ------------------------------------------------------------------------------

void MultiplayerManager::onSceneLoaded(engine::Scene scene, engine::LoadSceneMode) {
    GameState state = GVM::CurrentGameState;
    if (scene.name == match::kBaseScene) {
        // The waiting lobby's additive "BaseScene" (LobbyMultiplayer) starts nothing.
        if (!isGoingBackToMenu() && IsStageState(state)) LoadAndConfigureDecor();
        return;
    }
    if (scene.name == DecorToLoad) {
        if (isGoingBackToMenu() || !IsStageState(state)) return;
        engine::SceneManager::SetActiveScene(scene);
        if (net::NetworkView* view = networkView()) match::Send(*view, match::manager::RPC_PlayerSceneIsLoaded);
        return;
    }
    // The menu backdrop after a fight on another decor: once per process.
    if (scene.name == match::kMenuBackdropScene && state == GameState::Menu && !Fades.hasAlreadyFirstFade)
        Fades.StartFirstFadeOnce();
}

void MultiplayerManager::LoadAndConfigureDecor() {
    switch (GVM::CurrentGameState) {
        case GameState::VS_AI_InGame:
            DecorToLoad =
                ChooseDecor_VS_AI(GVM::CurrentChallenge, GVM::CurrentMissionIndex, GVM::CurrentDecor, DecorToLoad);
            // A stage loaded again for the same match finds its decor chosen already.
            if (!hasLoadedDecor()) SetPhase(MatchPhase::DecorLoading);
            engine::SceneManager::LoadScene(DecorToLoad, engine::LoadSceneMode::Additive);
            break;
        case GameState::MultiplayerLoading:
            // The joiner's own draw is replaced by the master's call, which its client
            // holds until this scene-loaded step has run.
            DecorToLoad = GetRandomDecor();
            if (IsMasterClient())
                if (net::NetworkView* view = networkView())
                    match::Send(*view, match::manager::RPC_Multiplayer_LoadDecor, DecorToLoad);
            break;
        default: break;
    }
}

std::string MultiplayerManager::GetRandomDecor() {
    return match::kDecorScenes[static_cast<size_t>(
        engine::Random::Range(0, static_cast<int>(match::kDecorScenes.size())))];
}

std::string MultiplayerManager::ChooseDecor_VS_AI(Challenges challenge, std::int32_t missionIndex, Decor decor,
                                                  const std::string& current) {
    switch (challenge) {
        case Challenges::Challenge_DesertMidday: return "Decor_Desert";
        case Challenges::Challenge_DesertSunset: return "Decor_Desert_Sunset";
        case Challenges::Challenge_ForestMidday: return "Decor_Forest";
        case Challenges::Challenge_ForestSunset: return "Decor_Forest_Sunset";
        case Challenges::Challenge_None: break;
        default: return current;
    }
    if (missionIndex <= 0) return GetRandomDecor();  // a quick fight
    Decor family = decor == Decor::Decor_Forest ? Decor::Decor_Forest : Decor::Decor_Desert;
    if (missionIndex <= 3) return match::MiddayDecorScene(family);
    // From mission 4 on, the sunset one time in three.
    return engine::Random::Range(0, 3) == 2 ? match::SunsetDecorScene(family) : match::MiddayDecorScene(family);
}

void MultiplayerManager::RPC_Multiplayer_LoadDecor(const std::string& _DecorToLoad) {
    if (GVM::CurrentGameState != GameState::MultiplayerLoading || isGoingBackToMenu()) {
        engine::LogWarning("Match: RPC_Multiplayer_LoadDecor in " + StateName() + "; ignored");
        return;
    }
    if (hasLoadedDecor()) {
        engine::LogWarning("Match: RPC_Multiplayer_LoadDecor again in this match; ignored");
        return;
    }
    if (!SetPhase(MatchPhase::DecorLoading)) return;
    DecorToLoad = _DecorToLoad;
    engine::SceneManager::LoadScene(DecorToLoad, engine::LoadSceneMode::Additive);
}

// ---- readiness handshake -----------------------------------------------------------------

void MultiplayerManager::RPC_PlayerSceneIsLoaded(const net::NetworkMessageInfo& info) {
    // Only the master counts, and only while a stage loads.
    if (!IsMasterClient()) return;
    if (!IsStageState(GVM::CurrentGameState) || isGoingBackToMenu()) {
        engine::LogWarning("Match: RPC_PlayerSceneIsLoaded in " + StateName() + "; ignored");
        return;
    }
    bool fromMaster = info.sender && info.sender->IsMasterClient();
    bool& side = fromMaster ? Round.Player1_ScenesAreReady : Round.Player2_ScenesAreReady;
    if (side) {
        engine::LogWarning(std::string("Match: repeated RPC_PlayerSceneIsLoaded from player ") +
                           (fromMaster ? "one" : "two") + "; ignored");
        return;
    }
    side = true;
    if (!Round.Player1_ScenesAreReady || !Round.Player2_ScenesAreReady || hasSentGameStart()) return;
    if (!SetPhase(MatchPhase::StartSent)) return;
    if (net::NetworkView* view = networkView()) match::Send(*view, match::manager::RPC_GameStart);
}

void MultiplayerManager::RPC_GameStart() {
    if (!GVM::isDebug && !IsStageState(GVM::CurrentGameState)) {
        engine::LogWarning("Match: RPC_GameStart in " + StateName() + "; ignored");
        return;
    }
    if (hasGameStarted()) {
        engine::LogWarning("Match: RPC_GameStart again in this match; ignored");
        return;
    }
    if (!SetPhase(MatchPhase::Starting)) return;
    engine::Log("Match: game start");
    gameStartRoutine_ = StartCoroutine(GameStart_Part1());
}

}  // namespace game
