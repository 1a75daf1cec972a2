// The end of a fight against the computer: counters, the result, and the reward paid at
// once or tripled after a rewarded advert, exactly once whatever is pressed or called
// back; then the next-mission panel or the way back.
#include "MultiplayerManagerTestSupport.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"

using namespace engine;
using namespace game;
using GVM = GlobalVariablesManager;

namespace {

// EndByKnockOut has to run before the gains are read: it stores the gold and experience held when
// the reward choice opens, and GoldGained and ExpGained measure from there. What the fight itself
// books before that moment is therefore not counted as reward.
class EndOfFightTest : public matchtest::FightWorld {
protected:
    // A fight won (or lost) by knock-out, up to the reward choice.
    MultiplayerManager& EndByKnockOut(bool win) {
        MultiplayerManager& mm = StartQuickFight();
        // Twenty hits of 10 use up the 200 health of whichever side is to lose.
        for (int i = 0; i < 20; ++i) win ? HitComputer(mm) : HitOwnFighter(mm);
        EXPECT_EQ(GVM::CurrentGameState, GameState::VS_AI_EndGame);
        // The choice opens some time after the knock-out, so the amounts below are read once its
        // panel is visible and nothing has been paid yet.
        EXPECT_GE(StepUntil([&] { return mm.EndOfFight.Screens.RewardUI->activeInHierarchy(); }, 240), 0);
        gold = currency->GetCurrentPlayerGold();
        exp = data->CurrentPlayerExp;
        return mm;
    }
    int GoldGained() const { return currency->GetCurrentPlayerGold() - gold; }
    // Holds as long as no level is gained. A level-up takes experience away, so the difference can
    // be negative; the level test reads the stored value instead.
    float ExpGained() const { return data->CurrentPlayerExp - exp; }
    static bool BackInTheMenu() { return BackInTheMainMenu() && SceneManager::IsSceneLoaded("Menu"); }
    int gold = 0;
    float exp = 0;
};

// The first argument picks the online pair, the second says whether the fight was won. A fight not
// won pays a quarter of both amounts: 100 / 4 = 25 against the computer, 120 / 4 = 30 online.
TEST(RewardTableTest, ComputerAndOnlinePairsAndAQuarterWhenNotWon) {
    Runtime::Reset();
    GameObject* go = GameObject::Create("Rewards");
    MultiplayerManager* mm = go->AddComponent<MultiplayerManager>();
    using R = EndOfFightScreen::Reward;
    EXPECT_EQ(mm->EndOfFight.RewardFor(false, true), (R{100, 100}));
    EXPECT_EQ(mm->EndOfFight.RewardFor(false, false), (R{25, 25}));
    EXPECT_EQ(mm->EndOfFight.RewardFor(true, true), (R{120, 120}));
    EXPECT_EQ(mm->EndOfFight.RewardFor(true, false), (R{30, 30}));
    // Whole numbers, the remainder dropped.
    mm->RewardGold_VS_AI = 103;
    EXPECT_EQ(mm->EndOfFight.RewardFor(false, false), (R{25, 25}));
    Runtime::Reset();
}

TEST_F(EndOfFightTest, AWinCountsAndItsRewardIsPaidOnceThenTheMenuFollows) {
    MultiplayerManager& mm = EndByKnockOut(true);
    EXPECT_EQ(data->Get_TotalNumberGamesPlayed(), 1);
    EXPECT_EQ(data->Get_TotalNumberGamesWon(), 1);
    EXPECT_TRUE(mm.EndOfFight.Screens.EndGame_Victory->activeInHierarchy());
    EXPECT_FALSE(mm.EndOfFight.Screens.EndGame_Defeat->activeSelf());
    EXPECT_EQ(AudioRecorder::Count("Win"), 1);
    EXPECT_EQ(mm.EndOfFight.Screens.Reward_Gold_Text->text(), "100");
    EXPECT_EQ(mm.EndOfFight.Screens.Reward_MultipliedGold_Text->text(), "300");

    ASSERT_TRUE(UI::PressButton("Button_Reward_NormalGold"));
    EXPECT_EQ(GoldGained(), 100);
    EXPECT_FLOAT_EQ(ExpGained(), 100);
    // Paid is set within the press itself, not when the panel closes, so a second press in the
    // same frame already finds it.
    EXPECT_TRUE(mm.IsRewardPaid());
    // A second tap while the button is still up pays nothing, nor does the other button.
    UI::PressButton("Button_Reward_NormalGold");
    mm.OnClick_Button_RewardMultiplied();
    // Ten steps give the panel time to hide and a wrong second payment time to show up in the gold
    // or as another coin sound.
    Runtime::Run(10);
    EXPECT_FALSE(mm.EndOfFight.Screens.RewardUI->activeSelf());
    EXPECT_EQ(AudioRecorder::Count("Coins1"), 1);
    EXPECT_EQ(GoldGained(), 100);

    // The interstitial after the normal reward, then a quick fight goes back to the menu.
    ASSERT_GE(StepUntil(BackInTheMenu, 900), 0);
    EXPECT_EQ(services::Advertising::InterstitialsShown(), 1);
    EXPECT_EQ(GoldGained(), 100);
    // The gold in memory and the gold in the save file must agree, or the reward would be lost at
    // the next start.
    EXPECT_EQ(currency->GetCurrentPlayerGold(),
              SaveFile::Load<std::int32_t>(CurrencyManager::Key_CurrentPlayerGold, 0));
}

TEST_F(EndOfFightTest, ALossCountsNoWinAndPaysAQuarter) {
    MultiplayerManager& mm = EndByKnockOut(false);
    EXPECT_EQ(data->Get_TotalNumberGamesPlayed(), 1);
    EXPECT_EQ(data->Get_TotalNumberGamesWon(), 0);
    EXPECT_FALSE(mm.PlayerLocalWonLastFight);
    EXPECT_TRUE(mm.EndOfFight.Screens.EndGame_Defeat->activeInHierarchy());
    EXPECT_EQ(AudioRecorder::Count("Defeat"), 1);
    // A quarter of 100 is 25, and the advert would triple that quarter, not the full reward: 3 x
    // 25 = 75.
    EXPECT_EQ(mm.EndOfFight.Screens.Reward_Gold_Text->text(), "25");
    EXPECT_EQ(mm.EndOfFight.Screens.Reward_MultipliedGold_Text->text(), "75");
    ASSERT_TRUE(UI::PressButton("Button_Reward_NormalGold"));
    EXPECT_EQ(GoldGained(), 25);
    EXPECT_FLOAT_EQ(ExpGained(), 25);
}

TEST_F(EndOfFightTest, OnlyTheRewardChecksTheLevelSoAStoredSurplusGivesOneLevelAFight) {
    // Experience at or above the threshold waits for the next grant; the end of the
    // fight is no grant, so the fight raises the level once, through its reward.
    data->CurrentPlayerExp = 6000;
    const std::int32_t level = data->CurrentPlayerLevel;
    EndByKnockOut(true);
    EXPECT_EQ(data->CurrentPlayerLevel, level) << "the counters of the end ran a level check";
    EXPECT_FLOAT_EQ(data->CurrentPlayerExp, 6000);
    ASSERT_TRUE(UI::PressButton("Button_Reward_NormalGold"));
    EXPECT_EQ(data->CurrentPlayerLevel, level + 1);
    // 6000 plus the reward's 100 is 6100; the new level takes 2500 of it. The 3600 left stays
    // stored, as one grant gives one level however large the surplus.
    EXPECT_FLOAT_EQ(data->CurrentPlayerExp, 3600);
    EXPECT_EQ(SaveFile::Load<std::int32_t>(PlayerDataManager::Key_CurrentPlayerLevel, 0), level + 1);
    EXPECT_FLOAT_EQ(SaveFile::Load<float>(PlayerDataManager::Key_CurrentPlayerExp, 0), 3600);
}
TEST_F(EndOfFightTest, AWatchedAdvertTriplesTheGoldOnce) {
    MultiplayerManager& mm = EndByKnockOut(true);
    ASSERT_TRUE(UI::PressButton("Button_Reward_MultipliedGold"));
    // The choice closes at the press, before the advert has ended, which is why the button can no
    // longer be found by name. The direct call below gets past the missing button and tests the
    // handler's own check.
    EXPECT_FALSE(mm.EndOfFight.Screens.RewardUI->activeSelf());
    // Pressed again (its panel is gone) or called by hand: no second advert.
    EXPECT_FALSE(UI::PressButton("Button_Reward_MultipliedGold"));
    mm.OnClick_Button_RewardMultiplied();
    // Gold is paid when the advert completes, so the test waits for the popup before it compares
    // amounts: 3 x 100 = 300.
    ASSERT_GE(StepUntil([&] { return mm.EndOfFight.Screens.Popup_ReceiveReward->activeSelf(); }, 300), 0);
    EXPECT_EQ(services::Advertising::RewardedShown(), 1);
    EXPECT_EQ(GoldGained(), 300);
    EXPECT_FLOAT_EQ(ExpGained(), 100) << "the advert triples the gold only";
    EXPECT_EQ(mm.EndOfFight.Screens.Popup_ReceiveReward_AmountReward->text(), "300");
    // A second completion of the same advert pays nothing.
    mm.onRewardVideoCompleteMethod(true);
    EXPECT_EQ(GoldGained(), 300);
    ASSERT_GE(StepUntil(BackInTheMenu, 900), 0);
    EXPECT_EQ(GoldGained(), 300);
}

TEST_F(EndOfFightTest, AnAdvertClosedEarlyPaysNothingAndOpensTheChoiceAgain) {
    // The outcome is set before the fight, so it is in place for the advert that the button
    // starts.
    services::ServicesSettings::Edit().ads.outcome = services::AdOutcome::ClosedEarly;
    MultiplayerManager& mm = EndByKnockOut(true);
    ASSERT_TRUE(UI::PressButton("Button_Reward_MultipliedGold"));
    ASSERT_GE(StepUntil([&] { return mm.EndOfFight.Screens.RewardUI->activeSelf(); }, 300), 0);
    EXPECT_EQ(GoldGained(), 0);
    // The reward has to stay unpaid here, or the normal button below would pay nothing.
    EXPECT_FALSE(mm.IsRewardPaid());
    // The tripled button shows again once another advert is ready.
    EXPECT_EQ(mm.EndOfFight.Screens.Button_Reward_MultipliedGold->activeSelf(),
              services::Advertising::IsRewardedReady());
    ASSERT_TRUE(UI::PressButton("Button_Reward_NormalGold"));
    EXPECT_EQ(GoldGained(), 100);
}

TEST_F(EndOfFightTest, WithoutAnAdvertThePopupsOkOpensTheChoiceAgain) {
    // Turning the fill off stops further adverts from loading but does not take back one that is
    // already loaded, so that one has to be used up first.
    services::ServicesSettings::Edit().ads.fill = false;
    MultiplayerManager& mm = EndByKnockOut(true);
    // The advert that loaded before the fill ran dry goes now.
    services::Advertising::ShowRewarded([](bool) {});
    ASSERT_GE(StepUntil([] { return !services::Advertising::IsShowingAdvert(); }, 300), 0);
    // The precondition of the whole test: with an advert still ready, the button would show it and
    // the error popup would not appear.
    ASSERT_FALSE(services::Advertising::IsRewardedReady());

    ASSERT_TRUE(UI::PressButton("Button_Reward_MultipliedGold"));
    ASSERT_GE(StepUntil([&] { return mm.EndOfFight.Screens.Popup_ErrorRewardVideoNoInternet->activeSelf(); }, 60), 0);
    EXPECT_EQ(AudioRecorder::Count("PopupShow"), 1);
    ASSERT_TRUE(UI::PressButton("Button_OK_RewardVideoErrorConnection"));
    EXPECT_FALSE(mm.EndOfFight.Screens.Popup_ErrorRewardVideoNoInternet->activeSelf());
    EXPECT_TRUE(mm.EndOfFight.Screens.RewardUI->activeSelf());
    EXPECT_EQ(GoldGained(), 0);
    // A late completion of the advert that never showed pays nothing either.
    mm.onRewardVideoCompleteMethod(true);
    EXPECT_EQ(GoldGained(), 0);
    ASSERT_TRUE(UI::PressButton("Button_Reward_NormalGold"));
    EXPECT_EQ(GoldGained(), 100);
    ASSERT_GE(StepUntil(BackInTheMenu, 900), 0) << "no interstitial either: the flow goes on at once";
}

// ---- after the reward ------------------------------------------------------------------------

struct AfterRewardCase {
    // Serves as the failure message and, with its spaces replaced, as the test's name, so it must
    // differ from case to case.
    const char* what;
    GameState state;
    bool won;
    std::int32_t mission;
    Series series;
    // The state of the forest before the reward is taken.
    bool forestOpen;
    bool nextPanel;  // else back to the menu
    // This and the mission below are compared only when the panel is expected; the cases that go
    // back to the menu leave them at {} and 0.
    Series nextSeries;
    std::int32_t nextMission;
};

class AfterRewardTest : public matchtest::FightWorld, public ::testing::WithParamInterface<AfterRewardCase> {};

// No fight is played: the state, mission, series and result that a fight would leave are written
// directly, then the reward is shown and taken. They must be in place before the press, as the
// road is chosen from them.
TEST_P(AfterRewardTest, TheNextMissionPanelOrTheWayBack) {
    const AfterRewardCase& c = GetParam();
    services::ServicesSettings::Edit().ads.fill = false;  // no interstitial in between
    MultiplayerManager& mm = CreateManager();
    GVM::SetCurrentGameState(c.state);
    GVM::SetCurrentMissionIndex(c.mission);
    GVM::SetCurrentSeries(c.series);
    data->ForestSeriesIsUnlocked = c.forestOpen;
    mm.PlayerLocalWonLastFight = c.won;
    mm.EndOfFight.Screens.EndGame_Screen->SetActive(true);
    mm.EndOfFight.Screens.EndGame_MenuRewards->SetActive(true);
    mm.ShowReward();
    // Created before the press, because the way back is recognised by a line in the log.
    LogCapture log;
    mm.OnClick_Button_RewardNormal();
    // The forest's unlock animation ends on the panel too, a few seconds later.
    StepUntil(
        [&] { return mm.EndOfFight.Screens.EndGame_MenuNext->activeSelf() || log.Contains("going back to the menu"); },
        600);
    EXPECT_EQ(mm.EndOfFight.Screens.EndGame_MenuNext->activeSelf(), c.nextPanel) << c.what;
    // Together with the check above, this asks for exactly one of the two roads; a flow that
    // stalls before either fails one of them.
    EXPECT_EQ(log.Contains("going back to the menu"), !c.nextPanel) << c.what;
    if (!c.nextPanel) return;
    EXPECT_FALSE(mm.EndOfFight.Screens.EndGame_MenuRewards->activeSelf());
    EXPECT_EQ(GVM::CurrentSeries, c.nextSeries) << c.what;
    // Winning mission 5 leaves the index at 5 while the panel is up. Winning desert 24 moves on to
    // the forest series at index 0, whether the forest was open before or not.
    EXPECT_EQ(GVM::CurrentMissionIndex, c.nextMission) << c.what;
}

// Mission 24 closes a series: after the desert comes the forest, after the forest nothing, so that
// win goes to the menu. The online case keeps a mission index of 3 to show that a leftover index
// does not open the panel outside a fight against the computer.
INSTANTIATE_TEST_SUITE_P(
    Roads, AfterRewardTest,
    ::testing::Values(
        AfterRewardCase{
            "quick fight won", GameState::VS_AI_EndGame, true, 0, Series::Desert_Series, false, false, {}, 0},
        AfterRewardCase{"mission lost", GameState::VS_AI_EndGame, false, 5, Series::Desert_Series, false, false, {}, 0},
        AfterRewardCase{"mission won", GameState::VS_AI_EndGame, true, 5, Series::Desert_Series, false, true,
                        Series::Desert_Series, 5},
        AfterRewardCase{"desert 24 unlocks the forest", GameState::VS_AI_EndGame, true, 24, Series::Desert_Series,
                        false, true, Series::Forest_Series, 0},
        AfterRewardCase{"desert 24 again", GameState::VS_AI_EndGame, true, 24, Series::Desert_Series, true, true,
                        Series::Forest_Series, 0},
        AfterRewardCase{"forest 24", GameState::VS_AI_EndGame, true, 24, Series::Forest_Series, true, false, {}, 0},
        AfterRewardCase{"online win with an old mission index",
                        GameState::MultiplayerEndOfGame,
                        true,
                        3,
                        Series::Desert_Series,
                        false,
                        false,
                        {},
                        0}),
    [](const auto& info) {
        // GoogleTest accepts letters, digits and underscores in these names, so "desert 24 again"
        // becomes "desert_24_again". Spaces are the one thing replaced; a new case must avoid
        // other punctuation.
        std::string name = info.param.what;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

}  // namespace
