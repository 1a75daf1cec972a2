#pragma once
// A light source for the renderer.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class LightType { Directional, Point, Spot };

class Light : public Component {
public:
    LightType type = LightType::Point;
    Color color = Color::White();
    float intensity = 1;
    float range = 10;      // point and spot lights, world units
    float spotAngle = 30;  // spot lights, degrees
};

}  // namespace engine
