// One end per fight, and only of a running fight; and a way back to the menu that comes
// even from a paused fight.
#include "MultiplayerManagerTestSupport.h"
#include "engine/core/Time.h"

using namespace engine;
using namespace game;
using GVM = GlobalVariablesManager;

namespace {

class OneEndTest : public matchtest::FightWorld {
protected:
    bool EndScreenShown(MultiplayerManager& mm) { return mm.EndOfFight.Screens.EndGame_Screen->activeSelf(); }
};

TEST_F(OneEndTest, AnEndOutsideARunningFightIsIgnoredWhateverTheState) {
    MultiplayerManager& mm = CreateManager();
    // Registered before the first call, so one counter covers all the states in the loop.
    const int deaths = CountEvents(GVM::RaiseEvent_PlayerDeath);
    for (GameState state :
         {GameState::None, GameState::Menu, GameState::LobbyMultiplayer, GameState::MultiplayerLoading,
          GameState::VS_AI_EndGame, GameState::MultiplayerEndOfGame, GameState::StartScreen}) {
        SCOPED_TRACE(ToString(state));
        GVM::SetCurrentGameState(state);
        mm.RPC_EndOfGame(false, false, false);
        // 300 frames, five seconds at sixty a second, so an end screen that opens after a delay
        // would be caught as well.
        Runtime::Run(5 * 60);
        EXPECT_EQ(GVM::CurrentGameState, state);
        EXPECT_FALSE(EndScreenShown(mm));
    }
    EXPECT_EQ(data->Get_TotalNumberGamesPlayed(), 0);
    EXPECT_EQ(Events(deaths), 0);
}

TEST_F(OneEndTest, AKnockOutAndATimeOutOfOneFightEndItOnce) {
    struct Case {
        const char* what;
        std::function<void(MultiplayerManager&)> second;
    } cases[] = {
        {"late knock-out message", [](MultiplayerManager& mm) { mm.RPC_EndOfGame(false, false, false); }},
        {"time-out racing the knock-out", [](MultiplayerManager& mm) { mm.RPC_EndOfGame(true, true, true); }},
        {"the same frame", [](MultiplayerManager&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case expects totals of exactly 1, so each begins with a reset runtime, reset
        // globals and its own SetUp.
        Runtime::Reset();
        GVM::ResetForTests();
        SetUp();
        MultiplayerManager& mm = StartQuickFight();
        const int deaths = CountEvents(GVM::RaiseEvent_PlayerDeath);
        mm.RPC_EndOfGame(false, false, false);  // the computer lost
        // Here no frame passes between the two ends, and this case's own function is empty. In the
        // other cases the second end comes 30 frames after the first.
        if (std::string(c.what) == "the same frame") mm.RPC_EndOfGame(true, true, true);
        Runtime::Run(30);
        c.second(mm);
        Runtime::Run(5 * 60);
        EXPECT_EQ(data->Get_TotalNumberGamesPlayed(), 1);
        EXPECT_EQ(data->Get_TotalNumberGamesWon(), 1);
        EXPECT_EQ(Events(deaths), 1);
        // The first result stands: the second end, even with different arguments, must not turn
        // the victory into a draw.
        EXPECT_TRUE(mm.EndOfFight.Screens.EndGame_Victory->activeSelf());
        EXPECT_FALSE(mm.EndOfFight.Screens.EndGame_Draw->activeSelf());
        TearDown();
    }
}

TEST_F(OneEndTest, QuittingAPausedFightStillReachesTheMenu) {
    MultiplayerManager& mm = StartQuickFight();
    // At scale 0 game time stands still while frames go on, so a way back that waited on game time
    // without restoring the scale would never finish.
    Time::SetTimeScale(0);  // the pause menu freezes a fight against the computer
    mm.PlayerQuitFromPause();
    // Allows 1200 frames, about 20 seconds, before the way back counts as lost.
    EXPECT_GE(StepUntil([] { return GVM::CurrentGameState == GameState::Menu; }, 20 * 60), 0)
        << "the way back never came";
    // The scale must be back at 1, or the menu and the next fight would stay frozen.
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_FALSE(Client().IsConnected());
}

}  // namespace
