// A fight against the computer in a headless game: from the quick fight's road to the
// one RPC_GameStart, with the client offline.
#include <cmath>

#include "MultiplayerManagerTestSupport.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/match/protocol/MatchProtocol.h"
#include "game/player/PlayerManager.h"

using namespace engine;
using namespace game;
using GVM = GlobalVariablesManager;

namespace {

class OfflineRoadTest : public matchtest::MatchWorld {};

// Gives null for no spawn as well as for two or more, so a second fighter created by mistake fails
// the caller's null check instead of being passed over.
const net::NetworkObjects::Entry* OnlySpawn(const net::NetworkClient& client) {
    auto entries = client.Objects().Entries();
    return entries.size() == 1 ? entries.front() : nullptr;
}

TEST_F(OfflineRoadTest, QuickFightReachesTheStageAndStartsOnce) {
    MultiplayerManager& mm = CreateManager();
    ASSERT_TRUE(SceneManager::IsSceneLoaded("Decor_Desert"));  // the menu backdrop
    // Opened before the coroutine starts, so the counts at the end cover the whole road.
    LogCapture log;

    double start = Time::GameTimeExact();
    mm.StartCoroutine(mm.Play_VS_AI());
    // Stops on the first frame that has the fight's state. The loading screen and the client's
    // mode are checked here because offline mode follows later in the same coroutine.
    int frames = StepUntil([&] { return GVM::CurrentGameState == GameState::VS_AI_InGame; });
    ASSERT_GE(frames, 0);
    EXPECT_FALSE(Client().OfflineMode()) << "offline mode comes last";
    EXPECT_TRUE(mm.Screens.LoadingScreen->activeSelf());
    EXPECT_EQ(mm.Screens.ConnectionStateText->text(), Localization::GetTranslation("Interface_LOADING"));

    ASSERT_GE(StepUntil([&] { return Client().OfflineMode(); }), 0);
    // 0.5 + 0.5 + 0.75 s of game time from the press to offline mode.
    EXPECT_NEAR(Time::GameTimeExact() - start, 1.75, 2.5 * Time::FixedStep);

    // Offline mode answers from inside the call: the room is joined as master.
    ASSERT_TRUE(Client().InRoom());
    EXPECT_EQ(Client().CurrentRoom()->Name(), match::kOfflineRoomName);
    EXPECT_TRUE(Client().IsMasterClient());
    EXPECT_EQ(GVM::CurrentCamera, mm.Context.PlayerCamera);
    EXPECT_EQ(GVM::CurrentCameraLockOn, mm.Context.PlayerCameraLockOn);

    // The own fighter comes through the client, owned by this device.
    const net::NetworkObjects::Entry* fighter = OnlySpawn(Client());
    ASSERT_NE(fighter, nullptr);
    EXPECT_EQ(fighter->spawn.templateName, match::kPlayerTemplate);
    EXPECT_EQ(fighter->spawn.ownerActor, Client().LocalPlayer().ActorNumber());
    ASSERT_NE(fighter->object.Get(), nullptr);
    EXPECT_EQ(mm.Context.LocalPlayerManager.Get(), fighter->object->GetComponent<PlayerManager>());
    // Already set before the stage loads, since no second device will report. The first player's
    // flag is checked only after the start.
    EXPECT_TRUE(mm.Round.Player2_ScenesAreReady);

    // "BaseScene" replaces the menu scenes, then a decor goes over it and becomes active.
    ASSERT_GE(StepUntil([&] { return mm.hasGameStarted(); }, 10), 0);
    auto scenes = LoadedSceneNames();
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[0], match::kBaseScene);
    // The scene is compared with the manager's own choice, so the test holds whichever decor was
    // picked. The order counts too: the base scene first, the decor second.
    EXPECT_EQ(scenes[1], mm.DecorToLoad);
    EXPECT_TRUE(match::IsDecorScene(mm.DecorToLoad));
    EXPECT_EQ(SceneManager::GetActiveScene().name, mm.DecorToLoad);

    // The fighter and the manager live through the single load.
    ASSERT_NE(fighter->object.Get(), nullptr);
    Vector3 at = fighter->object->transform().position();
    EXPECT_FLOAT_EQ(at.y, 0.02f);
    EXPECT_EQ(MultiplayerManager::instance.Get(), &mm);

    EXPECT_TRUE(mm.Round.Player1_ScenesAreReady);
    EXPECT_TRUE(mm.hasSentGameStart());
    // A second start needs time to show up. After 120 more frames the log must still hold one
    // start, and no line saying that a repeated one was ignored.
    Runtime::Run(120);
    EXPECT_EQ(log.Count("Match: game start"), 1);
    EXPECT_EQ(log.Count("ignored"), 0);
    EXPECT_EQ(GVM::CurrentGameState, GameState::VS_AI_InGame);
}

TEST_F(OfflineRoadTest, NextMissionSkipsTheFadesAndClearsTheFlag) {
    MultiplayerManager& mm = CreateManager();
    GVM::SetCurrentMissionIndex(5);
    GVM::SetCurrentDecor(Decor::Decor_Forest);
    // Set before the coroutine runs, as the fades are decided on the way and the room join resets
    // the flag.
    mm.Round.isGoingToNextMission = true;

    mm.StartCoroutine(mm.Play_VS_AI());
    bool overlayShown = false;
    ASSERT_GE(StepUntil([&] {
                  // Gathered on each check, because an overlay that came and went on the way would
                  // be hidden again by the time the fight starts.
                  overlayShown = overlayShown || mm.Fades.Screens.FadeNoir->activeSelf();
                  return mm.hasGameStarted();
              }),
              0);
    EXPECT_FALSE(overlayShown);
    EXPECT_FALSE(mm.Round.isGoingToNextMission) << "the room join clears it";
    // One decor value can lead to more than one scene, so either forest passes.
    EXPECT_TRUE(mm.DecorToLoad == "Decor_Forest" || mm.DecorToLoad == "Decor_Forest_Sunset") << mm.DecorToLoad;
}

TEST_F(OfflineRoadTest, QuickFightFadesOutAndBackIn) {
    MultiplayerManager& mm = CreateManager();
    mm.StartCoroutine(mm.Play_VS_AI());
    Image* overlay = mm.Fades.Screens.FadeNoirImage.Get();
    ASSERT_NE(overlay, nullptr);
    // At sixty frames a second, 29 frames are about 0.48 s: the first fade is nearly complete and
    // the overlay has not yet been hidden.
    Runtime::Run(29);  // just before 0.5 s
    EXPECT_TRUE(mm.Fades.Screens.FadeNoir->activeSelf());
    EXPECT_GT(overlay->color().a, 0.8f);
    ASSERT_GE(StepUntil([&] { return Client().OfflineMode(); }), 0);
    EXPECT_FALSE(mm.Fades.Screens.FadeNoir->activeSelf()) << "faded back in and hidden before offline mode";
}

TEST_F(OfflineRoadTest, DeveloperStartRoamsFreeWithoutStage) {
    MultiplayerManager& mm = CreateManager();
    // Both values go in before UseOfflineMode, because the room join is answered inside that call
    // and the spawns follow from it.
    GVM::SetIsDebug(true);
    GVM::SetCurrentGameState(GameState::VS_AI_InGame);
    LogCapture log;
    mm.UseOfflineMode();

    ASSERT_TRUE(Client().InRoom());
    auto entries = Client().Objects().Entries();
    // Guards the two indexes below. The player's fighter is spawned first, the computer second.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]->spawn.templateName, match::kPlayerTemplate);
    EXPECT_EQ(entries[1]->spawn.templateName, match::kPlayerVariantAITemplate);
    // The computer stands at (0, 0, 30) and faces the origin.
    ASSERT_NE(entries[1]->object.Get(), nullptr);
    Transform& ai = entries[1]->object->transform();
    EXPECT_FLOAT_EQ(ai.position().z, 30.0f);
    // From z = 30 the origin lies towards negative z, so a fighter facing it has a forward z of
    // -1.
    EXPECT_NEAR(ai.forward().z, -1.0f, 1e-5f);

    // Half a second for a stage load or a game start to appear, if the developer start had set one
    // off.
    Runtime::Run(30);
    EXPECT_FALSE(SceneManager::IsSceneLoaded(match::kBaseScene));
    EXPECT_FALSE(mm.Round.Player2_ScenesAreReady);
    EXPECT_EQ(log.Count("Match: game start"), 0);
    EXPECT_EQ(GVM::CurrentGameState, GameState::VS_AI_InGame);
}

}  // namespace
