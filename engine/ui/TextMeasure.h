#pragma once
// How big a text is once drawn, with the fonts the window draws it in. The engine
// has no fonts of its own: the desktop front end gives one (SDL2_ttf, no window
// needed); without it texts are not measured.
#include <string>

#include "engine/core/Math.h"

namespace engine {

class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    // The drawn size in pixels at that pixel size (one line per '\n'); false when the
    // text cannot be measured.
    virtual bool Measure(const std::string& text, int pixelSize, Vector2* size) = 0;
};

}  // namespace engine
