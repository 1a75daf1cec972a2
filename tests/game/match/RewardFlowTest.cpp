/*
 * Checks how much a fight pays and that the payment is made once. Amounts come from a table
 * through a static function; the flow itself is a small state machine that is opened with a
 * reward, takes a normal or an advert choice, and is then finished or cleared. Calls that do not
 * fit the current step return false, which is what stops double presses and late callbacks from
 * paying again.
 */
#include <gtest/gtest.h>

#include "game/match/RewardFlow.h"

namespace {

using game::RewardFlow;
using Step = RewardFlow::Step;

const RewardFlow::Table kTable{120, 100, 120, 100};

TEST(RewardFlowTest, AmountsByRoadAndResult) {
    EXPECT_EQ(RewardFlow::For(kTable, true, true), (RewardFlow::Reward{120, 120}));
    EXPECT_EQ(RewardFlow::For(kTable, false, true), (RewardFlow::Reward{100, 100}));
    // With the last flag false a quarter is paid: 100 / 4 = 25, and in the next case 7 / 4 = 1 in
    // whole numbers.
    EXPECT_EQ(RewardFlow::For(kTable, false, false), (RewardFlow::Reward{25, 25}));
    EXPECT_EQ(RewardFlow::For({7, 7, 7, 7}, true, false), (RewardFlow::Reward{1, 1})) << "the remainder is dropped";
}

TEST(RewardFlowTest, NothingIsOpenBeforeTheFightEnds) {
    RewardFlow flow;
    EXPECT_FALSE(flow.ChooseNormal());
    EXPECT_FALSE(flow.ChooseAdvert());
    EXPECT_FALSE(flow.AdvertWatched());
    EXPECT_FALSE(flow.Finish());
    EXPECT_EQ(flow.step(), Step::None);
}

TEST(RewardFlowTest, TheNormalChoicePaysOnceAndFinishesOnce) {
    RewardFlow flow;
    flow.Open({100, 100});
    EXPECT_TRUE(flow.ChooseNormal());
    EXPECT_TRUE(flow.IsPaid());
    EXPECT_FALSE(flow.ChooseNormal()) << "a second press pays nothing";
    EXPECT_FALSE(flow.ChooseAdvert());
    EXPECT_FALSE(flow.AdvertWatched()) << "a late advert callback pays nothing";
    EXPECT_TRUE(flow.Finish());
    EXPECT_FALSE(flow.Finish());
    EXPECT_TRUE(flow.IsPaid());
}

TEST(RewardFlowTest, TheAdvertRoadWaitsReopensAndPaysTripleGold) {
    RewardFlow flow;
    flow.Open({25, 25});
    EXPECT_TRUE(flow.ChooseAdvert());
    EXPECT_TRUE(flow.IsWaitingForAdvert());
    EXPECT_FALSE(flow.ChooseNormal()) << "no second choice while the advert runs";
    EXPECT_FALSE(flow.Finish()) << "nothing paid yet";
    // Reopening leads from waiting back to choosing, so the player can pick again without a new
    // Open.
    flow.Reopen();  // the advert was not watched to its end
    EXPECT_EQ(flow.step(), Step::Choosing);
    EXPECT_TRUE(flow.ChooseAdvert());
    EXPECT_TRUE(flow.AdvertWatched());
    EXPECT_FALSE(flow.AdvertWatched());
    EXPECT_EQ(flow.exp(), 25);
    // Gold is tripled, 25 * 3 = 75, while the experience above stays at 25.
    EXPECT_EQ(flow.advertGold(), 75);
    flow.Clear();
    EXPECT_EQ(flow.step(), Step::None) << "the next fight's end starts afresh";
}

}  // namespace
