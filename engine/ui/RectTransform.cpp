/*
 * Stores layout values only when both components are finite, so one bad number leaves the previous
 * vector whole.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Log.h"

namespace engine {
namespace {

bool Finite(Vector2 v, const char* what) {
    if (std::isfinite(v.x) && std::isfinite(v.y)) return true;
    LogWarning(std::string("RectTransform: non-finite ") + what + " ignored");
    return false;
}

}  // namespace

void RectTransform::SetAnchoredPosition(Vector2 p) {
    if (Finite(p, "anchored position")) anchoredPosition_ = p;
}

void RectTransform::SetSizeDelta(Vector2 s) {
    if (Finite(s, "size")) sizeDelta_ = s;
}

void RectTransform::SetPivot(Vector2 p) {
    if (Finite(p, "pivot")) pivot_ = p;
}

// Size 100 x 100 with pivot (0.5, 0.5) gives {-50, -50, 100, 100}; the anchored position plays no
// part.
Rect RectTransform::rect() const {
    return {-pivot_.x * sizeDelta_.x, -pivot_.y * sizeDelta_.y, sizeDelta_.x, sizeDelta_.y};
}

}  // namespace engine
