/*
 * Turns the authored fields into one paused tween and drives it from the component's enable and
 * destroy events and from the DO calls. The fields are read only while building, so later changes
 * wait for Rebuild. EnsureTween builds on first need and tells the callers whether there is still
 * a tween to control. Completion and rewind come back through two callbacks to the component's
 * listeners.
 */
#include "engine/tween/TweenAnimation.h"

#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

Vector2 XY(Vector3 v) { return {v.x, v.y}; }

}  // namespace

Tween TweenAnimation::Build() {
    GameObject* go = target ? target.Get() : &gameObject();
    auto missing = [&](const char* what) {
        LogWarning("TweenAnimation on \"" + name() + "\": \"" + go->name() + "\" has no " + what);
        return Tween();
    };
    Tween t;
    switch (animationType) {
        case Type::Fade:
            if (auto* g = go->GetComponent<CanvasGroup>())
                t = DOFade(g, endValueFloat, duration);
            else if (auto* i = go->GetComponent<Image>())
                t = DOFade(i, endValueFloat, duration);
            else if (auto* x = go->GetComponent<Text>())
                t = DOFade(x, endValueFloat, duration);
            else
                return missing("CanvasGroup, Image or Text");
            // From writes the start value to the target at once, so the object shows it from the
            // build on, even while the tween is paused or waiting out its delay.
            if (useFrom) t.From(fromValueFloat);
            break;
        case Type::Color:
            if (auto* i = go->GetComponent<Image>())
                t = DOColor(i, endValueColor, duration);
            else if (auto* x = go->GetComponent<Text>())
                t = DOColor(x, endValueColor, duration);
            else
                return missing("Image or Text");
            if (useFrom) t.From(fromValueColor);
            break;
        case Type::Fill:
            if (auto* i = go->GetComponent<Image>())
                t = DOFillAmount(i, endValueFloat, duration);
            else
                return missing("Image");
            if (useFrom) t.From(fromValueFloat);
            break;
        case Type::Scale:
            t = DOScale(go->transform(), endValueV3, duration);
            if (useFrom) t.From(fromValueV3);
            break;
        // Punches swing around the value found on their first run, so the from values and
        // isRelative have no effect on them.
        case Type::PunchScale: t = DOPunchScale(go->transform(), endValueV3, duration, vibrato, elasticity); break;
        case Type::Move:
            t = DOLocalMove(go->transform(), endValueV3, duration);
            if (useFrom) t.From(fromValueV3);
            break;
        case Type::AnchorPos:
            if (auto* r = go->GetComponent<RectTransform>())
                t = DOAnchorPos(r, XY(endValueV3), duration);
            else
                return missing("RectTransform");
            if (useFrom) t.From(XY(fromValueV3));
            break;
        case Type::PunchAnchorPos:
            if (auto* r = go->GetComponent<RectTransform>())
                t = DOPunchAnchorPos(r, XY(endValueV3), duration, vibrato, elasticity);
            else
                return missing("RectTransform");
            break;
    }
    // The callbacks hold a Ref and test it, because the tween's state is shared with other handles
    // and must not call into a destroyed component.
    Ref<TweenAnimation> self(this);
    // Setting these after the factory call is in time: the start value is taken on the first run.
    // With isRelative, a start of 2 and an end value of 3 then move to 5.
    t.SetRelative(isRelative)
        .SetDelay(delay)
        .SetEase(easeType)
        .SetLoops(loops, loopType)
        .SetUpdate(isIndependentUpdate)
        .SetAutoKill(autoKill)
        .OnComplete([self] {
            if (self) self->onComplete_.Invoke();
        })
        .OnRewind([self] {
            if (self) self->onRewind_.Invoke();
        });
    // A new tween is already playing, but never advances in the frame that made it, so pausing
    // here leaves it at its start.
    t.Pause();
    return t;
}

bool TweenAnimation::EnsureTween() {
    if (!built_) {
        // Marks the attempt, not its success: when a component is missing, the warning comes once
        // and later calls find an inactive tween until Rebuild clears the flag.
        built_ = true;
        tween_ = Build();
    }
    return tween_.IsActive();
}

void TweenAnimation::Rebuild() {
    tween_.Kill();
    built_ = false;
    if (EnsureTween() && autoPlay && isActiveAndEnabled()) tween_.Play();
}

Tween TweenAnimation::tween() {
    EnsureTween();
    return tween_;
}

void TweenAnimation::DOPlay() {
    if (EnsureTween()) tween_.Play();
}
void TweenAnimation::DOPlayForward() {
    if (EnsureTween()) tween_.PlayForward();
}
void TweenAnimation::DOPlayBackwards() {
    if (EnsureTween()) tween_.PlayBackwards();
}
void TweenAnimation::DORestart() {
    if (EnsureTween()) tween_.Restart();
}
void TweenAnimation::DORewind() {
    if (EnsureTween()) tween_.Rewind();
}
// Needs no build: before one the handle is empty and the call does nothing, and a fresh tween is
// paused anyway.
void TweenAnimation::DOPause() { tween_.Pause(); }
void TweenAnimation::DOComplete() {
    if (EnsureTween()) tween_.Complete();
}
void TweenAnimation::DOKill() { tween_.Kill(); }

void TweenAnimation::OnEnable() {
    bool first = !enabledOnce_;
    enabledOnce_ = true;
    // EnsureTween stands first so that the tween is built on enable even without autoPlay.
    if (!EnsureTween() || !autoPlay) return;
    if (first)
        tween_.Play();
    else
        tween_.Restart();
}

// The tween is linked to what it moves, which may be another object that outlives this component.
void TweenAnimation::OnDestroy() { tween_.Kill(); }

}  // namespace engine
