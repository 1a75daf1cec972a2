/*
 * Keeps one Voice record per mixer channel, at the same index, and brings the two into step on
 * every Sync. Open starts the device and registers the object as the audio layer's output; Started
 * then finds or synthesizes a chunk, puts it on a free channel and records its source. Sync walks
 * the records to stop, release or re-level the channels. Until Open has succeeded, both do
 * nothing.
 */
#include "platform/SoundOutput.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "platform/PlaceholderSounds.h"

namespace platform {
namespace {

constexpr int kChannels = 32;
constexpr float kHearingDistance = 12;  // a 3D sound is at full loudness up to here

void FollowMasterVolume() {
    float gain = std::clamp(engine::AudioMixer::MasterGain(), 0.0f, 1.0f);
    Mix_MasterVolume(static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)));
}

}  // namespace

// Playback halts before the chunks are freed, and the chunks go before the mixer closes. The
// output is unregistered only if it is still the current one, so a successor stays in place.
SoundOutput::~SoundOutput() {
    if (engine::AudioOutput::Current() == this) engine::AudioOutput::Set(nullptr);
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [key, s] : sounds_)
        if (s.chunk) Mix_FreeChunk(s.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SoundOutput::Open(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *error = std::string("no audio: ") + SDL_GetError();
        return false;
    }
    // Mono signed 16-bit is the format of the synthesized samples, which Chunk hands over raw.
    // With no changes allowed (the last 0), SDL converts for the hardware instead of altering this
    // format.
    if (Mix_OpenAudioDevice(PlaceholderSounds::SampleRate, AUDIO_S16SYS, 1, 1024, nullptr, 0) != 0) {
        *error = std::string("no audio device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    FollowMasterVolume();
    voices_.assign(kChannels, {});
    open_ = true;
    engine::AudioOutput::Set(this);
    return true;
}

// Pitch is keyed in rounded hundredths without its sign, so 1.004 and -1 share the entry for 100.
// Below 5 the sound is made at 0.05. The chunk points into the entry's own samples, so these must
// not be resized or freed while it lives. A clip without samples keeps a null chunk and is not
// synthesized again.
Mix_Chunk* SoundOutput::Chunk(const std::string& clip, float pitch) {
    int cents = static_cast<int>(std::lround(std::fabs(pitch) * 100));
    auto key = std::make_pair(clip, cents);
    if (auto it = sounds_.find(key); it != sounds_.end()) return it->second.chunk;
    Sound& s = sounds_[key];
    s.samples = PlaceholderSounds::Synthesize(clip, engine::AudioClips::Length(clip), std::max(cents, 5) / 100.0f);
    if (!s.samples.empty())
        s.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(s.samples.data()),
                                    static_cast<Uint32>(s.samples.size() * sizeof(int16_t)));
    return s.chunk;
}

float SoundOutput::Gain(const engine::AudioSource& source, float scale) const {
    if (source.mute) return 0;
    float gain = source.volume() * scale;
    if (source.spatialBlend() > 0)
        if (engine::Camera* cam = engine::Camera::Main()) {
            // Loudness falls as 12 / distance: at 24 the factor is 0.5, and a spatialBlend of 0.5
            // softens that to 0.75.
            float d = engine::Vector3::Distance(cam->transform().position(), source.transform().position());
            float far = d <= kHearingDistance ? 1.0f : kHearingDistance / d;
            gain *= 1 + (far - 1) * source.spatialBlend();
        }
    return std::clamp(gain, 0.0f, 1.0f);
}

void SoundOutput::Started(engine::AudioSource& source, const engine::AudioClip& clip, float volumeScale, bool oneShot) {
    if (!open_) return;
    // A source's own clip has one voice: a restart replaces it.
    if (!oneShot)
        for (int ch = 0; ch < kChannels; ++ch)
            if (voices_[ch].active && !voices_[ch].oneShot && voices_[ch].source.Get() == &source) {
                Mix_HaltChannel(ch);
                voices_[ch].active = false;
            }
    Mix_Chunk* chunk = Chunk(clip, source.pitch);
    if (!chunk) return;
    // Channel -1 asks for the first free one; a loop count of -1 repeats endlessly, 0 plays once.
    int ch = Mix_PlayChannel(-1, chunk, !oneShot && source.loop ? -1 : 0);
    if (ch < 0 || ch >= kChannels) return;  // every channel busy: this one is not heard
    voices_[ch] = {engine::Ref<engine::AudioSource>(&source), volumeScale, oneShot, true};
    Mix_Volume(ch, static_cast<int>(Gain(source, volumeScale) * MIX_MAX_VOLUME));
    ++started_;
}

int SoundOutput::playing() const {
    int n = 0;
    for (const Voice& v : voices_) n += v.active;
    return n;
}

void SoundOutput::SetPaused(bool paused) {
    if (!open_) return;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

void SoundOutput::Sync() {
    if (!open_) return;
    FollowMasterVolume();
    for (int ch = 0; ch < kChannels; ++ch) {
        Voice& v = voices_[ch];
        if (!v.active) continue;
        engine::AudioSource* s = v.source.Get();
        // Checked first, because a channel that ended by itself needs only its record released.
        if (!Mix_Playing(ch)) {
            v.active = false;
        } else if (!s || !s->isPlaying()) {
            Mix_HaltChannel(ch);
            v.active = false;
        } else {
            Mix_Volume(ch, static_cast<int>(Gain(*s, v.scale) * MIX_MAX_VOLUME));
        }
    }
}

}  // namespace platform
