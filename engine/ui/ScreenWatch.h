#pragma once
// The runner's --check-screens: each time the interface settles on a new screen (the
// drawn interactive elements and labels, their places and opacity, unchanged for half
// a second of game time) the screen check runs on it at UILayout::Screen() and logs
// each fault not logged before, one line each beginning "Screen check:". A language
// change checks again, with the languages left behind as old ones.
#include <memory>

#include "engine/ui/TextMeasure.h"

namespace engine {

class ScreenWatch {
public:
    // Takes the text measure (null: labels are not measured). A second Start replaces it.
    static void Start(std::unique_ptr<TextMeasure> text);
    static void Stop();
    // Fault lines logged since Start.
    static int FaultsLogged();
};

}  // namespace engine
