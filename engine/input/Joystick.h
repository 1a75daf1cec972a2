#pragma once
// An on-screen stick, named by its object. Axes run -1..1; the direction is
// kept within the unit circle. Scripts and tests hold it with SetInput.
#include <string_view>
#include <vector>

#include "engine/ui/PointerHandler.h"
#include "engine/core/Math.h"

namespace engine {

class Joystick : public PointerHandler {
public:
    float Horizontal() const { return Direction().x; }
    float Vertical() const { return Direction().y; }
    // The held position, scaled down to unit length when longer.
    Vector2 Direction() const;
    // A finger (or a script) holds the stick, also at its centre.
    bool isTouched() const { return touched_; }

    // Holds the stick there until changed or released; non-finite input releases.
    void SetInput(float x, float y);
    void SetInput(Vector2 v) { SetInput(v.x, v.y); }
    void Release();

    // The first enabled one on an active object of that name.
    static Joystick* Find(std::string_view name);
    // Every live (awoken) joystick, creation order.
    static std::vector<Joystick*> All();

    void Awake() override;
    void OnDisable() override;  // a hidden stick is not held

private:
    Vector2 input_;
    bool touched_ = false;
};

}  // namespace engine
