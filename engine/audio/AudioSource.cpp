/*
 * Tracks what each source is playing: one main clip, any number of one-shots and at most one
 * delayed play. Starting a sound reports it to the recorder and to the output, if one is set, and
 * Track puts the source on a shared active list. Once per frame AdvanceAll steps the listed
 * sources through Advance, then drops those with nothing left to do. Positions move by unscaled
 * time, while a delayed play waits on game time.
 */
#include "engine/audio/AudioSource.h"

#include <cmath>
#include <algorithm>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

constexpr float EndSlack = 1e-5f;  // a clip of n frames ends on the n-th frame, not the one after

// Sources with something going on (playing, one-shots, a pending delayed play).
std::vector<Ref<AudioSource>>& Active() {
    static std::vector<Ref<AudioSource>> list;
    return list;
}

void EnsureSystem() {
    static bool done = false;
    if (done) return;
    done = true;
    Runtime::AddSystem(FramePhase::AfterLateUpdate, "audio", [] { AudioSource::AdvanceAll(); });
    Runtime::AddResetHook([] { Active().clear(); });
}

// A sound started during a frame has been playing for no time at that frame's end.
long StartFrame() { return Runtime::InFrame() ? Time::FrameCount() : -1; }

// A negative pitch moves forward at its absolute rate. A NaN or infinite pitch counts as 1, so it
// can't spoil the positions it is multiplied into.
float Rate(float pitch) { return std::isfinite(pitch) ? std::fabs(pitch) : 1.0f; }

}  // namespace

void AudioSource::SetVolume(float v) {
    if (!std::isfinite(v)) {
        LogWarning("audio: non-finite volume refused on \"" + name() + "\"");
        return;
    }
    volume_ = std::clamp(v, 0.0f, 1.0f);
}

void AudioSource::SetSpatialBlend(float blend) {
    if (!std::isfinite(blend)) {
        LogWarning("audio: non-finite spatial blend refused on \"" + name() + "\"");
        return;
    }
    spatialBlend_ = std::clamp(blend, 0.0f, 1.0f);
}

bool AudioSource::CanPlay(const char* what) const {
    if (!isActiveAndEnabled()) {
        LogWarning(std::string("audio: ") + what + " ignored on inactive source \"" + name() + "\"");
        return false;
    }
    return true;
}

void AudioSource::Play() {
    if (!CanPlay("Play")) return;
    if (clip.empty()) {
        LogWarning("audio: \"" + name() + "\" has no clip to play");
        return;
    }
    scheduled_ = false;
    Begin();
}

void AudioSource::Begin() {
    playing_ = true;
    position_ = 0;
    // Read once per start, so changing clip or the length table later does not alter the sound in
    // progress.
    length_ = AudioClips::Length(clip);
    startedFrame_ = StartFrame();
    RecordPlay(clip, 1.0f, false);
    if (AudioOutput* out = AudioOutput::Current()) out->Started(*this, clip, 1.0f, false);
    Track();
}

void AudioSource::PlayDelayed(float seconds) {
    if (!std::isfinite(seconds)) {
        LogWarning("audio: non-finite delay on \"" + name() + "\"; playing now");
        seconds = 0;
    }
    if (seconds <= 0) {
        Play();
        return;
    }
    if (!CanPlay("PlayDelayed")) return;
    if (clip.empty()) {
        LogWarning("audio: \"" + name() + "\" has no clip to play");
        return;
    }
    // One voice: the clip that plays now gives way to the delayed one.
    playing_ = false;
    position_ = 0;
    scheduled_ = true;
    // The clip is not captured here: Begin reads it when the delay ends. With game time 10 and a
    // delay of 0.5, the play starts in the first audio step at about 10.5 or later. One-shots
    // carry on meanwhile.
    scheduledAt_ = Time::GameTimeExact() + seconds;
    Track();
}

void AudioSource::PlayOneShot(const AudioClip& oneShotClip, float volumeScale) {
    if (!CanPlay("PlayOneShot")) return;
    if (oneShotClip.empty()) {
        LogWarning("audio: PlayOneShot without a clip on \"" + name() + "\"");
        return;
    }
    // A bad scale makes the one-shot silent, but it is still recorded and keeps isPlaying true for
    // its length.
    if (!std::isfinite(volumeScale) || volumeScale < 0) volumeScale = 0;
    oneShots_.push_back({AudioClips::Length(oneShotClip), 0.0f, StartFrame()});
    RecordPlay(oneShotClip, volumeScale, true);
    if (AudioOutput* out = AudioOutput::Current()) out->Started(*this, oneShotClip, volumeScale, true);
    Track();
}

void AudioSource::Stop() {
    playing_ = false;
    position_ = 0;
    scheduled_ = false;
    oneShots_.clear();
}

void AudioSource::OnEnable() {
    // Testing the clip here keeps a source without one from logging Play's warning at each enable.
    if (playOnAwake && !clip.empty()) Play();
}

// A disabled source is silent, as a real one would be.
void AudioSource::OnDisable() { Stop(); }

void AudioSource::RecordPlay(const AudioClip& what, float scale, bool oneShot) const {
    AudioPlay p;
    p.time = Time::GameTimeExact();
    p.object = name();
    p.clip = what;
    // Volume 0.5 at scale 3 is recorded as 1, not 1.5. The output gets the unclamped scale.
    p.volume = mute ? 0.0f : std::clamp(volume_ * scale, 0.0f, 1.0f);
    p.pitch = pitch;
    p.spatialBlend = spatialBlend_;
    p.oneShot = oneShot;
    AudioRecorder::Record(std::move(p));
}

void AudioSource::Track() {
    EnsureSystem();
    // Keeps a source on the list once, however many sounds it starts; AdvanceAll clears the flag
    // when it removes the source.
    if (tracked_) return;
    tracked_ = true;
    Active().push_back(Ref<AudioSource>(this));
}

void AudioSource::Advance(float seconds) {
    const long frame = Time::FrameCount();
    const float step = seconds * Rate(pitch);
    // Runs before the position step, so a clip begun here within a frame is stamped with that
    // frame and stays at 0 until the next one.
    if (scheduled_ && Time::GameTimeExact() + EndSlack >= scheduledAt_) {
        scheduled_ = false;
        Begin();
    }
    // With length 1, pitch 2 and frames of 0.1 s the step is 0.2, so a non-looping clip ends on
    // its fifth step; EndSlack absorbs the rounding in the sum.
    if (playing_ && startedFrame_ != frame) {
        position_ += step;
        if (loop && length_ > 0) {
            // The remainder keeps the overshoot: 1.05 in a clip of length 1 goes on from 0.05, so
            // the loop does not drift.
            position_ = std::fmod(position_, length_);
        } else if (position_ + EndSlack >= length_) {
            playing_ = false;
            position_ = 0;
        }
    }
    // The predicate runs once per element, so it can both move a one-shot and tell whether it has
    // ended. One-shots follow the source's current pitch but ignore loop.
    std::erase_if(oneShots_, [&](OneShot& s) {
        if (s.startedFrame == frame) return false;
        s.position += step;
        return s.position + EndSlack >= s.length;
    });
}

void AudioSource::AdvanceAll() {
    auto& list = Active();
    const float dt = Time::UnscaledDeltaTime();
    // Index loop: playing a sound may add sources.
    for (size_t i = 0; i < list.size(); ++i)
        if (AudioSource* s = list[i].Get()) s->Advance(dt);
    // Removal waits until the stepping is done, so the indices above stay valid. A source with a
    // pending delayed play must stay, or nothing would start it.
    std::erase_if(list, [](const Ref<AudioSource>& r) {
        AudioSource* s = r.Get();
        if (!s) return true;
        if (s->isPlaying() || s->scheduled_) return false;
        s->tracked_ = false;
        return true;
    });
}

}  // namespace engine
