#pragma once
// Handle of one tween: a value moved over time towards an end value. Copies name
// the same tween; an empty or finished handle is safe to use (calls do nothing).
//
//   Tween t = DOFade(image, 0, 1.2f).SetEase(Ease::InCubic).SetDelay(0.1f);
//   t.OnComplete([this] { overlay->SetActive(false); });
//
// A tween starts playing when made; it never advances in the frame that made (or
// restarted) it, so a 1 s tween takes exactly 60 frames after that one. It runs
// on game time, or on real time with SetUpdate(true). It takes its start value when it
// first runs, after its delay. Once it completes it is killed, unless
// SetAutoKill(false) keeps it for Rewind / Restart / PlayBackwards. A tween
// whose target object is destroyed stops silently (no completion callback).
// The default ease is DefaultEase (OutQuad).
#include <functional>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

namespace detail {
struct TweenState;
}

class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<detail::TweenState> state) : state_(std::move(state)) {}

    // Settings, chainable.
    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // True: runs on real time, ignoring the time scale.
    Tween& SetUpdate(bool ignoreTimeScale);
    // loops < 0: forever. One loop is the default.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetAutoKill(bool autoKill);
    // The end value counts from the start value (start + end).
    Tween& SetRelative(bool relative = true);
    // Also stop silently when this object is destroyed.
    Tween& SetLink(const Object& object);
    // Start from this value instead of the present one; the target takes it at
    // once. Ignored (with a warning) when the tween moves another kind of value
    // or has already started.
    Tween& From(float value);
    Tween& From(Vector2 value);
    Tween& From(Vector3 value);
    Tween& From(Color value);
    // Called when the tween reaches its end going forwards (once per completion).
    Tween& OnComplete(std::function<void()> fn);
    // Called when the tween gets back to its start: played backwards, or rewound.
    Tween& OnRewind(std::function<void()> fn);

    // Controls.
    void Play();  // resume in the present direction
    void Pause();
    void PlayForward();
    void PlayBackwards();  // towards the start value, no delay
    void Restart(bool includeDelay = true);
    // Back to the start value, paused.
    void Rewind(bool includeDelay = true);
    // Jumps to the end value and completes (callback included).
    void Complete();
    // Stops for good; with complete, jumps to the end first (callback included).
    void Kill(bool complete = false);

    // State.
    bool IsActive() const;  // neither killed nor stopped by a destroyed target
    bool IsPlaying() const;
    bool IsComplete() const;
    bool IsBackwards() const;
    float Duration() const;  // one loop, delay excluded
    float Elapsed() const;   // seconds into the body, all loops, delay excluded

    bool IsEmpty() const { return !state_; }
    friend bool operator==(const Tween& a, const Tween& b) { return a.state_ == b.state_; }

private:
    template <class V>
    Tween& SetFrom(V value);
    std::shared_ptr<detail::TweenState> state_;
};

}  // namespace engine
