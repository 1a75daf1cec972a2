#pragma once
// Runs every tween once per frame from one engine system (FramePhase::AfterUpdate),
// in the order they were made, so that of two tweens on the same value the later
// one has the last word. Runtime::Reset kills them all.
#include <memory>

#include "engine/core/Object.h"

namespace engine {

namespace detail {
struct TweenState;
}

class TweenManager {
public:
    // Tweens neither killed nor stopped by a destroyed target.
    static int ActiveCount();
    static void KillAll(bool complete = false);
    // Kills the tweens linked to that object (a component, or a GameObject for
    // transform tweens); returns how many.
    static int KillTweensOf(const Object& object, bool complete = false);

    // For the factory functions: starts running a new tween.
    static void Add(std::shared_ptr<detail::TweenState> state);
};

}  // namespace engine
