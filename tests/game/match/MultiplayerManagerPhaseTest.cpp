// The match phase over whole roads: the order a fight and its way back pass through,
// and the step back that SetPhase refuses.
#include "MultiplayerManagerTestSupport.h"
#include "engine/ui/UI.h"

using namespace engine;
using namespace game;
using GVM = GlobalVariablesManager;

namespace {

class PhaseTest : public matchtest::FightWorld {
protected:
    // The changes that SetPhase logged, as "From -> To".
    static std::vector<std::string> Changes(const LogCapture& log) {
        std::vector<std::string> changes;
        const std::string prefix = "Match phase: ";
        for (const std::string& line : log.Lines())
            if (line.rfind(prefix, 0) == 0) changes.push_back(line.substr(prefix.size()));
        return changes;
    }
};

TEST_F(PhaseTest, AWonMissionAndTheWayBackPassEveryPhaseInOrder) {
    services::ServicesSettings::Edit().ads.fill = false;  // no interstitial after the reward
    GVM::SetCurrentMissionIndex(3);
    LogCapture log;
    MultiplayerManager& mm = CreateManager();
    mm.StartCoroutine(mm.Play_VS_AI());
    ASSERT_GE(StepUntil([&] { return mm.Coroutine_DelayShowUIInGame.IsRunning(); }, 1200), 0);
    HoldComputer();
    EXPECT_TRUE(mm.AreCombatSidesBound());
    for (int i = 0; i < 20; ++i) HitComputer(mm);
    ASSERT_GE(StepUntil([&] { return mm.EndOfFight.Screens.RewardUI->activeInHierarchy(); }, 240), 0);
    ASSERT_TRUE(UI::PressButton("Button_Reward_NormalGold"));
    ASSERT_GE(StepUntil([&] { return mm.EndOfFight.Screens.EndGame_MenuNext->activeInHierarchy(); }, 120), 0);
    ASSERT_TRUE(UI::PressButton("Button_EndGame_MainMenu"));
    ASSERT_GE(StepUntil(BackInTheMainMenu, 900), 0);

    // Against the computer there is no online load; the end's reset opens the reward in Idle.
    const std::vector<std::string> expected = {
        "Idle -> DecorLoading", "DecorLoading -> StartSent", "StartSent -> Starting",
        "Starting -> Fighting", "Fighting -> Ended",         "Ended -> Idle",
        "Idle -> Leaving",      "Leaving -> LoadingMenu",    "LoadingMenu -> Idle"};
    EXPECT_EQ(Changes(log), expected);
}

TEST_F(PhaseTest, TheEndRunsInItsOwnPhaseUntilTheResetBeforeTheReward) {
    GVM::SetCurrentGameState(GameState::MultiplayerInGame);
    MultiplayerManager& mm = CreateManager();
    mm.Round.OnlineOpponentLeftTheGame = true;  // holds the end for its popup
    ASSERT_TRUE(mm.SetPhase(MatchPhase::Fighting));
    mm.EndGame_Player2Win();
    EXPECT_EQ(mm.Phase(), MatchPhase::Ended);
    EXPECT_TRUE(mm.AreCombatSidesBound()) << "until the reset, as before the end";
    ASSERT_GE(StepUntil([&] { return mm.Phase() == MatchPhase::Idle; }, 300), 0);
    EXPECT_FALSE(mm.AreCombatSidesBound());
}

TEST_F(PhaseTest, ASetPhaseBackIsRefusedAndTheRoadBackStartsNoStage) {
    MultiplayerManager& mm = StartQuickFight();
    LogCapture log;
    EXPECT_FALSE(mm.SetPhase(MatchPhase::Loading));
    EXPECT_EQ(mm.Phase(), MatchPhase::Fighting);
    EXPECT_TRUE(log.Contains("Match phase: Fighting cannot go back to Loading"));

    mm.PlayerQuitFromPause();
    EXPECT_EQ(mm.Phase(), MatchPhase::Leaving);
    EXPECT_FALSE(mm.hasGameStarted()) << "the road back is no match under way";
    // A late game start on the way back (the state is still the fight's) starts nothing.
    mm.RPC_GameStart();
    EXPECT_EQ(mm.Phase(), MatchPhase::Leaving);
    EXPECT_FALSE(log.Contains("Match: game start"));
}

}  // namespace
