// The way back to the menu after every kind of disconnection, the next mission that
// skips the menu, and the store review check at the end of the way back.
#include "MultiplayerManagerTestSupport.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UI.h"
#include "game/managers/InAppReviewManager.h"
#include "services/ServicesSettings.h"
#include "services/StoreReview.h"

using namespace engine;
using namespace game;
using GVM = GlobalVariablesManager;

namespace {

// The roads differ in how the connection ends, and the test body has a branch for each. A new
// value needs its own branch, which must also set the manager pointer, and a row in the list of
// cases.
enum class Leave { EndScreenMainMenu, PauseQuit, OnlinePauseQuit, ConnectionLostDuringIntro, AlreadyDisconnected };

// The text in what serves twice: as the failure message and, with its spaces replaced, as the name
// of the test case.
struct LeaveCase {
    const char* what;
    Leave how;
    int interstitials;  // shown on the loading screen
};

class ReturnTest : public matchtest::FightWorld, public ::testing::WithParamInterface<LeaveCase> {
protected:
    // Wraps the inherited check in a static function, so that it can be handed to StepUntil by
    // name without a lambda around it.
    static bool BackInTheMenu() { return BackInTheMainMenu(); }
    // A mission fight won and its reward taken, up to the next-mission panel.
    MultiplayerManager& WinMission(std::int32_t mission) {
        // Set before the fight starts, so that the fight is played as this mission and the end
        // screen can offer the one after it.
        GVM::SetCurrentMissionIndex(mission);
        services::ServicesSettings::Edit().ads.fill = false;  // no interstitial after the reward
        MultiplayerManager& mm = StartQuickFight();
        for (int i = 0; i < 20; ++i) HitComputer(mm);
        // StepUntil gives a negative number when its condition does not come true within the given
        // number of steps. EXPECT is used because gtest's ASSERT macros return without a value and
        // cannot compile in a function that returns a reference.
        EXPECT_GE(StepUntil([&] { return mm.EndOfFight.Screens.RewardUI->activeInHierarchy(); }, 240), 0);
        EXPECT_TRUE(UI::PressButton("Button_Reward_NormalGold"));
        EXPECT_GE(StepUntil([&] { return mm.EndOfFight.Screens.EndGame_MenuNext->activeInHierarchy(); }, 120), 0);
        return mm;
    }
};

TEST_P(ReturnTest, EveryDisconnectionLeadsBackToTheMenu) {
    const LeaveCase& c = GetParam();
    // Each road gets its manager from a different helper, hence a pointer that every branch fills
    // before the common checks use it.
    MultiplayerManager* mm = nullptr;
    // Counting begins before the manager exists, so no start event can slip by. Only the road that
    // loses the connection reads the count.
    const int startEvents = CountEvents(GVM::RaiseEvent_StartFight);
    switch (c.how) {
        case Leave::EndScreenMainMenu:
            mm = &WinMission(3);
            ASSERT_TRUE(UI::PressButton("Button_EndGame_MainMenu"));
            break;
        case Leave::PauseQuit:
        case Leave::OnlinePauseQuit:
            mm = &StartQuickFight();
            // Both pause roads wait until an interstitial is ready. The offline quit then expects
            // 0 shown because none was wanted, not because none was loaded, and the online quit
            // expects 1 under the same conditions.
            ASSERT_GE(StepUntil([] { return services::Advertising::IsInterstitialReady(); }, 120), 0);
            // The online variant is the same offline fight with only the game state changed, so
            // the state is what makes the quit count as leaving an online game.
            if (c.how == Leave::OnlinePauseQuit) GVM::SetCurrentGameState(GameState::MultiplayerInGame);
            mm->PlayerQuitFromPause();
            EXPECT_EQ(mm->Round.PlayerJustLeftOnlineGame, c.how == Leave::OnlinePauseQuit);
            break;
        case Leave::ConnectionLostDuringIntro:
            mm = &CreateManager();
            mm->StartCoroutine(mm->Play_VS_AI());
            // Waits for the "get ready" display, which places the disconnection in the middle of
            // the intro while its coroutine is still running.
            ASSERT_GE(StepUntil([&] { return mm->Screens.GetReady->activeInHierarchy(); }, 900), 0);
            // The client is cut off directly, without telling the manager, which has to find its
            // way back from the disconnection alone.
            Client().Disconnect();
            break;
        case Leave::AlreadyDisconnected:
            mm = &CreateManager();
            // This road starts no fight and joins no room. DisconnectPhoton must lead to the menu
            // even though there is no connection whose end could trigger it.
            GVM::SetCurrentGameState(GameState::VS_AI_EndGame);
            mm->DisconnectPhoton();
            break;
    }
    ASSERT_GE(StepUntil(BackInTheMenu, 900), 0) << c.what;
    // The menu scene with its desert backdrop, and nothing of the match left on screen.
    std::vector<std::string> scenes = LoadedSceneNames();
    // Comparing the whole list fixes the number and the order of the scenes, so a stage or a fight
    // decor left loaded fails here.
    EXPECT_EQ(scenes, (std::vector<std::string>{"Menu", "Decor_Desert"})) << c.what;
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Menu");
    EXPECT_FALSE(Client().IsConnected());
    EXPECT_FALSE(Client().OfflineMode());
    EXPECT_EQ(PlayerManager::instance.Get(), nullptr) << "the fighters go with the room";
    // activeSelf looks at the object's own switch. An object that is hidden only because its
    // parent is off would still fail, and it would reappear as soon as the parent is shown again.
    for (GameObject* go : {mm->EndOfFight.Screens.EndGame_Screen.Get(), mm->Screens.InGameUI.Get(),
                           mm->Screens.LoadingScreen.Get(), mm->Screens.ConnectionStateParent.Get(),
                           mm->Context.PlayerCamera.Get(), mm->Context.PlayerCameraLockOn.Get()})
        EXPECT_FALSE(go->activeSelf()) << c.what << ": " << go->name();
    EXPECT_FALSE(mm->Screens.CanvasComponent_MultiplayerMenu->enabled());
    EXPECT_FALSE(mm->isGoingBackToMenu());
    EXPECT_EQ(services::Advertising::InterstitialsShown(), c.interstitials) << c.what;
    // A coroutine that survived the disconnection would raise its start event some time later, so
    // four more seconds are played before the count is read.
    if (c.how == Leave::ConnectionLostDuringIntro) {
        RunSeconds(4);
        EXPECT_EQ(Events(startEvents), 0) << "the intro stopped with the connection";
        EXPECT_FALSE(mm->Screens.InGameUI->activeSelf());
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, ReturnTest,
                         ::testing::Values(LeaveCase{"end screen main menu", Leave::EndScreenMainMenu, 0},
                                           LeaveCase{"pause quit", Leave::PauseQuit, 0},
                                           LeaveCase{"pause quit online", Leave::OnlinePauseQuit, 1},
                                           LeaveCase{"connection lost during the intro",
                                                     Leave::ConnectionLostDuringIntro, 0},
                                           LeaveCase{"already disconnected", Leave::AlreadyDisconnected, 0}),
                         [](const auto& info) {
                             // gtest accepts only letters, digits and underscores in these names,
                             // so "pause quit online" becomes "pause_quit_online". The names must
                             // also be unique, and so must the texts they are made from.
                             std::string name = info.param.what;
                             for (char& ch : name)
                                 if (ch == ' ') ch = '_';
                             return name;
                         });

// A suite of its own, because gtest does not allow TEST_F and TEST_P in the same one. It has no
// parameter, so its tests must not call GetParam.
class NextMissionTest : public ReturnTest {};

TEST_F(NextMissionTest, NextGoesFromTheLoadingScreenStraightIntoTheNextMission) {
    MultiplayerManager& mm = WinMission(3);
    // Opened after the win, so the check for the main menu's line covers only the way from the end
    // screen onwards.
    LogCapture log;
    ASSERT_TRUE(UI::PressButton("Button_EndGame_Next"));
    // The menu scenes load, and the loading screen stays up into the next fight.
    ASSERT_GE(StepUntil([] { return SceneManager::IsSceneLoaded("Menu"); }, 600), 0);
    bool loadingScreenStayed = true;
    // The condition also does some checking: it runs at every step and clears the flag if neither
    // the loading screen nor the in-game UI is active. The flag is never set back, so a gap of a
    // single frame is enough to fail.
    const int frames = StepUntil(
        [&] {
            if (!mm.Screens.LoadingScreen->activeSelf() && !mm.Screens.InGameUI->activeSelf())
                loadingScreenStayed = false;
            return mm.hasGameStarted();
        },
        900);
    ASSERT_GE(frames, 0);
    EXPECT_TRUE(loadingScreenStayed);
    // Mission 3 was won, so the button has to lead to 4.
    EXPECT_EQ(GVM::CurrentMissionIndex, 4);
    EXPECT_EQ(GVM::CurrentGameState, GameState::VS_AI_InGame);
    EXPECT_FALSE(mm.Round.isGoingToNextMission) << "the room join clears it";
    EXPECT_FALSE(log.Contains("no main menu to show")) << "the main menu is skipped";
    EXPECT_GE(StepUntil([&] { return mm.Coroutine_DelayShowUIInGame.IsRunning(); }, 900), 0);
}

// The rule takes the number of wins and whether the question was already asked. The border lies
// between 2 and 3 wins, and an earlier question overrules the wins.
TEST(ReviewRuleTest, AskedAfterMoreThanTwoWinsAndOnlyOnce) {
    EXPECT_FALSE(WayBackToMenu::ShouldAskForReview(2, false));
    EXPECT_TRUE(WayBackToMenu::ShouldAskForReview(3, false));
    EXPECT_FALSE(WayBackToMenu::ShouldAskForReview(3, true));
    EXPECT_FALSE(WayBackToMenu::ShouldAskForReview(0, false));
}

// Separate from ReturnTest for the same reason as NextMissionTest: these tests take no parameter.
class ReviewTest : public ReturnTest {};

// The lines of the log that are one of these, in the order they came.
std::vector<std::string> LinesAmong(const LogCapture& log, const std::vector<std::string>& wanted) {
    // Lines must match in full, and repeated lines are kept. Comparing the result with the
    // expected flow therefore checks the order and also that no step ran twice.
    std::vector<std::string> found;
    for (const std::string& line : log.Lines())
        for (const std::string& w : wanted)
            if (line == w) found.push_back(line);
    return found;
}

const std::vector<std::string> kReviewFlow = {"_reviewManager.RequestReviewFlow()", "requestFlowOperation Received!",
                                              "requestFlowOperation.GetResult()",
                                              "_reviewManager.LaunchReviewFlow(_playReviewInfo)"};

TEST_F(ReviewTest, TheThirdWinAsksForTheReviewOnTheWayBackOnce) {
    GameObject::Create("InAppReviewManager")->AddComponent<InAppReviewManager>();
    MultiplayerManager& mm = CreateManager();
    // Three is the lowest number of wins that passes the rule.
    data->TotalNumberGamesWon = 3;
    LogCapture log;
    GVM::SetCurrentGameState(GameState::VS_AI_EndGame);
    mm.DisconnectPhoton();
    ASSERT_GE(StepUntil(BackInTheMenu, 900), 0);
    EXPECT_EQ(services::StoreReview::LaunchCount(), 1);
    EXPECT_TRUE(data->Get_Popup_RateTheGameAlreadyShown());
    EXPECT_EQ(LinesAmong(log, kReviewFlow), kReviewFlow);

    // The wins still allow the question here, so only the flag in the save data holds it back, and
    // the request count stays at 1.
    mm.StartCoroutine(mm.CheckIfShow_Popup_RateTheGame());
    Runtime::Run(120);
    EXPECT_EQ(services::StoreReview::RequestCount(), 1) << "asked once per save file";

    data->TotalNumberGamesWon = 2;
    // The flag is cleared so that the two wins are the only reason left to refuse.
    data->Popup_RateTheGame_AlreadyShown = false;
    mm.StartCoroutine(mm.CheckIfShow_Popup_RateTheGame());
    Runtime::Run(120);
    EXPECT_EQ(services::StoreReview::RequestCount(), 1) << "not before the third win";
}

TEST_F(ReviewTest, AFailedRequestIsNotRecordedAsAsked) {
    GameObject::Create("InAppReviewManager")->AddComponent<InAppReviewManager>();
    MultiplayerManager& mm = CreateManager();
    data->TotalNumberGamesWon = 3;
    services::ServicesSettings::Edit().storeReview.requestSucceeds = false;
    LogCapture log;
    mm.StartCoroutine(mm.CheckIfShow_Popup_RateTheGame());
    Runtime::Run(120);
    // Only the first two lines of the flow are expected, the request and its answer. Neither the
    // result nor the launch may follow a failed request.
    EXPECT_EQ(LinesAmong(log, kReviewFlow), std::vector<std::string>(kReviewFlow.begin(), kReviewFlow.begin() + 2))
        << "the flow ends at the error";
    EXPECT_EQ(services::StoreReview::LaunchCount(), 0);
    EXPECT_FALSE(data->Get_Popup_RateTheGameAlreadyShown());

    // Because the failure left the flag unset, the same wins lead to a second attempt, and this
    // one launches the review and records it.
    services::ServicesSettings::Edit().storeReview.requestSucceeds = true;
    mm.StartCoroutine(mm.CheckIfShow_Popup_RateTheGame());
    Runtime::Run(120);
    EXPECT_EQ(services::StoreReview::LaunchCount(), 1);
    EXPECT_TRUE(data->Get_Popup_RateTheGameAlreadyShown());
}

TEST_F(ReviewTest, TheDesertBackdropLoadedOnTheWayBackStartsNoStage) {
    MultiplayerManager& mm = StartQuickFight();
    // The decor of the fight is the backdrop's scene: its load on the way back must not
    // count as the stage being ready.
    mm.DecorToLoad = "Decor_Desert";
    mm.PlayerQuitFromPause();
    ASSERT_GE(
        StepUntil([] { return SceneManager::IsSceneLoaded("Decor_Desert") && SceneManager::IsSceneLoaded("Menu"); },
                  600),
        0);
    // The menu scene's start has set the menu state.
    EXPECT_EQ(GVM::CurrentGameState, GameState::Menu);
    // DecorToLoad names the very scene that has just loaded, so the name alone must not decide;
    // the way back has to be taken into account.
    EXPECT_FALSE(mm.hasLoadedDecor());
    // Two more frames give a wrongly started stage time to make the decor the active scene.
    Runtime::Run(2);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Menu");
    ASSERT_GE(StepUntil(BackInTheMenu, 600), 0);
}

}  // namespace
