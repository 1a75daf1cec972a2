// The fighter's projectile: the aim at the launch frame, the flight, a hit only on the
// target tag of the match state, the 5 s life, the pooled impact where it ends, and a
// projectile that goes away with the pool already gone.
#include <cmath>

#include "../player/CombatTestSupport.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/render/ParticleSystem.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/fx/Projectile.h"
#include "game/match/protocol/MatchProtocol.h"
#include "game/managers/PoolManager.h"
#include "net/client/NetworkPlayer.h"
#include "net/client/NetworkView.h"
#include "net/client/RoomInfo.h"

using namespace engine;
using namespace game;
using combattest::GVM;

namespace {

class ProjectileTest : public combattest::CombatWorld {
protected:
    void SetUp() override {
        CombatWorld::SetUp();
        Instantiate("PoolManager");
        SpawnBoth();
        pool = PoolManager::Current();
        ASSERT_NE(pool, nullptr);
    }
    // The projectiles in the scene.
    static std::vector<Projectile*> Flying() {
        std::vector<Projectile*> out;
        for (GameObject* go : GameObject::AllLive())
            if (auto* p = go->GetComponent<Projectile>(); p && !go->pendingDestroy()) out.push_back(p);
        return out;
    }
    // The impacts shown so far.
    static int ImpactsShown() {
        int n = 0;
        for (GameObject* go : GameObject::AllLive()) n += go->name() == "FX Impact Projectile" && go->activeSelf();
        return n;
    }
    static void HideImpacts() {
        for (GameObject* go : GameObject::AllLive())
            if (go->name() == "FX Impact Projectile") go->SetActive(false);
    }
    // The own fighter's shot along direction from `from`, through the client as the launch spawns it.
    static Projectile* Shoot(Vector3 from, Vector3 direction, bool shooterIsAI = false) {
        GameObject* go = Client().Instantiate(match::kProjectileTemplate, from, Quaternion::LookRotation(direction), 0,
                                              match::ProjectileSpawnData(shooterIsAI));
        return go ? go->GetComponent<Projectile>() : nullptr;
    }
    static float AngleTo(Vector3 a, Vector3 b) { return Vector3::Angle(a, b); }

    PoolManager* pool = nullptr;
};

// Each case changes the lock or the camera, and the shot's forward axis is compared with the
// expected line to within half a degree. Being locked on is not enough: a camera 2 behind still
// gives a straight shot, and one 10 behind an aimed one.
TEST_F(ProjectileTest, LaunchAimsAtTheOpponentOnlyWhenLockedOnWithTheCameraBehind) {
    PlayerCombat& mine = Combat(own);
    PlayerCombat& computer = Combat(cpu);
    const Vector3 mouth = mine.SpawnPositionProjectileFX->transform().position();
    const Vector3 atComputer = cpu->transform().position() + Vector3::Up() * 4 - mouth;
    const Vector3 straight = own->transform().forward();
    struct Case {
        const char* what;
        bool lockedOn;
        Vector3 camera;
        Vector3 expected;
    };
    // Raise the computer so that an aimed shot and a straight one differ.
    cpu->transform().SetPosition(cpu->transform().position() + Vector3{3, 6, 0});
    // Measured after the computer was moved, and to a point 4 above its position, because that is
    // where an aimed shot goes.
    const Vector3 aimed = cpu->transform().position() + Vector3::Up() * 4 - mouth;
    (void)atComputer;
    for (Case c : {Case{"locked on, camera 10 behind", true, {0, 5, -10}, aimed},
                   Case{"locked on, camera 2 behind", true, {0, 5, -2}, straight},
                   Case{"locked on, camera in front", true, {0, 5, 10}, straight},
                   Case{"not locked on", false, {0, 5, -10}, straight}}) {
        camera->transform().SetPosition(c.camera);
        mine.isLockedOn = c.lockedOn;
        mine.AnimEvent_Attack_Projectile_Fire_Start();
        std::vector<Projectile*> shots = Flying();
        ASSERT_EQ(shots.size(), 1u) << c.what;
        EXPECT_LT(AngleTo(shots[0]->transform().forward(), c.expected), 0.5f) << c.what;
        EXPECT_FALSE(shots[0]->isAI) << c.what;
        // The shot is removed completely before the next case, which expects to find exactly one.
        Destroy(&shots[0]->gameObject());
        Runtime::Step();
    }

    // The computer always aims at this device's own fighter, raised by 4.
    computer.AnimEvent_Attack_Projectile_Fire_Start();
    std::vector<Projectile*> shots = Flying();
    ASSERT_EQ(shots.size(), 1u);
    const Vector3 from = computer.SpawnPositionProjectileFX->transform().position();
    EXPECT_LT(AngleTo(shots[0]->transform().forward(), own->transform().position() + Vector3::Up() * 4 - from), 0.5f);
    EXPECT_TRUE(shots[0]->isAI) << "the spawn data names the computer as the shooter";
}

// Aimed at an opponent close by, a shot at its feet raised by 4 would point steeply up, and
// up and back once the opponent stands behind the mouth (2.9 ahead of the fighter): it
// flies at the body instead, rising at most as towards an opponent 4 from the mouth. Far
// off, the aim holds whatever the heights.
TEST_F(ProjectileTest, AnAimedShotAtACloseOpponentFliesIntoItsBody) {
    PlayerCombat& mine = Combat(own);
    PlayerCombat& computer = Combat(cpu);
    camera->transform().SetPosition({0, 5, -10});
    mine.isLockedOn = true;
    constexpr float kBodyRadius = 1.2f, kBodyHeight = 3.4f;
    struct Case {
        Vector3 at;  // the target's feet; the shooter stands at the origin facing it
        bool shooterIsComputer;
    };
    for (Case c : {Case{{0, 0, 2.5f}, false}, Case{{0, 0, 3.5f}, false}, Case{{2, 0, 5}, false},
                   Case{{0, 0, 5.5f}, false}, Case{{0, 0, 2.6f}, true}}) {
        SCOPED_TRACE(testing::Message() << "target at " << c.at.x << ", " << c.at.z
                                        << (c.shooterIsComputer ? ", the computer shoots" : ""));
        PlayerManager* shooter = c.shooterIsComputer ? cpu : own;
        PlayerManager* target = c.shooterIsComputer ? own : cpu;
        shooter->transform().SetPositionAndRotation({0, 0, 0}, Quaternion::Identity());
        target->transform().SetPositionAndRotation(c.at, Quaternion::LookRotation(Vector3::Back()));
        PlayerCombat& combat = c.shooterIsComputer ? computer : mine;
        combat.AnimEvent_Attack_Projectile_Fire_Start();
        std::vector<Projectile*> shots = Flying();
        ASSERT_EQ(shots.size(), 1u);
        const Vector3 from = combat.SpawnPositionProjectileFX->transform().position();
        const Vector3 d = shots[0]->transform().forward();
        const Vector3 heading = Vector3{d.x, 0, d.z}.Normalized();
        EXPECT_LT(std::fabs(std::asin(d.y)) * Mathf::Rad2Deg, 25.0f) << "not steeply up";
        EXPECT_GT(Vector3::Dot(heading, Vector3{c.at.x, 0, c.at.z}.Normalized()), 0.7f) << "towards it, not back";
        // Where the flight meets the front of the body, it is within the body's height.
        const Vector3 toTarget = target->transform().position() - from;
        const float front = std::max(0.0f, std::sqrt(toTarget.x * toTarget.x + toTarget.z * toTarget.z) - kBodyRadius);
        const float height = from.y + d.y / std::sqrt(d.x * d.x + d.z * d.z) * front;
        EXPECT_GT(height, 0.0f);
        EXPECT_LT(height, kBodyHeight);
        Destroy(&shots[0]->gameObject());
        Runtime::Step();
    }

    own->transform().SetPositionAndRotation({0, 0, 0}, Quaternion::Identity());
    cpu->transform().SetPositionAndRotation({0, 3, 12}, Quaternion::LookRotation(Vector3::Back()));
    mine.AnimEvent_Attack_Projectile_Fire_Start();
    std::vector<Projectile*> shots = Flying();
    ASSERT_EQ(shots.size(), 1u);
    const Vector3 from = mine.SpawnPositionProjectileFX->transform().position();
    EXPECT_LT(AngleTo(shots[0]->transform().forward(), Vector3{0, 7, 12} - from), 0.5f);
}

// The spawn data holds one or more elements; the first tells whether the computer shot.
TEST_F(ProjectileTest, TheShootersFlagIsTheFirstElementOfTheSpawnData) {
    struct Case {
        net::ValueArray data;
        bool isAI;
    };
    for (const Case& c :
         {Case{{}, false}, Case{{net::Value(true)}, true}, Case{{net::Value(true), net::Value(std::int32_t{7})}, true},
          Case{{net::Value(false), net::Value(true)}, false}, Case{{net::Value(std::int32_t{1})}, false}}) {
        SCOPED_TRACE(testing::Message() << c.data.size() << " elements");
        GameObject* go =
            Client().Instantiate(match::kProjectileTemplate, {0, 20, 0}, Quaternion::Identity(), 0, c.data);
        ASSERT_NE(go, nullptr);
        EXPECT_EQ(go->GetComponent<Projectile>()->isAI, c.isAI);
        Destroy(go);
        Runtime::Step();
    }
}

TEST_F(ProjectileTest, HitsOnlyTheTargetTagOfTheStateAndGoesAwayOnAnyContact) {
    MultiplayerManager& mm = BindMatch();
    const Vector3 from{0, 2, 4};
    const Vector3 atComputer = cpu->transform().position() + Vector3{0, 2, 0} - from;
    struct Case {
        const char* what;
        GameState state;
        bool shooterIsAI;
        Vector3 direction;
        int reports;
    };
    for (Case c : {Case{"the player's shot at the computer", GameState::VS_AI_InGame, false, atComputer, 1},
                   Case{"in the lobby", GameState::LobbyMultiplayer, false, atComputer, 1},
                   Case{"the computer's own shot at itself", GameState::VS_AI_InGame, true, atComputer, 0},
                   Case{"online: only \"OtherPlayer\"", GameState::MultiplayerInGame, false, atComputer, 0},
                   Case{"after the fight", GameState::VS_AI_EndGame, false, atComputer, 0},
                   Case{"into the ground", GameState::VS_AI_InGame, false, {0, -1, 0.2f}, 0}}) {
        GVM::SetCurrentGameState(c.state);
        reports->calls.clear();
        HideImpacts();
        Projectile* shot = Shoot(from, c.direction, c.shooterIsAI);
        ASSERT_NE(shot, nullptr) << c.what;
        EXPECT_TRUE(shot->Collider->enabled()) << "the shooter's copy can touch: " << c.what;
        Ref<GameObject> flying(&shot->gameObject());
        ASSERT_GE(FramesUntil([&] { return !flying; }, 240), 0) << "destroyed at its contact: " << c.what;
        EXPECT_EQ(reports->Count("RPC_PlayerGetHit"), c.reports) << c.what;
        EXPECT_EQ(ImpactsShown(), 1) << "the impact where it ended: " << c.what;
    }
    (void)mm;
}

// After 60 frames, one second, the distance flown equals the speed. The life is then checked from
// both sides: 60 + 235 = 295 frames is about 4.92 s and still alive, and ten more make 305, about
// 5.08 s, and gone.
TEST_F(ProjectileTest, LivesFiveSecondsAndFliesStraightAtItsSpeed) {
    Projectile* shot = Shoot({0, 20, 0}, {1, 0, 0});  // high above everything
    ASSERT_NE(shot, nullptr);
    Ref<GameObject> flying(&shot->gameObject());
    Runtime::Run(60);
    EXPECT_NEAR(shot->transform().position().x, shot->speed * 1.0f, 0.5f);
    EXPECT_NEAR(shot->transform().position().y, 20, 0.01f) << "no gravity";
    Runtime::Run(60 * 4 - 5);
    EXPECT_TRUE(flying) << "still alive just before 5 s";
    Runtime::Run(10);
    EXPECT_FALSE(flying);
    EXPECT_EQ(ImpactsShown(), 1);
}

// A copy spawned by another player only shows the flight: it touches nothing and does not
// remove itself, and shows its impact when its owner removes it.
TEST_F(ProjectileTest, ARemoteCopyTouchesNothingAndShowsItsImpactWhenRemoved) {
    // The second player must be in the room before the message info looks it up. The view then
    // gets its owner before OnNetworkInstantiate is called, because the projectile decides there
    // whether it is the shooter's copy, which may touch, or a remote one.
    net::RoomInfo* room = Client().CurrentRoom();
    room->AddRemote(std::make_unique<net::NetworkPlayer>(Client(), 2, "Ann", false));
    GameObject* go = Instantiate(match::kProjectileTemplate, {0, 2, 4}, Quaternion::Identity());
    auto* view = go->GetComponent<net::NetworkView>();
    view->SetOwnerFromNetwork(2);
    net::NetworkMessageInfo info{2, room->GetPlayer(2), view, &Client()};
    auto* shot = go->GetComponent<Projectile>();
    shot->OnNetworkInstantiate(info);
    EXPECT_FALSE(shot->Collider->enabled());
    Ref<GameObject> flying(go);
    // Six seconds is longer than the life of an owned projectile, so a copy that ran its own timer
    // would be gone by now.
    Runtime::Run(60 * 6);
    EXPECT_TRUE(flying) << "only its owner removes it";
    EXPECT_EQ(ImpactsShown(), 0);
    Destroy(go);
    Runtime::Step();
    EXPECT_EQ(ImpactsShown(), 1);
}

// A second shot restarts the cooldown display instead of running a second one beside it.
TEST_F(ProjectileTest, ASecondShotRestartsTheCooldownDisplay) {
    // The second shot comes one second after the first, and the check one second after that. A
    // restarted display reads the maximum minus 1, while one still running from the first shot
    // would read about the maximum minus 2.
    PlayerCombat& mine = Combat(own);
    mine.RPC_Attack_Projectile();
    Runtime::Run(60);
    mine.RPC_Attack_Projectile();
    Runtime::Run(60);
    EXPECT_NEAR(mine.CurrentTimer_Cooldown_Attack_Projectile, mine.Cooldown_Attack_Projectile_MaxTimer - 1, 0.05f);
    // The fighter is destroyed while its cooldown is still running, so the test also goes through
    // that removal.
    Destroy(&own->gameObject());
    Runtime::Step();
}

TEST_F(ProjectileTest, ImpactCopiesWaitSilentUntilHandedOut) {
    EXPECT_EQ(AudioRecorder::Count("ImpactProjectile"), 0) << "making the pool plays nothing";
    EXPECT_EQ(ImpactsShown(), 0);
    ASSERT_NE(pool->SpawnFromPool("FX Impact Projectile", {0, 1, 0}, Quaternion::Identity(), 1), nullptr);
    Runtime::Step();
    EXPECT_EQ(AudioRecorder::Count("ImpactProjectile"), 1);
    EXPECT_EQ(ImpactsShown(), 1);
}

// The pool hands out to the first pooled component of a copy only: the impact's own comes
// first, so that a copy handed out again while still showing also sounds again, and its
// burst starts again where the new impact is.
TEST_F(ProjectileTest, EveryImpactSoundsAndBurstsEvenOnACopyStillShowing) {
    const std::size_t copies = pool->PoolSize("FX Impact Projectile");
    ASSERT_GE(copies, 1u);
    GameObject* first = nullptr;
    for (std::size_t i = 0; i <= copies; ++i) {
        GameObject* impact = pool->SpawnFromPool("FX Impact Projectile", {float(i), 1, 0}, Quaternion::Identity(), 1);
        ASSERT_NE(impact, nullptr);
        if (i == 0) first = impact;
        Runtime::Step();
    }
    EXPECT_EQ(ImpactsShown(), static_cast<int>(copies)) << "all still showing";
    EXPECT_EQ(AudioRecorder::Count("ImpactProjectile"), static_cast<int>(copies) + 1) << "one sound per impact";
    auto* burst = first->GetComponentInChildren<ParticleSystem>();
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->playCount(), 2) << "the reused copy bursts again";
    EXPECT_EQ(first->transform().position(), Vector3(float(copies), 1, 0));
}

// The pool is destroyed first and no step is run in between, so the projectile ends while the pool
// is only on its way out. The impacts are counted before the step, when the pool's copies may
// still exist. The log check then shows that the projectile did not ask for a tag that could not
// be found.
TEST_F(ProjectileTest, GoingAwayAfterThePoolIsGoneShowsNothingAndAsksNothing) {
    Projectile* shot = Shoot({0, 20, 0}, {1, 0, 0});
    ASSERT_NE(shot, nullptr);
    Destroy(&pool->gameObject());
    LogCapture log;
    Destroy(&shot->gameObject());
    EXPECT_EQ(ImpactsShown(), 0) << "the pool going away hands out nothing";
    Runtime::Step();
    EXPECT_FALSE(log.Contains("doesnt exist"));
    EXPECT_TRUE(Flying().empty());
}

}  // namespace
