/*
 * Keeps the label's colour finite: one bad channel rejects the whole colour, and SetAlpha passes
 * through the same check.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {

void Text::SetColor(Color c) {
    if (!std::isfinite(c.r) || !std::isfinite(c.g) || !std::isfinite(c.b) || !std::isfinite(c.a)) {
        LogWarning("Text \"" + name() + "\": non-finite colour ignored");
        return;
    }
    color_ = c;
}

void Text::SetAlpha(float a) {
    Color c = color_;
    c.a = a;
    SetColor(c);
}

}  // namespace engine
