// The hit volumes in the physics world: the target tag by match state, one report per
// entry to the match manager, and the volumes that never report (own fighter, ground,
// remote copies, states without a fight).
#include "CombatTestSupport.h"
#include "game/match/MultiplayerManager.h"

using namespace engine;
using namespace game;
using combattest::GVM;

namespace {

TEST(HitBoxTargetTag, ByMatchStateAndAttacker) {
    struct Case {
        GameState state;
        bool attackerIsAI;
        std::string_view tag;
    };
    const Case cases[] = {
        {GameState::VS_AI_InGame, false, "EnemyAI"},
        {GameState::VS_AI_InGame, true, "Player"},
        {GameState::LobbyMultiplayer, false, "EnemyAI"},
        {GameState::LobbyMultiplayer, true, "Player"},
        {GameState::MultiplayerInGame, false, "OtherPlayer"},
        {GameState::MultiplayerInGame, true, "OtherPlayer"},
        {GameState::VS_AI_EndGame, false, ""},
        {GameState::MultiplayerEndOfGame, false, ""},
        {GameState::MultiplayerLoading, false, ""},
        {GameState::Menu, true, ""},
        {GameState::None, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitBoxATK::TargetTag(c.state, c.attackerIsAI), c.tag)
            << ToString(c.state) << (c.attackerIsAI ? ", computer" : ", human");
}

class HitBoxTest : public combattest::CombatWorld {
protected:
    // The computer stands within reach of the own fighter's front volume.
    void SetUp() override {
        CombatWorld::SetUp();
        SpawnBoth(5);
        BindMatch();
    }
    // Opens a volume for some frames, as an attack does, then closes it.
    static void Open(HitBoxATK& volume, int frames = 12) {
        volume.SetIsEnabled(true);
        Runtime::Run(frames);
        volume.SetIsEnabled(false);
        Runtime::Step();
    }
    // The owners' actor numbers and computer flags of the reports so far.
    std::vector<std::pair<std::int32_t, bool>> Reports() const {
        std::vector<std::pair<std::int32_t, bool>> out;
        for (const auto& call : reports->calls) {
            auto player = call.args.at(0).GetPlayer();
            out.emplace_back(player ? player->actorNumber : -1, call.args.at(1).GetBool().value_or(false));
        }
        return out;
    }
    using Reported = std::vector<std::pair<std::int32_t, bool>>;
    static constexpr std::int32_t kLocalActor = 1;
};

// A real bite: press, clip, hit frame, the volume touches the computer, the match manager
// books it and the computer plays its reaction.
TEST_F(HitBoxTest, BiteOnTheComputerIsReportedOncePerTouchAndBooked) {
    MultiplayerManager& mm = *MultiplayerManager::instance;
    Combat(own).OnClick_Button_Attack_Combo();
    Runtime::Run(60);
    EXPECT_EQ(Reports(), (Reported{{kLocalActor, true}}));
    EXPECT_EQ(mm.Fight.Book.Player2.Health, mm.MaxHealth - FightBookkeeping::DamagePerHit);
    EXPECT_EQ(mm.Fight.Book.Player1Master.Health, mm.MaxHealth);
    EXPECT_EQ(AudioRecorder::Count("GetHitGrunt"), 1);

    // The head-butt that follows is a new opening of the volume: a second report.
    Combat(own).OnClick_Button_Attack_Combo();
    Runtime::Run(60);
    EXPECT_EQ(reports->calls.size(), 2u);
    EXPECT_EQ(mm.Fight.Book.Player2.Health, mm.MaxHealth - 2 * FightBookkeeping::DamagePerHit);
}

// A fighter that stays inside is not reported again until the volume opens anew.
TEST_F(HitBoxTest, StayingInsideIsOneReport) {
    HitBoxATK& front = *Combat(own).HitBoxATK_Front;
    front.SetIsEnabled(true);
    Runtime::Run(30);
    EXPECT_EQ(reports->calls.size(), 1u);
    front.SetIsEnabled(false);
    Runtime::Step();
    Open(front);
    EXPECT_EQ(reports->calls.size(), 2u);
}

TEST_F(HitBoxTest, TheComputerHitsOnlyThePlayer) {
    Open(*Combat(cpu).HitBoxATK_Front);
    EXPECT_EQ(Reports(), (Reported{{kLocalActor, false}}));
    EXPECT_TRUE(Combat(own).isGettingHit);
}

// The own fighter's body and the ground under it never carry the target tag.
TEST_F(HitBoxTest, OwnFighterAndGroundAreNeverHit) {
    HitBoxATK& front = *Combat(own).HitBoxATK_Front;
    front.transform().SetLocalPosition({0, 0, 0});
    Open(front);
    HitBoxATK& computers = *Combat(cpu).HitBoxATK_Front;
    computers.transform().SetLocalPosition({0, 0, 0});
    Open(computers);
    EXPECT_TRUE(reports->calls.empty());
}

TEST_F(HitBoxTest, NothingIsHitOutsideTheFightingStates) {
    for (GameState state : {GameState::VS_AI_EndGame, GameState::MultiplayerLoading, GameState::Menu}) {
        GVM::SetCurrentGameState(state);
        Open(*Combat(own).HitBoxATK_Front);
        Open(*Combat(cpu).HitBoxATK_Front);
        EXPECT_TRUE(reports->calls.empty()) << ToString(state);
    }
}

// Online the attacker's device detects the hit on its copy of the victim; the victim's
// device opens nothing on the attacker's copy, so it never detects a contact itself.
TEST_F(HitBoxTest, OnlineOnlyTheAttackersDeviceDetects) {
    Destroy(&cpu->gameObject());
    PlayerManager* remote = MakeRemoteCopy("Player", "Ann", {0, 0, 5}, 180);
    Runtime::Step();
    GVM::SetCurrentGameState(GameState::MultiplayerInGame);

    Open(*Combat(own).HitBoxATK_Front);
    EXPECT_EQ(Reports(), (Reported{{2, false}}));

    PlayerCombat& attackerCopy = Combat(remote);
    attackerCopy.AnimEvent_AttackFront_StartHit();
    Runtime::Run(15);
    attackerCopy.HitBoxATK_Front->SetIsEnabled(true);  // even forced open, its group is off
    Runtime::Run(15);
    EXPECT_EQ(reports->calls.size(), 1u);
}

// A volume that no fighter has set up reports nothing, whatever it touches.
TEST_F(HitBoxTest, VolumeWithoutItsFighterReportsNothing) {
    GameObject* loose = GameObject::Create("LooseVolume");
    loose->transform().SetPosition({0, 2, 5});
    auto* box = loose->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {2, 2, 2};
    auto* volume = loose->AddComponent<HitBoxATK>();
    Open(*volume);
    EXPECT_TRUE(reports->calls.empty());
}

}  // namespace
