#pragma once
// Debug shapes that the computer opponent's tasks leave in the world for a while (where
// it wants to go, the points it picked). They change nothing in play; a renderer or a
// test may read them. Expired shapes drop out, and at most MaxShapes are kept (the
// oldest go first). Cleared on Runtime::Reset.
#include <vector>

#include "engine/core/Math.h"

namespace game {

struct DebugShape {
    enum class Kind { Line, Point, WireSphere };
    Kind kind = Kind::Point;
    engine::Vector3 from;  // line start, point, sphere centre
    engine::Vector3 to;    // line end
    float radius = 0;
    engine::Color color = engine::Color::White();
    double until = 0;  // game time at which it goes
    bool depthTest = true;
};

class DebugDraw {
public:
    static constexpr size_t MaxShapes = 512;

    static void Line(engine::Vector3 from, engine::Vector3 to, engine::Color color, float duration,
                     bool depthTest = true);
    static void Point(engine::Vector3 at, engine::Color color, float duration, bool depthTest = true);
    static void WireSphere(engine::Vector3 centre, float radius, engine::Color color, float duration,
                           bool depthTest = true);
    // The shapes still showing.
    static std::vector<DebugShape> Shapes();
    static void Clear();
};

}  // namespace game
