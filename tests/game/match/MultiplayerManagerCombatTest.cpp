// The health and guard book against the computer: guard hits and the guard break with
// its mend, invincible frames, damage with its event 4, reaction and bar, the knock-out,
// the lobby refill, and the hits that must not be booked.
#include "MultiplayerManagerTestSupport.h"
#include "engine/ui/Image.h"

using namespace engine;
using namespace game;
using GVM = GlobalVariablesManager;
using matchtest::ReactionCounter;

namespace {

// Health and bars share one scale in these tests: a fighter starts at 200, an unguarded hit costs
// 10, and a bar shows health / 200 as a fill between 0 and 1. One hit thus moves a bar from 1 to
// 190 / 200 = 0.95.
class CombatTest : public matchtest::FightWorld {
protected:
    MultiplayerManager& Fight() { return StartQuickFight(); }
    // The counter sits on the fighter's own game object, so it has to be added before the first
    // hit a test wants counted. A missing fighter gives null, which the guard test asserts on
    // before it reads the counter.
    static ReactionCounter* CountReactions(PlayerCombat* fighter) {
        return fighter ? fighter->gameObject().AddComponent<ReactionCounter>() : nullptr;
    }
    static float RightBar() { return GVM::HealthBarFillAmount_RIGHT->fillAmount(); }
    static float LeftBar() { return GVM::HealthBarFillAmount_LEFT->fillAmount(); }
};

TEST_F(CombatTest, FourGuardedHitsBreakTheGuardWhichMendsAfterItsStun) {
    MultiplayerManager& mm = Fight();
    ReactionCounter* reactions = CountReactions(Computer());
    ASSERT_NE(reactions, nullptr);
    // CountEvents returns a handle, not a number of events; Events(special) reads the tally later.
    const int special = CountEvents(GVM::RaiseEvent_IncreaseSpecialAttack);

    mm.PlayerSetIsGuarding_SendRPCToMaster(&Me(), true, true);
    EXPECT_TRUE(mm.Fight.Book.Player2.IsGuarding);
    EXPECT_FALSE(mm.Fight.Book.Player1Master.IsGuarding) << "the computer flag sends the guard to player two";

    for (int i = 0; i < 4; ++i) HitComputer(mm);
    // The reaction carries the number of guarded hits taken before this one, so the first reports
    // 0 and the fourth 3. That fourth hit also breaks the guard, which sets the book's count back
    // to 0.
    EXPECT_EQ(reactions->guardHits, (std::vector<std::int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(reactions->breaks, 1);
    EXPECT_EQ(reactions->getHits, 0);
    EXPECT_FLOAT_EQ(mm.Fight.Book.Player2.Health, 200) << "a guarded hit never costs health";
    EXPECT_EQ(mm.Fight.Book.Player2.GuardHits, 0);
    EXPECT_TRUE(mm.Fight.Book.Player2.GuardIsBroken);
    EXPECT_EQ(Events(special), 0);

    // Broken, the guard lets hits through although it is still raised.
    HitComputer(mm);
    EXPECT_FLOAT_EQ(mm.Fight.Book.Player2.Health, 190);
    EXPECT_EQ(reactions->getHits, 1);
    EXPECT_EQ(Events(special), 1);
    EXPECT_FLOAT_EQ(RightBar(), 0.95f) << "the computer is the opposing fighter: the right bar";
    EXPECT_FLOAT_EQ(LeftBar(), 1);

    // The break ends 3.4 s after it began.
    RunSeconds(3.4f - 2.0f / 60);
    EXPECT_TRUE(mm.Fight.Book.Player2.GuardIsBroken);
    Runtime::Run(4);
    EXPECT_FALSE(mm.Fight.Book.Player2.GuardIsBroken);
    EXPECT_FALSE(mm.Fight.Book.Player2.IsGuarding) << "the end of the stun lowered the guard";
    // The guard has to be raised again, because the end of the stun lowered it; without this call
    // the next hit would cost 10 health. The reaction then reports 0 instead of carrying on with
    // 4.
    mm.PlayerSetIsGuarding_SendRPCToMaster(&Me(), true, true);
    HitComputer(mm);
    EXPECT_FLOAT_EQ(mm.Fight.Book.Player2.Health, 190);
    EXPECT_EQ(reactions->guardHits.back(), 0) << "a mended guard counts from 0 again";
}

TEST_F(CombatTest, TheTwentiethDamagingHitKnocksOutAndZeroEndsTheFight) {
    MultiplayerManager& mm = Fight();
    ReactionCounter* reactions = CountReactions(Computer());
    const int special = CountEvents(GVM::RaiseEvent_IncreaseSpecialAttack);
    const int deaths = CountEvents(GVM::RaiseEvent_PlayerDeath);
    // 19 hits of 10 take 190 of the 200, which leaves 10 and a bar of 10 / 200 = 0.05: the last
    // state in which the fight must still be running.
    for (int i = 0; i < 19; ++i) HitComputer(mm);
    EXPECT_FLOAT_EQ(mm.Fight.Book.Player2.Health, 10);
    EXPECT_EQ(GVM::CurrentGameState, GameState::VS_AI_InGame);
    EXPECT_EQ(reactions->getHits, 19) << "one reaction per damaging hit";
    EXPECT_EQ(Events(special), 19) << "one event 4 per damaging hit against the computer";
    EXPECT_NEAR(RightBar(), 0.05f, 1e-5f);

    HitComputer(mm);
    EXPECT_FLOAT_EQ(mm.Fight.Book.Player2.Health, 0);
    EXPECT_EQ(GVM::CurrentGameState, GameState::VS_AI_EndGame);
    EXPECT_EQ(Events(deaths), 1);
    EXPECT_TRUE(mm.PlayerLocalWonLastFight);
    EXPECT_TRUE(mm.EndOfFight.Screens.EndGame_Victory->activeInHierarchy());
    EXPECT_FLOAT_EQ(RightBar(), 0);

    // The fight is over: later hits are not booked and end nothing again.
    HitComputer(mm);
    EXPECT_FLOAT_EQ(mm.Fight.Book.Player2.Health, 0);
    EXPECT_EQ(Events(deaths), 1);
    // Nineteen reactions plus the one of the knock-out make 20, so the late hit brought none.
    EXPECT_EQ(reactions->getHits, 20);
}

TEST_F(CombatTest, AHitDuringInvincibleFramesChangesNothing) {
    MultiplayerManager& mm = Fight();
    ReactionCounter* reactions = CountReactions(Computer());
    const int special = CountEvents(GVM::RaiseEvent_IncreaseSpecialAttack);
    // No guard is raised here, so the flag alone has to stop the hit.
    Computer()->SetIsInInvincibleFrames(true);
    HitComputer(mm);
    EXPECT_FLOAT_EQ(mm.Fight.Book.Player2.Health, 200);
    EXPECT_EQ(reactions->getHits, 0);
    EXPECT_EQ(Events(special), 0);
    EXPECT_FLOAT_EQ(RightBar(), 1);

    // The own fighter (player one, the left bar) is hit as an attack reports it.
    Computer()->SetIsInInvincibleFrames(false);
    mm.Debug_HIT_PLAYER_1();
    EXPECT_FLOAT_EQ(mm.Fight.Book.Player1Master.Health, 190);
    EXPECT_FLOAT_EQ(LeftBar(), 0.95f);
    mm.Debug_HIT_PLAYER_2();
    EXPECT_FLOAT_EQ(mm.Fight.Book.Player2.Health, 190);
    // The invincible hit left this count at 0, so the 2 come from the two debug hits, one on each
    // side.
    EXPECT_EQ(Events(special), 2);
}

TEST_F(CombatTest, HitsOutsideARunningFightOrOnAFighterThatIsGoneAreNotBooked) {
    MultiplayerManager& mm = Fight();
    // Twenty hits leave the book at 0 health, a value that is easy to tell from a fresh 200 when
    // the next fight is loading.
    for (int i = 0; i < 20; ++i) HitComputer(mm);
    ASSERT_EQ(GVM::CurrentGameState, GameState::VS_AI_EndGame);
    mm.DisconnectPhoton();
    // StepUntil gives a negative result when the condition does not come true within the given
    // number of steps, hence the check against 0.
    ASSERT_GE(StepUntil(BackInTheMainMenu, 900), 0);
    EXPECT_EQ(mm.Context.Player2_Combat.Get(), nullptr) << "the last fight's computer is gone";
    LogCapture log;
    mm.RPC_PlayerGetHit(&Me(), true);
    EXPECT_FLOAT_EQ(mm.Fight.Book.Player2.Health, 0);

    // The next fight: joined and loading, its sides not bound yet.
    mm.StartCoroutine(mm.Play_VS_AI());
    ASSERT_GE(StepUntil([&] { return mm.hasGameStarted(); }, 900), 0);
    // hasGameStarted() is already true in this window, so it does not tell that a hit can be
    // booked; the binding of the sides does.
    EXPECT_FALSE(mm.AreCombatSidesBound());
    HitComputer(mm);
    EXPECT_FLOAT_EQ(mm.Fight.Book.Player2.Health, 0) << "booked on the last fight's book";
    EXPECT_TRUE(log.Contains("before the sides are bound"));

    // Once it runs, hits count again; a fighter removed mid-fight takes none.
    ASSERT_GE(StepUntil([&] { return mm.Coroutine_DelayShowUIInGame.IsRunning(); }, 900), 0);
    HitComputer(mm);
    EXPECT_FLOAT_EQ(mm.Fight.Book.Player2.Health, 190);
    Client().Destroy(GVM::OpponentPlayerInstance.Get());
    Runtime::Step();
    HitComputer(mm);
    EXPECT_FLOAT_EQ(mm.Fight.Book.Player2.Health, 190);
    EXPECT_TRUE(log.Contains("whose fighter is gone"));
}

TEST_F(CombatTest, InTheWaitingLobbyEveryDamagingHitIsRefilledOneSecondLater) {
    MultiplayerManager& mm = Fight();
    // The quick fight's fighters are kept; the state is changed under them and the combat values
    // are set up again before the first hit.
    GVM::SetCurrentGameState(GameState::LobbyMultiplayer);
    mm.InitializeCombatParameters();
    HitComputer(mm);
    EXPECT_FLOAT_EQ(mm.Fight.Book.Player2.Health, 190);
    EXPECT_FLOAT_EQ(RightBar(), 0.95f);
    RunSeconds(0.5f);
    HitComputer(mm);
    EXPECT_FLOAT_EQ(mm.Fight.Book.Player2.Health, 180);
    // Each hit has its own refill: the first comes 1 s after the first hit.
    RunSeconds(0.5f);
    Runtime::Run(2);
    // The refill sets health to full and does not give back the 10 of its own hit: 180 becomes
    // 200, not 190.
    EXPECT_FLOAT_EQ(mm.Fight.Book.Player2.Health, 200);
    EXPECT_FLOAT_EQ(RightBar(), 1);
    HitComputer(mm);
    EXPECT_FLOAT_EQ(mm.Fight.Book.Player2.Health, 190);
    // Now 1.5 s after the first hit, which is 1 s after the second. The third hit is half a second
    // old, so its own refill cannot be what restores 190 to 200.
    RunSeconds(0.5f);
    EXPECT_FLOAT_EQ(mm.Fight.Book.Player2.Health, 200) << "the second hit's refill";
    EXPECT_EQ(GVM::CurrentGameState, GameState::LobbyMultiplayer);
}

TEST(CombatSideRuleTest, TheComputerAndEveryFighterNotTheMastersArePlayerTwo) {
    Runtime::Reset();
    net::NetworkClient client;
    client.SetOfflineMode(true);
    ASSERT_TRUE(client.CreateRoom("SideRoom"));
    // The rule takes just an owner and the computer flag, so the second player is built by hand
    // and need not join the room.
    net::NetworkPlayer joiner{client, 2, "Joiner", false};
    net::NetworkPlayer* master = &client.LocalPlayer();
    struct Case {
        net::NetworkPlayer* owner;
        bool isAI;
        bool player2;
    };
    // The master owns both its own fighter and the computer's, so ownership cannot tell those two
    // apart; the flag does. Player one is left for a single pairing, the master without the flag.
    const Case cases[] = {{master, false, false}, {master, true, true}, {&joiner, false, true}, {&joiner, true, true}};
    for (const Case& c : cases)
        EXPECT_EQ(FightBookkeeping::IsPlayer2(c.owner, c.isAI), c.player2)
            << (c.owner == master ? "master" : "joiner") << (c.isAI ? ", computer" : "");
    Runtime::Reset();
}

}  // namespace
