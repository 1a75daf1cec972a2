#pragma once
// The runner's --check-screens: each time the interface settles on a new screen (the
// drawn interactive elements and labels, their places and opacity, unchanged for half
// a second of game time) the screen check runs on it at UILayout::Screen() and logs
// each fault not logged before, one line each beginning "Screen check:". A language
// change checks again, with the languages left behind as old ones.
// The runner's --list-screens logs, for the same settled screens, each drawn element a
// person works, one line each (for tests that click them from outside and for whoever
// lays a screen out), after a line "Screen: <n> elements on <width>x<height>":
//   Screen element: name=Button_FIGHT x=540.0 y=600.0 w=200.0 h=80.0 picture=Button_FIGHT
//     colour=1.000,1.000,1.000,1.000 sprite= button=1 looks=1.000,1.000,1.000,1.000,,1
//     labels=1.000,1.000,1.000,1.000 pressable=1
// in pixels from the top left; picture, colour and sprite say which of its own pictures
// is drawn on top at its centre (button=1: the element's own, 0: one inside it); looks
// and labels list every picture (colour, sprite, own) and label colour it is drawn with;
// pressable=1 when a click at its centre works it now, else pressable=0 and why= to the
// end of the line.
#include <memory>

#include "engine/ui/TextMeasure.h"

namespace engine {

class ScreenWatch {
public:
    // Takes the text measure (null: labels are not measured). A second Start replaces it.
    static void Start(std::unique_ptr<TextMeasure> text, bool faults = true, bool elements = false);
    static void Stop();
    // Fault lines logged since Start.
    static int FaultsLogged();
};

}  // namespace engine
