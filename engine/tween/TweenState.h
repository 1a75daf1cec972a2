#pragma once
// Internal: the state behind a Tween handle and what moves the target value.
// Game code uses Tween (Tween.h) and the factory functions (Tweens.h).
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace engine::detail {

// The value a tween moves. Capture takes the start value when the tween first
// runs (after its delay); Apply sets the value for an eased progress (which a
// Back ease takes a little outside [0, 1]).
class TweenTarget {
public:
    virtual ~TweenTarget() = default;
    virtual void Capture(bool relative) = 0;
    virtual void Apply(float progress) = 0;
};

struct TweenState {
    // Settings.
    std::unique_ptr<TweenTarget> target;
    std::shared_ptr<Life> link;  // when set, the tween dies silently with that object
    float duration = 0;
    float delay = 0;
    Ease ease = DefaultEase;
    int loops = 1;  // < 0: forever
    LoopType loopType = LoopType::Restart;
    bool realtime = false;
    bool autoKill = true;
    bool relative = false;
    std::function<void()> onComplete;
    std::function<void()> onRewind;

    // Run state. Killed through MarkKilled, so that the tween list knows to sweep.
    bool killed = false;
    bool playing = true;
    bool backwards = false;
    bool started = false;   // start value captured
    bool complete = false;  // at the end, going forwards
    double delayElapsed = 0;
    double position = 0;  // seconds into the body, all loops
    long holdFrame = -1;  // does not advance in this frame (the one it was made or set going in)

    bool LinkAlive() const { return !link || link->alive; }
    bool Usable() const { return !killed && LinkAlive(); }
    void MarkKilled() {
        killed = true;
        ++unusableMarks;
    }
    // Links to another object's life; the tween list sweeps in case that one is gone.
    void LinkTo(std::shared_ptr<Life> life) {
        link = std::move(life);
        ++unusableMarks;
    }
    // Changes whenever a tween may have stopped being usable other than by an object's
    // death (Object::Deaths covers those).
    static inline std::uint64_t unusableMarks = 0;
    double FullDuration() const;

    // One frame of the tween system; inline, as most tweens in the list are idle.
    void Tick() {
        if (killed) return;
        if (!LinkAlive()) {
            MarkKilled();
            return;
        }
        if (playing) TickPlaying();
    }
    // The handle's controls.
    void Play();
    void Pause() { playing = false; }
    void PlayForward();
    void PlayBackwards();
    void Rewind(bool includeDelay, bool notify);
    void Restart(bool includeDelay);
    void Complete();
    void Kill(bool complete);
    // Drops the target and callbacks once the tween system no longer holds it.
    void Release();
    // Above 0 while a target or callback runs: nothing may be released then.
    static int busy;

private:
    void TickPlaying();
    void Advance(double dt);
    void EnsureStarted();
    void ApplyAt(double pos);
    void ApplyEnd();
    void Finish();
    void StartGoing();
};

// Counts a target or callback running (TweenState::busy).
struct TweenBusy {
    TweenBusy() { ++TweenState::busy; }
    ~TweenBusy() { --TweenState::busy; }
    TweenBusy(const TweenBusy&) = delete;
    TweenBusy& operator=(const TweenBusy&) = delete;
};

}  // namespace engine::detail
