// The slots of the units still to come: a slot holds its null until something is
// installed, the content installs every null, and each null notes once what is missing.
#include <gtest/gtest.h>

#include <memory>

#include "content/Units.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/interfaces/IGuard.h"
#include "game/interfaces/IOnlineRoad.h"
#include "game/interfaces/IProjectile.h"
#include "game/interfaces/ISpecialAttack.h"
#include "game/interfaces/Units.h"
#include "game/managers/GlobalVariablesManager.h"
#include "game/player/PlayerCombat.h"

namespace {

using namespace game;

class CountingProjectile final : public IProjectile {
public:
    int attacks = 0, fired = 0;
    void Attack_Projectile(PlayerCombat&) override { ++attacks; }
    void Fire(PlayerCombat&) override { ++fired; }
};

class UnitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Reset();
        content::InstallUnits();
    }
    void TearDown() override {
        content::InstallUnits();
        engine::Runtime::Reset();
    }
    // A fighter that never wakes: the units under test only receive it.
    static PlayerCombat& InactiveFighter() {
        engine::GameObject* go = engine::GameObject::Create("Fighter");
        go->SetActive(false);
        return *go->AddComponent<PlayerCombat>();
    }
};

TEST_F(UnitsTest, AnInstalledUnitTakesThePlaceOfItsNull) {
    EXPECT_NE(dynamic_cast<NullProjectile*>(&units::Get<IProjectile>()), nullptr);
    auto projectile = std::make_unique<CountingProjectile>();
    CountingProjectile* installed = projectile.get();
    units::Install<IProjectile>(std::move(projectile));
    PlayerCombat& combat = InactiveFighter();
    units::Get<IProjectile>().Attack_Projectile(combat);
    units::Get<IProjectile>().Fire(combat);
    EXPECT_EQ(installed->attacks, 1);
    EXPECT_EQ(installed->fired, 1);
}

TEST_F(UnitsTest, AnEmptySlotHoldsItsNull) {
    units::Install<ISpecialAttack>(nullptr);
    EXPECT_NE(dynamic_cast<NullSpecialAttack*>(&units::Get<ISpecialAttack>()), nullptr);
}

TEST_F(UnitsTest, TheContentInstallsEveryNull) {
    EXPECT_NE(dynamic_cast<NullOnlineRoad*>(&units::Get<IOnlineRoad>()), nullptr);
    EXPECT_NE(dynamic_cast<NullGuard*>(&units::Get<IGuard>()), nullptr);
    EXPECT_NE(dynamic_cast<NullProjectile*>(&units::Get<IProjectile>()), nullptr);
    EXPECT_NE(dynamic_cast<NullSpecialAttack*>(&units::Get<ISpecialAttack>()), nullptr);
}

TEST_F(UnitsTest, ANullNotesItsFirstCallOnceAndGivesTheSafeAnswers) {
    engine::LogCapture log;
    PlayerCombat& combat = InactiveFighter();
    units::Get<ISpecialAttack>().IncreaseSpecialAttackLevel(combat);
    units::Get<ISpecialAttack>().SpecialAttack(combat);
    EXPECT_EQ(log.Count("Not built yet: special attack"), 1);
}

}  // namespace
