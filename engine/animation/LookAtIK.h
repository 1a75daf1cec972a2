#pragma once
// Procedural head look: in LateUpdate the head child turns from its rest pose
// towards the target by `weight` (0 none, 1 fully), at most `maxAngle` degrees.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

class LookAtIK : public Component {
public:
    float weight = 1.0f;      // clamped to 0..1 when applied
    float maxAngle = 80.0f;   // degrees from the rest pose
    Vector3 targetOffset;     // world offset added to the target's position

    void SetTarget(Transform* target);
    Transform* target() const { return target_ ? &target_->transform() : nullptr; }
    // The bone that turns; a descendant named "Head" when none is given.
    void SetHead(Transform* head);
    Transform* head() const { return head_ ? &head_->transform() : nullptr; }

    void Start() override;
    void LateUpdate() override;

private:
    // Everything a look reads: the head's parent's world pose (zero without a parent), the
    // head's local position, the target's world position and the settings.
    struct LookInputs {
        Vector3 parentPosition;
        Quaternion parentRotation;
        Vector3 parentScale;
        Vector3 headPosition;
        Vector3 targetPosition;
        Vector3 targetOffset;
        float weight = 0;
        float maxAngle = 0;
    };
    // The last look worked out and the head's local rotation it gave: the same inputs give
    // the same rotation, so a head still holding it is left alone.
    struct LastLook {
        LookInputs from;
        bool parented = false;
        Quaternion local;
    };

    Ref<GameObject> target_;
    Ref<GameObject> head_;
    Quaternion rest_;
    Quaternion restLocal_;  // rest_ as the head holds it (normalised)
    bool hasRest_ = false;
    LastLook last_;
    bool hasLast_ = false;
};

}  // namespace engine
