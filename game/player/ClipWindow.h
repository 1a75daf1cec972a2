#pragma once
// A stretch of play that a clip's closing animation event ends, such as the invincibility
// of the backward jump (event 9) or of the special attack (event 5). A clip can be cut
// short before that event (another state taken, the animator replayed) or never play
// (its trigger reset or left pending), and the closing event then never comes. The owner
// opens the window when it sets the clip's trigger, closes it from the closing event, and
// polls it each frame: Lapsed() tells, once, that the window ended on its own, and the
// owner then runs the same end as the closing event would.
//
// It lapses when
//  - the animator left the clip's state after having been in it;
//  - the clip's state was never entered and its trigger is no longer pending (consumed
//    by another transition or reset), or MaxWaitToEnter seconds have passed;
//  - there is no animator (or no controller) to play the clip at all.
#include <string>

#include "engine/core/Object.h"

namespace engine {
class Animator;
}

namespace game {

class ClipWindow {
public:
    ClipWindow(std::string stateName, std::string triggerName, float maxWaitToEnter = 3.0f);

    // Right after the trigger is set. Opening an open window starts it again.
    void Open(engine::Animator* animator);
    // The closing event came.
    void Close();
    bool IsOpen() const { return open_; }
    bool HasEnteredClip() const { return entered_; }
    // Each frame while open. True once, when the window ended without its closing event;
    // it is closed then.
    bool Lapsed();

    const std::string& stateName() const { return stateName_; }

private:
    std::string stateName_;
    std::string triggerName_;
    float maxWaitToEnter_;
    engine::Ref<engine::Animator> animator_;
    bool open_ = false;
    bool entered_ = false;
    double openedAt_ = 0;
};

}  // namespace game
