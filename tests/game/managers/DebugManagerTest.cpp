// The developer panel: its labels, its shortcuts into the match manager and the save
// file, and a reset that ends on a whole main menu.
#include <filesystem>
#include <memory>

#include "MultiplayerManagerTestSupport.h"
#include "content/templates/DeveloperTemplates.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIPointer.h"
#include "game/debug/DebugConsole.h"
#include "game/debug/DebugManager.h"
#include "game/managers/AdmobManager.h"
#include "game/match/MissionRules.h"

using namespace engine;
using namespace game;
using GVM = GlobalVariablesManager;

namespace {

// Builds the panel by hand from bare objects for the tests of its button handlers. The tests of
// the scene switches and of the console take it from the content templates instead, since they
// need real buttons and rows.
class DebugPanelTest : public matchtest::FightWorld {
protected:
    // The references are filled in after the component is added and before the first step, so
    // whatever the panel writes at start-up has labels to land on. A new reference field that the
    // panel uses in its first frame has to be filled here too.
    DebugManager* NewPanel() {
        GameObject* root = GameObject::Create("DebugManager");
        auto* debug = root->AddComponent<DebugManager>();
        // Pointers to the fields themselves, so that the loop assigns the panel's own references
        // and not copies of them.
        engine::Ref<engine::Text>* labels[] = {&debug->Button1_Text, &debug->Button2_Text, &debug->Button3_Text,
                                               &debug->Button4_Text, &debug->Button5_Text};
        for (auto* label : labels) *label = root->CreateChild("Label")->AddComponent<Text>();
        debug->DebugUI = root->CreateChild("DebugUI");
        Runtime::Step();
        return debug;
    }
};

TEST_F(DebugPanelTest, LabelsBeforeTheFirstFrame) {
    DebugManager* debug = NewPanel();
    EXPECT_EQ(debug->Button1_Text->text(), "PLAYER 1 WIN");
    EXPECT_EQ(debug->Button2_Text->text(), "PLAYER 2 WIN");
    EXPECT_EQ(debug->Button3_Text->text(), "ADD GOLD");
    EXPECT_EQ(debug->Button4_Text->text(), "COMPLETE MISSION");
    EXPECT_EQ(debug->Button5_Text->text(), "COMPLETE CHALLENGE");
    // The handler is a toggle. The child object starts active, so the first click hides it and the
    // second shows it again.
    debug->OnClick_Button_Debug();
    EXPECT_FALSE(debug->DebugUI->activeSelf());
    debug->OnClick_Button_Debug();
    EXPECT_TRUE(debug->DebugUI->activeSelf());
}

// The index starts at 0 and is logged before it is raised, while the mission completed is the
// raised one. The first click logs 0, completes mission 1 and unlocks 2; the second logs 1,
// completes 2 and leaves the index at 2.
TEST_F(DebugPanelTest, CompleteMissionLogsTheIndexBeforeItsIncreaseAndCompletesTheNextMission) {
    MultiplayerManager& mm = CreateManager();
    DebugManager* debug = NewPanel();
    LogCapture log;
    debug->OnClick_Button_Test4();
    EXPECT_TRUE(log.Contains("SetMissionCompleted(DebugMissionIndex) = 0"));
    EXPECT_TRUE(missions::IsSet(mm.Progress.Dictionary_Missions_Completed_Desert, 1));
    EXPECT_TRUE(missions::IsSet(mm.Progress.Dictionary_Missions_Unlocked_Desert, 2));
    debug->OnClick_Button_Test4();
    EXPECT_TRUE(log.Contains("SetMissionCompleted(DebugMissionIndex) = 1"));
    EXPECT_TRUE(missions::IsSet(mm.Progress.Dictionary_Missions_Completed_Desert, 2));
    EXPECT_EQ(debug->DebugMissionIndex, 2);
}

TEST_F(DebugPanelTest, GoldAndChallengeShortcuts) {
    MultiplayerManager& mm = CreateManager();
    DebugManager* debug = NewPanel();
    // The balance is read first and only the difference is checked, so the test does not depend on
    // the gold a new player starts with.
    const std::int32_t gold = currency->GetCurrentPlayerGold();
    debug->OnClick_Button_Test3();
    EXPECT_EQ(currency->GetCurrentPlayerGold(), gold + 1000);
    // Twelve clicks go past the goal of ten on purpose: both tallies must stop at 10 instead of
    // counting on. One button feeds the battles played and the battles won.
    for (int i = 0; i < 12; ++i) debug->OnClick_Button_Test5();
    EXPECT_EQ(mm.Progress.Dictionary_Challenges_Play10Battles[Challenges::Challenge_DesertMidday], 10);
    EXPECT_EQ(mm.Progress.Dictionary_Challenges_Win10Battles[Challenges::Challenge_DesertMidday], 10);
}

TEST_F(DebugPanelTest, DeleteTheSaveFile) {
    DebugManager* debug = NewPanel();
    SaveFile::Save("SomeKey", 3);
    // Without this check the file's absence further down would prove nothing, as it might never
    // have been written.
    ASSERT_TRUE(std::filesystem::exists(SaveFile::FilePath()));
    LogCapture log;
    debug->OnClick_Button_DeleteES3File();
    EXPECT_TRUE(log.Contains("Save file has been deleted!"));
    EXPECT_FALSE(std::filesystem::exists(SaveFile::FilePath()));
    // No Reload comes in between, so the key must be gone from the values held in memory as well
    // as from the disk.
    EXPECT_FALSE(SaveFile::HasKey("SomeKey"));
}

TEST_F(DebugPanelTest, ResetFromTheMenuEndsOnTheMainMenuWithItsBackdrop) {
    DebugManager* debug = NewPanel();
    SceneManager::LoadScene("Menu");
    Runtime::Run(5);
    ASSERT_TRUE(BackInTheMainMenu());
    debug->OnClick_ResetGame();
    // StepUntil gives -1 when the condition never holds, hence the comparison with 0. Both scenes
    // are asked for together, because a menu without its desert backdrop counts as a failure here.
    ASSERT_GE(StepUntil([] { return BackInTheMainMenu() && SceneManager::IsSceneLoaded("Decor_Desert"); }, 300), 0)
        << "not a blank screen";
    EXPECT_EQ(DebugManager::instance.Get(), debug) << "the panel stays across the reload";
}

TEST_F(DebugPanelTest, ResetDuringAFightGoesBackThroughTheMatchsWayBack) {
    MultiplayerManager& mm = CreateManager();
    DebugManager* debug = NewPanel();
    mm.OnClick_Button_QuickFight();
    // The reset must hit a match already under way, so the test waits until the coroutine of the
    // fight's start is running. The limit is 1200 frames, as a quick fight first has to go through
    // its loading.
    ASSERT_GE(StepUntil([&] { return mm.Coroutine_DelayShowUIInGame.IsRunning(); }, 1200), 0);
    debug->OnClick_ResetGame();
    ASSERT_GE(StepUntil([] { return BackInTheMainMenu() && SceneManager::IsSceneLoaded("Decor_Desert"); }, 1200), 0);
    // The time scale is global to the engine, so a value left over from the fight would go on to
    // affect the menu.
    EXPECT_EQ(Time::TimeScale(), 1);
}

TEST_F(DebugPanelTest, TheDeveloperToolsSwitchBetweenTheTestScenes) {
    content::InstantiateDeveloperTools(false);
    EXPECT_NE(DebugManager::instance.Get(), nullptr);
    SceneManager::LoadScene("MemoryProfilerTest_Scene1");
    Runtime::Step();
    ASSERT_TRUE(UI::PressButton("GOToScene2"));
    Runtime::Run(2);
    EXPECT_TRUE(SceneManager::IsSceneLoaded("MemoryProfilerTest_Scene2"));
    // The new scene replaces the old one; loading it on top would leave both in the list.
    EXPECT_FALSE(SceneManager::IsSceneLoaded("MemoryProfilerTest_Scene1")) << "loaded alone";
    SceneManager::LoadScene("Test");
    Runtime::Step();
    ASSERT_TRUE(UI::PressButton("ChangeScene"));
    EXPECT_GE(StepUntil([] { return SceneManager::IsSceneLoaded("Test"); }, 60), 0);
    EXPECT_NE(DebugManager::instance.Get(), nullptr) << "the panel stays across the loads";
}

// ---- the in-game console -------------------------------------------------------------------

TEST(DebugConsoleRows, ALogLineBecomesRowsThatFit) {
    using D = DebugConsole;
    // 300 characters, more than a row may hold, so the expected row keeps MaxLineCharacters - 3 of
    // them and spends the last three on the dots.
    const std::string longLine(300, 'x');
    // A cut never splits a character: 99 two-byte letters and then the cut.
    std::string letters;
    for (int i = 0; i < 150; ++i) letters += "\xc3\xa9";
    struct Case {
        LogLevel level;
        std::string message;
        std::vector<std::string> rows;
    };
    // The level's prefix goes on the first row only, and Info has none. A newline starts a new
    // row, a tab turns into one space, and other control characters are dropped. An empty message
    // still takes one empty row.
    const Case cases[] = {
        {LogLevel::Info, "Match phase: Idle -> Starting", {"Match phase: Idle -> Starting"}},
        {LogLevel::Warning, "no menu", {"warning: no menu"}},
        {LogLevel::Error, "one\ntwo", {"error: one", "two"}},
        {LogLevel::Info, "tab\there\r\x01", {"tab here"}},
        {LogLevel::Info, "", {""}},
        {LogLevel::Info, longLine, {std::string(D::MaxLineCharacters - 3, 'x') + "..."}},
    };
    for (const Case& c : cases) EXPECT_EQ(D::RowsOf(c.level, c.message), c.rows) << c.message;
    const std::vector<std::string> cut = D::RowsOf(LogLevel::Info, letters);
    ASSERT_EQ(cut.size(), 1u);
    // The limit counts characters, but size() counts bytes: each letter kept takes two and the
    // three dots one each, so 99 letters give 99 * 2 + 3 = 201.
    EXPECT_EQ(cut[0].size(), (D::MaxLineCharacters - 3) * 2 + 3);
    // The last five bytes are one whole letter and the dots. A cut in the middle of a letter would
    // leave a lone lead byte here.
    EXPECT_EQ(cut[0].substr(cut[0].size() - 5), "\xc3\xa9...");
}

TEST_F(DebugPanelTest, TheConsoleShowsTheLastLinesOfTheLogNewestAtTheBottom) {
    LogCapture before;  // the log's own output still gets every line
    content::InstantiateDeveloperTools(false);
    DebugManager* debug = DebugManager::instance.Get();
    ASSERT_NE(debug, nullptr);
    DebugConsole* console = debug->gameObject().GetComponent<DebugConsole>();
    ASSERT_NE(console, nullptr);
    ASSERT_GE(console->Rows.size(), 20u);
    const std::size_t rows = console->Rows.size();
    Runtime::Step();
    // Lines logged while it is hidden are there when it opens.
    for (int i = 0; i < 40; ++i) Log("line " + std::to_string(i));
    // Logged last, so it belongs on the bottom row with the plain lines above it.
    LogWarning("careful");
    EXPECT_TRUE(before.Contains("line 39"));
    ASSERT_TRUE(UI::PressButton("Button_Debug"));
    ASSERT_TRUE(UI::PressButton("ToggleInGameConsole"));
    // The rows are read only after a frame has run with the console open.
    Runtime::Step();
    EXPECT_EQ(console->Rows.back()->text(), "warning: careful");
    EXPECT_EQ(console->Rows[rows - 2]->text(), "line 39");
    EXPECT_EQ(console->Rows.front()->text(), "line " + std::to_string(40 - (rows - 1)));
    EXPECT_NE(console->Rows.back()->color(), console->Rows.front()->color()) << "a warning stands out";
    // New lines scroll the older ones up.
    Log("newest");
    Runtime::Step();
    EXPECT_EQ(console->Rows.back()->text(), "newest");
    EXPECT_EQ(console->Rows[rows - 2]->text(), "warning: careful");

    // It takes no touches: the main menu under it still works.
    SceneManager::LoadScene("Menu");
    Runtime::Run(5);
    GameObject* customise = GameObject::Find("Button_Customize");
    ASSERT_NE(customise, nullptr);
    // The console must still be open at this point, otherwise finding the button unobstructed
    // would say nothing about touches passing through.
    EXPECT_TRUE(debug->InGameConsole->activeInHierarchy());
    EXPECT_EQ(UIPointer::Obstacle(*customise, {1920, 1080}), "");
    ASSERT_TRUE(UI::PressButton("ToggleInGameConsole"));
    EXPECT_FALSE(debug->InGameConsole->activeSelf());
}

TEST_F(DebugPanelTest, TheConsoleLeavesTheLogWorkingWhateverOrderItAndACaptureEndIn) {
    // The capture and the console both hook into the log, and each may be the first to go. Both
    // orders are run, since taking out the older hook while the newer one is still in place is the
    // harder case.
    for (bool captureEndsFirst : {true, false}) {
        // Held by pointer so that its end can be placed before or after the console's.
        auto capture = std::make_unique<LogCapture>();
        GameObject* holder = GameObject::Create("Console");
        holder->AddComponent<DebugConsole>();
        Log("seen by both");
        EXPECT_TRUE(capture->Contains("seen by both"));
        if (captureEndsFirst) capture.reset();
        Runtime::DestroyImmediately({holder});
        // Does nothing when the capture has already ended above; in the other order this is where
        // it ends, after the console.
        capture.reset();
        Log("after both");  // must reach a live output, not a sink that is gone
        LogCapture later;
        Log("still logged");
        EXPECT_TRUE(later.Contains("still logged")) << captureEndsFirst;
    }
}

TEST_F(DebugPanelTest, DeletingThePreferenceStoreLeavesTheSaveFile) {
    SaveFile::Save("SomeKey", 3);
    auto* admob = GameObject::Create("Admob")->AddComponent<AdmobManager>();
    LogCapture log;
    admob->DeletePlayersPrefs();
    EXPECT_TRUE(log.Contains("preference store"));
    // Drops what is held in memory, so the 3 read next comes from the file on disk.
    SaveFile::Reload();
    EXPECT_EQ(SaveFile::Load<std::int32_t>("SomeKey", 0), 3);
}

}  // namespace
