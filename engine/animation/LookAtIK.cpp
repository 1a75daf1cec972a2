#include "engine/animation/LookAtIK.h"

namespace engine {

void LookAtIK::SetTarget(Transform* target) { target_ = target ? Ref<GameObject>(&target->gameObject()) : nullptr; }

void LookAtIK::SetHead(Transform* head) {
    if (Transform* old = this->head(); old && hasRest_) old->SetLocalRotation(rest_);
    head_ = head ? Ref<GameObject>(&head->gameObject()) : nullptr;
    hasRest_ = false;
    hasLast_ = false;
}

void LookAtIK::Start() {
    if (!head_)
        if (Transform* h = transform().FindDeep("Head")) SetHead(h);
}

// Each frame the head turns from its rest pose. The rest pose's world values come from
// the head's parent, as the head's own would at rest, so the head is only posed once,
// and not at all while its look stays the same.
void LookAtIK::LateUpdate() {
    Transform* h = head();
    if (!h) return;
    // Nothing else poses the head, so its rest pose is what it had when we took it.
    if (!hasRest_) {
        rest_ = h->localRotation();
        restLocal_ = rest_.Normalized();
        hasRest_ = true;
    }
    Transform* t = target();
    float w = Mathf::Clamp01(weight);
    if (!t || w <= 0) {
        h->SetLocalRotation(rest_);
        return;
    }
    // A target on the head itself is where it is with the head at rest.
    if (t->IsChildOf(*h)) h->SetLocalRotation(rest_);
    const Transform* p = h->parent();
    LookInputs in{};
    if (p) {
        in.parentPosition = p->position();
        in.parentRotation = p->rotation();
        in.parentScale = p->lossyScale();
    }
    in.headPosition = h->localPosition();
    in.targetPosition = t->position();
    in.targetOffset = targetOffset;
    in.weight = w;
    in.maxAngle = maxAngle;
    if (hasLast_ && last_.parented == (p != nullptr) && SameBits(last_.from, in) &&
        SameBits(last_.local, h->localRotation()))
        return;
    const Vector3 headPosition = p ? p->TransformPoint(in.headPosition) : in.headPosition;
    Vector3 toTarget = in.targetPosition + in.targetOffset - headPosition;
    if (toTarget.SqrMagnitude() < 1e-8f) {
        h->SetLocalRotation(rest_);
        hasLast_ = false;
        return;
    }
    Quaternion from = p ? (in.parentRotation * restLocal_).Normalized() : restLocal_;
    Quaternion look = Quaternion::RotateTowards(from, Quaternion::LookRotation(toTarget), std::max(0.0f, maxAngle));
    h->SetRotation(Quaternion::Slerp(from, look, w));
    last_ = {in, p != nullptr, h->localRotation()};
    hasLast_ = true;
}

}  // namespace engine
