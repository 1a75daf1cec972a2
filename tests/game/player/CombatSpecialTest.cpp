// The special meter and the special attack: the button on the tenth damaging hit against
// the computer (the fifth online, where two events come per hit), the three hit pulses,
// and the invincibility that ends even when the clip is cut short or never plays.
#include <vector>

#include "CombatTestSupport.h"
#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "engine/input/TouchButton.h"
#include "engine/render/ParticleSystem.h"

using namespace engine;
using namespace game;
using combattest::GVM;

namespace {

class SpecialTest : public combattest::CombatWorld {
protected:
    void SetUp() override {
        CombatWorld::SetUp();
        SpawnBoth();
    }
    static void RaiseMeterEvent() {
        ASSERT_TRUE(Client().RaiseEvent(GVM::RaiseEvent_IncreaseSpecialAttack, {}, GVM::DefaultRaiseEventOptions()));
    }
    static void FillMeter(PlayerCombat& combat) {
        for (int i = 0; i < 10; ++i) RaiseMeterEvent();
        ASSERT_TRUE(combat.Button_SpecialAttack->isShown());
    }
    static Animator& AnimatorOf(PlayerManager* pm) { return *pm->PlayerCombat->CurrentAnimator; }
};

TEST_F(SpecialTest, TheButtonShowsOnTheTenthDamagingHitAgainstTheComputer) {
    MultiplayerManager& mm = BindMatch();
    PlayerCombat& mine = Combat(own);
    PlayerCombat& computer = Combat(cpu);
    ASSERT_FALSE(mine.Button_SpecialAttack->isShown());
    // Hits on either fighter count.
    for (int hit = 1; hit <= 10; ++hit) {
        if (hit % 2)
            mm.RPC_PlayerGetHit(&Client().LocalPlayer(), true);
        else
            mm.RPC_PlayerGetHit(&Client().LocalPlayer(), false);
        EXPECT_EQ(mine.Button_SpecialAttack->isShown(), hit == 10) << "hit " << hit;
    }
    EXPECT_TRUE(mine.BlockSpecialAttackLevel);
    EXPECT_FLOAT_EQ(computer.SpecialAttack_CurrentLevel, 100);
    mm.RPC_PlayerGetHit(&Client().LocalPlayer(), true);
    EXPECT_FLOAT_EQ(mine.SpecialAttack_CurrentLevel, 100) << "a full meter takes nothing";
    EXPECT_FLOAT_EQ(computer.SpecialAttack_CurrentLevel, 110) << "the computer's meter grows without effect";
    EXPECT_FALSE(computer.BlockSpecialAttackLevel);
    EXPECT_FALSE(computer.Button_SpecialAttack->isShown());
}

// Online both devices book each hit and each raises event 4: two events a hit reach the
// owner's copy, and a copy this device does not own counts nothing.
TEST_F(SpecialTest, OnlineTwoEventsAHitFillTheMeterOnTheFifthAndRemoteCopiesCountNothing) {
    PlayerManager* remote = MakeRemoteCopy("Player", "Ann");
    auto* view = remote->gameObject().GetComponent<net::NetworkView>();
    view->SetViewID(502);
    view->SetOwnerFromNetwork(2);
    Runtime::Step();
    PlayerCombat& mine = Combat(own);
    for (int hit = 1; hit <= 5; ++hit) {
        RaiseMeterEvent();  // this device's booking
        RaiseMeterEvent();  // the other device's
        EXPECT_EQ(mine.Button_SpecialAttack->isShown(), hit == 5) << "hit " << hit;
    }
    EXPECT_FLOAT_EQ(Combat(remote).SpecialAttack_CurrentLevel, 0);
}

TEST_F(SpecialTest, ThePulsesOpenAtHalfASecondThenEveryFourTenthsAndLandAtMostThreeHits) {
    // The computer stands inside the special attack's volume.
    cpu->transform().SetPosition({0, 0, 4});
    MultiplayerManager& mm = BindMatch();
    PlayerCombat& mine = Combat(own);
    FillMeter(mine);
    mine.OnClick_Button_SpecialAttack();
    EXPECT_TRUE(mine.isInInvincibleFrames);
    EXPECT_FALSE(mine.Button_SpecialAttack->isShown());
    EXPECT_FALSE(own->PlayerMovement->canMove);

    // Event 4 starts the pulses; note when the volume opens, from then on.
    double strike = -1;
    std::vector<double> openings;
    bool wasOpen = false;
    for (int frame = 0; frame < 240; ++frame) {
        Runtime::Step();
        if (strike < 0 && mine.FX_SpecialAttack->isPlaying()) strike = Time::GameTimeExact();
        bool open = mine.HitBox_SpecialAttack->IsEnabled();
        if (open && !wasOpen) openings.push_back(Time::GameTimeExact() - strike);
        wasOpen = open;
    }
    ASSERT_GE(strike, 0) << "event 4 came";
    ASSERT_EQ(openings.size(), 3u);
    const double expected[] = {0.5, 0.9, 1.3};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(openings[i], expected[i], 2.0 / 60) << "pulse " << i + 1;
    EXPECT_EQ(reports->Count("RPC_PlayerGetHit"), 3) << "one hit per opening";
    EXPECT_FLOAT_EQ(mm.Fight.Book.Player2.Health, 170);
    EXPECT_FALSE(mine.isInInvincibleFrames) << "event 5 ended the strike";
    EXPECT_FLOAT_EQ(mine.SpecialAttack_CurrentLevel, 0);
}

TEST_F(SpecialTest, InvincibilityEndsWhenTheClipIsCutShortOrNeverPlays) {
    PlayerCombat& mine = Combat(own);
    // Cut short: another state taken before event 5.
    FillMeter(mine);
    mine.OnClick_Button_SpecialAttack();
    ASSERT_GE(FramesUntil([&] { return AnimatorOf(own).IsInState("SpecialAttack"); }, 30), 0);
    Runtime::Run(20);
    AnimatorOf(own).Play("Idle");
    ASSERT_GE(FramesUntil([&] { return !mine.isInInvincibleFrames; }, 5), 0);
    EXPECT_TRUE(own->PlayerMovement->canMove);
    EXPECT_FALSE(mine.BlockSpecialAttackLevel);
    for (int frame = 0; frame < 120; ++frame) {
        Runtime::Step();
        ASSERT_FALSE(mine.HitBox_SpecialAttack->IsEnabled()) << "no pulse after the end, frame " << frame;
    }

    // Never plays: its trigger reset before the animator took it.
    mine.AnimEvent_CancelAnimations();
    FillMeter(mine);
    mine.OnClick_Button_SpecialAttack();
    ASSERT_TRUE(mine.isInInvincibleFrames);
    AnimatorOf(own).ResetTrigger("SpecialAttack");
    ASSERT_GE(FramesUntil([&] { return !mine.isInInvincibleFrames; }, 5), 0);
}

}  // namespace
