/*
 * Advances a tween through its delay and loops, turning the time reached into an eased progress
 * for its target. The list's per-frame call enters at TickPlaying, which hands the frame time to
 * Advance; the handle's controls change the same position and flags directly. The start value is
 * captured once, before the first progress is applied. Target calls and callbacks run with the
 * shared busy count raised, which holds back the sweep that would release tweens under them.
 */
#include "engine/tween/TweenState.h"

#include <cmath>
#include <exception>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine::detail {
namespace {

constexpr double Eps = 1e-5;  // float frame steps do not add up exactly

// An exception from the callback is logged and goes no further, so the caller's remaining steps
// still run.
void SafeCall(const std::function<void()>& fn, const char* what) {
    if (!fn) return;
    auto copy = fn;  // the callback may replace itself or kill its tween
    TweenBusy guard;
    try {
        copy();
    } catch (const std::exception& e) {
        LogError(std::string("tween ") + what + " callback failed: " + e.what());
    } catch (...) {
        LogError(std::string("tween ") + what + " callback failed");
    }
}

}  // namespace

int TweenState::busy = 0;

// Three loops of 2 s give 6. Endless loops of zero length give 0, not infinity, so such a tween
// finishes on its first step.
double TweenState::FullDuration() const {
    if (loops < 0) return duration > 0 ? std::numeric_limits<double>::infinity() : 0;
    return static_cast<double>(duration) * loops;
}

// Rewind leaves started set, so a restarted tween runs again from the value captured the first
// time.
void TweenState::EnsureStarted() {
    if (started) return;
    started = true;
    TweenBusy guard;
    if (target) target->Capture(relative);
}

void TweenState::ApplyAt(double pos) {
    EnsureStarted();
    if (!target) return;
    TweenBusy guard;
    if (duration <= 0 || pos <= 0) {
        target->Apply(EaseValue(ease, pos > 0 ? 1.0f : 0.0f));
        return;
    }
    // With duration 2 and pos 2.5, loopIndex is 1 and t is 0.25; a Yoyo runs odd loops in reverse,
    // giving 0.75.
    double loopIndex = std::floor(pos / duration);
    float t = static_cast<float>((pos - loopIndex * duration) / duration);
    if (loopType == LoopType::Yoyo && std::fmod(loopIndex, 2.0) == 1.0) t = 1 - t;
    target->Apply(EaseValue(ease, t));
}

// The end needs its own path: at pos 2 with duration 2, ApplyAt would already see progress 0 of
// the next loop. A Yoyo with an even loop count ends back at progress 0.
void TweenState::ApplyEnd() {
    EnsureStarted();
    if (!target) return;
    TweenBusy guard;
    int lastLoop = loops < 0 ? 0 : loops - 1;
    bool backAtStart = loopType == LoopType::Yoyo && lastLoop % 2 == 1;
    target->Apply(EaseValue(ease, backAtStart ? 0.0f : 1.0f));
}

void TweenState::Finish() {
    complete = true;
    playing = false;
    backwards = false;
    SafeCall(onComplete, "completion");
    // The callback may have restarted it.
    if (autoKill && complete) MarkKilled();
}

// Only a tween that was standing still is held for the current frame; one already playing loses no
// step.
void TweenState::StartGoing() {
    if (!playing) holdFrame = Time::FrameCount();
    playing = true;
}

void TweenState::TickPlaying() {
    if (holdFrame == Time::FrameCount()) return;
    // A throwing setter ends only its own tween; the walk over the others goes on.
    try {
        Advance(realtime ? Time::UnscaledDeltaTime() : Time::DeltaTime());
    } catch (const std::exception& e) {
        LogError(std::string("tween stopped: its value setter failed: ") + e.what());
        MarkKilled();
    } catch (...) {
        LogError("tween stopped: its value setter failed");
        MarkKilled();
    }
}

void TweenState::Advance(double dt) {
    if (backwards) {
        position -= dt;
        if (position <= Eps) {
            position = 0;
            ApplyAt(0);
            playing = false;
            backwards = false;
            SafeCall(onRewind, "rewind");
        } else {
            ApplyAt(position);
        }
        return;
    }
    if (complete) return;
    if (delayElapsed < delay) {
        delayElapsed += dt;
        if (delayElapsed + Eps < delay) return;
        // The overshoot goes into the body: with delay 0.5 and delayElapsed 0.51, the first step
        // is 0.01.
        dt = std::max(0.0, delayElapsed - delay);
        delayElapsed = delay;
    }
    EnsureStarted();
    position += dt;
    double full = FullDuration();
    if (position + Eps >= full) {
        position = full;
        ApplyEnd();
        Finish();
    } else {
        ApplyAt(position);
    }
}

void TweenState::Play() {
    if (!Usable() || (complete && !backwards)) return;
    StartGoing();
}

void TweenState::PlayForward() {
    if (!Usable()) return;
    backwards = false;
    if (complete) return;
    StartGoing();
}

void TweenState::PlayBackwards() {
    if (!Usable()) return;
    if (position <= 0) {
        playing = false;
        return;
    }
    if (complete && !std::isfinite(position)) position = duration;
    complete = false;
    if (!backwards) {
        backwards = true;
        playing = false;  // a change of direction waits for the next frame
    }
    StartGoing();
}

void TweenState::Rewind(bool includeDelay, bool notify) {
    if (!Usable()) return;
    bool moved = position > 0;
    position = 0;
    complete = false;
    playing = false;
    backwards = false;
    if (includeDelay) delayElapsed = 0;
    if (started) ApplyAt(0);
    if (moved && notify) SafeCall(onRewind, "rewind");
}

void TweenState::Restart(bool includeDelay) {
    if (!Usable()) return;
    Rewind(includeDelay, false);
    StartGoing();
}

void TweenState::Complete() {
    if (!Usable() || complete) return;
    // Marks the delay as served, so playing on later does not wait for it again.
    delayElapsed = delay;
    double full = FullDuration();
    position = std::isfinite(full) ? full : duration;
    ApplyEnd();
    Finish();
}

void TweenState::Kill(bool completeFirst) {
    if (killed) return;
    if (completeFirst) Complete();
    MarkKilled();
}

void TweenState::Release() {
    target.reset();
    link.reset();
    onComplete = nullptr;
    onRewind = nullptr;
}

}  // namespace engine::detail
