// The guard as a fight plays it: the button to every copy and the bookkeeping, the colours
// of guarded hits, the break on the fourth with its stun, the end of the stun, movement
// held by another move, and who may change a fighter's guard.
#include <string>

#include "CombatTestSupport.h"
#include "engine/animation/Animator.h"
#include "engine/animation/CameraShakeSource.h"
#include "engine/render/ParticleSystem.h"
#include "game/match/protocol/MatchProtocol.h"
#include "net/client/NetworkPlayer.h"
#include "net/client/RoomInfo.h"

using namespace engine;
using namespace game;
using combattest::GVM;
using combattest::RpcSpy;

namespace {

class GuardTest : public combattest::CombatWorld {
protected:
    void SetUp() override {
        CombatWorld::SetUp();
        SpawnBoth();
        mm = &BindMatch();
    }
    // A hit on the own fighter (the master's: player one), as every device books it.
    void HitOwn() { mm->RPC_PlayerGetHit(&Client().LocalPlayer(), false); }
    static Animator& AnimatorOf(PlayerManager* pm) { return *pm->PlayerCombat->CurrentAnimator; }
    // Steps until the own fighter's animator is in state, at most 5 s; false when never.
    bool RunUntilState(const char* state) {
        return FramesUntil([&] { return AnimatorOf(own).IsInState(state); }, 300) >= 0;
    }

    MultiplayerManager* mm = nullptr;
};

TEST_F(GuardTest, GuardedHitsColourTheGuardAndTheFourthBreaksItUntilTheStunEnds) {
    PlayerCombat& combat = Combat(own);
    combat.OnClick_ButtonDown_Guard();
    ASSERT_TRUE(combat.isGuarding);
    EXPECT_TRUE(mm->Fight.Book.Player1Master.IsGuarding) << "the bookkeeping hears of the raised guard";
    EXPECT_TRUE(AnimatorOf(own).GetBool("isGuarding"));
    EXPECT_FALSE(own->PlayerMovement->canMove);

    // Guarded hits 1 to 3 show the colours of counts 0, 1 and 2; the fourth (count 3)
    // keeps those of count 2 and breaks the guard.
    const Color expected[4][2] = {{combat.ColorGuard_0, combat.ColorEmissiveGuard_0},
                                  {combat.ColorGuard_1, combat.ColorEmissiveGuard_1},
                                  {combat.ColorGuard_2, combat.ColorEmissiveGuard_2},
                                  {combat.ColorGuard_2, combat.ColorEmissiveGuard_2}};
    for (int hit = 0; hit < 4; ++hit) {
        HitOwn();
        for (const MaterialPtr& material : {combat.GuardMaterial_Local, combat.GuardImpactSparksMaterial_Local}) {
            ASSERT_NE(material, nullptr);
            EXPECT_EQ(material->color(), expected[hit][0]) << "guarded hit " << hit + 1;
            EXPECT_EQ(material->GetColor(PlayerCombat::EmissionColor), expected[hit][1]) << "guarded hit " << hit + 1;
        }
        if (hit < 3) EXPECT_TRUE(combat.GuardFX->isPlaying()) << "guarded hit " << hit + 1;
    }
    EXPECT_FLOAT_EQ(mm->Fight.Book.Player1Master.Health, 200) << "guarded hits cost nothing";

    // The break: 1.0 shake, the stun clip, input and movement off, the break effect.
    EXPECT_FALSE(combat.isGuarding);
    EXPECT_FALSE(combat.InputIsEnabled);
    EXPECT_FALSE(own->PlayerMovement->canMove);
    EXPECT_TRUE(own->gameObject().GetComponent<CameraShakeSource>()->IsShaking());
    EXPECT_FALSE(combat.GuardFX->isPlaying());
    EXPECT_TRUE(combat.GuardFXBreak->activeSelf());
    ASSERT_TRUE(RunUntilState("GuardBroken"));
    EXPECT_TRUE(mm->Fight.Book.Player1Master.IsGuarding) << "the bookkeeping keeps the guard up until the stun ends";

    // Input stays off through the stun; event 8 gives it back and lowers the guard everywhere.
    const int frames = FramesUntil([&] { return combat.InputIsEnabled; }, 300);
    ASSERT_GE(frames, 0);
    EXPECT_GT(frames, 60) << "the stun clip lasts 1.9 s before its event 8";
    EXPECT_FALSE(mm->Fight.Book.Player1Master.IsGuarding);
    EXPECT_FALSE(AnimatorOf(own).GetBool("isGuarding"));
    ASSERT_GE(FramesUntil([&] { return own->PlayerMovement->canMove; }, 60), 0) << "movement back after the clip";
}

// A fight that ends during the stun, or a fighter that dies in it, keeps its input off.
TEST_F(GuardTest, TheEndOfTheStunGivesNoInputBackOutsideARunningFight) {
    struct Case {
        const char* what;
        GameState state;
        bool dead;
        bool inputBack;
    };
    for (Case c :
         {Case{"fight running", GameState::VS_AI_InGame, false, true},
          Case{"fight ended", GameState::VS_AI_EndGame, false, false}, Case{"menu", GameState::Menu, false, false},
          Case{"fighter dead", GameState::VS_AI_InGame, true, false}}) {
        PlayerCombat& combat = Combat(own);
        GVM::SetCurrentGameState(GameState::VS_AI_InGame);
        combat.RPC_BreakGuard();
        ASSERT_FALSE(combat.InputIsEnabled) << c.what;
        GVM::SetCurrentGameState(c.state);
        combat.PlayerIsDead = c.dead;
        combat.AnimEvent_EndOfStunGuardBroken();
        EXPECT_EQ(combat.InputIsEnabled, c.inputBack) << c.what;
        combat.PlayerIsDead = false;
    }
}

// Lowering the guard frees the movement only once no other move holds it.
TEST_F(GuardTest, ReleasingTheGuardMidMoveLeavesTheMovementToThatMove) {
    PlayerCombat& combat = Combat(own);
    PlayerMovement& movement = *own->PlayerMovement;

    // Idle: the release frees the movement at once.
    combat.OnClick_ButtonDown_Guard();
    combat.OnClick_ButtonUp_Guard();
    EXPECT_TRUE(movement.canMove);

    // During the projectile's charge (its event 13 frees the movement).
    combat.OnClick_Button_Attack_Projectile();
    Runtime::Step();
    ASSERT_TRUE(AnimatorOf(own).IsInState("Attack_Projectile"));
    combat.OnClick_ButtonDown_Guard();
    combat.OnClick_ButtonUp_Guard();
    EXPECT_FALSE(combat.isGuarding);
    EXPECT_FALSE(movement.canMove) << "the release must not free the movement in the middle of the shot";
    EXPECT_FALSE(combat.canAttack_Combo) << "nor the attacks";
    Runtime::Step();
    EXPECT_FALSE(movement.canMove);
    ASSERT_TRUE(RunUntilState("Idle"));
    EXPECT_TRUE(movement.canMove) << "the shot is over";

    // During the hit reaction (its event 14 frees the movement).
    combat.OnClick_ButtonDown_Guard();
    combat.RPC_PlayerGetHit();
    combat.OnClick_ButtonUp_Guard();
    EXPECT_FALSE(movement.canMove);
    ASSERT_GE(FramesUntil([&] { return movement.canMove; }, 120), 0);
}

// The guard state changes only at its owner's word: a remote copy's flag follows its
// owner's call alone, and the bookkeeping takes a guard change only from its fighter's owner.
TEST_F(GuardTest, GuardChangesAreTakenOnlyFromTheFightersOwner) {
    PlayerManager* remote = MakeRemoteCopy("Player", "Ann");
    auto* view = remote->gameObject().GetComponent<net::NetworkView>();
    view->SetViewID(501);
    view->SetOwnerFromNetwork(2);  // the id made it a scene view; Ann owns it
    Runtime::Step();
    PlayerCombat& copy = Combat(remote);
    net::NetworkPlayer* ann = Client().CurrentRoom()->GetPlayer(2);
    ASSERT_NE(ann, nullptr);

    const net::ValueArray raise{net::Value(true)};
    net::RpcArgs args(raise, &Client());
    net::NetworkMessageInfo fromMe{Client().LocalPlayer().ActorNumber(), &Client().LocalPlayer(), view, &Client()};
    net::NetworkMessageInfo fromAnn{2, ann, view, &Client()};
    copy.InvokeRpc("RPC_SetIsGuarding", args, fromMe);
    EXPECT_FALSE(copy.isGuarding) << "another device may not raise this fighter's guard";
    copy.InvokeRpc("RPC_SetIsGuarding", args, fromAnn);
    EXPECT_TRUE(copy.isGuarding);

    // A copy that this device does not own sends nothing of its own.
    RpcSpy& sent = SpyOn(remote->gameObject(), {"RPC_SetIsGuarding"});
    copy.AnimEvent_EndOfStunGuardBroken();
    EXPECT_EQ(sent.Count("RPC_SetIsGuarding"), 0);

    net::NetworkPlayer* me = &Client().LocalPlayer();
    struct Case {
        const char* what;
        net::NetworkPlayer* sender;
        net::NetworkPlayer* owner;
        bool isAI;
        bool accepted;
    };
    for (Case c :
         {Case{"own fighter", me, me, false, true}, Case{"someone else's", me, ann, false, false},
          Case{"the master's computer", me, me, true, true}, Case{"a computer of a joiner", ann, ann, true, false},
          Case{"no sender", nullptr, me, false, false}, Case{"no owner", me, nullptr, false, false}}) {
        net::NetworkMessageInfo info{c.sender ? c.sender->ActorNumber() : 0, c.sender, nullptr, &Client()};
        EXPECT_EQ(match::SenderOwnsFighter(info, c.owner, c.isAI), c.accepted) << c.what;
    }
}

}  // namespace
