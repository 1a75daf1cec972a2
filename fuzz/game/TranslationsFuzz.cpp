// The translation table (CSV, one column per language), loaded and looked up.
#include <cstdint>

#include "FuzzInput.h"
#include "engine/localisation/Localization.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzgame::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using engine::Localization;
    Localization::Reset();
    if (Localization::LoadFromString(fuzzgame::Text(data, size), "fuzz.csv")) {
        for (const auto& language : Localization::Languages()) Localization::SetCurrentLanguage(language);
        (void)Localization::GetTranslation("Menu/Play");
    }
    return 0;
}
