// An animator controller (states, clips, events, transitions) as data.
#include <cstdint>

#include "FuzzInput.h"
#include "engine/animation/AnimatorController.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzgame::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)engine::AnimatorController::FromJson(fuzzgame::Text(data, size), "fuzz.json");
    return 0;
}
