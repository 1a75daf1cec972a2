#pragma once
// A component that takes a pointer itself (the touch controls: buttons held while a
// finger is down, the joystick, drag areas). The hit test treats it like a button:
// it catches touches where it is drawn, and a touch lands on it before anything below.
#include "engine/core/Component.h"

namespace engine {

class PointerHandler : public Component {
public:
    // False while the control is hidden: it is then neither drawn nor touched.
    virtual bool IsShownOnScreen() const { return true; }
    // Whether a touch on it would do anything now (a hidden or cooling-down button would not).
    virtual bool TakesPointer() const { return isActiveAndEnabled(); }
    // A drag area (a camera touchpad) that other controls may lie on.
    virtual bool IsDragArea() const { return false; }
};

}  // namespace engine
