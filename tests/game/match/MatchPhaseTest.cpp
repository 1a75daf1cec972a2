/*
 * Checks the order of a match's phases: which changes are allowed, which steps count as reached,
 * and that names are distinct. The change and name tests walk the same list of phases in pairs,
 * while the reached test uses a table of chosen cases. Phases on the way back to the menu come
 * late in the order yet count as having reached no step of the match.
 */
#include <gtest/gtest.h>

#include "game/match/MatchPhase.h"

namespace {

using game::MatchPhase;

// The order matters, because the first test takes a phase's index here as its place on the road.
constexpr MatchPhase kAll[] = {MatchPhase::Idle,      MatchPhase::Loading,  MatchPhase::DecorLoading,
                               MatchPhase::StartSent, MatchPhase::Starting, MatchPhase::Fighting,
                               MatchPhase::Ended,     MatchPhase::Leaving,  MatchPhase::LoadingMenu};

TEST(MatchPhaseTest, MovesForwardOrBackToIdleOnly) {
    for (size_t from = 0; from < std::size(kAll); ++from)
        for (size_t to = 0; to < std::size(kAll); ++to) {
            // Staying in a phase and skipping ahead both pass. Starting to Loading is index 4 to 1
            // and is refused, while Ended to Idle passes as the exception.
            const bool allowed = to >= from || kAll[to] == MatchPhase::Idle;
            EXPECT_EQ(game::IsAllowedPhaseChange(kAll[from], kAll[to]), allowed)
                << game::ToString(kAll[from]) << " -> " << game::ToString(kAll[to]);
        }
}

TEST(MatchPhaseTest, TheRoadBackHasReachedNoStepOfTheMatch) {
    struct Case {
        MatchPhase phase, step;
        bool reached;
    };
    const Case cases[] = {
        {MatchPhase::Idle, MatchPhase::Loading, false},
        {MatchPhase::DecorLoading, MatchPhase::Loading, true},  // a road may skip a step
        {MatchPhase::Starting, MatchPhase::Starting, true},
        {MatchPhase::Starting, MatchPhase::Fighting, false},
        {MatchPhase::Ended, MatchPhase::Starting, true},
        {MatchPhase::Leaving, MatchPhase::Starting, false},
        {MatchPhase::LoadingMenu, MatchPhase::Loading, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::HasReached(c.phase, c.step), c.reached)
            << game::ToString(c.phase) << " / " << game::ToString(c.step);
}

TEST(MatchPhaseTest, EveryPhaseHasItsOwnName) {
    // Starting j after i compares each pair once and keeps a name from being compared with itself.
    for (size_t i = 0; i < std::size(kAll); ++i)
        for (size_t j = i + 1; j < std::size(kAll); ++j) EXPECT_STRNE(game::ToString(kAll[i]), game::ToString(kAll[j]));
}

}  // namespace
