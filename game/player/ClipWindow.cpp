/*
 * Tracks a span that begins at Open and ends when the animator leaves the named state or fails to
 * enter it. Lapsed has to be polled: it notes the entry, and it closes the window when it reports
 * the end, so each Open yields true at most once.
 */
#include "game/player/ClipWindow.h"

#include "engine/animation/Animator.h"
#include "engine/core/Time.h"

namespace game {

ClipWindow::ClipWindow(std::string stateName, std::string triggerName, float maxWaitToEnter)
    : stateName_(std::move(stateName)), triggerName_(std::move(triggerName)), maxWaitToEnter_(maxWaitToEnter) {}

void ClipWindow::Open(engine::Animator* animator) {
    animator_ = engine::Ref<engine::Animator>(animator);
    open_ = true;
    // A state already playing counts as entered, so leaving it ends the window without any wait.
    entered_ = animator && animator->IsInState(stateName_);
    openedAt_ = engine::Time::GameTimeExact();
}

void ClipWindow::Close() {
    open_ = false;
    entered_ = false;
    animator_.Reset();
}

bool ClipWindow::Lapsed() {
    if (!open_) return false;
    const engine::Animator* animator = animator_.Get();
    bool lapsed = false;
    if (!animator || !animator->controller()) {
        lapsed = true;
    } else if (animator->IsInState(stateName_)) {
        entered_ = true;
    } else if (entered_) {
        lapsed = true;  // cut short
    } else {
        const bool pending = animator->HasParameter(triggerName_) && animator->GetBool(triggerName_);
        // Before entry, the window lasts only while the trigger is still set and the wait is below
        // maxWaitToEnter_.
        lapsed = !pending || engine::Time::GameTimeExact() - openedAt_ >= maxWaitToEnter_;
    }
    if (lapsed) Close();
    return lapsed;
}

}  // namespace game
