#include "game/ai/DebugDraw.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace game {

namespace {

std::vector<DebugShape>& Store() {
    static std::vector<DebugShape> shapes;
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        engine::Runtime::AddResetHook([] { shapes.clear(); });
    }
    return shapes;
}

void Prune(std::vector<DebugShape>& shapes) {
    const double now = engine::Time::GameTimeExact();
    std::erase_if(shapes, [now](const DebugShape& s) { return s.until <= now; });
}

void Add(DebugShape shape, float duration) {
    auto& shapes = Store();
    Prune(shapes);
    shape.until = engine::Time::GameTimeExact() + std::max(0.0f, duration);
    if (shapes.size() >= DebugDraw::MaxShapes) shapes.erase(shapes.begin());
    shapes.push_back(shape);
}

}  // namespace

void DebugDraw::Line(engine::Vector3 from, engine::Vector3 to, engine::Color color, float duration, bool depthTest) {
    Add({DebugShape::Kind::Line, from, to, 0, color, 0, depthTest}, duration);
}

void DebugDraw::Point(engine::Vector3 at, engine::Color color, float duration, bool depthTest) {
    Add({DebugShape::Kind::Point, at, at, 0, color, 0, depthTest}, duration);
}

void DebugDraw::WireSphere(engine::Vector3 centre, float radius, engine::Color color, float duration,
                           bool depthTest) {
    Add({DebugShape::Kind::WireSphere, centre, centre, radius, color, 0, depthTest}, duration);
}

std::vector<DebugShape> DebugDraw::Shapes() {
    auto& shapes = Store();
    Prune(shapes);
    return shapes;
}

void DebugDraw::Clear() { Store().clear(); }

}  // namespace game
