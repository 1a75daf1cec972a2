#pragma once
// How big a label is drawn and where: shared by the window's renderer and the screen
// check, so that what the check measures is what a person reads. Authored font sizes
// are for the reference screen; a label is drawn at least at 60 % of its box's height,
// centred, and shrunk to 92 % of its box's width when wider (a last resort: a label
// that needs it does not fit).
#include "engine/ui/RectTransform.h"

namespace engine {

class LabelLayout {
public:
    static constexpr float kWidthShare = 0.92f;
    static constexpr float kMinHeightShare = 0.6f;

    // The pixel size it is drawn at: even, at least 6 (fonts are kept in steps of two).
    static int PixelSize(int fontSize, float scale, float boxHeight);
    // The box of a label: its own rectangle, narrowed to its button's when it is the
    // caption of a narrower button (a caption stays inside its button).
    static Rect Box(const Rect& own, const Rect* button);
    // Where text drawn at that size sits in the box, shrunk to fit its width if need be.
    static Rect Place(Vector2 textSize, const Rect& box);
    // Whether text of that size is drawn whole and unshrunk in the box.
    static bool Fits(Vector2 textSize, const Rect& box);
};

}  // namespace engine
