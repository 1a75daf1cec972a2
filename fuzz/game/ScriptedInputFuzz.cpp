// A scripted input timeline (the runner's --input) with every action registered,
// loaded and then played for a few frames.
#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "engine/core/Runtime.h"
#include "engine/core/ScriptedInput.h"
#include "engine/input/TouchControls.h"
#include "engine/ui/UI.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzgame::QuietLog();
    engine::TouchControls::RegisterScriptActions();
    engine::UI::RegisterScriptActions();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    if (engine::ScriptedInput::LoadText(std::string(fuzzgame::Text(data, size)), &error)) {
        engine::Runtime::Run(3);
    } else if (error.empty()) {
        __builtin_trap();  // a refusal always says why
    }
    engine::Runtime::Reset();
    return 0;
}
