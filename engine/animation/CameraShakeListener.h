#pragma once
// Shakes its object (a camera) by every source's offset: the offset is added
// after all LateUpdates (FramePhase::AfterLateUpdate) and taken off again before
// the next frame's EarlyUpdate systems, so camera code never reads a shaken
// position and the shake leaves no drift.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class CameraShakeListener : public Component {
public:
    ~CameraShakeListener() override;

    float gain = 1.0f;

    // The offset on the object right now.
    Vector3 appliedOffset() const { return applied_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct CameraShakeListenerSystem;
    void Apply(Vector3 offset);
    void Remove();
    Vector3 applied_;
    // The object's stamp after a shake of nothing left it where it was (0: none such):
    // while the stamp stays, another one would too.
    std::uint64_t stillStamp_ = 0;
};

}  // namespace engine
