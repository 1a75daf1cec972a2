#pragma once
// An effect that emits for `duration` seconds of game time, over and over when
// looping; a non-looping one stops by itself. Emitted particles live on for
// startLifetime after emission stops (IsAlive), unless cleared. Play, Stop and
// Clear act on the particle systems below this one too unless told otherwise.
// The effect's look comes from a Renderer on the same object.
#include "engine/core/Component.h"

namespace engine {

class ParticleSystem : public Component {
public:
    float duration = 5;  // seconds of one emission cycle
    bool loop = false;
    bool playOnAwake = false;  // plays each time the system is enabled
    float startLifetime = 1;   // seconds a particle lives

    // From the start of a cycle, also when already playing. A system on an
    // inactive object does not play (logged when asked directly).
    void Play(bool withChildren = true);
    // Stops emitting; emitted particles fade out over startLifetime.
    void Stop(bool withChildren = true);
    // Removes the emitted particles; a playing system goes on emitting.
    void Clear(bool withChildren = true);

    bool isPlaying() const { return playing_; }
    // Playing, or particles still around.
    bool IsAlive() const { return playing_ || lingering_ > 0; }
    // Seconds into the current cycle.
    float time() const { return playing_ ? elapsed_ : 0.0f; }
    // Plays since creation (for tests of effects).
    int playCount() const { return playCount_; }

    void OnEnable() override;
    void OnDisable() override;

    // Render-model step (once per frame, AfterLateUpdate).
    static void AdvanceAll();

private:
    void PlaySelf(bool logInactive);
    void StopSelf();
    void Advance(float dt);
    void Track();

    bool playing_ = false;
    float elapsed_ = 0;
    float lingering_ = 0;
    long startedFrame_ = -1;
    int playCount_ = 0;
    bool tracked_ = false;
};

}  // namespace engine
