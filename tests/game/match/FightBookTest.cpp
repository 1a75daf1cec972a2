/*
 * Pins down the bookkeeping of hits in a two-sided fight: guarding, guard breaking, damage, guard
 * reset and the verdict when time runs out. The tests set a side's public fields directly, send
 * hits through Hit and compare the returned outcome, which carries a kind, a guard count and the
 * health left. A fresh side starts at 200 health and an unguarded hit costs 10. State stays in the
 * book between calls, so the order of hits within a test matters.
 */
#include <gtest/gtest.h>

#include "game/match/FightBook.h"

namespace {

using game::FightBook;
using game::HitOutcome;
using Kind = game::HitOutcome::Kind;

// Handed to Hit on each call. With 4, three hits are guarded and the fourth breaks the guard.
constexpr std::int32_t kMaxGuardHits = 4;

TEST(FightBookTest, ARaisedGuardTakesHitsUntilTheFourthBreaksIt) {
    FightBook book;
    book.Player2.IsGuarding = true;
    // The middle number is the count before the hit, so the breaking hit reports 3 although the
    // stored count is already back at 0.
    const HitOutcome expected[] = {
        {Kind::Guarded, 0, 200}, {Kind::Guarded, 1, 200}, {Kind::Guarded, 2, 200}, {Kind::Broke, 3, 200}};
    for (const HitOutcome& e : expected) EXPECT_EQ(book.Hit(2, false, kMaxGuardHits), e);
    EXPECT_TRUE(book.Player2.GuardIsBroken);
    EXPECT_EQ(book.Player2.GuardHits, 0) << "the count starts again";
    // Broken and still raised, the guard lets the hit through; invincible frames still hold.
    EXPECT_EQ(book.Hit(2, true, kMaxGuardHits), (HitOutcome{Kind::Ignored, 0, 200}));
    EXPECT_EQ(book.Hit(2, false, kMaxGuardHits), (HitOutcome{Kind::Damaged, 0, 190}));
    EXPECT_EQ(book.Player1Master, game::FighterBook{}) << "the other side is untouched";
}

TEST(FightBookTest, AGuardedHitIgnoresInvincibleFramesAndCostsNoHealth) {
    FightBook book;
    book.Player1Master.IsGuarding = true;
    EXPECT_EQ(book.Hit(1, true, kMaxGuardHits).kind, Kind::Guarded);
    EXPECT_FLOAT_EQ(book.Player1Master.Health, 200);
    EXPECT_EQ(book.Player1Master.GuardHits, 1);
}

TEST(FightBookTest, DamageGoesBelowZeroAndTheSideIndexPicksTheSide) {
    FightBook book;
    book.Player1Master.Health = 5;
    // Health is not clamped: 5 - 10 gives -5.
    EXPECT_EQ(book.Hit(1, false, kMaxGuardHits), (HitOutcome{Kind::Damaged, 0, -5}));
    // Any index other than 1 is player two, as the hit's side rule has it.
    EXPECT_EQ(book.Hit(7, false, kMaxGuardHits).health, 190);
    EXPECT_FLOAT_EQ(book.Health(1), -5);
    EXPECT_FLOAT_EQ(book.Health(2), 190);
    // Reading is stricter than hitting: index 0 reads as 0 here, while Hit sends an unknown index
    // to player two.
    EXPECT_FLOAT_EQ(book.Health(0), 0);
}

TEST(FightBookTest, ResettingTheGuardsKeepsTheHealths) {
    FightBook book;
    book.Player1Master = {40, true, true, 3};
    book.Player2 = {70, true, false, 2};
    book.ResetGuards();
    EXPECT_EQ(book.Player1Master, (game::FighterBook{40, false, false, 0}));
    EXPECT_EQ(book.Player2, (game::FighterBook{70, false, false, 0}));
}

TEST(FightBookTest, TheTimeOutGoesToTheHealthierSideAndCloseHealthsDraw) {
    struct Case {
        float p1, p2;
        bool loserIsMaster, isDraw;
    };
    // Health gaps of 0.05 draw and a gap of 0.2 does not. In a draw loserIsMaster is true
    // whichever side is slightly ahead, so isDraw has to be looked at as well.
    const Case cases[] = {{100, 90, false, false},
                          {90, 100, true, false},
                          {100, 100.05f, true, true},
                          {100.05f, 100, true, true},
                          {100, 100.2f, true, false}};
    for (const Case& c : cases) {
        FightBook book;
        book.Player1Master.Health = c.p1;
        book.Player2.Health = c.p2;
        const game::TimeOut result = book.DecideTimeOut();
        EXPECT_EQ(result.loserIsMaster, c.loserIsMaster) << c.p1 << " vs " << c.p2;
        EXPECT_EQ(result.isDraw, c.isDraw) << c.p1 << " vs " << c.p2;
    }
}

}  // namespace
