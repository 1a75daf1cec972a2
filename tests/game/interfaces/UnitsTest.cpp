// The slots of the units still to come: a slot holds its null until something is
// installed, the content installs every null, and each null notes once what is missing.
#include <gtest/gtest.h>

#include <memory>

#include "content/Units.h"
#include "engine/core/Log.h"
#include "game/interfaces/IChallenges.h"
#include "game/interfaces/IFightModeMenu.h"
#include "game/interfaces/IMainMenu.h"
#include "game/interfaces/IMissions.h"
#include "game/interfaces/IOptions.h"
#include "game/interfaces/IPause.h"
#include "game/interfaces/IStoreReview.h"
#include "game/interfaces/Units.h"
#include "game/managers/GlobalVariablesManager.h"

namespace {

using namespace game;

class CountingPause final : public IPause {
public:
    int shown = 0, disabled = 0;
    void SetButtonPauseIsShowing(bool isShowing) override { shown += isShowing ? 1 : 0; }
    void ForceDisablePause() override { ++disabled; }
};

class UnitsTest : public ::testing::Test {
protected:
    void SetUp() override { content::InstallUnits(); }
    void TearDown() override { content::InstallUnits(); }
};

TEST_F(UnitsTest, AnInstalledUnitTakesThePlaceOfItsNull) {
    EXPECT_NE(dynamic_cast<NullPause*>(&units::Get<IPause>()), nullptr);
    auto pause = std::make_unique<CountingPause>();
    CountingPause* installed = pause.get();
    units::Install<IPause>(std::move(pause));
    units::Get<IPause>().SetButtonPauseIsShowing(true);
    units::Get<IPause>().ForceDisablePause();
    EXPECT_EQ(installed->shown, 1);
    EXPECT_EQ(installed->disabled, 1);
}

TEST_F(UnitsTest, AnEmptySlotHoldsItsNull) {
    units::Install<IOptions>(nullptr);
    EXPECT_NE(dynamic_cast<NullOptions*>(&units::Get<IOptions>()), nullptr);
}

TEST_F(UnitsTest, TheContentInstallsEveryNull) {
    EXPECT_NE(dynamic_cast<NullPause*>(&units::Get<IPause>()), nullptr);
    EXPECT_NE(dynamic_cast<NullOptions*>(&units::Get<IOptions>()), nullptr);
    EXPECT_NE(dynamic_cast<NullStoreReview*>(&units::Get<IStoreReview>()), nullptr);
    EXPECT_NE(dynamic_cast<NullMainMenu*>(&units::Get<IMainMenu>()), nullptr);
    EXPECT_NE(dynamic_cast<NullFightModeMenu*>(&units::Get<IFightModeMenu>()), nullptr);
    EXPECT_NE(dynamic_cast<NullMissions*>(&units::Get<IMissions>()), nullptr);
    EXPECT_NE(dynamic_cast<NullChallenges*>(&units::Get<IChallenges>()), nullptr);
}

TEST_F(UnitsTest, ANullNotesItsFirstCallOnceAndGivesTheSafeAnswers) {
    engine::LogCapture log;
    IMainMenu& menu = units::Get<IMainMenu>();
    EXPECT_FALSE(menu.GoToMainMenu());
    menu.OnClick_Button_FIGHT();
    menu.Reset_HasReceivedFreeCoins();
    EXPECT_EQ(log.Count("Not built yet: main menu flow"), 1);

    EXPECT_FALSE(units::Get<IStoreReview>().IsAvailable());
    EXPECT_FLOAT_EQ(units::Get<IOptions>().GetOptions_CameraSensitivityMultiplier(), 1.0f);
    // A fight that is no challenge has no progress to lose: nothing to say.
    units::Get<IChallenges>().IncreaseChallengeProgress(Challenges::Challenge_None, true);
    EXPECT_EQ(log.Count("Not built yet: challenges"), 0);
    units::Get<IChallenges>().IncreaseChallengeProgress(Challenges::Challenge_ForestSunset, true);
    EXPECT_EQ(log.Count("Not built yet: challenges"), 1);
}

TEST_F(UnitsTest, WithoutMissionsTheForestSeriesFollowsAtOnce) {
    GlobalVariablesManager::ResetForTests();
    GlobalVariablesManager::CurrentMissionIndex = 24;
    EXPECT_FALSE(units::Get<IMissions>().StartUnlockSeriesAnimation());
    EXPECT_EQ(GlobalVariablesManager::CurrentSeries, Series::Forest_Series);
    EXPECT_EQ(GlobalVariablesManager::CurrentMissionIndex, 0);
    GlobalVariablesManager::ResetForTests();
}

}  // namespace
