#pragma once
// A picture or a plain coloured rectangle; filled images show only the part
// given by fillAmount (health bars, experience bar).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Image : public Component {
public:
    Color color() const { return color_; }
    void SetColor(Color c);
    // Changes only the opacity of the colour.
    void SetAlpha(float a);
    // In [0, 1]; values outside are clamped (a negative health draws an empty bar).
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    // Name of the picture; empty for a plain rectangle.
    const std::string& sprite() const { return sprite_; }
    void SetSprite(std::string name) { sprite_ = std::move(name); }
    // Whether the image catches touches (an overlay that blocks what lies beneath).
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool on) { raycastTarget_ = on; }

private:
    Color color_ = Color::White();
    float fillAmount_ = 1;
    std::string sprite_;
    bool raycastTarget_ = true;
};

}  // namespace engine
