#pragma once
// Where started sounds go besides the recorder: a sound card backend (the desktop
// window's mixer) sets itself here. None by default, so headless runs are unchanged.
#include "engine/audio/AudioClips.h"

namespace engine {

class AudioSource;

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // A sound began on source: its own clip (oneShot false), or a one-shot over it
    // at volumeScale. Stops, volume and pitch changes are read from the source.
    virtual void Started(AudioSource& source, const AudioClip& clip, float volumeScale, bool oneShot) = 0;

    // Null: none.
    static void Set(AudioOutput* output);
    static AudioOutput* Current();
};

}  // namespace engine
