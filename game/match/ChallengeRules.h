#pragma once
// The counters of the four challenges: fights played and fights won, each up to 10;
// reaching 10 pays 600 gold, once per challenge and counter.
#include <cstdint>
#include <map>

#include "game/state/GlobalVariablesManager.h"

namespace game::challenges {

using Counters = std::map<Challenges, std::int32_t>;

constexpr std::int32_t Goal = 10;
constexpr std::int32_t GoalGold = 600;

// Every challenge value, Challenge_None included, at 0.
void FillZero(Counters& counters);

struct Counted {
    bool playedRaised = false;
    bool wonRaised = false;
    std::int32_t goalsReached = 0;  // 0, 1 or 2
};
// One fight of that challenge (none: nothing changes). A count at the goal stays.
Counted Count(Counters& played, Counters& won, Challenges challenge, bool hasWon);

}  // namespace game::challenges
