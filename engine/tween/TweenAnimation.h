#pragma once
// A tween authored on an object in a template: what it moves, to where, how.
// Configure the fields in the template's builder (before the object goes live),
// or call Rebuild() after changing them on a live object.
//
// The tween is built, paused, the first time the component is enabled (or at
// the first DO call). With autoPlay it plays on that first enable and restarts
// on every later one; like any tween it keeps running while its object is
// inactive. autoKill is off, so the animation can be played forwards and
// backwards any number of times.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Listeners.h"

namespace engine {

class TweenAnimation : public Component {
public:
    enum class Type {
        Fade,            // opacity of the target's CanvasGroup, else Image, else Text (endValueFloat)
        Color,           // colour of the target's Image, else Text (endValueColor)
        Fill,            // fill amount of the target's Image (endValueFloat)
        Scale,           // local scale (endValueV3)
        PunchScale,      // local scale swung by endValueV3 and back (vibrato, elasticity)
        Move,            // local position (endValueV3)
        AnchorPos,       // anchored position of the target's RectTransform (endValueV3.x, .y)
        PunchAnchorPos,  // anchored position swung by (endValueV3.x, .y) and back
    };

    // Authored settings.
    Type animationType = Type::Scale;
    std::string id;          // tells apart several animations on one object
    Ref<GameObject> target;  // null (or already destroyed when built): this object
    float endValueFloat = 0;
    Vector3 endValueV3 = Vector3::One();
    engine::Color endValueColor = engine::Color::White();
    bool useFrom = false;  // start from the from values, not the present ones
    float fromValueFloat = 0;
    Vector3 fromValueV3;
    engine::Color fromValueColor = engine::Color::White();
    bool isRelative = false;  // end values count from the start value
    float duration = 1;
    float delay = 0;
    Ease easeType = DefaultEase;
    int loops = 1;  // -1: forever
    LoopType loopType = LoopType::Restart;
    bool isIndependentUpdate = false;  // real time, ignoring the time scale
    bool autoPlay = true;
    bool autoKill = false;
    int vibrato = 10;      // punches
    float elasticity = 1;  // punches

    // Controls (build the tween first when needed).
    void DOPlay();
    void DOPlayForward();
    void DOPlayBackwards();
    void DORestart();
    void DORewind();
    void DOPause();
    void DOComplete();
    void DOKill();
    // Kills the tween and builds it again from the present settings; it plays
    // at once with autoPlay while the component is active and enabled.
    void Rebuild();

    // The built tween (empty until built, or when the target lacks what the type moves).
    Tween tween();
    bool IsPlaying() const { return tween_.IsPlaying(); }

    // Forward play reached the end / backward play or a rewind reached the start.
    Listeners<>& onComplete() { return onComplete_; }
    Listeners<>& onRewind() { return onRewind_; }

    void OnEnable() override;
    void OnDestroy() override;

private:
    bool EnsureTween();
    Tween Build();

    Tween tween_;
    bool built_ = false;
    bool enabledOnce_ = false;
    Listeners<> onComplete_;
    Listeners<> onRewind_;
};

}  // namespace engine
