// The slots of the units still to come: a slot holds its null until something is
// installed, the content installs every null, and each null notes once what is missing.
#include <gtest/gtest.h>

#include <memory>

#include "content/Units.h"
#include "engine/core/Log.h"
#include "game/interfaces/IOptions.h"
#include "game/interfaces/IPause.h"
#include "game/interfaces/IStoreReview.h"
#include "game/interfaces/Units.h"
#include "game/managers/GlobalVariablesManager.h"

namespace {

using namespace game;

// Only calls with true are counted as shown, so a call that hides the button leaves the count
// alone.
class CountingPause final : public IPause {
public:
    int shown = 0, disabled = 0;
    void SetButtonPauseIsShowing(bool isShowing) override { shown += isShowing ? 1 : 0; }
    void ForceDisablePause() override { ++disabled; }
};

class UnitsTest : public ::testing::Test {
protected:
    // The slots are shared by the whole process. Installing the nulls before each test gives a
    // known start, and doing it again afterwards removes whatever the test put in.
    void SetUp() override { content::InstallUnits(); }
    void TearDown() override { content::InstallUnits(); }
};

TEST_F(UnitsTest, AnInstalledUnitTakesThePlaceOfItsNull) {
    EXPECT_NE(dynamic_cast<NullPause*>(&units::Get<IPause>()), nullptr);
    auto pause = std::make_unique<CountingPause>();
    // The pointer is taken before the move, because the slot owns the object from then on. It
    // stays valid until something else is installed there.
    CountingPause* installed = pause.get();
    units::Install<IPause>(std::move(pause));
    units::Get<IPause>().SetButtonPauseIsShowing(true);
    units::Get<IPause>().ForceDisablePause();
    EXPECT_EQ(installed->shown, 1);
    EXPECT_EQ(installed->disabled, 1);
}

// Installing a null pointer puts the slot's null object back, so Get can return a reference
// without its callers having to check.
TEST_F(UnitsTest, AnEmptySlotHoldsItsNull) {
    units::Install<IOptions>(nullptr);
    EXPECT_NE(dynamic_cast<NullOptions*>(&units::Get<IOptions>()), nullptr);
}

TEST_F(UnitsTest, TheContentInstallsEveryNull) {
    EXPECT_NE(dynamic_cast<NullPause*>(&units::Get<IPause>()), nullptr);
    EXPECT_NE(dynamic_cast<NullOptions*>(&units::Get<IOptions>()), nullptr);
    EXPECT_NE(dynamic_cast<NullStoreReview*>(&units::Get<IStoreReview>()), nullptr);
}

// Two calls leave a single note. The multiplier of 1 leaves any sensitivity multiplied by it
// unchanged.
TEST_F(UnitsTest, ANullNotesItsFirstCallOnceAndGivesTheSafeAnswers) {
    engine::LogCapture log;
    EXPECT_FALSE(units::Get<IStoreReview>().IsAvailable());
    EXPECT_FALSE(units::Get<IStoreReview>().IsAvailable());
    EXPECT_EQ(log.Count("Not built yet: store review"), 1);
    EXPECT_FLOAT_EQ(units::Get<IOptions>().GetOptions_CameraSensitivityMultiplier(), 1.0f);
}

}  // namespace
