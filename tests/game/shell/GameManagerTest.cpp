// The scene boot and the developer starts of a scene started directly.
#include <algorithm>

#include "tests/game/ai/AITestSupport.h"
#include "content/Content.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/nav/NavMesh.h"
#include "game/managers/AudioManager.h"
#include "game/shell/GameManager.h"
#include "game/state/GameStateLog.h"
#include "game/match/MultiplayerManager.h"
#include "net/client/NetworkClient.h"

namespace aitest {
namespace {

using game::Decor;
using game::GameManager;
using game::GameState;
using GVM = game::GlobalVariablesManager;

// Adds the registered content to the AI test world, since the tests load its scenes by name. The
// developer start settings are static and override the fields of a GameManager, so they are
// cleared on both sides of a test to keep one test's choice out of the next.
class GameManagerTest : public AIWorld {
protected:
    void SetUp() override {
        AIWorld::SetUp();
        content::RegisterAll();
        game::DevStartSettings::Clear();
    }
    void TearDown() override {
        game::DevStartSettings::Clear();
        AIWorld::TearDown();
    }
    // Both fields are written after AddComponent has returned but before any frame runs, so the
    // delayed start sees the test's values while anything done on waking does not.
    static GameManager* NewGameManager(GameState debugState = GameState::None, Decor decor = Decor::Decor_Desert) {
        auto* gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
        gm->DebugGameState = debugState;
        gm->DebugDecor = decor;
        return gm;
    }
    // Objects marked for destruction stay in the live list for a while, so they are left out;
    // otherwise a duplicate that has just removed itself would still count.
    static int CountNamed(std::string_view name) {
        auto all = GameObject::AllLive();
        return static_cast<int>(std::count_if(
            all.begin(), all.end(), [&](GameObject* go) { return go->name() == name && !go->pendingDestroy(); }));
    }
    // Gives the position in the live list, which the boot test compares as creation order. The
    // result is -1 when the name is absent, so check one index for that before comparing.
    static int IndexOf(std::string_view name) {
        auto all = GameObject::AllLive();
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i]->name() == name) return static_cast<int>(i);
        return -1;
    }
    static std::vector<std::string> LoadedScenes() {
        std::vector<std::string> names;
        for (const Scene& s : SceneManager::LoadedScenes()) names.push_back(s.name);
        return names;
    }
    static bool Has(const std::vector<std::string>& names, std::string_view name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    static net::NetworkClient& Client() { return net::NetworkClient::Default(); }
};

TEST_F(GameManagerTest, ASceneBootedFromTheMenuCreatesTheThreeManagersAndNothingElse) {
    GVM::SetCurrentGameState(GameState::Menu);
    // The developer state is set on purpose: with the current state already at Menu it must be
    // ignored.
    GameManager* gm = NewGameManager(GameState::VS_AI_InGame);
    Runtime::Step();
    EXPECT_EQ(GameManager::instance.Get(), gm);
    const int pause = IndexOf("PauseManager"), options = IndexOf("OptionsManager"), audio = IndexOf("AudioManager");
    // Guards the whole chain: once pause is at least 0, the two comparisons below can only hold if
    // the other two were found as well, since -1 would fail them.
    ASSERT_GE(pause, 0);
    EXPECT_LT(pause, options);
    EXPECT_LT(options, audio);
    EXPECT_TRUE(game::AudioManager::instance);
    EXPECT_FALSE(game::MultiplayerManager::instance);
    EXPECT_FALSE(gm->IsInvoking("DelayedActions"));
    // Half a second, well past the 0.1 s after which a developer start would have changed the
    // state.
    Runtime::Run(30);
    EXPECT_FALSE(GVM::isDebug);
    EXPECT_EQ(GVM::CurrentGameState, GameState::Menu);

    // The next scene's boot: its audio manager copy removes itself.
    Destroy(&gm->gameObject());
    // Lets the destruction finish first; a new GameManager that still met the old instance would
    // remove itself as a duplicate.
    Runtime::Step();
    NewGameManager();
    Runtime::Run(2);
    EXPECT_EQ(CountNamed("AudioManager"), 1);
}

TEST_F(GameManagerTest, ASecondGameManagerGoesAndTakesItsSubscriptionWithIt) {
    LogCapture log;
    GameManager* first = NewGameManager(GameState::None, Decor::Decor_Forest);
    GameManager* second = NewGameManager(GameState::None, Decor::Decor_Forest);
    // True before any frame runs, so the first instance is kept and the second marked for
    // destruction while it is being added.
    EXPECT_EQ(GameManager::instance.Get(), first);
    EXPECT_TRUE(second->gameObject().pendingDestroy());
    Runtime::Run(3);
    EXPECT_EQ(CountNamed("PauseManager"), 1) << "the duplicate boots nothing";
    // The match manager's menu backdrop arrives and is swapped once, by the first only.
    int frames = 0;
    while (!SceneManager::IsSceneLoaded("Decor_Forest") && frames++ < 30) Runtime::Step();
    // A subscription left behind by the duplicate would handle the same scene load again and log a
    // second line.
    EXPECT_EQ(log.Count("makes way"), 1);
}

TEST_F(GameManagerTest, TheFreeRoamStartKeepsTheStateAtNoneAndKeepsSwappingScenes) {
    GameManager* gm = NewGameManager(GameState::None, Decor::Decor_Forest);
    // After one frame the match manager exists but the delayed part is still pending, which
    // separates what boots at once from what waits.
    Runtime::Step();
    EXPECT_TRUE(game::MultiplayerManager::instance) << "created for a scene started directly";
    EXPECT_TRUE(gm->IsInvoking("DelayedActions"));
    Runtime::Run(12);
    EXPECT_TRUE(GVM::isDebug);
    EXPECT_EQ(GVM::CurrentGameState, GameState::None);
    EXPECT_EQ(GVM::CurrentDecor, Decor::Decor_Forest);
    ASSERT_TRUE(game::AudioManager::instance);
    EXPECT_TRUE(game::AudioManager::instance->MusicInGame->isPlaying());
    EXPECT_TRUE(Client().OfflineMode());

    auto scenes = LoadedScenes();
    EXPECT_TRUE(Has(scenes, "Decor_Forest"));
    EXPECT_FALSE(Has(scenes, "Decor_Desert")) << "the menu backdrop made way";
    // Still None: a scene loaded much later is swapped too, without stacking another forest.
    SceneManager::LoadScene("Decor_Desert_Sunset", LoadSceneMode::Additive);
    Runtime::Run(5);
    scenes = LoadedScenes();
    EXPECT_FALSE(Has(scenes, "Decor_Desert_Sunset"));
    // The count matters here, since Has would also pass with two forests loaded.
    EXPECT_EQ(std::count(scenes.begin(), scenes.end(), "Decor_Forest"), 1);
}

TEST_F(GameManagerTest, TheDevelopersDecorStaysWhenItIsTheBackdrop) {
    // The chosen decor equals the menu backdrop, so there is nothing to swap: the desert must stay
    // and no forest may join it.
    NewGameManager(GameState::None, Decor::Decor_Desert);
    Runtime::Run(20);
    auto scenes = LoadedScenes();
    EXPECT_TRUE(Has(scenes, "Decor_Desert"));
    EXPECT_FALSE(Has(scenes, "Decor_Forest"));
}

TEST_F(GameManagerTest, TheSceneStartedDirectlyIsNeverSwappedAway) {
    // Registers the scene once, so running the test again in the same process does not add the
    // name a second time.
    if (!SceneManager::HasScene("GameManagerTestArena"))
        SceneManager::RegisterScene("GameManagerTestArena", [] {
            GameObject::Create("GameManager")->AddComponent<GameManager>()->DebugGameState = GameState::SoloLoading;
        });
    SceneManager::LoadScene("GameManagerTestArena");
    Runtime::Run(3);
    EXPECT_TRUE(SceneManager::IsSceneLoaded("GameManagerTestArena"));
    EXPECT_TRUE(GameManager::instance);
}

TEST_F(GameManagerTest, TheFightStartSetsTheStateRescansAndGoesOffline) {
    LogCapture log;
    // Must be set before the load, because the scene's own GameManager wakes inside LoadScene and
    // takes the settings over there.
    game::DevStartSettings::DebugGameState = GameState::VS_AI_InGame;
    game::DevStartSettings::DebugDecor = Decor::Decor_Forest;
    SceneManager::LoadScene("BaseScene");  // the stage boots with its own GameManager
    // The scene's own settings (None, Decor_Desert) give way to the runner's.
    GameManager* gm = GameManager::instance.Get();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(gm->DebugGameState, GameState::VS_AI_InGame);
    EXPECT_EQ(gm->DebugDecor, Decor::Decor_Forest);
    // Empties the mesh, so that finding it built further down proves the delayed start rescanned.
    NavMesh::Clear();
    // Five frames are about 0.08 s, still short of the 0.1 s delay; the seven that follow bring it
    // to 0.2 s.
    Runtime::Run(5);
    EXPECT_EQ(GVM::CurrentGameState, GameState::None) << "not before 0.1 s";
    Runtime::Run(7);
    EXPECT_TRUE(GVM::isDebug);
    EXPECT_EQ(GVM::CurrentGameState, GameState::VS_AI_InGame);
    EXPECT_EQ(GVM::CurrentDecor, Decor::Decor_Forest);
    EXPECT_TRUE(NavMesh::IsBuilt());
    EXPECT_TRUE(Client().OfflineMode());
    EXPECT_TRUE(log.Contains("GameState: None -> VS_AI_InGame"));
}

TEST_F(GameManagerTest, TheOnlineStartGoesToTheLobbyThenToTheFightModeSelection) {
    GameManager* gm = NewGameManager(GameState::DebugMultiplayer);
    // Long enough for the first delayed call, about 0.13 s, but not for the one it schedules in
    // turn, which the next eight frames cover.
    Runtime::Run(8);
    EXPECT_TRUE(GVM::isDebug);
    EXPECT_EQ(GVM::CurrentGameState, GameState::LobbyMultiplayer);
    EXPECT_TRUE(gm->IsInvoking("DelayedCallMultiplayerStart"));
    Runtime::Run(8);
    EXPECT_FALSE(gm->IsInvoking("DelayedCallMultiplayerStart"));
    EXPECT_FALSE(Client().OfflineMode()) << "online: the fight-mode selection connects";
}

TEST_F(GameManagerTest, AnyOtherDeveloperStateStartsNothing) {
    NewGameManager(GameState::MultiplayerInGame);
    // A third of a second, so the unchanged state is not just a start that is still waiting.
    Runtime::Run(20);
    EXPECT_FALSE(GVM::isDebug);
    EXPECT_EQ(GVM::CurrentGameState, GameState::None);
    EXPECT_FALSE(Client().OfflineMode());
}

TEST(DevStartSettings, TheRunnerTakesTheThreeDeveloperStartsByName) {
    struct Case {
        const char* name;
        bool ok;
        GameState state;
    };
    for (Case c : {Case{"None", true, GameState::None}, Case{"VS_AI_InGame", true, GameState::VS_AI_InGame},
                   Case{"DebugMultiplayer", true, GameState::DebugMultiplayer}, Case{"Menu", false, {}},
                   Case{"vs_ai_ingame", false, {}}, Case{"", false, {}}}) {
        SCOPED_TRACE(c.name);
        // No case expects StartScreen, so a parser that reports success without writing the result
        // is caught. For a refused name only the return value is checked.
        GameState s = GameState::StartScreen;
        EXPECT_EQ(game::DevStartSettings::TryParseDevStart(c.name, &s), c.ok);
        if (c.ok) EXPECT_EQ(s, c.state);
    }
}

TEST(GameStateLog, EveryChangeIsOneLineWhoeverMakesIt) {
    game::GlobalVariablesManager::ResetForTests();
    // The reset can itself be a change of state. Checking here, before the capture begins, uses up
    // that line so it does not end up in the expected list.
    game::GameStateLog::Check();  // whatever an earlier test left
    LogCapture log;
    game::SetGameState(GameState::Menu);
    game::SetGameState(GameState::Menu);                // no change, no line
    GVM::SetCurrentGameState(GameState::VS_AI_InGame);  // written directly
    // This call must first notice the direct write above and then log its own change. If it
    // compared only with the last logged state, the two steps would merge into one line from Menu
    // to VS_AI_EndGame.
    game::SetGameState(GameState::VS_AI_EndGame);
    // Nothing has changed since the last call, so this check must add no fourth line.
    game::GameStateLog::Check();
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"GameState: None -> Menu", "GameState: Menu -> VS_AI_InGame",
                                                     "GameState: VS_AI_InGame -> VS_AI_EndGame"}));
    // Puts the shared state back and uses up the resulting change, so a later test starts without
    // a leftover line.
    game::GlobalVariablesManager::ResetForTests();
    game::GameStateLog::Check();
}

}  // namespace
}  // namespace aitest
