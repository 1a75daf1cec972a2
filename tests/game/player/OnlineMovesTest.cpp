// An online fight as the master's device sees it: its own fighter and the copy of the
// joiner's ("OtherPlayer"). The own fighter's projectile and special attack land on the
// copy, the device books each hit on its own copy of the health, and the meter gains 20 a
// hit once the other device's event comes too.
#include "CombatTestSupport.h"
#include "engine/core/Time.h"
#include "engine/input/TouchButton.h"
#include "game/match/protocol/MatchProtocol.h"
#include "net/client/NetworkPlayer.h"
#include "net/client/NetworkView.h"
#include "net/client/RoomInfo.h"

using namespace engine;
using namespace game;
using combattest::GVM;

namespace {

class OnlineMovesTest : public combattest::CombatWorld {
protected:
    void SetUp() override {
        CombatWorld::SetUp();
        own = SpawnOwn();
        ASSERT_NE(own, nullptr);
        other = MakeRemoteCopy("Player", "Ann", {0, 0, 20}, 180);
        ASSERT_NE(other, nullptr);
        auto* view = other->gameObject().GetComponent<net::NetworkView>();
        view->SetViewID(503);
        view->SetOwnerFromNetwork(2);
        Runtime::Step();
        own->SetInputIsEnabled(true);
        ASSERT_EQ(other->gameObject().tag(), "OtherPlayer");
        mm = &BindMatch();
        GVM::SetCurrentGameState(GameState::MultiplayerInGame);
        ann = Client().CurrentRoom()->GetPlayer(2);
    }
    int HitsOnAnn() const {
        int n = 0;
        for (const auto& call : reports->calls)
            n += call.method == "RPC_PlayerGetHit" && !call.args.empty() && call.args[0].GetPlayer() &&
                 call.args[0].GetPlayer()->actorNumber == 2;
        return n;
    }

    PlayerManager* other = nullptr;
    MultiplayerManager* mm = nullptr;
    net::NetworkPlayer* ann = nullptr;
};

TEST_F(OnlineMovesTest, AProjectileAndASpecialAttackLandOnTheOtherPlayer) {
    PlayerCombat& mine = Combat(own);
    ASSERT_EQ(mm->Context.Player2_Combat.Get(), other->PlayerCombat.Get()) << "the joiner's copy is player two";

    // Locked on with the camera behind: the shot goes at the joiner's copy.
    camera->transform().SetPosition({0, 5, -10});
    mine.OnClick_Button_Toggle_LockOn();
    mine.AnimEvent_Attack_Projectile_Fire_Start();
    ASSERT_GE(FramesUntil([&] { return HitsOnAnn() == 1; }, 180), 0) << "the projectile lands";
    EXPECT_FLOAT_EQ(mm->Fight.Book.Player2.Health, 190);

    // Four more damaging hits, each with the other device's event 4 beside this one's: full.
    for (int hit = 0; hit < 4; ++hit) {
        mm->RPC_PlayerGetHit(ann, false);
        ASSERT_TRUE(Client().RaiseEvent(GVM::RaiseEvent_IncreaseSpecialAttack, {}, GVM::DefaultRaiseEventOptions()));
    }
    EXPECT_FALSE(mine.Button_SpecialAttack->isShown()) << "the first hit's other event has not come";
    ASSERT_TRUE(Client().RaiseEvent(GVM::RaiseEvent_IncreaseSpecialAttack, {}, GVM::DefaultRaiseEventOptions()));
    ASSERT_TRUE(mine.Button_SpecialAttack->isShown()) << "full on the fifth hit online";

    // The joiner's copy stands in the special attack's volume: three pulses, three hits.
    other->transform().SetPosition({0, 0, 4});
    Runtime::Run(30);  // the shot's clip is over
    mine.AnimEvent_CancelAnimations();
    const int before = HitsOnAnn();
    mine.OnClick_Button_SpecialAttack();
    Runtime::Run(60 * 4);
    EXPECT_EQ(HitsOnAnn() - before, 3);
    EXPECT_FLOAT_EQ(mm->Fight.Book.Player2.Health, 120);
    EXPECT_FALSE(mine.isInInvincibleFrames);
}

}  // namespace
