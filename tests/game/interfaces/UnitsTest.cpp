// The slots of the units still to come: a slot holds its null until something is
// installed, the content installs every null, and each null notes once what is missing.
#include <gtest/gtest.h>

#include <memory>

#include "content/Units.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/interfaces/IOnlineRoad.h"
#include "game/interfaces/NotBuiltYet.h"
#include "game/interfaces/Units.h"
#include "game/managers/GlobalVariablesManager.h"
#include "game/managers/MultiplayerManager.h"

namespace {

using namespace game;

engine::Routine EndAtOnce() { co_return; }

class CountingOnlineRoad final : public IOnlineRoad {
public:
    int started = 0;
    engine::Routine Play_Online1v1(MultiplayerManager&) override {
        ++started;
        return EndAtOnce();
    }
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
};

TEST_F(UnitsTest, AnInstalledUnitTakesThePlaceOfItsNull) {
    EXPECT_NE(dynamic_cast<NullOnlineRoad*>(&units::Get<IOnlineRoad>()), nullptr);
    auto road = std::make_unique<CountingOnlineRoad>();
    CountingOnlineRoad* installed = road.get();
    units::Install<IOnlineRoad>(std::move(road));
    // A match manager that never wakes: the unit only receives it.
    engine::GameObject* go = engine::GameObject::Create("MultiplayerManager");
    go->SetActive(false);
    engine::Routine routine = units::Get<IOnlineRoad>().Play_Online1v1(*go->AddComponent<MultiplayerManager>());
    EXPECT_EQ(installed->started, 1);
}

TEST_F(UnitsTest, AnEmptySlotHoldsItsNull) {
    units::Install<IOnlineRoad>(nullptr);
    EXPECT_NE(dynamic_cast<NullOnlineRoad*>(&units::Get<IOnlineRoad>()), nullptr);
}

TEST_F(UnitsTest, TheContentInstallsEveryNull) {
    EXPECT_NE(dynamic_cast<NullOnlineRoad*>(&units::Get<IOnlineRoad>()), nullptr);
}

TEST_F(UnitsTest, ANullNotesItsFirstCallOnce) {
    engine::LogCapture log;
    NotBuiltYet note{"online road", "the online button opens the no-internet popup"};
    note.Note();
    note.Note();
    EXPECT_TRUE(note.Noted());
    EXPECT_EQ(log.Count("Not built yet: online road"), 1);
}

}  // namespace
