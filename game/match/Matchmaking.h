#pragma once
// The online attempt's failed room joins and creations (a room name already taken, a
// room that filled up meanwhile). Each failure tries again with a new room name, up to
// MaxFailedJoins in a row; then the attempt goes back to the menu.
namespace game {

class Matchmaking {
public:
    static constexpr int MaxFailedJoins = 3;

    // Counts a failure; true while another attempt is allowed.
    bool FailedJoin() { return ++failedJoins_ < MaxFailedJoins; }
    // A room joined, or a new online attempt: the count starts over.
    void Clear() { failedJoins_ = 0; }
    int FailedJoins() const { return failedJoins_; }

private:
    int failedJoins_ = 0;
};

}  // namespace game
