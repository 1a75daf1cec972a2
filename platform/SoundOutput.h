#pragma once
// The audio layer's sounds out of the speakers through SDL2_mixer. Each started
// sound plays its placeholder (PlaceholderSounds, made once per clip and pitch) on
// a mixer channel that follows its source every frame: stopped with it, at its
// volume (so music fades and ducking are heard as the audio model computes them),
// 3D sources fainter with distance from the main camera. The audio mixer's
// "MasterVolume" is the device mixer's own master volume, over every channel.
// Without an audio device the game runs silent.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <SDL_mixer.h>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Object.h"

namespace platform {

class SoundOutput : public engine::AudioOutput {
public:
    SoundOutput() = default;
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;
    ~SoundOutput() override;

    // False with *error when there is no audio device; nothing is heard then.
    bool Open(std::string* error);
    bool isOpen() const { return open_; }

    void Started(engine::AudioSource& source, const engine::AudioClip& clip, float volumeScale, bool oneShot) override;
    // Follows stops, volumes and the master volume (once a drawn frame).
    void Sync();
    // Every channel held (the application in the background) or going on.
    void SetPaused(bool paused);
    // Sounds started since Open, and playing after the last Sync.
    int started() const { return started_; }
    int playing() const;

private:
    struct Voice {
        engine::Ref<engine::AudioSource> source;
        float scale = 1;
        bool oneShot = false;
        bool active = false;
    };
    struct Sound {
        std::vector<int16_t> samples;
        Mix_Chunk* chunk = nullptr;
    };
    Mix_Chunk* Chunk(const std::string& clip, float pitch);
    float Gain(const engine::AudioSource& source, float scale) const;

    bool open_ = false;
    std::map<std::pair<std::string, int>, Sound> sounds_;
    std::vector<Voice> voices_;
    int started_ = 0;
};

}  // namespace platform
