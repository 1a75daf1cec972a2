// The audio clip length table.
#include <cstdint>

#include "FuzzInput.h"
#include "engine/audio/AudioClips.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzgame::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The table outlives a call; emptying it first keeps one input's clips from affecting how the
    // next one loads.
    engine::AudioClips::Clear();
    engine::AudioClips::LoadText(fuzzgame::Text(data, size), "fuzz.json");
    return 0;
}
