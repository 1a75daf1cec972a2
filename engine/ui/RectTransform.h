#pragma once
// Layout of an interface element inside its parent: where it sits relative to
// its anchors and how big it is.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

class RectTransform : public Component {
public:
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(Vector2 p);
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 s);
    // Point of the element that sits on the anchored position, (0,0) bottom left, (1,1) top right.
    Vector2 pivot() const { return pivot_; }
    void SetPivot(Vector2 p);
    // The element's rectangle relative to its pivot.
    Rect rect() const;

private:
    Vector2 anchoredPosition_;
    Vector2 sizeDelta_{100, 100};
    Vector2 pivot_{0.5f, 0.5f};
};

}  // namespace engine
