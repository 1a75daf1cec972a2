#pragma once
// Internal: the generic targets the factory functions are made of.
#include <functional>
#include <memory>
#include <optional>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenState.h"
#include "engine/tween/Tweens.h"

namespace engine::detail {

// Component-wise arithmetic of the values tweens move.
inline float Add(float a, float b) { return a + b; }
inline Vector2 Add(Vector2 a, Vector2 b) { return a + b; }
inline Vector3 Add(Vector3 a, Vector3 b) { return a + b; }
inline Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
// Unclamped, so that a Back ease can overshoot; exact at both ends.
inline float Mix(float a, float b, float t) { return a * (1 - t) + b * t; }
inline Vector2 Mix(Vector2 a, Vector2 b, float t) { return {Mix(a.x, b.x, t), Mix(a.y, b.y, t)}; }
inline Vector3 Mix(Vector3 a, Vector3 b, float t) { return {Mix(a.x, b.x, t), Mix(a.y, b.y, t), Mix(a.z, b.z, t)}; }
inline Color Mix(Color a, Color b, float t) {
    return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}

// From the start value (the present one, or a given one) to an end value.
template <class V>
class ValueTarget final : public TweenTarget {
public:
    ValueTarget(std::function<V()> get, std::function<void(V)> set, V end, std::optional<V> from = {})
        : get_(std::move(get)), set_(std::move(set)), end_(end), from_(from) {}
    void Capture(bool relative) override {
        start_ = from_ ? *from_ : get_();
        to_ = relative ? Add(start_, end_) : end_;
    }
    void Apply(float p) override { set_(Mix(start_, to_, p)); }
    // Start from v instead of the present value; the target takes it at once.
    void SetFrom(V v) {
        from_ = v;
        set_(v);
    }

private:
    std::function<V()> get_;
    std::function<void(V)> set_;
    V end_, start_{}, to_{};
    std::optional<V> from_;
};

// Swings around the start value and comes back to it.
template <class V>
class PunchTarget final : public TweenTarget {
public:
    PunchTarget(std::function<V()> get, std::function<void(V)> set, V punch, int vibrato, float elasticity)
        : get_(std::move(get)), set_(std::move(set)), punch_(punch), vibrato_(vibrato), elasticity_(elasticity) {}
    void Capture(bool) override { start_ = get_(); }
    void Apply(float p) override { set_(Add(start_, punch_ * PunchWave(p, vibrato_, elasticity_))); }

private:
    std::function<V()> get_;
    std::function<void(V)> set_;
    V punch_, start_{};
    int vibrato_;
    float elasticity_;
};

// A tween with nothing to move (delayed calls).
class NoTarget final : public TweenTarget {
public:
    void Capture(bool) override {}
    void Apply(float) override {}
};

// Makes the state (playing, first step next frame), registers it and hands out the handle.
Tween Launch(std::unique_ptr<TweenTarget> target, float duration, const Object* link);
// Logs that a factory function got no target; the empty handle to return.
Tween MissingTarget(const char* function);

template <class V, class Get, class Set>
Tween To(const Object* link, Get get, Set set, V to, float duration) {
    return Launch(std::make_unique<ValueTarget<V>>(std::move(get), std::move(set), to), duration, link);
}

template <class V, class Get, class Set>
Tween Punch(const Object* link, Get get, Set set, V punch, float duration, int vibrato, float elasticity) {
    return Launch(std::make_unique<PunchTarget<V>>(std::move(get), std::move(set), punch, vibrato < 1 ? 1 : vibrato,
                                                   Mathf::Clamp01(elasticity)),
                  duration, link);
}

}  // namespace engine::detail
