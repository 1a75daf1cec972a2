// Tweens of audio sources (music fades and ducking).
#include "engine/audio/AudioSource.h"
#include "engine/tween/TweenTargets.h"
#include "engine/tween/Tweens.h"

namespace engine {

// Both lambdas keep the raw pointer, so the source must be alive whenever either runs. Null is
// turned away before anything captures it.
Tween DOVolume(AudioSource* source, float to, float duration) {
    if (!source) return detail::MissingTarget("DOVolume");
    return detail::To<float>(
        source, [source] { return source->volume(); }, [source](float v) { source->SetVolume(v); }, to, duration);
}

Tween DOFade(AudioSource* source, float to, float duration) { return DOVolume(source, to, duration); }

}  // namespace engine
