/*
 * Guards each step of the reward with the step it must start from, so a repeated press or a late
 * callback gets false. The caller has to test that result before paying, because no currency is
 * touched here.
 */
#include "game/match/RewardFlow.h"

namespace game {

namespace {
// A fight that is not won pays a quarter.
constexpr std::int32_t kNotWonDivisor = 4;
}  // namespace

RewardFlow::Reward RewardFlow::For(const Table& table, bool online, bool won) {
    Reward reward = online ? Reward{table.expVsPlayer, table.goldVsPlayer} : Reward{table.expVsAI, table.goldVsAI};
    if (!won) {
        // Integer division: 50 experience becomes 12, and an amount from 1 to 3 becomes 0.
        reward.exp /= kNotWonDivisor;
        reward.gold /= kNotWonDivisor;
    }
    return reward;
}

void RewardFlow::Open(Reward reward) {
    reward_ = reward;
    step_ = Step::Choosing;
}

bool RewardFlow::ChooseNormal() {
    if (step_ != Step::Choosing) return false;
    step_ = Step::Paid;
    return true;
}

bool RewardFlow::ChooseAdvert() {
    if (step_ != Step::Choosing) return false;
    step_ = Step::WaitingForAdvert;
    return true;
}

bool RewardFlow::AdvertWatched() {
    if (step_ != Step::WaitingForAdvert) return false;
    step_ = Step::Paid;
    return true;
}

bool RewardFlow::Finish() {
    if (step_ != Step::Paid) return false;
    step_ = Step::Done;
    return true;
}

}  // namespace game
