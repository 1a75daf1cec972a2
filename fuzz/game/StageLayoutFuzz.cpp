// A stage layout file, parsed and, when accepted, built into a scene.
#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "content/scenes/StageLayout.h"
#include "engine/core/Runtime.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzgame::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string why;
    auto layout = content::ParseStageLayout(fuzzgame::Text(data, size), &why);
    if (!layout) {
        if (why.empty()) __builtin_trap();  // a refusal always says why
        return 0;
    }
    content::BuildStage(*layout, "Stage");
    engine::Runtime::Reset();
    return 0;
}
