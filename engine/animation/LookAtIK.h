#pragma once
// Procedural head look: in LateUpdate the head child turns from its rest pose
// towards the target by `weight` (0 none, 1 fully), at most `maxAngle` degrees.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

class LookAtIK : public Component {
public:
    float weight = 1.0f;     // clamped to 0..1 when applied
    float maxAngle = 80.0f;  // degrees from the rest pose
    Vector3 targetOffset;    // world offset added to the target's position

    void SetTarget(Transform* target);
    Transform* target() const { return target_ ? &target_->transform() : nullptr; }
    // The bone that turns; a descendant named "Head" when none is given.
    void SetHead(Transform* head);
    Transform* head() const { return head_ ? &head_->transform() : nullptr; }

    void Start() override;
    void LateUpdate() override;

private:
    // What the last look was worked out from: the head's stamp as the look left it (it
    // moves when the head, or anything it hangs from, is moved), the target's, and the
    // settings. The same inputs give the same rotation, so then there is nothing to do.
    struct LastLook {
        std::uint64_t headStamp = 0;
        std::uint64_t targetStamp = 0;
        Vector3 targetOffset;
        float weight = 0;
        float maxAngle = 0;
    };

    void Rest(Transform& head);

    Ref<GameObject> target_;
    Ref<GameObject> head_;
    Quaternion rest_;
    Quaternion restLocal_;  // rest_ as the head holds it (normalised)
    bool hasRest_ = false;
    LastLook last_;
    bool hasLast_ = false;
};

}  // namespace engine
