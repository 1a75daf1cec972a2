#pragma once
// Root of a piece of interface. While the component is disabled nothing below
// it is drawn or can be touched.
#include "engine/core/Component.h"

namespace engine {

class GameObject;

class Canvas : public Component {
public:
    int sortingOrder() const { return sortingOrder_; }
    // Higher orders are drawn above lower ones (and catch touches first).
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    // Active in the hierarchy and no disabled canvas on it or above it.
    static bool IsDrawn(const GameObject& object);

private:
    int sortingOrder_ = 0;
};

}  // namespace engine
