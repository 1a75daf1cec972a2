#pragma once
// Sounds made up from a clip's name until there are recordings: each clip gets its
// own voice (a music loop, a click, a growl, a thud, a jingle), chosen by words in
// its name and varied by a hash of the whole name, so every clip is audible and no
// two sound alike. Mono, signed 16-bit.
#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

class PlaceholderSounds {
public:
    static constexpr int SampleRate = 22050;
    // `seconds` of the clip (its length in the clip table) played at `pitch` (the
    // result is seconds / pitch long). Music is cut to a loop of at most MusicLoop.
    static std::vector<int16_t> Synthesize(std::string_view clip, float seconds, float pitch = 1.0f);
    static constexpr float MusicLoop = 16.0f;
};

}  // namespace platform
