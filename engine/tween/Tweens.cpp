/*
 * Makes tweens for interface elements, transforms, plain floats and delayed calls. A factory
 * checks its target, wraps one property in a getter and a setter, and passes them through To or
 * Punch to Launch, which creates the shared state and registers it with TweenManager. From then on
 * the manager's frame step drives the setter. PunchWave gives the punch tweens their offset for a
 * given progress.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenTargets.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace detail {

Tween Launch(std::unique_ptr<TweenTarget> target, float duration, const Object* link) {
    auto s = std::make_shared<TweenState>();
    s->target = std::move(target);
    // isfinite is needed besides the sign test because NaN compares false with 0. A duration of
    // -0.5, NaN or infinity becomes 0.
    if (!std::isfinite(duration) || duration < 0) {
        LogWarning("Tween: duration " + std::to_string(duration) + " taken as 0");
        duration = 0;
    }
    s->duration = duration;
    // Without a link the tween runs until it finishes or is killed, and KillTweensOf cannot find
    // it.
    if (link) s->LinkTo(link->LifeToken());
    // Holding the tween for the present frame lets the caller chain settings such as SetDelay or
    // From before the first step.
    s->holdFrame = Time::FrameCount();
    TweenManager::Add(s);
    // The manager's list and the handle share the state, so the tween keeps running when the
    // caller drops the handle.
    return Tween(s);
}

Tween MissingTarget(const char* function) {
    LogWarning(std::string(function) + ": no target");
    return {};
}

}  // namespace detail

using detail::MissingTarget;
using detail::Punch;
using detail::To;

// A sine of vibrato full cycles under a linear decay. With vibrato 10 the first peak is at t =
// 0.025, where sine and decay are both 1. At t = 0.075 the sine is -1 and the decay 0.925 / 0.975,
// about 0.95, so elasticity 0.5 gives about -0.47.
float PunchWave(float t, int vibrato, float elasticity) {
    // Returns an exact 0 at both ends, where the float sine might leave a small rest, so the value
    // lands on its start. The negated test also catches NaN.
    if (!(t > 0) || t >= 1) return 0;
    float v = static_cast<float>(std::max(1, vibrato));
    float firstPeak = 1 / (4 * v);
    // Before the first peak the ratio is above 1, hence the cap. As v is at least 1, firstPeak is
    // at most 0.25 and the divisor stays well above 0.
    float decay = std::min(1.0f, (1 - t) / (1 - firstPeak));
    float s = std::sin(2 * Mathf::PI * v * t);
    // Only the swings past the start are scaled; with elasticity 0 the wave never goes below 0.
    if (s < 0) s *= Mathf::Clamp01(elasticity);
    return s * decay;
}

Tween DOFade(Image* image, float to, float duration) {
    if (!image) return MissingTarget("DOFade");
    return To<float>(
        image, [image] { return image->color().a; }, [image](float a) { image->SetAlpha(a); }, to, duration);
}

Tween DOFade(CanvasGroup* group, float to, float duration) {
    if (!group) return MissingTarget("DOFade");
    return To<float>(
        group, [group] { return group->alpha(); }, [group](float a) { group->SetAlpha(a); }, to, duration);
}

Tween DOFade(Text* text, float to, float duration) {
    if (!text) return MissingTarget("DOFade");
    return To<float>(
        text, [text] { return text->color().a; }, [text](float a) { text->SetAlpha(a); }, to, duration);
}

Tween DOColor(Image* image, Color to, float duration) {
    if (!image) return MissingTarget("DOColor");
    return To<Color>(
        image, [image] { return image->color(); }, [image](Color c) { image->SetColor(c); }, to, duration);
}

Tween DOColor(Text* text, Color to, float duration) {
    if (!text) return MissingTarget("DOColor");
    return To<Color>(
        text, [text] { return text->color(); }, [text](Color c) { text->SetColor(c); }, to, duration);
}

Tween DOFillAmount(Image* image, float to, float duration) {
    if (!image) return MissingTarget("DOFillAmount");
    return To<float>(
        image, [image] { return image->fillAmount(); }, [image](float f) { image->SetFillAmount(f); }, to, duration);
}

Tween DOAnchorPos(RectTransform* rect, Vector2 to, float duration) {
    if (!rect) return MissingTarget("DOAnchorPos");
    return To<Vector2>(
        rect, [rect] { return rect->anchoredPosition(); }, [rect](Vector2 p) { rect->SetAnchoredPosition(p); }, to,
        duration);
}

// The offset is added to the position taken on the first run, not to the present one, so steps do
// not pile up: from x = 100, a punch of 20 peaks at 120 and ends at 100.
Tween DOPunchAnchorPos(RectTransform* rect, Vector2 punch, float duration, int vibrato, float elasticity) {
    if (!rect) return MissingTarget("DOPunchAnchorPos");
    return Punch<Vector2>(
        rect, [rect] { return rect->anchoredPosition(); }, [rect](Vector2 p) { rect->SetAnchoredPosition(p); }, punch,
        duration, vibrato, elasticity);
}

Tween DOScale(Transform* t, Vector3 to, float duration) {
    if (!t) return MissingTarget("DOScale");
    return To<Vector3>(
        &t->gameObject(), [t] { return t->localScale(); }, [t](Vector3 s) { t->SetLocalScale(s); }, to, duration);
}

Tween DOScale(Transform* t, float to, float duration) { return DOScale(t, Vector3(to, to, to), duration); }

Tween DOPunchScale(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity) {
    if (!t) return MissingTarget("DOPunchScale");
    return Punch<Vector3>(
        &t->gameObject(), [t] { return t->localScale(); }, [t](Vector3 s) { t->SetLocalScale(s); }, punch, duration,
        vibrato, elasticity);
}

Tween DOLocalMove(Transform* t, Vector3 to, float duration) {
    if (!t) return MissingTarget("DOLocalMove");
    return To<Vector3>(
        &t->gameObject(), [t] { return t->localPosition(); }, [t](Vector3 p) { t->SetLocalPosition(p); }, to, duration);
}

// Start and end are both world positions, and each step sets the world position anew.
Tween DOMove(Transform* t, Vector3 to, float duration) {
    if (!t) return MissingTarget("DOMove");
    return To<Vector3>(
        &t->gameObject(), [t] { return t->position(); }, [t](Vector3 p) { t->SetPosition(p); }, to, duration);
}

Tween DOFloat(std::function<float()> getter, std::function<void(float)> setter, float to, float duration) {
    // Calling an empty std::function throws, so both are checked before the tween is made.
    if (!getter || !setter) return MissingTarget("DOFloat");
    return To<float>(nullptr, std::move(getter), std::move(setter), to, duration);
}

Tween DelayedCall(float delay, std::function<void()> fn) {
    // The body lasts 0 seconds, so the tween completes, and calls fn, once the delay is over. It
    // has no link: when fn uses an object, the caller must use SetLink or kill the handle before
    // that object goes.
    Tween t = detail::Launch(std::make_unique<detail::NoTarget>(), 0, nullptr);
    t.SetDelay(delay).OnComplete(std::move(fn));
    return t;
}

}  // namespace engine
