#include "engine/animation/LookAtIK.h"

namespace engine {

void LookAtIK::SetTarget(Transform* target) { target_ = target ? Ref<GameObject>(&target->gameObject()) : nullptr; }

void LookAtIK::SetHead(Transform* head) {
    if (Transform* old = this->head(); old && hasRest_) old->SetLocalRotation(rest_);
    head_ = head ? Ref<GameObject>(&head->gameObject()) : nullptr;
    hasRest_ = false;
}

void LookAtIK::Start() {
    if (!head_)
        if (Transform* h = transform().FindDeep("Head")) SetHead(h);
}

void LookAtIK::LateUpdate() {
    Transform* h = head();
    if (!h) return;
    // Nothing else poses the head, so its rest pose is what it had when we took it.
    if (!hasRest_) {
        rest_ = h->localRotation();
        hasRest_ = true;
    }
    h->SetLocalRotation(rest_);
    Transform* t = target();
    float w = Mathf::Clamp01(weight);
    if (!t || w <= 0) return;
    Vector3 toTarget = t->position() + targetOffset - h->position();
    if (toTarget.SqrMagnitude() < 1e-8f) return;
    Quaternion from = h->rotation();
    Quaternion look = Quaternion::RotateTowards(from, Quaternion::LookRotation(toTarget), std::max(0.0f, maxAngle));
    h->SetRotation(Quaternion::Slerp(from, look, w));
}

}  // namespace engine
