// The start of a fight once every device has its stage: each device dresses its
// fighters and waits for their items, the master draws the sides and places both
// fighters and the camera (spawning the computer opponent against the computer), then
// every device plays the intro and the master starts the fight everywhere at once.
// The waiting lobby uses the placing and InitializeCombatParameters alone.
#include <chrono>
#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Canvas.h"
#include "game/shell/AnalyticsManager.h"
#include "game/items/CustomisationManager.h"
#include "game/match/protocol/MatchProtocol.h"
#include "game/match/MultiplayerManager.h"
#include "game/match/MatchUi.h"
#include "game/shell/PauseManager.h"
#include "game/match/MatchAudio.h"
#include "game/player/PlayerManager.h"
#include "net/client/NetworkClient.h"
#include "net/client/NetworkView.h"
#include "services/Advertising.h"

namespace game {

namespace {

using GVM = GlobalVariablesManager;
using match::SetShown;

// The ground under a spawn point is looked for this far straight down.
constexpr float kPlacingRayLength = 5;
// The fight camera starts this far behind its fighter and this high above it.
constexpr float kCameraDistanceBehind = 20;
constexpr float kCameraHeight = 9;
constexpr float kGetReadyPitch = 0.95f;
constexpr float kFightPitch = 1;
// A side is dressed once its colour, hat and necklace steps have all finished.
constexpr std::int32_t kItemsPerFighter = 3;

bool GroundUnder(const engine::Vector3& point, engine::RaycastHit* hit) {
    return engine::Physics::Raycast(point, engine::Vector3::Down(), kPlacingRayLength,
                                    engine::LayerMask::DefaultRaycastLayers, hit);
}

bool ItemsAreOn(bool isOtherPlayer) {
    CustomisationManager* items = CustomisationManager::instance.Get();
    const std::int32_t count = !items          ? 0
                               : isOtherPlayer ? items->GetCountItemsFinishedLoadingItems_OtherPlayer()
                                               : items->GetCountItemsFinishedLoadingItems_LocalPlayer();
    return count >= kItemsPerFighter;
}

std::string Seconds(float seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", static_cast<double>(seconds));
    return text;
}

PlayerManager* OpponentManager() {
    engine::GameObject* opponent = GVM::OpponentPlayerInstance.Get();
    return opponent ? opponent->GetComponent<PlayerManager>() : nullptr;
}

}  // namespace

// ---- dressing ------------------------------------------------------------------------------

engine::Routine MultiplayerManager::GameStart_Part1() {
    if (GVM::isDebug) {
        // A stage started directly: no dressing, no placing, no intro. The sides are
        // bound all the same, so that its hits count.
        if (AudioManager* audio = match::Audio()) audio->PlayMusic_InGame();
        ShowFightInterface();
        InitializeCombatParameters();
        if (IsMasterClient())
            if (net::NetworkView* view = networkView()) match::Send(*view, match::manager::RPC_StartFight);
        co_return;
    }

    if (PlayerManager* own = Context.LocalPlayerManager.Get())
        co_await DressAndWait(*own, false);
    else
        engine::LogError("Match: no own fighter to dress; the start goes on without it");

    // Online the opposing copy is dressed here too; the computer dresses itself.
    if (GVM::CurrentGameState == GameState::MultiplayerLoading) {
        if (PlayerManager* opponent = OpponentManager())
            co_await DressAndWait(*opponent, true);
        else
            engine::LogWarning("Match: no opposing fighter to dress");
    }
    TeleportPlayersAndAI_OnMasterOnly();
}

// A model that never comes must not hold the fight: the dressing and the wait for its
// three items share one time limit, after which the start goes on without the rest.
engine::Routine MultiplayerManager::DressAndWait(PlayerManager& fighter, bool isOtherPlayer) {
    const char* side = isOtherPlayer ? "the opposing fighter's" : "the own fighter's";
    const double giveUpAt = engine::Time::GameTimeExact() + ItemsLoadingTimeLimit;
    auto timedOut = [giveUpAt] { return engine::Time::GameTimeExact() >= giveUpAt; };

    // The dressing runs on the fighter, so that it ends with it.
    engine::RoutineHandle dressing = fighter.StartCoroutine(fighter.Customisation_EquipItemsOnPlayers());
    while (dressing.IsRunning() && !timedOut()) co_await engine::NextFrame();

    if (!CustomisationManager::instance) {
        engine::LogWarning(std::string("Match: no customisation manager; ") + side + " items are not waited for");
        if (!isOtherPlayer) co_await engine::NextFrame();
        co_return;
    }
    bool on = false;
    if (!isOtherPlayer) {
        // The own side's wait samples first and then lets a frame pass, every time. (A
        // break, not a do-while: clang 14 with AddressSanitizer lost the last sample of
        // the do-while form across the await.)
        for (;;) {
            on = ItemsAreOn(false);
            co_await engine::NextFrame();
            if (on || timedOut()) break;
        }
    } else {
        while (!(on = ItemsAreOn(true)) && !timedOut()) co_await engine::NextFrame();
    }
    if (!on)
        engine::LogWarning(std::string("Match: ") + side + " items are not all on after " +
                           Seconds(ItemsLoadingTimeLimit) + "; the fight starts without the rest");
}

// ---- placing -------------------------------------------------------------------------------

void MultiplayerManager::TeleportPlayersAndAI_OnMasterOnly() {
    if (!IsMasterClient()) return;
    const GameState state = GVM::CurrentGameState;
    // On 1 the master takes the second spot.
    const bool swapped = engine::Random::Range(0, 2) == 1;
    engine::GameObject* ownSpot = (swapped ? Context.SpawnPositionPlayer2 : Context.SpawnPositionPlayer1).Get();
    engine::GameObject* otherSpot = (swapped ? Context.SpawnPositionPlayer1 : Context.SpawnPositionPlayer2).Get();
    if (!ownSpot || !otherSpot) {
        engine::LogError("Match: the match manager has no spawn points; the fighters cannot be placed");
        return;
    }
    const engine::Vector3 ownPosition = ownSpot->transform().position();
    const engine::Quaternion ownRotation = ownSpot->transform().rotation();
    const engine::Vector3 otherPosition = otherSpot->transform().position();
    const engine::Quaternion otherRotation = otherSpot->transform().rotation();
    engine::RaycastHit hit;

    if (state == GameState::VS_AI_InGame || state == GameState::LobbyMultiplayer) {
        engine::NavMesh::Scan();
        if (GroundUnder(otherPosition, &hit))
            Client().Instantiate(match::kPlayerVariantAITemplate, hit.point, otherRotation);
        else
            engine::LogWarning("Match: no ground under " + otherSpot->name() + "; no computer opponent");
    }

    PlayerManager* own = Context.LocalPlayerManager.Get();
    if (own) {
        if (GroundUnder(ownPosition, &hit))
            own->transform().SetPositionAndRotation(hit.point, ownRotation);
        else
            engine::LogWarning("Match: no ground under " + ownSpot->name() + "; the own fighter stays where it is");
        PlaceCameraBehind(own->transform());
    }

    if (state == GameState::MultiplayerLoading) {
        if (GroundUnder(otherPosition, &hit)) {
            if (engine::GameObject* opponent = GVM::OpponentPlayerInstance.Get())
                opponent->transform().SetPositionAndRotation(hit.point, otherRotation);
            if (net::NetworkView* view = networkView())
                match::Send(*view, match::manager::RPC_Teleport_Player2_ToCorrectPosition_Multiplayer, hit.point,
                            otherRotation);
        } else {
            engine::LogError("Match: no ground under " + otherSpot->name() + "; the joiner cannot be placed");
        }
    }

    if (state == GameState::MultiplayerLoading || state == GameState::VS_AI_InGame) StartIntro();
}

void MultiplayerManager::RPC_Teleport_Player2_ToCorrectPosition_Multiplayer(engine::Vector3 Position,
                                                                            engine::Quaternion Rotation) {
    if (GVM::CurrentGameState != GameState::MultiplayerLoading || IsMasterClient()) {
        engine::LogWarning("Match: RPC_Teleport_Player2_ToCorrectPosition_Multiplayer in " +
                           std::string(ToString(GVM::CurrentGameState)) + "; ignored");
        return;
    }
    if (PlayerManager* own = Context.LocalPlayerManager.Get()) {
        own->transform().SetPositionAndRotation(Position, Rotation.Normalized());
        PlaceCameraBehind(own->transform());
    }
    StartIntro();
}

void MultiplayerManager::PlaceCameraBehind(const engine::Transform& fighter) {
    engine::GameObject* camera = Context.PlayerCamera.Get();
    if (!camera) return;
    camera->transform().SetPositionAndRotation(
        fighter.position() - fighter.forward() * kCameraDistanceBehind + engine::Vector3::Up() * kCameraHeight,
        fighter.rotation());
}

// ---- intro ---------------------------------------------------------------------------------

void MultiplayerManager::StartIntro() {
    if (introRoutine_.IsRunning()) {
        engine::LogWarning("Match: the intro is already running; not started again");
        return;
    }
    introRoutine_ = StartCoroutine(GameStart_Part2());
}

engine::Routine MultiplayerManager::GameStart_Part2() {
    // Managed memory has no collection to force here.
    net::NetworkView* view = networkView();
    if (isDebugModeGoFastFromMenu && IsMasterClient() && view) match::Send(*view, match::manager::RPC_StartFight);
    if (AudioManager* audio = match::Audio()) audio->StopMusic_Menu();
    if (!IsMasterClient() && !UseWaitingLobbyForOnline) {
        Fades.FadeToBlack(0.75f);
        co_await Wait075sec;
    }

    if (AudioManager* audio = match::Audio()) audio->PlayMusic_InGame();
    InitializeCombatParameters();
    co_await Wait1sec;

    ShowFightInterface();
    Fades.FadeToWhite(0.75f);
    co_await Wait1sec;

    SetShown(Screens.IntroInGame, true);
    SetShown(Screens.GetReady, true);
    match::PlaySound(&AudioManager::GetReadyFight, kGetReadyPitch);
    co_await Wait2sec;

    if (IsMasterClient())
        if (net::NetworkView* v = networkView()) match::Send(*v, match::manager::RPC_StartFight);
}

void MultiplayerManager::ShowFightInterface() {
    // The fight interface lives on the match canvas, which a directly started stage has
    // not switched on.
    if (Screens.CanvasComponent_MultiplayerMenu) Screens.CanvasComponent_MultiplayerMenu->SetEnabled(true);
    SetShown(Screens.InGameUI, true);
    SetShown(Screens.LoadingScreen, false);
    SetShown(Screens.ConnectionStateParent, false);
    SetShown(Screens.LoadingCircle, false);
    Online.HideBackButton();
}

void MultiplayerManager::RPC_StartFight() {
    GameState state = GVM::CurrentGameState;
    if (state != GameState::VS_AI_InGame && state != GameState::MultiplayerLoading &&
        state != GameState::MultiplayerInGame) {
        engine::LogWarning("Match: RPC_StartFight in " + std::string(ToString(state)) + "; ignored");
        return;
    }
    if (state == GameState::MultiplayerLoading) {
        // Not SetGameState: the state watch logs the change at the end of the frame.
        state = GameState::MultiplayerInGame;
        GVM::SetCurrentGameState(state);
    }

    if (AnalyticsManager* analytics = AnalyticsManager::instance.Get()) {
        if (state == GameState::VS_AI_InGame) {
            analytics->SendEvent_GameStarted();
        } else {
            Online_EndTime_GameStarted = std::chrono::system_clock::now();
            auto waited = std::chrono::duration_cast<std::chrono::seconds>(Online_EndTime_GameStarted -
                                                                           Online_StartTime_SearchPlayers);
            analytics->SendEvent_Online_GameStarted(static_cast<std::int32_t>(waited.count()));
        }
    }

    SetShown(Screens.GetReady, false);
    SetShown(Screens.Fight, true);
    match::PlaySound(&AudioManager::GetReadyFight, kFightPitch);

    Coroutine_DelayShowUIInGame.Stop();
    Coroutine_DelayShowUIInGame = StartCoroutine(Delayed_HideFight_ShowUIGame());

    if (IsMasterClient()) match::Raise(Client(), match::RaiseEvent_StartFight);
}

engine::Routine MultiplayerManager::Delayed_HideFight_ShowUIGame() {
    co_await Wait1sec;
    SetShown(Screens.Fight, false);
    Fight.EnableHeathBars(true);
    Fight.RestartTimer();

    co_await Wait1sec;
    if (PauseManager* pause = PauseManager::instance.Get()) pause->SetButtonPauseIsShowing(true);
    services::Advertising::ShowBanner();
}

}  // namespace game
