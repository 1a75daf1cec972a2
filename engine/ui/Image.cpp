/*
 * Setters that keep non-finite numbers out of an image's state, and the sum that turns a fill
 * amount into a rectangle.
 */
#include "engine/ui/Image.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {

void Image::SetColor(Color c) {
    if (!std::isfinite(c.r) || !std::isfinite(c.g) || !std::isfinite(c.b) || !std::isfinite(c.a)) {
        LogWarning("Image \"" + name() + "\": non-finite colour ignored");
        return;
    }
    color_ = c;
}

void Image::SetAlpha(float a) {
    Color c = color_;
    c.a = a;
    // Goes through SetColor, so a non-finite opacity leaves the old colour whole.
    SetColor(c);
}

void Image::SetFillAmount(float amount) {
    if (std::isnan(amount)) {
        LogWarning("Image \"" + name() + "\": fill amount NaN taken as 0");
        amount = 0;
    }
    fillAmount_ = Mathf::Clamp01(amount);
}

Rect Image::FilledPart(const Rect& whole) const {
    Rect part = whole;
    part.width = whole.width * fillAmount_;
    // With x 10, width 200 and a fill of 0.25, the part is 50 wide and starts at 160.
    if (fillOrigin_ == FillOrigin::Right) part.x = whole.x + whole.width - part.width;
    return part;
}

}  // namespace engine
