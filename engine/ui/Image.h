#pragma once
// A picture or a plain coloured rectangle; filled images show only the part
// given by fillAmount (health bars, experience bar), grown from the fill origin's
// side, so that two bars can mirror each other.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Image : public Component {
public:
    // The edge the filled part starts from.
    enum class FillOrigin { Left, Right };

    Color color() const { return color_; }
    void SetColor(Color c);
    // Changes only the opacity of the colour.
    void SetAlpha(float a);
    // In [0, 1]; values outside are clamped (a negative health draws an empty bar).
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    FillOrigin fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(FillOrigin origin) { fillOrigin_ = origin; }
    // The part of the image's rectangle (screen pixels, y down) that is drawn filled.
    Rect FilledPart(const Rect& whole) const;
    // Name of the picture; empty for a plain rectangle.
    const std::string& sprite() const { return sprite_; }
    void SetSprite(std::string name) { sprite_ = std::move(name); }
    // Whether the image catches touches (an overlay that blocks what lies beneath).
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool on) { raycastTarget_ = on; }

private:
    Color color_ = Color::White();
    float fillAmount_ = 1;
    FillOrigin fillOrigin_ = FillOrigin::Left;
    std::string sprite_;
    bool raycastTarget_ = true;
};

}  // namespace engine
