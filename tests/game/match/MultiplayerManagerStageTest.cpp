// Stage loading, the decor choice and the readiness handshake, driven on one device: the
// client is offline (this device is the master) and a second room player stands in for
// an online joiner whose calls arrive on the manager's view.
#include <map>

#include "MultiplayerManagerTestSupport.h"
#include "engine/core/Random.h"
#include "engine/ui/Text.h"
#include "game/match/protocol/MatchProtocol.h"
#include "net/client/NetworkPlayer.h"

using namespace engine;
using namespace game;
using GVM = GlobalVariablesManager;
using net::Value;
using net::ValueArray;

namespace {

class StageTest : public matchtest::MatchWorld {
protected:
    // The base class prepares its world first, and the manager is created in it. The room is left
    // to each test, since the state at the time of joining matters.
    void SetUp() override {
        MatchWorld::SetUp();
        mm = &CreateManager();
    }

    // A room whose join starts nothing by itself; then the state under test.
    void EnterRoomIn(GameState state) {
        // The join happens in MultiplayerLoading, and the caller's state is set only once the room
        // is entered. Joining directly in the state under test could set off that state's own
        // reaction to a join.
        GVM::SetCurrentGameState(GameState::MultiplayerLoading);
        Client().SetOfflineMode(true);
        ASSERT_TRUE(Client().CreateRoom("StageTestRoom"));
        ASSERT_TRUE(Client().InRoom());
        GVM::SetCurrentGameState(state);
    }

    // A call arriving on the manager's view from sender; returns the handlers that took it.
    int Arrive(const char* method, net::NetworkPlayer& sender, ValueArray args = {}) {
        // Goes through the view's dispatch instead of calling a handler, so sender and arguments
        // are checked as for a call from the network. That is why the tests can expect some calls
        // to be dropped.
        net::NetworkView* view = mm->networkView();
        net::RpcArgs rpcArgs(args, &Client());
        net::NetworkMessageInfo info{sender.ActorNumber(), &sender, view, &Client()};
        return view->DispatchRpc(method, rpcArgs, info);
    }
    net::NetworkPlayer& Master() { return Client().LocalPlayer(); }

    MultiplayerManager* mm = nullptr;
    // Constructed with the client of the base class, which exists before any member of this class.
    net::NetworkPlayer joiner{Client(), 2, "Joiner", false};
};

// ---- readiness handshake ----------------------------------------------------------------

TEST_F(StageTest, HandshakeSendsOneGameStartAfterBothSides) {
    // Each letter in reports is one arriving call, and startsAfter is the index of the one that
    // completes the pair. In J, J, M, M that is index 2: a second report from the joiner does not
    // count as the master's.
    struct Case {
        const char* what;
        GameState state;
        std::vector<char> reports;  // 'M' master, 'J' joiner
        int startsAfter;            // index of the report that starts the game, -1: none
    };
    const Case cases[] = {
        {"master first", GameState::MultiplayerLoading, {'M', 'J'}, 1},
        {"joiner first", GameState::MultiplayerLoading, {'J', 'M'}, 1},
        {"joiner repeats before the master", GameState::MultiplayerLoading, {'J', 'J', 'M', 'M'}, 2},
        {"joiner repeats after the start", GameState::MultiplayerLoading, {'M', 'J', 'J', 'J'}, 1},
        {"master alone", GameState::MultiplayerLoading, {'M', 'M', 'M'}, -1},
        {"joiner alone", GameState::MultiplayerLoading, {'J', 'J'}, -1},
        {"in the waiting lobby", GameState::LobbyMultiplayer, {'M', 'J'}, -1},
        {"back in the menu", GameState::Menu, {'J', 'M'}, -1},
    };
    // The room is entered once for all rows. The manager is shared too, so each row resets the
    // round to forget the reports of the row before.
    EnterRoomIn(GameState::MultiplayerLoading);
    for (const Case& c : cases) {
        GVM::SetCurrentGameState(c.state);
        mm->ResetMultiplayerParameters();
        LogCapture log;
        int startedAt = -1;
        for (size_t i = 0; i < c.reports.size(); ++i) {
            Arrive("RPC_PlayerSceneIsLoaded", c.reports[i] == 'M' ? Master() : joiner);
            // Keeps only the first index at which the start appears. The log is read right after
            // each call, with no frame in between, so the start must happen while the report is
            // being handled.
            if (startedAt < 0 && log.Count("Match: game start") > 0) startedAt = static_cast<int>(i);
        }
        EXPECT_EQ(startedAt, c.startsAfter) << c.what;
        // startedAt would not reveal a second start later in the row. With M, J, J, J the game
        // starts at index 1, and the count must still be 1 after the last report.
        EXPECT_LE(log.Count("Match: game start"), 1) << c.what;
    }
}

// Uses one log for the whole test, so the counts add up: 1 after the first match, still 1 after
// the late call, and 2 once the next match starts.
TEST_F(StageTest, GameStartActsOncePerMatchAndOnlyFromTheMaster) {
    EnterRoomIn(GameState::MultiplayerLoading);
    LogCapture log;
    // Refused at decoding because of its sender, so the call leaves no trace in the manager and
    // the master's own start still works afterwards.
    Arrive("RPC_GameStart", joiner);
    EXPECT_FALSE(mm->hasGameStarted());
    EXPECT_TRUE(log.Contains("dropped RPC_GameStart"));

    // The repeat is allowed by sender and arguments, so it reaches the manager, which logs it and
    // does nothing more.
    Arrive("RPC_GameStart", Master());
    Arrive("RPC_GameStart", Master());
    EXPECT_TRUE(mm->hasGameStarted());
    EXPECT_EQ(log.Count("Match: game start"), 1);
    EXPECT_TRUE(log.Contains("RPC_GameStart again in this match"));

    // After the end of the fight (a reset in another state) a late start changes nothing.
    GVM::SetCurrentGameState(GameState::MultiplayerEndOfGame);
    mm->ResetMultiplayerParameters();
    Arrive("RPC_GameStart", Master());
    EXPECT_EQ(log.Count("Match: game start"), 1);

    // The next match starts again.
    GVM::SetCurrentGameState(GameState::VS_AI_InGame);
    Arrive("RPC_GameStart", Master());
    EXPECT_EQ(log.Count("Match: game start"), 2);
}

// ---- decor by remote call -------------------------------------------------------------

TEST_F(StageTest, LoadDecorTakesOnlyDecorScenesFromTheMaster) {
    // One row loads and each of the others changes a single thing: the sender, the scene name, the
    // type of the value or the game state. The last is the only one whose call is valid in itself
    // and ignored because of the moment it arrives.
    struct Case {
        const char* what;
        Value decor;
        bool fromMaster;
        GameState state;
        bool loads;
    };
    const Case cases[] = {
        {"decor from master", Value("Decor_Forest_Sunset"), true, GameState::MultiplayerLoading, true},
        {"decor from joiner", Value("Decor_Forest_Sunset"), false, GameState::MultiplayerLoading, false},
        {"another scene", Value("StartScreen"), true, GameState::MultiplayerLoading, false},
        {"the stage itself", Value("BaseScene"), true, GameState::MultiplayerLoading, false},
        {"not a name", Value(std::int32_t{3}), true, GameState::MultiplayerLoading, false},
        {"outside a match load", Value("Decor_Forest_Sunset"), true, GameState::Menu, false},
    };
    EnterRoomIn(GameState::None);
    for (const Case& c : cases) {
        SceneManager::LoadScene(match::kBaseScene, LoadSceneMode::Single);  // before the state: no draw
        GVM::SetCurrentGameState(c.state);
        mm->ResetMultiplayerParameters();
        Arrive("RPC_Multiplayer_LoadDecor", c.fromMaster ? Master() : joiner, {c.decor});
        // One frame passes before the scenes are read, since the decor must also have become the
        // active scene.
        Runtime::Run(1);
        auto scenes = LoadedSceneNames();
        if (c.loads) {
            EXPECT_EQ(scenes, (std::vector<std::string>{match::kBaseScene, "Decor_Forest_Sunset"})) << c.what;
            EXPECT_EQ(mm->DecorToLoad, "Decor_Forest_Sunset") << c.what;
            EXPECT_EQ(SceneManager::GetActiveScene().name, "Decor_Forest_Sunset") << c.what;
        } else {
            EXPECT_EQ(scenes, std::vector<std::string>{match::kBaseScene}) << c.what;
        }
        // Back to None, because the next row begins by loading the stage, and in a match state
        // that load would draw a decor of its own.
        GVM::SetCurrentGameState(GameState::None);
    }
}

// Both calls are valid and come from the master, so the second can only be ignored because the
// match already has its decor. The first choice stays in the scene list and in DecorToLoad alike.
TEST_F(StageTest, SecondDecorCallOfAMatchIsIgnored) {
    EnterRoomIn(GameState::None);
    SceneManager::LoadScene(match::kBaseScene, LoadSceneMode::Single);
    GVM::SetCurrentGameState(GameState::MultiplayerLoading);
    mm->ResetMultiplayerParameters();
    Arrive("RPC_Multiplayer_LoadDecor", Master(), {Value("Decor_Desert")});
    Arrive("RPC_Multiplayer_LoadDecor", Master(), {Value("Decor_Forest")});
    EXPECT_EQ(LoadedSceneNames(), (std::vector<std::string>{match::kBaseScene, "Decor_Desert"}));
    EXPECT_EQ(mm->DecorToLoad, "Decor_Desert");
}

// ---- reactions to loaded scenes ---------------------------------------------------------

TEST_F(StageTest, StageLoadedStartsTheDecorOnlyWhenAMatchLoads) {
    struct Case {
        const char* what;
        GameState state;
        bool goingBackToMenu;
        bool decorLoads;
    };
    // The last row has the same state as the first, which loads a decor. Only the phase of going
    // back to the menu holds it back, so the state on its own is not enough to decide.
    const Case cases[] = {
        {"against the computer", GameState::VS_AI_InGame, false, true},
        {"online, master draws and sends", GameState::MultiplayerLoading, false, true},
        {"waiting lobby", GameState::LobbyMultiplayer, false, false},
        {"menu", GameState::Menu, false, false},
        {"returning to the menu", GameState::VS_AI_InGame, true, false},
    };
    EnterRoomIn(GameState::None);
    for (const Case& c : cases) {
        GVM::SetCurrentGameState(c.state);
        mm->ResetMultiplayerParameters();
        if (c.goingBackToMenu) mm->SetPhase(MatchPhase::LoadingMenu);
        LogCapture log;
        // Nothing but the stage is loaded by hand. A second scene in the list must come from the
        // manager's reaction to this load.
        SceneManager::LoadScene(match::kBaseScene, LoadSceneMode::Single);
        Runtime::Run(1);
        auto scenes = LoadedSceneNames();
        ASSERT_FALSE(scenes.empty());
        EXPECT_EQ(scenes.size(), c.decorLoads ? 2u : 1u) << c.what;
        if (c.decorLoads) {
            // The decor is drawn at random, so its name is compared with what the manager recorded
            // and not with a fixed scene.
            EXPECT_EQ(scenes[1], mm->DecorToLoad) << c.what;
            EXPECT_EQ(SceneManager::GetActiveScene().name, mm->DecorToLoad) << c.what;
            EXPECT_TRUE(mm->Round.Player1_ScenesAreReady) << c.what << ": the device reported its stage";
        } else {
            EXPECT_FALSE(mm->Round.Player1_ScenesAreReady) << c.what;
        }
        // Ends the phase set for the returning row, so that it cannot leak into a row added after
        // it.
        mm->SetPhase(MatchPhase::Idle);
    }
}

TEST_F(StageTest, OnlineLoadStartReplacesTheLobbyFighterAndLoadsTheMastersDecor) {
    mm->UseWaitingLobbyForOnline = true;
    EnterRoomIn(GameState::LobbyMultiplayer);
    mm->InstantiatePlayer();  // the lobby fighter
    // Asserted because the next line takes the first entry.
    ASSERT_EQ(Client().Objects().Count(), 1u);
    // The view ID tells one spawned fighter from another, which the template name cannot do when
    // both come from the same one.
    std::int32_t lobbyFighter = Client().Objects().Entries().front()->spawn.viewIds.front();

    mm->ResetMultiplayerParameters();  // as the acceptance does
    GVM::SetCurrentGameState(GameState::MultiplayerLoading);
    Arrive("RPC_StartLoadGame_Multiplayer", Master());
    Arrive("RPC_StartLoadGame_Multiplayer", Master());  // a repeat starts no second load
    // The load is spread over several frames; it is finished when this device has reported its own
    // stage as ready.
    ASSERT_GE(StepUntil([&] { return mm->Round.Player1_ScenesAreReady; }), 0);

    auto entries = Client().Objects().Entries();
    // The count and the new ID belong together. One object alone could still be the lobby fighter,
    // and a new ID alone would not show that the old one was removed.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NE(entries.front()->spawn.viewIds.front(), lobbyFighter) << "spawned anew after the removal";
    EXPECT_EQ(entries.front()->spawn.templateName, match::kPlayerTemplate);
    EXPECT_EQ(LoadedSceneNames(), (std::vector<std::string>{match::kBaseScene, mm->DecorToLoad}));
    EXPECT_EQ(mm->Screens.ConnectionStateText->text(), Localization::GetTranslation("Interface_MATCH_WILL_SOON_START"));
    EXPECT_FALSE(mm->hasSentGameStart()) << "the joiner has not reported yet";

    LogCapture log;
    // The master's side is already ready, so the joiner's report is the last piece, and the start
    // follows within this very call.
    Arrive("RPC_PlayerSceneIsLoaded", joiner);
    EXPECT_EQ(log.Count("Match: game start"), 1);
}

// The fade depends on two things: a decor other than the backdrop was loaded last, and no first
// fade has run yet. The test goes through first load, fade and repeat in that order, as each part
// relies on the flag left by the one before.
TEST_F(StageTest, MenuBackdropRunsTheFirstFadeOnceAfterAnotherDecor) {
    GVM::SetCurrentGameState(GameState::Menu);
    // The backdrop's first load at start-up is the initial decor: no first fade.
    EXPECT_FALSE(mm->Fades.hasAlreadyFirstFade);
    EXPECT_FALSE(mm->Fades.Screens.FadeNoir->activeSelf());

    mm->DecorToLoad = "Decor_Forest";  // the last fight's decor
    SceneManager::LoadScene("StartScreen", LoadSceneMode::Single);
    // Loading the backdrop sets off the fade at once: the flag and the black screen are checked
    // without running a frame.
    SceneManager::LoadScene("Decor_Desert", LoadSceneMode::Additive);
    EXPECT_TRUE(mm->Fades.hasAlreadyFirstFade);
    EXPECT_TRUE(mm->Fades.Screens.FadeNoir->activeSelf());
    // After 90 frames the fade must have switched its own screen off again; otherwise it would
    // cover the menu.
    Runtime::Run(90);
    EXPECT_FALSE(mm->Fades.Screens.FadeNoir->activeSelf());

    SceneManager::LoadScene("StartScreen", LoadSceneMode::Single);
    SceneManager::LoadScene("Decor_Desert", LoadSceneMode::Additive);
    EXPECT_FALSE(mm->Fades.Screens.FadeNoir->activeSelf()) << "once per process";
}

// ---- decor choice ------------------------------------------------------------------------

TEST(DecorChoiceTest, ChallengesAndEarlyMissionsHaveFixedDecors) {
    // decor is what the mission asks for and expected is the scene that must come out, so a row
    // shows which of the inputs wins.
    struct Case {
        Challenges challenge;
        int mission;
        Decor decor;
        const char* expected;
    };
    // A challenge overrules both other inputs: the desert challenge gives Decor_Desert even with
    // Decor_Forest passed in and mission 7. Without a challenge, missions 1 and 3 keep the midday
    // scene of their decor. The value 9 matches no challenge, and the fallback name comes back
    // unchanged.
    const Case cases[] = {
        {Challenges::Challenge_DesertMidday, 0, Decor::Decor_Forest, "Decor_Desert"},
        {Challenges::Challenge_DesertSunset, 7, Decor::Decor_Forest, "Decor_Desert_Sunset"},
        {Challenges::Challenge_ForestMidday, 0, Decor::Decor_Desert, "Decor_Forest"},
        {Challenges::Challenge_ForestSunset, 2, Decor::Decor_Desert, "Decor_Forest_Sunset"},
        {Challenges::Challenge_None, 1, Decor::Decor_Desert, "Decor_Desert"},
        {Challenges::Challenge_None, 3, Decor::Decor_Desert, "Decor_Desert"},
        {Challenges::Challenge_None, 1, Decor::Decor_Forest, "Decor_Forest"},
        {Challenges::Challenge_None, 3, Decor::Decor_Forest, "Decor_Forest"},
        {static_cast<Challenges>(9), 0, Decor::Decor_Desert, "Decor_Kept"},
    };
    // Each row is drawn 20 times to show that chance plays no part. If a sunset could come up one
    // time in three, all 20 draws would miss it only about 3 times in 10,000.
    for (const Case& c : cases)
        for (int draw = 0; draw < 20; ++draw)
            EXPECT_EQ(MultiplayerManager::ChooseDecor_VS_AI(c.challenge, c.mission, c.decor, "Decor_Kept"), c.expected)
                << static_cast<int>(c.challenge) << " mission " << c.mission;
}

// Counts how often each scene comes up in n draws. The fallback is an empty name, so a draw that
// fell through to it would show up as an extra key and upset the size checks.
std::map<std::string, int> Draws(int n, Challenges challenge, int mission, Decor decor) {
    std::map<std::string, int> seen;
    for (int i = 0; i < n; ++i) ++seen[MultiplayerManager::ChooseDecor_VS_AI(challenge, mission, decor, "")];
    return seen;
}

TEST(DecorChoiceTest, QuickFightDrawsEachDecorEquallyOften) {
    // The fixed seed makes the draws the same on every run, so the tolerance below cannot fail now
    // and then.
    Random::InitState(1234);
    auto seen = Draws(4000, Challenges::Challenge_None, 0, Decor::Decor_Forest);
    // Checked before the loop, because reading a map with [] adds any absent key with a count of
    // 0. With 4000 draws over four scenes, each is expected about 1000 times.
    ASSERT_EQ(seen.size(), 4u);
    for (const char* decor : match::kDecorScenes) EXPECT_NEAR(seen[decor], 1000, 150) << decor;
}

TEST(DecorChoiceTest, LaterMissionsTakeTheSunsetOneTimeInThree) {
    Random::InitState(99);
    for (Decor decor : {Decor::Decor_Desert, Decor::Decor_Forest}) {
        // Mission numbers start at 4, the first after the fixed early ones, and move up by 10 for
        // each step in the decor's value, so more than one later mission is covered.
        auto seen = Draws(3000, Challenges::Challenge_None, 4 + static_cast<int>(decor) * 10, decor);
        // Exactly two scenes may appear, the midday and the sunset of the requested decor. One
        // draw from the other decor would make it three.
        ASSERT_EQ(seen.size(), 2u);
        // One in three of 3000 draws is 1000 sunsets, which leaves 2000 for midday. The margin of
        // 150 is more than five standard deviations, yet far too narrow for an even split of 1500
        // each.
        EXPECT_NEAR(seen[match::SunsetDecorScene(decor)], 1000, 150);
        EXPECT_NEAR(seen[match::MiddayDecorScene(decor)], 2000, 150);
    }
}

}  // namespace
