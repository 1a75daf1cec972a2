#pragma once
// A sound emitter on an object. Playback advances after LateUpdate (audio
// system) on real time, like a sound card would; delays count game time.
// A non-looping clip stops after its length (AudioClips) divided by |pitch|.
#include <vector>

#include "engine/audio/AudioClips.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
public:
    AudioClip clip;
    float pitch = 1;  // playback rate; 0 holds the sound where it is
    bool loop = false;
    bool mute = false;         // plays silently (still counts as playing)
    bool playOnAwake = false;  // plays clip each time the source is enabled
    bool spatialize = false;   // positional processing on (with spatialBlend)

    float volume() const { return volume_; }
    void SetVolume(float v);  // clamped to 0..1; non-finite refused
    float spatialBlend() const { return spatialBlend_; }
    void SetSpatialBlend(float blend);  // clamped to 0..1; 0 = 2D, 1 = 3D

    // From the start of clip; a sound already playing restarts, a pending delayed
    // play is dropped. Refused (logged) without a clip or while inactive.
    void Play();
    // Play() after `seconds` of game time; replaces a pending delayed play.
    void PlayDelayed(float seconds);
    // An extra, non-looping sound over whatever plays; leaves clip alone.
    void PlayOneShot(const AudioClip& oneShotClip, float volumeScale = 1.0f);
    // Ends the clip, every one-shot and a pending delayed play.
    void Stop();

    bool isPlaying() const { return playing_ || !oneShots_.empty(); }
    // A PlayDelayed waiting for its time.
    bool isScheduled() const { return scheduled_; }
    // Seconds into the clip (0 when stopped).
    float time() const { return playing_ ? position_ : 0.0f; }

    void OnEnable() override;
    void OnDisable() override;

    // Audio system step (once per frame, AfterLateUpdate).
    static void AdvanceAll();

private:
    struct OneShot {
        float length;
        float position;
        long startedFrame;
    };
    void Begin();
    void Advance(float seconds);
    void Track();
    bool CanPlay(const char* what) const;
    void RecordPlay(const AudioClip& what, float scale, bool oneShot) const;

    float volume_ = 1;
    float spatialBlend_ = 0;
    bool playing_ = false;
    float position_ = 0;
    float length_ = 0;
    bool scheduled_ = false;
    double scheduledAt_ = 0;
    long startedFrame_ = -1;  // no advance in the frame a sound started in
    bool tracked_ = false;
    std::vector<OneShot> oneShots_;
};

}  // namespace engine
