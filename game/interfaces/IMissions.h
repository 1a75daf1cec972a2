#pragma once
// The missions of both series: what a won fight records, the mission buttons, and the
// forest series' unlock after the desert's last mission. Their progress lives in
// MatchProgress.
#include <cstdint>

#include "game/interfaces/NotBuiltYet.h"

namespace game {

class NullMissions;

class IMissions {
public:
    using Null = NullMissions;
    virtual ~IMissions() = default;
    virtual void SetMissionCompleted(std::int32_t missionIndex) = 0;
    // Both series' buttons from the recorded progress.
    virtual void UpdateButtonsMissions() = 0;
    // True: the unlock animation runs and takes the flow on from there. False: the
    // forest series is the current one at once (its first mission next) and the caller
    // goes on.
    virtual bool StartUnlockSeriesAnimation() = 0;
};

// No missions: nothing recorded, no buttons, the forest series straight away.
class NullMissions final : public IMissions {
public:
    void SetMissionCompleted(std::int32_t missionIndex) override;
    void UpdateButtonsMissions() override;
    bool StartUnlockSeriesAnimation() override;

private:
    NotBuiltYet note_{"missions", "nothing is recorded; the forest series follows the desert's last mission at once"};
};

}  // namespace game
