#pragma once
// A drag area, found by its object's name. Its axes are the drag of this frame
// (touch-surface units, unclamped): zero again next frame unless held.
#include <string_view>
#include <vector>

#include "engine/ui/PointerHandler.h"
#include "engine/core/Math.h"

namespace engine {

class TouchPad : public PointerHandler {
public:
    // The first enabled one on an active object of that name; null when none.
    static TouchPad* Find(std::string_view name);
    static std::vector<TouchPad*> All();

    Vector2 GetAxis() const;
    float Horizontal() const { return GetAxis().x; }
    float Vertical() const { return GetAxis().y; }
    bool isTouched() const { return held_; }

    // Holds this drag every frame until Release (scripts, tests).
    void SetDrag(float x, float y);
    // Adds a drag for one frame only: this one when called during a frame, else
    // the next (a touch backend reports moves this way).
    void Drag(float x, float y);
    void Release();

    bool IsDragArea() const override { return true; }

    void Awake() override;
    void OnDisable() override;

private:
    Vector2 heldDrag_;
    bool held_ = false;
    Vector2 frameDrag_;
    long frameDragFrame_ = -1;
};

}  // namespace engine
