// The customisation item catalogue.
#include <cstdint>

#include "FuzzInput.h"
#include "game/items/CustomisationCatalogue.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzgame::QuietLog();
    return 0;
}

// The parsed catalogue is dropped: only a crash, a hang or a sanitizer report makes an input count
// as failing.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)game::CustomisationCatalogue::FromJsonText(fuzzgame::Text(data, size), "fuzz.json");
    return 0;
}
