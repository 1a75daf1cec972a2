/*
 * Draws one debug sphere per tick from its settings and finishes at once. Spheres outlast the
 * task, so running it repeatedly within duration leaves several at a time.
 */
#include "game/ai/tasks/ShowDebugExtensions.h"

#include "engine/bt/TaskFields.h"
#include "game/ai/DebugDraw.h"

namespace game {

void ShowDebugExtensions::Fields(engine::bt::TaskFields& f) {
    f.Field("Position", Position);
    f.Field("color", color);
    f.Field("Radius", Radius);
    f.Field("duration", duration);
    f.Field("depthTest", depthTest);
}

// These values differ from the member initialisers, where the colour is white; Radius is not
// touched.
void ShowDebugExtensions::OnReset() {
    Position = engine::Vector3::Zero();
    color = engine::Color::Red();
    duration = 10.0f;
    depthTest = true;
}

engine::bt::TaskStatus ShowDebugExtensions::OnUpdate() {
    DebugDraw::WireSphere(Position.Value(), Radius, color.Value(), duration.Value(), depthTest.Value());
    return engine::bt::TaskStatus::Success;
}

}  // namespace game
