/*
 * Forwards calls on a tween handle to the shared detail::TweenState, which holds the settings, the
 * position and the flags. Copies of a handle point to one state, so a change made through one is
 * seen through all. An empty handle is turned away by the test of state_, and setters still return
 * the handle so that chains go on.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/tween/TweenState.h"
#include "engine/tween/TweenTargets.h"

namespace engine {

Tween& Tween::SetEase(Ease ease) {
    if (state_) state_->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (state_) {
        // The finite test is needed besides the sign test, because NaN < 0 is false and a NaN
        // delay would slip through.
        if (!std::isfinite(seconds) || seconds < 0) {
            LogWarning("Tween: delay " + std::to_string(seconds) + " taken as 0");
            seconds = 0;
        }
        state_->delay = seconds;
    }
    return *this;
}

Tween& Tween::SetUpdate(bool ignoreTimeScale) {
    if (state_) state_->realtime = ignoreTimeScale;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (state_) {
        // Zero loops become one and every negative count becomes -1, the mark for endless: -5
        // gives -1, 3 stays 3.
        state_->loops = loops == 0 ? 1 : std::max(loops, -1);
        state_->loopType = type;
    }
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    if (state_) state_->autoKill = autoKill;
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    // Ignored without a warning once the tween has started, unlike From, which logs one.
    if (state_ && !state_->started) state_->relative = relative;
    return *this;
}

Tween& Tween::SetLink(const Object& object) {
    if (state_ && !state_->killed) state_->LinkTo(object.LifeToken());
    return *this;
}

template <class V>
Tween& Tween::SetFrom(V value) {
    if (!state_ || !state_->Usable()) return *this;
    // The cast succeeds only when V is exactly the type being moved, so a Vector2 given to a
    // Vector3 tween yields null and is refused below.
    auto* target = dynamic_cast<detail::ValueTarget<V>*>(state_->target.get());
    if (!target || state_->started) {
        LogWarning("Tween: From ignored (another kind of value, or already started)");
        return *this;
    }
    detail::TweenBusy guard;  // the setter may be the caller's code
    target->SetFrom(value);
    return *this;
}

Tween& Tween::From(float value) { return SetFrom(value); }
Tween& Tween::From(Vector2 value) { return SetFrom(value); }
Tween& Tween::From(Vector3 value) { return SetFrom(value); }
Tween& Tween::From(Color value) { return SetFrom(value); }

Tween& Tween::OnComplete(std::function<void()> fn) {
    // There is one slot, so a later callback replaces the earlier one. A killed tween takes none,
    // and fn is released with whatever it captured.
    if (state_ && !state_->killed) state_->onComplete = std::move(fn);
    return *this;
}

Tween& Tween::OnRewind(std::function<void()> fn) {
    if (state_ && !state_->killed) state_->onRewind = std::move(fn);
    return *this;
}

void Tween::Play() {
    if (state_) state_->Play();
}
void Tween::Pause() {
    // Pause is filtered here for tweens no longer usable; the other controls leave that decision
    // to the state.
    if (state_ && state_->Usable()) state_->Pause();
}
void Tween::PlayForward() {
    if (state_) state_->PlayForward();
}
void Tween::PlayBackwards() {
    if (state_) state_->PlayBackwards();
}
void Tween::Restart(bool includeDelay) {
    if (state_) state_->Restart(includeDelay);
}
void Tween::Rewind(bool includeDelay) {
    if (state_) state_->Rewind(includeDelay, true);
}
void Tween::Complete() {
    if (state_) state_->Complete();
}
void Tween::Kill(bool complete) {
    if (state_) state_->Kill(complete);
}

bool Tween::IsActive() const { return state_ && state_->Usable(); }
bool Tween::IsPlaying() const { return IsActive() && state_->playing; }
// Unlike IsPlaying and IsBackwards, this does not ask whether the tween is still usable, so a
// tween killed on completion can still answer true. Duration and Elapsed likewise go on answering.
bool Tween::IsComplete() const { return state_ && state_->complete; }
bool Tween::IsBackwards() const { return IsActive() && state_->backwards; }
float Tween::Duration() const { return state_ ? state_->duration : 0; }
float Tween::Elapsed() const { return state_ ? static_cast<float>(state_->position) : 0; }

}  // namespace engine
