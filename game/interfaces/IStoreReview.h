#pragma once
// The store's review flow, asked for once the player has won a few fights.
#include "engine/core/Routine.h"
#include "game/interfaces/NotBuiltYet.h"

namespace game {

class NullStoreReview;

class IStoreReview {
public:
    using Null = NullStoreReview;
    virtual ~IStoreReview() = default;
    // False: there is no review flow; the caller does not ask.
    virtual bool IsAvailable() = 0;
    virtual engine::Routine ShowPopup_InAppReview() = 0;
};

// No review flow: never available; a routine started anyway ends at once.
class NullStoreReview final : public IStoreReview {
public:
    bool IsAvailable() override;
    engine::Routine ShowPopup_InAppReview() override;

private:
    NotBuiltYet note_{"store review", "the review is never asked"};
};

}  // namespace game
