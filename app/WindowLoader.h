#pragma once
// Loads the window module (platform/Window.h) from beside the game's executable.
#include <memory>
#include <string>

#include "platform/Window.h"

namespace app {

// The window, not yet open; null with a one-line *error when the module is not there
// (a build without SDL2) or cannot be loaded.
std::unique_ptr<platform::Window> LoadWindow(std::string* error);
// The window's text sizes, from the same module but with no window or display (the
// screen check of a headless run); null with *error without the module or its fonts.
std::unique_ptr<engine::TextMeasure> LoadTextMeasure(const std::string& contentDir, std::string* error);

}  // namespace app
