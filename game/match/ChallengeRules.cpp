/*
 * Counts fights per challenge up to the goal and reports a goal only on the call that moves a
 * counter from 9 to 10, so a caller that pays by goalsReached pays each goal once.
 */
#include "game/match/ChallengeRules.h"

namespace game::challenges {

namespace {

// Raises a count below the goal; true when it did.
bool Raise(std::int32_t& count) {
    if (count >= Goal) return false;
    ++count;
    return true;
}

}  // namespace

void FillZero(Counters& counters) {
    // Relies on the enum values from Challenge_None to Challenge_ForestSunset being contiguous.
    for (int c = static_cast<int>(Challenges::Challenge_None);
         c <= static_cast<int>(Challenges::Challenge_ForestSunset); ++c)
        counters[static_cast<Challenges>(c)] = 0;
}

Counted Count(Counters& played, Counters& won, Challenges challenge, bool hasWon) {
    Counted result;
    if (challenge == Challenges::Challenge_None) return result;
    // A challenge not yet in the map starts at 0.
    std::int32_t& p = played[challenge];
    result.playedRaised = Raise(p);
    // At 10 already, Raise returns false and the goal is not reported again.
    if (result.playedRaised && p == Goal) ++result.goalsReached;
    if (hasWon) {
        std::int32_t& w = won[challenge];
        result.wonRaised = Raise(w);
        if (result.wonRaised && w == Goal) ++result.goalsReached;
    }
    return result;
}

}  // namespace game::challenges
