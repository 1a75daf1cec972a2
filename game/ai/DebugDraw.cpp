#include "game/ai/DebugDraw.h"

#include <algorithm>
#include <deque>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace game {

namespace {

// The shapes in the order they were drawn. While no shape goes before one drawn earlier
// (the usual case: a task drawing the same shape every tick), the expired ones are all
// at the front, and pruning stops at the first that still shows.
class ShapeStore {
public:
    void Prune(double now) {
        if (inTimeOrder_) {
            while (!shapes_.empty() && shapes_.front().until <= now) shapes_.pop_front();
            return;
        }
        std::erase_if(shapes_, [now](const DebugShape& s) { return s.until <= now; });
        inTimeOrder_ = std::is_sorted(shapes_.begin(), shapes_.end(),
                                      [](const DebugShape& a, const DebugShape& b) { return a.until < b.until; });
    }
    void Add(const DebugShape& shape) {
        if (!shapes_.empty() && shape.until < shapes_.back().until) inTimeOrder_ = false;
        if (shapes_.size() >= DebugDraw::MaxShapes) shapes_.pop_front();
        shapes_.push_back(shape);
    }
    std::vector<DebugShape> All() const { return {shapes_.begin(), shapes_.end()}; }
    void Clear() {
        shapes_.clear();
        inTimeOrder_ = true;
    }

private:
    std::deque<DebugShape> shapes_;
    bool inTimeOrder_ = true;  // until never decreases along shapes_
};

ShapeStore& Store() {
    static ShapeStore store;
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        engine::Runtime::AddResetHook([] { store.Clear(); });
    }
    return store;
}

void Add(DebugShape shape, float duration) {
    auto& store = Store();
    const double now = engine::Time::GameTimeExact();
    store.Prune(now);
    shape.until = now + std::max(0.0f, duration);
    store.Add(shape);
}

}  // namespace

void DebugDraw::Line(engine::Vector3 from, engine::Vector3 to, engine::Color color, float duration, bool depthTest) {
    Add({DebugShape::Kind::Line, from, to, 0, color, 0, depthTest}, duration);
}

void DebugDraw::Point(engine::Vector3 at, engine::Color color, float duration, bool depthTest) {
    Add({DebugShape::Kind::Point, at, at, 0, color, 0, depthTest}, duration);
}

void DebugDraw::WireSphere(engine::Vector3 centre, float radius, engine::Color color, float duration, bool depthTest) {
    Add({DebugShape::Kind::WireSphere, centre, centre, radius, color, 0, depthTest}, duration);
}

std::vector<DebugShape> DebugDraw::Shapes() {
    auto& store = Store();
    store.Prune(engine::Time::GameTimeExact());
    return store.All();
}

void DebugDraw::Clear() { Store().Clear(); }

}  // namespace game
