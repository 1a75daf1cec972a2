// The developer panel: its labels, its shortcuts into the match manager and the save
// file, and a reset that ends on a whole main menu.
#include <filesystem>

#include "MultiplayerManagerTestSupport.h"
#include "content/templates/DeveloperTemplates.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "game/debug/DebugManager.h"
#include "game/match/MissionRules.h"

using namespace engine;
using namespace game;
using GVM = GlobalVariablesManager;

namespace {

// Adds a hand-built panel to the shared fight world, whose CreateManager() supplies the match
// manager that some shortcuts need.
class DebugPanelTest : public matchtest::FightWorld {
protected:
    // Wires the labels and the DebugUI object by hand and only then steps the runtime, so that the
    // panel finds all its references set when its first frame runs.
    DebugManager* NewPanel() {
        GameObject* root = GameObject::Create("DebugManager");
        auto* debug = root->AddComponent<DebugManager>();
        // Holds the addresses of the panel's own fields; the loop below assigns through them,
        // where an array of Ref copies would leave the panel unwired.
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
    // The button toggles: the panel starts out visible, so the first click hides it and the second
    // shows it again.
    debug->OnClick_Button_Debug();
    EXPECT_FALSE(debug->DebugUI->activeSelf());
    debug->OnClick_Button_Debug();
    EXPECT_TRUE(debug->DebugUI->activeSelf());
}

TEST_F(DebugPanelTest, CompleteMissionLogsTheIndexBeforeItsIncreaseAndCompletesTheNextMission) {
    MultiplayerManager& mm = CreateManager();
    DebugManager* debug = NewPanel();
    LogCapture log;
    // The index starts at 0. The click logs that 0, raises the index to 1, completes mission 1 and
    // unlocks mission 2.
    debug->OnClick_Button_Test4();
    EXPECT_TRUE(log.Contains("SetMissionCompleted(DebugMissionIndex) = 0"));
    EXPECT_TRUE(missions::IsSet(mm.Progress.Dictionary_Missions_Completed_Desert, 1));
    EXPECT_TRUE(missions::IsSet(mm.Progress.Dictionary_Missions_Unlocked_Desert, 2));
    // The second click logs 1 and completes mission 2, which leaves the index at 2: it always
    // equals the last mission completed.
    debug->OnClick_Button_Test4();
    EXPECT_TRUE(log.Contains("SetMissionCompleted(DebugMissionIndex) = 1"));
    EXPECT_TRUE(missions::IsSet(mm.Progress.Dictionary_Missions_Completed_Desert, 2));
    EXPECT_EQ(debug->DebugMissionIndex, 2);
}

TEST_F(DebugPanelTest, GoldAndChallengeShortcuts) {
    MultiplayerManager& mm = CreateManager();
    DebugManager* debug = NewPanel();
    // The starting amount is read first, so the test depends on the 1000 added and not on the
    // player's opening balance.
    const std::int32_t gold = currency->GetCurrentPlayerGold();
    debug->OnClick_Button_Test3();
    EXPECT_EQ(currency->GetCurrentPlayerGold(), gold + 1000);
    // Twelve clicks go past the ten battles, so a result of 10 shows that both counters stop at
    // their goal.
    for (int i = 0; i < 12; ++i) debug->OnClick_Button_Test5();
    EXPECT_EQ(mm.Progress.Dictionary_Challenges_Play10Battles[Challenges::Challenge_DesertMidday], 10);
    EXPECT_EQ(mm.Progress.Dictionary_Challenges_Win10Battles[Challenges::Challenge_DesertMidday], 10);
}

TEST_F(DebugPanelTest, DeleteTheSaveFile) {
    DebugManager* debug = NewPanel();
    // Puts a file on the disk first; without one the checks after the deletion would prove
    // nothing.
    SaveFile::Save("SomeKey", 3);
    ASSERT_TRUE(std::filesystem::exists(SaveFile::FilePath()));
    LogCapture log;
    debug->OnClick_Button_DeleteES3File();
    EXPECT_TRUE(log.Contains("Save file has been deleted!"));
    EXPECT_FALSE(std::filesystem::exists(SaveFile::FilePath()));
    EXPECT_FALSE(SaveFile::HasKey("SomeKey"));
}

TEST_F(DebugPanelTest, ResetFromTheMenuEndsOnTheMainMenuWithItsBackdrop) {
    DebugManager* debug = NewPanel();
    SceneManager::LoadScene("Menu");
    // Lets the menu finish loading, so that the reset starts from a complete menu.
    Runtime::Run(5);
    ASSERT_TRUE(BackInTheMainMenu());
    debug->OnClick_ResetGame();
    // A result below 0 means that the condition was not met within 300 frames. The menu and its
    // Decor_Desert backdrop must both be there in the same frame.
    ASSERT_GE(StepUntil([] { return BackInTheMainMenu() && SceneManager::IsSceneLoaded("Decor_Desert"); }, 300), 0)
        << "not a blank screen";
    EXPECT_EQ(DebugManager::instance.Get(), debug) << "the panel stays across the reload";
}

TEST_F(DebugPanelTest, ResetDuringAFightGoesBackThroughTheMatchsWayBack) {
    MultiplayerManager& mm = CreateManager();
    DebugManager* debug = NewPanel();
    mm.OnClick_Button_QuickFight();
    // Waits until the fight's delayed UI coroutine is running, so that the reset interrupts a
    // match in progress with work still pending.
    ASSERT_GE(StepUntil([&] { return mm.Coroutine_DelayShowUIInGame.IsRunning(); }, 1200), 0);
    debug->OnClick_ResetGame();
    ASSERT_GE(StepUntil([] { return BackInTheMainMenu() && SceneManager::IsSceneLoaded("Decor_Desert"); }, 1200), 0);
    // The time scale has to be back at 1, or the menu would inherit a slowed or stopped clock from
    // the fight.
    EXPECT_EQ(Time::TimeScale(), 1);
}

TEST_F(DebugPanelTest, TheDeveloperToolsSwitchBetweenTheTestScenes) {
    content::InstantiateDeveloperTools(false);
    EXPECT_NE(DebugManager::instance.Get(), nullptr);
    SceneManager::LoadScene("MemoryProfilerTest_Scene1");
    // The button can be pressed only once the new scene has had a frame to come up.
    Runtime::Step();
    ASSERT_TRUE(UI::PressButton("GOToScene2"));
    Runtime::Run(2);
    EXPECT_TRUE(SceneManager::IsSceneLoaded("MemoryProfilerTest_Scene2"));
    EXPECT_FALSE(SceneManager::IsSceneLoaded("MemoryProfilerTest_Scene1")) << "loaded alone";
    SceneManager::LoadScene("Test");
    Runtime::Step();
    ASSERT_TRUE(UI::PressButton("ChangeScene"));
    EXPECT_GE(StepUntil([] { return SceneManager::IsSceneLoaded("Test"); }, 60), 0);
    EXPECT_NE(DebugManager::instance.Get(), nullptr) << "the panel stays across the loads";
}

}  // namespace
