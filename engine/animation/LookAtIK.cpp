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
        Rest(*h);
        return;
    }
    if (hasLast_ && last_.headStamp == h->worldStamp() && last_.targetStamp == t->worldStamp() &&
        SameBits(last_.targetOffset, targetOffset) && SameBits(last_.weight, w) && SameBits(last_.maxAngle, maxAngle))
        return;
    // A target on the head itself is where it is with the head at rest.
    if (t->IsChildOf(*h)) h->SetLocalRotation(rest_);
    const Transform* p = h->parent();
    const Vector3 headPosition = p ? p->TransformPoint(h->localPosition()) : h->localPosition();
    Vector3 toTarget = t->position() + targetOffset - headPosition;
    const std::uint64_t targetStamp = t->ReadWorldStamp();
    if (toTarget.SqrMagnitude() < 1e-8f) {
        Rest(*h);
        return;
    }
    Quaternion from = p ? (p->rotation() * restLocal_).Normalized() : restLocal_;
    Quaternion look = Quaternion::RotateTowards(from, Quaternion::LookRotation(toTarget), std::max(0.0f, maxAngle));
    h->SetRotation(Quaternion::Slerp(from, look, w));
    last_ = {h->ReadWorldStamp(), targetStamp, targetOffset, w, maxAngle};
    hasLast_ = true;
}

void LookAtIK::Rest(Transform& h) {
    h.SetLocalRotation(rest_);
    hasLast_ = false;
}

}  // namespace engine
