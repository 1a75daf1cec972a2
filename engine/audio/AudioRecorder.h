#pragma once
// The null audio backend: records every sound that starts, for tests and logs.
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace engine {

struct AudioPlay {
    double time = 0;     // game seconds when the sound started
    std::string object;  // name of the source's object
    std::string clip;
    float volume = 0;  // as heard: source volume x one-shot scale, 0 when muted
    float pitch = 1;
    float spatialBlend = 0;  // 0 = 2D, 1 = 3D
    bool oneShot = false;
};

class AudioRecorder {
public:
    // Only the most recent plays are kept; counts cover everything since Clear.
    static constexpr std::size_t MaxKept = 4096;

    static void Record(AudioPlay play);
    static const std::deque<AudioPlay>& Plays();
    // Null when nothing has played since Clear.
    static const AudioPlay* Last();
    static int Count(std::string_view clip);
    static int Total();
    // Runtime::Reset clears too.
    static void Clear();

    // Writes a log line per play.
    static void SetVerbose(bool verbose);
    static bool IsVerbose();
};

}  // namespace engine
