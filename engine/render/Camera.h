#pragma once
// A viewpoint for the renderer. The game moves it through its transform.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;  // cameras draw from lowest to highest depth
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};

    // The first enabled camera on an active object tagged "MainCamera", else the
    // first enabled one (creation order); null when there is none.
    static Camera* Main();
    // Enabled cameras on active objects, by depth, then creation order.
    static std::vector<Camera*> AllCameras();

    void Awake() override;
};

}  // namespace engine
