/*
 * Works out a label's size and place by plain arithmetic, without state: the pixel size comes
 * first, then the text measured at that size is placed or tested.
 */
#include "engine/ui/LabelLayout.h"

#include <algorithm>

namespace engine {

int LabelLayout::PixelSize(int fontSize, float scale, float boxHeight) {
    const int px = static_cast<int>(std::max(static_cast<float>(fontSize) * scale, boxHeight * kMinHeightShare));
    // Rounds up to an even size: 15 gives 16 / 2 * 2 = 16, and 16 stays 16.
    return std::max(6, (px + 1) / 2 * 2);
}

Rect LabelLayout::Box(const Rect& own, const Rect* button) {
    Rect box = own;
    if (button && button->width < box.width) {
        box.x = button->x;
        box.width = button->width;
    }
    return box;
}

Rect LabelLayout::Place(Vector2 size, const Rect& box) {
    const float room = box.width * kWidthShare;
    // Text 200 wide in a box 100 wide has room for 92, so width and height both shrink by 0.46.
    const float fit = box.width > 0 && size.x > room ? room / size.x : 1.0f;
    const float w = size.x * fit, h = size.y * fit;
    return {box.x + (box.width - w) * 0.5f, box.y + (box.height - h) * 0.5f, w, h};
}

bool LabelLayout::Fits(Vector2 size, const Rect& box) {
    // Half a pixel of slack: sizes are whole pixels, boxes are not.
    return size.x <= box.width * kWidthShare + 0.5f && size.y <= box.height + 0.5f;
}

}  // namespace engine
