// A booked hit as the fighter plays it: the reaction on every copy, the hit state, who
// sends the reaction, and the death on match event 1.
#include <string>

#include "CombatTestSupport.h"
#include "engine/animation/CameraShakeSource.h"
#include "engine/animation/LookAtIK.h"
#include "engine/bt/BehaviorTree.h"
#include "engine/render/ParticleSystem.h"
#include "game/ai/PlayerAI.h"
#include "engine/ui/Image.h"
#include "game/match/protocol/MatchProtocol.h"

using namespace engine;
using namespace game;
using combattest::GVM;
using combattest::RpcSpy;

namespace {

class HitTest : public combattest::CombatWorld {
protected:
    void SetUp() override {
        CombatWorld::SetUp();
        SpawnBoth();
    }
    static bool Shaking(PlayerManager* pm) { return pm->gameObject().GetComponent<CameraShakeSource>()->IsShaking(); }
    static bool BloodShown(PlayerManager* pm) { return pm->CameraManager->BloodScreen->gameObject().activeSelf(); }
    // A copy of a fighter that another player owns, its view registered so that its calls go out.
    PlayerManager* RemoteCopy(const char* templateName) {
        PlayerManager* remote = MakeRemoteCopy(templateName, "Ann");
        auto* view = remote->gameObject().GetComponent<net::NetworkView>();
        view->SetViewID(501);
        view->SetOwnerFromNetwork(2);
        Runtime::Step();
        return remote;
    }
};

// Every copy plays the reaction; only the device's own human fighter also feels it.
TEST_F(HitTest, ReactionPlaysOnEveryCopyAndIsFeltOnlyByTheOwnFighter) {
    PlayerManager* remote = RemoteCopy("Player");
    struct Case {
        const char* role;
        PlayerManager* fighter;
        bool felt;
    };
    for (Case c : {Case{"own", own, true}, Case{"computer", cpu, false}, Case{"remote copy", remote, false}}) {
        PlayerCombat& combat = Combat(c.fighter);
        combat.GuardFX->Play();
        combat.canAttack_Combo = false;
        int grunts = AudioRecorder::Count("GetHitGrunt");
        combat.RPC_PlayerGetHit();
        EXPECT_TRUE(combat.isGettingHit) << c.role;
        EXPECT_TRUE(combat.canAttack_Combo) << c.role;
        EXPECT_FALSE(combat.GuardFX->isPlaying()) << c.role;
        EXPECT_EQ(AudioRecorder::Count("GetHitGrunt"), grunts + 1) << c.role;
        EXPECT_EQ(BloodShown(c.fighter), c.felt) << c.role;
        EXPECT_EQ(Shaking(c.fighter), c.felt) << c.role;
        if (c.felt) EXPECT_FALSE(c.fighter->PlayerMovement->canMove) << c.role;
        Runtime::Step();
        EXPECT_EQ(c.fighter->GetCurrentAnimator()->CurrentStateName(), "GetHit") << c.role;
    }
    // The computer's tree hears of it.
    BehaviorTree* tree = cpu->GetComponent<game::PlayerAI>()->BehaviorTree.Get();
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->GetVariable<bool>("isGettingHit"));
}

// The 0.75 s timer ends the hit state; a second hit restarts it. The clip is held still
// here so that its event 14 does not end the state first.
TEST_F(HitTest, SecondHitKeepsTheHitStateForItsOwnThreeQuarterSecond) {
    PlayerCombat& combat = Combat(own);
    own->GetCurrentAnimator()->speed = 0;
    combat.RPC_PlayerGetHit();
    Run(0.5f);
    combat.RPC_PlayerGetHit();
    Run(0.6f);
    EXPECT_TRUE(combat.isGettingHit) << "1.1 s after the first hit, 0.6 s after the second";
    Run(0.2f);
    EXPECT_FALSE(combat.isGettingHit);
    EXPECT_FALSE(own->PlayerMovement->canMove) << "only the clip's end gives the movement back";
    combat.AnimEvent_GetHit_End();
    EXPECT_TRUE(own->PlayerMovement->canMove);
}

TEST_F(HitTest, ClipEndEndsTheHitStateAndFreesTheMovement) {
    PlayerCombat& combat = Combat(own);
    combat.RPC_PlayerGetHit();
    // Event 14 at 0.6 s of the clip, before the timer.
    int frames = FramesUntil([&] { return !combat.isGettingHit; });
    EXPECT_GT(frames, 30);
    EXPECT_LT(frames, 44);
    EXPECT_TRUE(own->PlayerMovement->canMove);
}

// Online the device that owns the hit fighter leaves the reaction to the other device.
TEST_F(HitTest, ReactionIsSentOnceByTheRightDevice) {
    PlayerManager* remote = RemoteCopy("Player");
    struct Case {
        GameState state;
        bool owned;
        bool sent;
    };
    const Case cases[] = {
        {GameState::VS_AI_InGame, true, true},
        {GameState::LobbyMultiplayer, true, true},
        {GameState::MultiplayerInGame, true, false},
        {GameState::MultiplayerInGame, false, true},
    };
    for (const Case& c : cases) {
        GVM::SetCurrentGameState(c.state);
        PlayerManager* fighter = c.owned ? own : remote;
        RpcSpy& spy = SpyOn(fighter->gameObject(), {"RPC_PlayerGetHit"});
        Combat(fighter).isGettingHit = false;
        Combat(fighter).SendRPC_PlayerGetHit();
        std::string what = std::string(ToString(c.state)) + (c.owned ? ", owned" : ", remote");
        EXPECT_EQ(spy.Count("RPC_PlayerGetHit"), c.sent ? 1 : 0) << what;
        EXPECT_EQ(Combat(fighter).isGettingHit, c.sent) << what << ": the sender's copy reacts at once";
        Destroy(&spy);
        Runtime::Step();
    }
}

// ---- death ---------------------------------------------------------------------------------

class DeathTest : public HitTest {
protected:
    static bool Dead(PlayerManager* pm) {
        return pm->PlayerCombat->GetPlayerIsDead() && pm->GetCurrentAnimator()->GetBool(PlayerCombat::Animator_isDead);
    }
    static void RaiseDeath(bool loserIsMaster) { ASSERT_TRUE(match::RaisePlayerDeath(Client(), loserIsMaster)); }
};

// Against the computer the flag names the human as the loser (also on a draw).
class DeathAgainstTheComputerTest : public DeathTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DeathAgainstTheComputerTest, TheFlagPicksTheLoser) {
    const bool flag = GetParam();
    GVM::SetCurrentGameState(GameState::VS_AI_EndGame);
    RaiseDeath(flag);
    EXPECT_EQ(Dead(own), flag);
    EXPECT_EQ(Dead(cpu), !flag);
    PlayerManager* loser = flag ? own : cpu;
    EXPECT_EQ(loser->PlayerMovement->LookAnimator()->weight, 0.5f);
    Run(0.5f);
    EXPECT_EQ(loser->GetCurrentAnimator()->CurrentStateName(), "Death");
}

INSTANTIATE_TEST_SUITE_P(LoserIsMaster, DeathAgainstTheComputerTest, ::testing::Bool());

// Online the flag names the master's fighter (this device is the master here).
TEST_F(DeathTest, OnlineTheFlagPicksTheMastersFighter) {
    PlayerManager* remote = RemoteCopy("Player");
    GVM::SetCurrentGameState(GameState::MultiplayerEndOfGame);
    RaiseDeath(false);
    EXPECT_FALSE(Dead(own));
    EXPECT_TRUE(Dead(remote));
    RaiseDeath(true);
    EXPECT_TRUE(Dead(own));
}

TEST_F(DeathTest, EventOutsideTheEndOfAFightOrMalformedChangesNothing) {
    for (GameState state : {GameState::VS_AI_InGame, GameState::MultiplayerInGame, GameState::Menu}) {
        GVM::SetCurrentGameState(state);
        RaiseDeath(true);
        EXPECT_FALSE(Dead(own)) << ToString(state);
    }
    GVM::SetCurrentGameState(GameState::VS_AI_EndGame);
    ASSERT_TRUE(
        Client().RaiseEvent(GVM::RaiseEvent_PlayerDeath, net::Value(std::int32_t{1}), GVM::DefaultRaiseEventOptions()));
    EXPECT_FALSE(Dead(own)) << "a payload that is no bool is dropped";
    EXPECT_FALSE(Dead(cpu));
}

// Nothing brings a fighter back: the reset only lifts the pose.
TEST_F(DeathTest, ResetLiftsThePoseButNotTheDeath) {
    GVM::SetCurrentGameState(GameState::VS_AI_EndGame);
    RaiseDeath(true);
    ASSERT_TRUE(Dead(own));
    Combat(own).Reset();
    EXPECT_FALSE(own->GetCurrentAnimator()->GetBool(PlayerCombat::Animator_isDead));
    EXPECT_TRUE(Combat(own).GetPlayerIsDead());
}

}  // namespace
