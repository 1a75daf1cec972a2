// The health bars (the left one is always the device's own fighter), the fight timer with
// its draw rule, and the master-only remote calls that draw the bars and end the fight.
#include <cmath>
#include <set>

#include "MultiplayerManagerTestSupport.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UILayout.h"
#include "game/match/protocol/MatchProtocol.h"

using namespace engine;
using namespace game;
using GVM = GlobalVariablesManager;

namespace {

// The accessors dereference global pointers to the bar images, so each test creates its manager
// before it touches a bar.
class BarsTest : public matchtest::MatchWorld {
protected:
    static Image& Left() { return *GVM::HealthBarFillAmount_LEFT; }
    static Image& Right() { return *GVM::HealthBarFillAmount_RIGHT; }
    static Image& LeftDamage() { return *GVM::HealthBarFillAmount_LEFT_Damage; }
    static Image& RightDamage() { return *GVM::HealthBarFillAmount_RIGHT_Damage; }
    // A remote call as it arrives from sender (dispatched on the manager's view).
    static void Arrive(MultiplayerManager& mm, const char* method, net::ValueArray args, net::NetworkPlayer* sender) {
        net::NetworkView* view = mm.networkView();
        net::RpcArgs rpcArgs(args, &Client());
        // Dispatching on the view directly lets a test choose the sender freely. That sender
        // travels in the message info, which is where the receiving side can tell the master from
        // another player.
        view->DispatchRpc(method, rpcArgs, net::NetworkMessageInfo{sender->ActorNumber(), sender, view, &Client()});
    }
};

TEST_F(BarsTest, TheLeftBarIsTheOwnFighterOnTheMasterAndOnTheJoiner) {
    MultiplayerManager& mm = CreateManager();
    // What is drawn left follows one rule: left is true when onMaster and playerHitIsMaster are
    // equal. On the joiner, a hit on the player who is not the master is a hit on its own fighter.
    struct Case {
        bool onMaster;
        bool playerHitIsMaster;
        bool left;
    };
    // The two master cases come first and the two joiner cases after them, so the connection
    // changes at most once for each half of the table.
    const Case cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, true}};
    for (const Case& c : cases) {
        // A disconnected client is no master: it draws as the joiner would.
        if (c.onMaster != Client().IsMasterClient()) {
            if (c.onMaster)
                Client().SetOfflineMode(true);
            else
                Client().Disconnect();
        }
        ASSERT_EQ(Client().IsMasterClient(), c.onMaster);
        Left().SetFillAmount(1);
        Right().SetFillAmount(1);
        // Full health is 200, so a remaining 150 fills the bar to 150 / 200 = 0.75. The other bar
        // was reset to 1 and has to stay there.
        mm.RPC_UpdateHealthBars(c.playerHitIsMaster, 150);
        Image& drawn = c.left ? Left() : Right();
        Image& other = c.left ? Right() : Left();
        EXPECT_FLOAT_EQ(drawn.fillAmount(), 0.75f) << (c.onMaster ? "master" : "joiner") << ", " << c.playerHitIsMaster;
        EXPECT_FLOAT_EQ(other.fillAmount(), 1.0f);
        EXPECT_EQ(mm.Fight.Screens.HealthBarFillAmount.Get(), &drawn);
        EXPECT_TRUE(
            (c.left ? mm.Fight.Screens.Shake_LEFT_HealthBar : mm.Fight.Screens.Shake_RIGHT_HealthBar)->IsPlaying());
        // Lets the shake and the damage fill come to rest. A shake still playing from this case
        // would satisfy the check in a later case that draws the same side.
        Runtime::Run(60);
    }
}

// As a person reads them: each bar is full toward the timer in the middle, and what a
// fighter lost opens on the timer's side, so the two mirror each other.
TEST_F(BarsTest, BothBarsLoseHealthOnTheTimersSide) {
    MultiplayerManager& mm = CreateManager();
    mm.Screens.CanvasComponent_MultiplayerMenu->SetEnabled(true);
    // The canvas, the in-game panel and the bars all have to be on, because ScreenRect finds a
    // rectangle only for something that is drawn.
    mm.Screens.InGameUI->SetActive(true);
    mm.EnableHeathBars(true);
    Client().SetOfflineMode(true);        // this device is the master
    mm.RPC_UpdateHealthBars(true, 50);    // the own fighter, on the left, at a quarter
    mm.RPC_UpdateHealthBars(false, 150);  // the opponent, on the right, at three quarters
    Runtime::Run(60);                     // the damage fills have followed
    for (Vector2 screen : {Vector2{1280, 720}, Vector2{2400, 1080}}) {
        Rect timer{};
        ASSERT_TRUE(UILayout::ScreenRect(mm.Fight.Screens.TimerInGame_Text->gameObject(), screen, &timer));
        const float middle = timer.x + timer.width * 0.5f;
        for (Image* fill : {&Left(), &Right(), &LeftDamage(), &RightDamage()}) {
            Rect whole{};
            ASSERT_TRUE(UILayout::ScreenRect(fill->gameObject(), screen, &whole)) << fill->gameObject().name();
            const Rect part = fill->FilledPart(whole);
            // The side is taken from where the bar lies relative to the timer, not from its name,
            // so a swapped pair can't hide a bar that empties the wrong way.
            const bool onLeft = whole.x + whole.width < middle;
            const float outerEdge = onLeft ? whole.x : whole.x + whole.width;
            const float partOuter = onLeft ? part.x : part.x + part.width;
            const float partInner = onLeft ? part.x + part.width : part.x;
            // The filled part must begin at the edge away from the timer. A left bar from 100 to
            // 500 at a quarter fills 100 to 200, which leaves the gap from 200 to 500 next to the
            // timer.
            EXPECT_FLOAT_EQ(partOuter, outerEdge) << fill->gameObject().name() << " at " << screen.x;
            EXPECT_LT(std::fabs(partInner - middle), std::fabs(outerEdge - middle))
                << fill->gameObject().name() << ": its empty part is not on the timer's side";
        }
        // The widths confirm that the two calls reached different bars: 50 of 200 is 25 of 100
        // pixels, and 150 of 200 is 75.
        EXPECT_EQ(Left().FilledPart({0, 0, 100, 10}).width, 25);
        EXPECT_EQ(Right().FilledPart({0, 0, 100, 10}).width, 75);
    }
}

// The main fill jumps at once, while the damage fill behind it waits and then slides down to the
// same value.
TEST_F(BarsTest, TheDamageFillFollowsAfterItsDelayAndEndsAtTheLatestValue) {
    MultiplayerManager& mm = CreateManager();
    Client().SetOfflineMode(true);
    mm.RPC_UpdateHealthBars(true, 180);
    EXPECT_FLOAT_EQ(Left().fillAmount(), 0.9f);
    Runtime::Run(6);
    EXPECT_FLOAT_EQ(LeftDamage().fillAmount(), 1) << "it waits 0.1 s";
    // Eighteen frames after the hit the delay is over and the tween is under way, so the value has
    // to lie strictly between the old 1 and the new 0.9.
    Runtime::Run(12);
    EXPECT_GT(LeftDamage().fillAmount(), 0.9f);
    EXPECT_LT(LeftDamage().fillAmount(), 1.0f);
    // A second hit before the first tween ends: both run, the later one has the last word.
    mm.RPC_UpdateHealthBars(true, 100);
    Runtime::Run(40);
    // 100 of 200 is 0.5. If the first tween had the last word, the fill would end at 0.9 instead.
    EXPECT_FLOAT_EQ(LeftDamage().fillAmount(), 0.5f);
    EXPECT_FLOAT_EQ(RightDamage().fillAmount(), 1);
    // Below zero the bar is empty.
    mm.RPC_UpdateHealthBars(false, -10);
    // Health may arrive below zero after a hard last hit; -10 of 200 would be -0.05 and is held at
    // 0.
    EXPECT_FLOAT_EQ(Right().fillAmount(), 0);
}

TEST_F(BarsTest, OnlyTheMasterDrawsTheBarsAndEndsTheFight) {
    MultiplayerManager& mm = CreateManager();
    // Offline mode makes this client the master, so its local player is a valid sender below and
    // the joiner is not.
    Client().SetOfflineMode(true);
    GVM::SetCurrentGameState(GameState::MultiplayerInGame);
    net::NetworkPlayer joiner{Client(), 2, "Joiner", false};
    LogCapture log;
    // Accepted, this would draw the right bar at 20 / 200 = 0.1. It has to stay at 1, and the log
    // has to say that the call was dropped.
    Arrive(mm, "RPC_UpdateHealthBars", {false, 20.0f}, &joiner);
    EXPECT_FLOAT_EQ(Right().fillAmount(), 1);
    EXPECT_TRUE(log.Contains("dropped RPC_UpdateHealthBars"));
    Arrive(mm, "RPC_EndOfGame", {true, false, false}, &joiner);
    EXPECT_EQ(GVM::CurrentGameState, GameState::MultiplayerInGame);
    EXPECT_FALSE(mm.EndOfFight.Screens.EndGame_Screen->activeSelf());
    EXPECT_TRUE(log.Contains("dropped RPC_EndOfGame"));

    // The same arguments as before, now from the master: only the sender differs, so it alone
    // decides whether the bar is drawn.
    Arrive(mm, "RPC_UpdateHealthBars", {false, 20.0f}, &Client().LocalPlayer());
    EXPECT_FLOAT_EQ(Right().fillAmount(), 0.1f);
    Arrive(mm, "RPC_EndOfGame", {false, false, false}, &Client().LocalPlayer());
    EXPECT_EQ(GVM::CurrentGameState, GameState::MultiplayerEndOfGame);
    EXPECT_TRUE(mm.EndOfFight.Screens.EndGame_Screen->activeSelf());
}

TEST_F(BarsTest, TheTimerShowsNinetyNineDownToOneAndNeverZero) {
    MultiplayerManager& mm = CreateManager();
    // Not the master: the count ends without ending the fight.
    GVM::SetCurrentGameState(GameState::MultiplayerInGame);
    LogCapture log;
    // The first number is on the screen before any frame has run, since the loop below reads the
    // text before its first step and expects 99 there.
    RoutineHandle timer = mm.StartCoroutine(mm.UpdateTimerInGame());
    std::vector<std::string> shown;
    // The limit of 101 seconds at 60 frames each ends the loop if the timer never stops; the check
    // after the loop then reports it.
    for (int frame = 0; frame < 101 * 60 && timer.IsRunning(); ++frame) {
        // Only changes are recorded, so each second gives one entry. The test for an empty list
        // comes first because back() needs an element.
        if (shown.empty() || shown.back() != mm.Fight.Screens.TimerInGame_Text->text())
            shown.push_back(mm.Fight.Screens.TimerInGame_Text->text());
        Runtime::Step();
    }
    EXPECT_FALSE(timer.IsRunning());
    // An ASSERT, because the entries at 89 and 90 are read next. Entry i holds 99 - i, so 89 is
    // the last with two natural digits and 90 is the first with a leading zero.
    ASSERT_EQ(shown.size(), 99u);
    EXPECT_EQ(shown.front(), "99");
    EXPECT_EQ(shown[89], "10");
    EXPECT_EQ(shown[90], "09");
    EXPECT_EQ(shown.back(), "01");
    EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()).count("00"), 0u);
    EXPECT_EQ(GVM::CurrentGameState, GameState::MultiplayerInGame);
    EXPECT_FALSE(log.Contains("RPC_EndOfGame"));
}

// The first value is the master's health. With equal health the loser is still named as the
// master, so callers have to look at isDraw before they treat anyone as beaten.
TEST(TimeOutRuleTest, ADrawIsLessThanATenthApartAndTheMasterLosesTies) {
    struct Case {
        float player1;
        float player2;
        bool loserIsMaster;
        bool isDraw;
    };
    // The limit between draw and defeat lies between the samples: 0.05 apart is a draw, 0.2 apart
    // is not. In the last row -10 loses to 0, so values below zero are compared as they are;
    // raised to zero first, they would tie.
    const Case cases[] = {
        {200, 200, true, true},     {150, 160, true, false},     {160, 150, false, false},
        {150, 150.05f, true, true}, {150.2f, 150, false, false}, {-10, 0, true, false},
    };
    for (const Case& c : cases) {
        TimeOut r = FightBook::DecideTimeOut(c.player1, c.player2);
        EXPECT_EQ(r.loserIsMaster, c.loserIsMaster) << c.player1 << " vs " << c.player2;
        EXPECT_EQ(r.isDraw, c.isDraw) << c.player1 << " vs " << c.player2;
    }
    EXPECT_EQ(FightBookkeeping::TimerText(5), "05");
    EXPECT_EQ(FightBookkeeping::TimerText(99), "99");
}

// ---- the end by time in a fight against the computer -----------------------------------------

struct TimeOutCase {
    // Describes the case and also becomes the last part of the test's name, so it has to be
    // unique.
    const char* what;
    int hitsOnOwn;
    int hitsOnComputer;
    // With both won and draw false the case is a defeat. A draw is never also a win.
    bool won;
    bool draw;
};

class TimeOutTest : public matchtest::FightWorld, public ::testing::WithParamInterface<TimeOutCase> {};

TEST_P(TimeOutTest, TheMasterEndsTheFightOneSecondAfterTheLastSecond) {
    const TimeOutCase& c = GetParam();
    MultiplayerManager& mm = StartQuickFight();
    // Shortens the fight from 99 seconds to 3. It is set before the countdown starts, so the timer
    // shows 03, 02 and 01.
    mm.MaxGameTimer = 3;
    // At most five hits are dealt, far from the twenty of a knock-out, so only the timer can end
    // this fight.
    for (int i = 0; i < c.hitsOnOwn; ++i) HitOwnFighter(mm);
    for (int i = 0; i < c.hitsOnComputer; ++i) HitComputer(mm);
    ASSERT_GE(StepUntil([&] { return mm.Fight.Screens.TimerInGame_Text->text() == "01"; }, 300), 0);
    const double lastSecond = Time::GameTimeExact();
    ASSERT_GE(StepUntil([] { return GVM::CurrentGameState == GameState::VS_AI_EndGame; }, 120), 0);
    // The last second is shown for its full length before the end. The tolerance is one and a half
    // frames, because both moments are seen only at frame steps.
    EXPECT_NEAR(Time::GameTimeExact() - lastSecond, 1.0, 1.5 / 60);
    EXPECT_EQ(mm.Fight.Screens.TimerInGame_Text->text(), "01");

    EXPECT_TRUE(mm.EndOfFight.Screens.TimesUp->activeInHierarchy());
    EXPECT_EQ(mm.PlayerLocalWonLastFight, c.won);
    EXPECT_EQ(mm.EndOfFight.Screens.EndGame_Victory->activeSelf(), c.won);
    EXPECT_EQ(mm.EndOfFight.Screens.EndGame_Draw->activeSelf(), c.draw);
    // Exactly one of the three results may show, so defeat is what remains when the fight was
    // neither won nor drawn.
    EXPECT_EQ(mm.EndOfFight.Screens.EndGame_Defeat->activeSelf(), !c.won && !c.draw);
    EXPECT_EQ(AudioRecorder::Count(c.won ? "Win" : "Defeat"), 1) << "a draw sounds as a defeat";
    EXPECT_EQ(data->Get_TotalNumberGamesPlayed(), 1);
    // A draw counts as a game played but not as one won, and below it also pays the 25 of a
    // defeat.
    EXPECT_EQ(data->Get_TotalNumberGamesWon(), c.won ? 1 : 0);

    // The reward choice hides the time-out banner.
    ASSERT_GE(StepUntil([&] { return mm.EndOfFight.Screens.RewardUI->activeInHierarchy(); }, 200), 0);
    EXPECT_FALSE(mm.EndOfFight.Screens.TimesUp->activeSelf());
    EXPECT_EQ(mm.EndOfFight.Screens.Reward_Gold_Text->text(), c.won ? "100" : "25");
    EXPECT_EQ(mm.EndOfFight.Screens.Reward_Exp_Text->text(), c.won ? "100" : "25") << "the experience both choices pay";
}

// The hits are the own fighter's first, then the computer's. No hits at all gives the draw, five
// on one side make that side the loser.
INSTANTIATE_TEST_SUITE_P(Cases, TimeOutTest,
                         ::testing::Values(TimeOutCase{"draw at full health", 0, 0, false, true},
                                           TimeOutCase{"computer lower", 0, 5, true, false},
                                           TimeOutCase{"own fighter lower", 5, 0, false, false}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so the spaces are replaced: computer lower becomes
                             // computer_lower.
                             std::string name = info.param.what;
                             for (char& ch : name)
                                 if (ch == ' ') ch = '_';
                             return name;
                         });

// A plain fixture, since the test below takes no TimeOutCase and so stays out of the parameterised
// one.
class TimerEndTest : public matchtest::FightWorld {};

TEST_F(TimerEndTest, ATimerOfZeroEndsTheFightAsItStarts) {
    MultiplayerManager& mm = StartQuickFight();
    mm.MaxGameTimer = 0;
    // Waits only for the bars to appear. The state must already be the end of the fight at that
    // moment, so with no seconds to count the fight closes in the same step that shows them.
    ASSERT_GE(StepUntil([&] { return mm.Fight.Screens.HealthBarsParentGrp->activeSelf(); }, 120), 0);
    EXPECT_EQ(GVM::CurrentGameState, GameState::VS_AI_EndGame);
    // Nobody has been hit, so both are at full health and the time-out rule gives a draw.
    EXPECT_TRUE(mm.EndOfFight.Screens.EndGame_Draw->activeSelf());
}

}  // namespace
