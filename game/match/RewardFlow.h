#pragma once
// The reward of an ended fight: how much, and where the player's choice stands. It is
// paid exactly once, whichever buttons and advert callbacks come and in whatever order;
// the match manager's end-of-fight screens ask it before they act.
//
//   None ─Open─► Choosing ─ChooseNormal─────────────────────────► Paid ─Finish─► Done
//                   │  ▲                                           ▲
//        ChooseAdvert  └─Reopen (no advert, advert not watched)    │
//                   ▼                                              │
//            WaitingForAdvert ─AdvertWatched───────────────────────┘
#include <cstdint>

namespace game {

class RewardFlow {
public:
    enum class Step { None, Choosing, WaitingForAdvert, Paid, Done };
    struct Reward {
        std::int32_t exp = 0;
        std::int32_t gold = 0;  // before any tripling
        bool operator==(const Reward&) const = default;
    };
    // The settings the amounts come from.
    struct Table {
        std::int32_t expVsPlayer, expVsAI, goldVsPlayer, goldVsAI;
    };
    // The rewarded advert triples the gold, not the experience.
    static constexpr std::int32_t AdvertGoldFactor = 3;

    // The online pair or the computer pair; a quarter of each (remainder dropped) when
    // the fight was not won.
    static Reward For(const Table& table, bool online, bool won);

    // A new end of fight: nothing open, nothing paid.
    void Clear() { step_ = Step::None; }
    // The amounts of this fight; the choice opens.
    void Open(Reward reward);
    // The choice opens again (the buttons show again); the amounts stay.
    void Reopen() { step_ = Step::Choosing; }
    // Each returns false, and changes nothing, when the step does not allow it.
    bool ChooseNormal();   // pays the amounts as they are
    bool ChooseAdvert();   // waits for the advert
    bool AdvertWatched();  // pays the gold tripled
    bool Finish();         // the flow after the payment starts, once

    Step step() const { return step_; }
    bool IsWaitingForAdvert() const { return step_ == Step::WaitingForAdvert; }
    bool IsPaid() const { return step_ == Step::Paid || step_ == Step::Done; }
    std::int32_t exp() const { return reward_.exp; }
    std::int32_t gold() const { return reward_.gold; }
    std::int32_t advertGold() const { return reward_.gold * AdvertGoldFactor; }

private:
    Step step_ = Step::None;
    Reward reward_;
};

}  // namespace game
