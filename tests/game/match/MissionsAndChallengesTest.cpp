// Missions and challenges as the fight-mode menu and the end of a fight use them: the
// unlock rules, what a won fight records and how it reaches the disk, the forest series,
// the challenge counts with their gold and popups.
#include "MultiplayerManagerTestSupport.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/save/SaveStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "game/match/ChallengeRules.h"
#include "game/match/MissionRules.h"
#include "game/ui/ButtonChallenge.h"
#include "game/ui/Button_Mission.h"
#include "game/ui/CustomButtonBexel.h"

using namespace engine;
using namespace game;
using GVM = GlobalVariablesManager;
using missions::MissionMap;

namespace {

// A running total, so tests take it before an action and check the difference. The writes made
// while the world and the manager are set up then don't matter.
long Writes() { return SaveStore::Instance().WriteCount(); }

// Reads a value as a restarted game would. Reloading first replaces what is held in memory, so a
// value that was set but not written yet shows up as the fallback or the older value.
template <class T>
T OnDisk(const char* key, T fallback) {
    SaveFile::Reload();
    return SaveFile::Load<T>(key, fallback);
}

TEST(MissionRulesTest, OneIsOpenEachNeedsTheOneBeforeAndSavedExtrasAreDropped) {
    MissionMap unlocked, completed;
    // Build makes an entry for each listed mission, with 1 open and the others closed. The list
    // has gaps here, which shows that entries come from the list and not from counting up to 24.
    missions::Build({1, 2, 3, 24}, unlocked, completed);
    EXPECT_EQ(unlocked, (MissionMap{{1, true}, {2, false}, {3, false}, {24, false}}));
    EXPECT_TRUE(missions::CanPlay(completed, 1));
    // Whether a mission can be played is read from the completed map: mission 2 asks for a win in
    // 1, while mission 1 asks for nothing.
    EXPECT_FALSE(missions::CanPlay(completed, 2));
    // One win touches both maps: 1 becomes completed and 2 becomes unlocked. Mission 3 stays
    // closed because 2 has not been won.
    missions::MarkWon(unlocked, completed, 1);
    EXPECT_TRUE(missions::CanPlay(completed, 2));
    EXPECT_TRUE(unlocked[2]);
    EXPECT_FALSE(missions::CanPlay(completed, 3));
    // MarkWon opens the number after the won one without looking at the mission list, so a win in
    // 24 leaves an entry for 25.
    missions::MarkWon(unlocked, completed, 24);
    EXPECT_TRUE(unlocked.count(25)) << "saved once, dropped at the next load";
    MissionMap fresh, freshDone;
    missions::Build({1, 2, 3, 24}, fresh, freshDone);
    // Merge copies saved values only onto entries that Build has made. The saved 2 is taken over
    // as open, while 25 has no entry in the fresh map and is left out.
    missions::Merge(fresh, unlocked);
    EXPECT_FALSE(fresh.count(25));
    EXPECT_TRUE(fresh[2]);
    // The one-time fix runs under exactly that version.
    EXPECT_TRUE(missions::ShouldApplyForestFix("1.6", false));
    // The version is matched as a whole string, not as a number or a prefix: 1.60 equals 1.6 as a
    // number and 1.6.1 begins with it, yet neither counts. An empty version doesn't match either.
    for (const char* other : {"1.60", "1.6.1", "1.5", ""})
        EXPECT_FALSE(missions::ShouldApplyForestFix(other, false)) << other;
    // The second argument says that the fix was applied before, and it wins over a matching
    // version.
    EXPECT_FALSE(missions::ShouldApplyForestFix("1.6", true));
}

// Count raises the played count for each fight and the won count only for a win, both up to ten,
// and reports how many of the two goals this very call reached. A goal is reported once, on the
// step from nine to ten.
TEST(ChallengeRulesTest, PlayedAndWonCountToTenAndStay) {
    challenges::Counters played, won;
    challenges::FillZero(played);
    challenges::FillZero(won);
    EXPECT_EQ(played.size(), 5u) << "Challenge_None included";
    const auto c = Challenges::Challenge_ForestSunset;
    // Challenge_None has a slot in the maps but is never counted, so ordinary fights can go
    // through the same call without reaching a goal.
    EXPECT_EQ(challenges::Count(played, won, Challenges::Challenge_None, true).goalsReached, 0);
    EXPECT_EQ(played[Challenges::Challenge_None], 0);
    // Eight fights, the first seven of them won, leave 8 played and 7 won. The lost one after the
    // loop makes it 9 and 7, and the win that follows makes it 10 and 8.
    for (int i = 0; i < 8; ++i) challenges::Count(played, won, c, i < 7);
    // The ninth played, lost; the tenth played is the tenth won... not yet: 7 won.
    EXPECT_EQ(challenges::Count(played, won, c, false).goalsReached, 0);
    EXPECT_EQ(challenges::Count(played, won, c, true).goalsReached, 1);  // tenth played
    EXPECT_EQ(played[c], 10);
    EXPECT_EQ(won[c], 8);
    // Played is already at ten and stays there, and won goes from 8 to 9, so this call reaches no
    // goal.
    EXPECT_EQ(challenges::Count(played, won, c, true).goalsReached, 0);
    EXPECT_EQ(challenges::Count(played, won, c, true).goalsReached, 1);  // tenth won
    const auto capped = challenges::Count(played, won, c, true);
    // With both counts at ten a further win raises neither, so a caller can tell from the two
    // flags that nothing changed.
    EXPECT_FALSE(capped.playedRaised || capped.wonRaised);
    EXPECT_EQ(played[c], 10);
    EXPECT_EQ(won[c], 10);
    EXPECT_EQ(played[Challenges::Challenge_DesertMidday], 0) << "another challenge never moves";
}

class MissionsTest : public matchtest::FightWorld {
protected:
    // Finds a mission button by its scene name, such as Button_Mission_Desert_1, even while its
    // menu is inactive. The result is null when there is no such object, so callers use it only
    // for 1 to 24 in the two series.
    static Button_Mission* Mission(const char* series, int n) {
        GameObject* go =
            GameObject::FindIncludingInactive(std::string("Button_Mission_") + series + "_" + std::to_string(n));
        return go ? go->GetComponent<Button_Mission>() : nullptr;
    }
    // A mission fight won by knock-out, from the menu's play button to the reward choice.
    MultiplayerManager& WinMission(MultiplayerManager& mm) {
        mm.OnClick_Button_Play_Mission();
        // EXPECT is used because ASSERT returns without a value and so only compiles in functions
        // that return void. A fight that fails to start is reported, and the hits below still run.
        EXPECT_GE(StepUntil([&] { return mm.Coroutine_DelayShowUIInGame.IsRunning(); }, 1200), 0);
        HoldComputer();
        // Twenty hits are exactly a knock-out: the nineteenth still leaves the fight running. The
        // helper returns right after the last one, so the caller has to wait for the reward screen
        // itself.
        for (int i = 0; i < 20; ++i) HitComputer(mm);
        return mm;
    }
};

TEST_F(MissionsTest, ANewPlayerHasMissionOneOfEachSeriesAndALockedForest) {
    MultiplayerManager& mm = CreateManager();
    // The forest's first mission is open although the forest itself is locked. The lock on a
    // series and the lock on a mission are separate, and the lines below check the series lock on
    // its own card.
    for (const char* series : {"Desert", "Forest"}) {
        EXPECT_FALSE(Mission(series, 1)->isLocked) << series;
        for (int n = 2; n <= 24; ++n) EXPECT_TRUE(Mission(series, n)->isLocked) << series << " " << n;
    }
    EXPECT_TRUE(mm.Missions.Screens.Lock_Series_Forest->activeSelf());
    EXPECT_EQ(mm.Missions.Screens.Image_Button_Series_Forest->color(), (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_FALSE(mm.Missions.Screens.Button_Series_Forest->GetComponent<engine::Button>()->interactable());

    // Opening the desert series preselects its last open mission and allows play.
    mm.StartMultiplayerManager();
    Runtime::Run(60);
    mm.OnClick_Button_Mode_VS_AI_Missions();
    mm.OnClick_Button_ChooseSeries(0);
    // Nobody has clicked a mission yet: choosing the series selected number 1, the only open one,
    // and that selection is what makes the play button usable.
    EXPECT_EQ(GVM::CurrentMissionIndex, 1);
    EXPECT_TRUE(mm.Missions.Screens.Play_Button_Mission->Button->interactable());
    EXPECT_EQ(mm.Menu.CurrentMenu, MultiplayerManager::Menus::MissionsMenu_ChooseMission);
    EXPECT_EQ(mm.Menu.Screens.SeriesNameText->text(), Localization::GetTranslation("GameMode_DESERT_SERIES"));
    // The list sits so that the selected button's x plus the panel's x is 600.
    const float panelX = mm.Missions.Screens.PanelScrollMissions->GetComponent<RectTransform>()->anchoredPosition().x;
    EXPECT_FLOAT_EQ(panelX + Mission("Desert", 1)->gameObject().GetComponent<RectTransform>()->anchoredPosition().x,
                    600);
    // Calling the manager directly selects mission 2 although it is locked, and only the play
    // button refuses. A click through the mission's own button is stopped earlier, as the next
    // step shows.
    mm.OnClick_Button_Mission(2);
    EXPECT_FALSE(mm.Missions.Screens.Play_Button_Mission->Button->interactable()) << "mission 2 needs mission 1 won";
    // A locked button's click is ignored; back from the list returns to the series choice.
    Mission("Desert", 3)->OnClick_Button_Mission();
    // Still 2 from the direct call above. Had the locked button passed its click on, this would be
    // 3.
    EXPECT_EQ(GVM::CurrentMissionIndex, 2);
    // Back goes up one level here, from the mission list to the series choice, although its name
    // speaks of the mode selection.
    mm.OnClick_Button_Back_ModeSelection();
    EXPECT_EQ(mm.Menu.CurrentMenu, MultiplayerManager::Menus::MissionsMenu_ChooseSeries);
    EXPECT_TRUE(mm.Menu.Screens.Missions_Menu_ChooseSeries->activeSelf());
}

TEST_F(MissionsTest, AWonMissionIsOneWriteWithTheFightsCountersAndOpensTheNext) {
    MultiplayerManager& mm = CreateManager();
    GVM::SetCurrentSeries(Series::Desert_Series);
    // The index is set directly, so the test doesn't have to win missions 1 to 4 first. What is
    // checked is the record made for 5 and the opening of 6.
    GVM::SetCurrentMissionIndex(5);
    mm.OnClick_Button_Play_Mission();
    ASSERT_GE(StepUntil([&] { return mm.Coroutine_DelayShowUIInGame.IsRunning(); }, 1200), 0);
    HoldComputer();
    // One hit short of the knock-out, so that the write count taken next covers only the final
    // blow and what it sets off.
    for (int i = 0; i < 19; ++i) HitComputer(mm);
    const long before = Writes();
    HitComputer(mm);  // the knock-out: the end of the fight runs at once
    ASSERT_EQ(GVM::CurrentGameState, GameState::VS_AI_EndGame);
    EXPECT_EQ(Writes() - before, 1) << "a kill between writes would keep the win and lose the mission";
    // Looking up a missing mission in the map yields false, so a record that never reached the
    // disk fails here just like one stored as false.
    EXPECT_TRUE((OnDisk<MissionMap>(MatchMissions::Key_Dictionary_Missions_Completed_Desert, {})[5]));
    EXPECT_TRUE((OnDisk<MissionMap>(MatchMissions::Key_Dictionary_Missions_Unlocked_Desert, {})[6]));
    EXPECT_EQ(OnDisk<std::int32_t>(PlayerDataManager::Key_TotalNumberGamesPlayed, 0), 1);
    EXPECT_EQ(OnDisk<std::int32_t>(PlayerDataManager::Key_TotalNumberGamesWon, 0), 1);

    // The reward is its own single write: experience, level and gold together.
    ASSERT_GE(StepUntil([&] { return mm.EndOfFight.Screens.RewardUI->activeInHierarchy(); }, 240), 0);
    // Counted afresh, because the write at the end of the fight must not be mixed with the one the
    // reward button causes.
    const long beforeReward = Writes();
    ASSERT_TRUE(UI::PressButton("Button_Reward_NormalGold"));
    EXPECT_EQ(Writes() - beforeReward, 1);
    // The new player began with no gold, so the balance on disk is the plain reward for one win.
    EXPECT_EQ(OnDisk<std::int32_t>(CurrencyManager::Key_CurrentPlayerGold, 0), 100);
    EXPECT_FLOAT_EQ(OnDisk<float>(PlayerDataManager::Key_CurrentPlayerExp, 0), 100);
    // The next-mission panel follows; its button goes straight to mission 6.
    ASSERT_GE(StepUntil([&] { return mm.EndOfFight.Screens.EndGame_MenuNext->activeInHierarchy(); }, 600), 0);
    ASSERT_TRUE(UI::PressButton("Button_EndGame_Next"));
    ASSERT_GE(StepUntil([&] { return mm.Coroutine_DelayShowUIInGame.IsRunning(); }, 2400), 0);
    // The index moved from 5 to 6 without any click in the mission menu; the next button took care
    // of the selection and of starting the fight.
    EXPECT_EQ(GVM::CurrentMissionIndex, 6);
    EXPECT_FALSE(Mission("Desert", 6)->isLocked) << "the way back refreshed the buttons";
    EXPECT_FALSE(mm.Menu.Screens.CanvasFightModeSelection->activeSelf()) << "no mode selection on the way";
}

// Mission 24 has no successor in its series, so the end of the fight takes another path: the
// unlock panel comes first, and the next-mission panel replaces it only afterwards.
TEST_F(MissionsTest, TheDesertsLastMissionOpensTheForestWithItsAnimation) {
    MultiplayerManager& mm = CreateManager();
    GVM::SetCurrentSeries(Series::Desert_Series);
    GVM::SetCurrentMissionIndex(24);
    WinMission(mm);
    ASSERT_GE(StepUntil([&] { return mm.EndOfFight.Screens.RewardUI->activeInHierarchy(); }, 240), 0);
    ASSERT_TRUE(UI::PressButton("Button_Reward_NormalGold"));
    ASSERT_GE(StepUntil([&] { return mm.EndOfFight.Screens.EndGame_UnlockSeries->activeInHierarchy(); }, 600), 0);
    // The two panels must not overlap: the next button stays hidden while the unlock panel is up,
    // and the unlock panel is gone once the button shows.
    EXPECT_FALSE(mm.EndOfFight.Screens.EndGame_MenuNext->activeSelf());
    ASSERT_GE(StepUntil([&] { return mm.EndOfFight.Screens.EndGame_MenuNext->activeInHierarchy(); }, 600), 0);
    EXPECT_FALSE(mm.EndOfFight.Screens.EndGame_UnlockSeries->activeSelf());
    EXPECT_EQ(GVM::CurrentSeries, Series::Forest_Series);
    // The series has already switched to the forest, but no mission is selected yet. The index
    // becomes 1 only when the way back has refreshed the menus and opened the series.
    EXPECT_EQ(GVM::CurrentMissionIndex, 0);
    EXPECT_FALSE(data->Get_ForestSeriesIsUnlocked()) << "the refresh on the way back opens it";
    ASSERT_TRUE(UI::PressButton("Button_EndGame_Next"));
    ASSERT_GE(StepUntil([&] { return mm.Coroutine_DelayShowUIInGame.IsRunning(); }, 2400), 0);
    // The order matters here: the flag was still false before the button was pressed, and it is
    // set, and saved, by the time the forest fight has started.
    EXPECT_TRUE(data->Get_ForestSeriesIsUnlocked());
    EXPECT_TRUE(OnDisk<bool>(PlayerDataManager::Key_ForestSeriesIsUnlocked, false));
    EXPECT_EQ(GVM::CurrentMissionIndex, 1);
    EXPECT_EQ(GVM::CurrentDecor, Decor::Decor_Forest);
    EXPECT_FALSE(mm.Missions.Screens.Lock_Series_Forest->activeSelf());
}

TEST_F(MissionsTest, SavedRecordsLoadWithExtrasDroppedAndTheFixRunsOnce) {
    // The records and the version are put in place before the manager is created, because it loads
    // them as it comes up. 99 is no mission and stands for a leftover entry.
    SaveFile::Save(MatchMissions::Key_Dictionary_Missions_Completed_Desert, MissionMap{{12, true}, {99, true}});
    SaveFile::Save(MatchMissions::Key_Dictionary_Missions_Unlocked_Desert, MissionMap{{13, true}, {99, true}});
    Application::SetVersion("1.6");
    MultiplayerManager& mm = CreateManager();
    // Mission 13 is open because both saved maps agree: 12 is completed and 13 is unlocked.
    EXPECT_FALSE(Mission("Desert", 13)->isLocked);
    EXPECT_FALSE(mm.Missions.Dictionary_Missions_Unlocked_Desert.count(99));
    EXPECT_TRUE(data->Get_ForestSeriesIsUnlocked()) << "desert 12 won under 1.6";
    // The flag is what keeps the fix from running again at the next start under the same version.
    EXPECT_TRUE(data->Get_FixUnlockForestSeries_Version1_51_hasBeenApplied());
    // The version is shared by the whole test program, so it is set back for the tests that run
    // after this one.
    Application::SetVersion("1.0");
}

class ChallengesTest : public matchtest::FightWorld {
protected:
    // The entry's object name is built from the text form of the enum value, so renaming one
    // without the other makes this return null.
    static ButtonChallenge* Entry(Challenges c) {
        GameObject* go = GameObject::FindIncludingInactive(std::string("ButtonChallenge_") + ToString(c));
        return go ? go->GetComponent<ButtonChallenge>() : nullptr;
    }
    // A challenge fight from its play button to the reward choice, won or lost.
    void Fight(MultiplayerManager& mm, Challenges c, bool win) {
        mm.PLAY_Challenge(c);
        ASSERT_GE(StepUntil([&] { return mm.Coroutine_DelayShowUIInGame.IsRunning(); }, 1200), 0);
        HoldComputer();
        // The same number of hits decides either way: twenty on the computer win the fight, twenty
        // on the own fighter lose it.
        for (int i = 0; i < 20; ++i) win ? HitComputer(mm) : HitOwnFighter(mm);
        ASSERT_GE(StepUntil([&] { return mm.EndOfFight.Screens.RewardUI->activeInHierarchy(); }, 240), 0);
        ASSERT_TRUE(UI::PressButton("Button_Reward_NormalGold"));
    }
    // Puts a saved progress on disk for the desert sunset challenge and zero for the others. It
    // writes both keys, since one alone is discarded on loading, and it has to run before the
    // manager is created.
    static void Counts(std::int32_t played, std::int32_t won) {
        challenges::Counters p, w;
        challenges::FillZero(p);
        challenges::FillZero(w);
        p[Challenges::Challenge_DesertSunset] = played;
        w[Challenges::Challenge_DesertSunset] = won;
        SaveFile::Save(MatchChallenges::Key_Play10Battles, p);
        SaveFile::Save(MatchChallenges::Key_Win10Battles, w);
    }
};

TEST_F(ChallengesTest, ANewPlayerReadsZeroOfTenAndALossRaisesPlayedOnly) {
    MultiplayerManager& mm = CreateManager();
    mm.StartMultiplayerManager();
    ButtonChallenge* e = Entry(Challenges::Challenge_DesertSunset);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->ProgressChallenge_Play10_CountText->text(), "0/10");
    EXPECT_EQ(e->ProgressChallenge_Win10_CountText->text(), "0/10");
    Runtime::Run(60);
    Fight(mm, Challenges::Challenge_DesertSunset, false);
    EXPECT_EQ(e->ProgressChallenge_Play10_CountText->text(), "1/10");
    EXPECT_EQ(e->ProgressChallenge_Win10_CountText->text(), "0/10");
    // The bar is the count divided by the goal of ten: 1 / 10 = 0.1.
    EXPECT_FLOAT_EQ(e->ProgressChallenge_Play10_FillAmount->fillAmount(), 0.1f);
    EXPECT_EQ(GVM::CurrentDecor, Decor::Decor_Desert);
    // The challenge decides both the general decor and the exact scene: the desert, at sunset.
    EXPECT_EQ(mm.DecorToLoad, "Decor_Desert_Sunset");
    EXPECT_EQ(
        (OnDisk<challenges::Counters>(MatchChallenges::Key_Play10Battles, {})[Challenges::Challenge_DesertSunset]), 1);
    // Only the challenge that was fought moves; its neighbour in the same desert stays at zero.
    EXPECT_EQ(Entry(Challenges::Challenge_DesertMidday)->ProgressChallenge_Play10_CountText->text(), "0/10");
}

TEST_F(ChallengesTest, TheTenthPlayedAndWonPaysTwiceAndShowsTwoPopupsHalfASecondApart) {
    // Nine played and nine won put both goals one win away, so a single fight completes them
    // together.
    Counts(9, 9);
    MultiplayerManager& mm = CreateManager();
    mm.StartMultiplayerManager();
    Runtime::Run(60);
    mm.PLAY_Challenge(Challenges::Challenge_DesertSunset);
    ASSERT_GE(StepUntil([&] { return mm.Coroutine_DelayShowUIInGame.IsRunning(); }, 1200), 0);
    HoldComputer();
    for (int i = 0; i < 19; ++i) HitComputer(mm);
    const long beforeEnd = Writes();
    HitComputer(mm);
    EXPECT_EQ(Writes() - beforeEnd, 1) << "counters, both goals' gold and the fight's counts in one write";
    // Two goals at 600 each, paid at the knock-out and before any reward button is pressed. The
    // normal reward then adds 100, which makes 1300.
    EXPECT_EQ(currency->GetCurrentPlayerGold(), 1200);
    EXPECT_EQ(mm.ChallengeBoard.NumChallengesCompleted, 2);
    ASSERT_GE(StepUntil([&] { return mm.EndOfFight.Screens.RewardUI->activeInHierarchy(); }, 240), 0);
    ASSERT_TRUE(UI::PressButton("Button_Reward_NormalGold"));
    EXPECT_EQ(currency->GetCurrentPlayerGold(), 1300);

    // After the way back: the popup, its OK, and the second one 0.5 s later.
    ASSERT_GE(
        StepUntil([&] { return mm.ChallengeBoard.Screens.Popup_ChallengeCompletedReward->activeInHierarchy(); }, 1200),
        0);
    // The way back is held up by the popup: the main menu doesn't count as reached until each
    // completed goal has been acknowledged.
    EXPECT_FALSE(BackInTheMainMenu());
    ASSERT_TRUE(UI::PressButton("Button_Ok_ChallengeCompletedReward"));
    EXPECT_FALSE(mm.ChallengeBoard.Screens.Popup_ChallengeCompletedReward->activeSelf());
    // StepUntil returns the number of frames it took, and at 60 frames a second half a second is
    // 30. One frame of tolerance covers where in the frame the wait begins.
    const int frames =
        StepUntil([&] { return mm.ChallengeBoard.Screens.Popup_ChallengeCompletedReward->activeInHierarchy(); }, 120);
    EXPECT_NEAR(frames, 30, 1) << "half a second";
    ASSERT_TRUE(UI::PressButton("Button_Ok_ChallengeCompletedReward"));
    EXPECT_GE(StepUntil(BackInTheMainMenu, 120), 0) << "the main menu after the last OK";

    // Both counts stay at ten: the next fight pays nothing, but still counts as finished.
    ButtonChallenge* e = Entry(Challenges::Challenge_DesertSunset);
    mm.StartMultiplayerManager();
    EXPECT_EQ(e->ProgressChallenge_Play10_CountText->text(), "10/10");
    Runtime::Run(60);
    Fight(mm, Challenges::Challenge_DesertSunset, true);
    // Only the reward of 100 is added to 1300. Had either goal paid again, the balance would be
    // 600 higher.
    EXPECT_EQ(currency->GetCurrentPlayerGold(), 1400);
    // The number of completed goals belongs to the last fight, so the 2 from before is gone and no
    // popup is due.
    EXPECT_EQ(mm.ChallengeBoard.NumChallengesCompleted, 0);
}

// The developer panel's count, outside the end of a fight: both counters and the
// goal's gold still reach the disk together.
TEST_F(ChallengesTest, ACountOnItsOwnIsOneWriteOfBothCountersAndTheGold) {
    Counts(9, 9);
    MultiplayerManager& mm = CreateManager();
    // Taken after the manager exists, so anything saved while it was being created stays out of
    // the count.
    const long before = Writes();
    mm.IncreaseChallengeProgress(Challenges::Challenge_DesertSunset, true);
    EXPECT_EQ(Writes() - before, 1);
    // All of it comes from the two goals, 600 each; there was no fight and so no reward on top.
    EXPECT_EQ(OnDisk<std::int32_t>(CurrencyManager::Key_CurrentPlayerGold, 0), 1200);
    EXPECT_EQ(
        (OnDisk<challenges::Counters>(MatchChallenges::Key_Play10Battles, {})[Challenges::Challenge_DesertSunset]), 10);
    EXPECT_EQ((OnDisk<challenges::Counters>(MatchChallenges::Key_Win10Battles, {})[Challenges::Challenge_DesertSunset]),
              10);
    const long none = Writes();
    mm.IncreaseChallengeProgress(Challenges::Challenge_None, true);
    EXPECT_EQ(Writes(), none) << "a fight that is no challenge saves nothing";
}

// The two counters are only valid as a pair. With just the played key on disk, the saved 4 is
// thrown away and both maps start at zero, with all five entries present.
TEST_F(ChallengesTest, OnlyOneOfTheTwoKeysStartsBothAtZero) {
    challenges::Counters p;
    challenges::FillZero(p);
    p[Challenges::Challenge_ForestMidday] = 4;
    SaveFile::Save(MatchChallenges::Key_Play10Battles, p);
    MultiplayerManager& mm = CreateManager();
    mm.Load_Update_PlayerChallengesData();
    EXPECT_EQ(mm.ChallengeBoard.Dictionary_Challenges_Play10Battles[Challenges::Challenge_ForestMidday], 0);
    // Five includes Challenge_None, so the map with no saved key has been filled completely and
    // isn't left empty.
    EXPECT_EQ(mm.ChallengeBoard.Dictionary_Challenges_Win10Battles.size(), 5u);
}

}  // namespace
