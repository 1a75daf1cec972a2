#pragma once
// The challenges: the progress a fight adds, and the reward popup on the way back to the
// menu once one is completed. Their progress lives in MatchProgress.
#include "game/interfaces/NotBuiltYet.h"
#include "game/managers/GlobalVariablesManager.h"

namespace game {

class NullChallenges;

class IChallenges {
public:
    using Null = NullChallenges;
    virtual ~IChallenges() = default;
    virtual void IncreaseChallengeProgress(Challenges challenge, bool hasWon) = 0;
    // True: the popup shows, and its last OK runs the review check. False: nothing
    // shows; the caller goes on to the main menu.
    virtual bool ShowPopup_ChallengeCompletedReward() = 0;
};

// No challenges: no progress, no popup.
class NullChallenges final : public IChallenges {
public:
    void IncreaseChallengeProgress(Challenges challenge, bool hasWon) override;
    bool ShowPopup_ChallengeCompletedReward() override;

private:
    NotBuiltYet note_{"challenges", "no progress is recorded, no reward popup"};
};

}  // namespace game
