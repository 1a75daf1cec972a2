#pragma once
// What one fight changes in the player's progress and gold, written to disk together.
#include <cstdint>
#include <optional>

namespace game {

struct FightEndChanges {
    bool played = true;  // adds one to the games played
    bool won = false;    // adds one to the games won
    // Granted through the level check; none for the end of a fight itself, whose
    // counters must not run a level check of their own (only the reward grants).
    std::optional<float> exp;
    std::int32_t gold = 0;
};

// Applies the changes through PlayerDataManager and CurrencyManager (whichever
// exist) and writes them in one save: a kill at any moment leaves all of them on
// disk or none. Progress that other units save for the same fight (missions,
// challenges) joins this write when saved inside a SaveFile::Batch around the call.
// False when the write failed (logged); memory holds the new values either way.
bool SaveFightEnd(const FightEndChanges& changes);

}  // namespace game
