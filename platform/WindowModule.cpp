// The window module's entry points (see Window.h). The module is linked against the
// window's libraries only; the engine it draws is the game executable's own, whose
// symbols the executable exports, so there is one engine in the process.
#include <type_traits>

#include "platform/FontMetrics.h"
#include "platform/Frontend.h"

extern "C" __attribute__((visibility("default"))) void SauriaMakeWindow(std::unique_ptr<platform::Window>* out) {
    *out = std::make_unique<platform::Frontend>();
}

extern "C" __attribute__((visibility("default"))) void SauriaMakeTextMeasure(const std::string* contentDir,
                                                                             std::unique_ptr<engine::TextMeasure>* out,
                                                                             std::string* error) {
    *out = platform::FontMetrics::Open(*contentDir, error);
}

static_assert(std::is_same_v<decltype(&SauriaMakeWindow), platform::MakeWindowFunction>,
              "the runner calls the entry point through MakeWindowFunction");
static_assert(std::is_same_v<decltype(&SauriaMakeTextMeasure), platform::MakeTextMeasureFunction>,
              "the runner calls the entry point through MakeTextMeasureFunction");
