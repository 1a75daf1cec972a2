/*
 * Places objects in a tree by turning local values into cached world values and back. The world
 * setters convert into the parent's space and store through Place, which marks the subtree stale
 * and renews its stamps; the next read recomputes from the parent, refreshing stale ancestors on
 * the way. Reparenting edits the child lists, carries the subtree into the new parent's scene and
 * then restores the world position and rotation if asked.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace engine {

std::uint64_t Transform::NextStamp() {
    // One count for every transform, so that a stamp is never handed out twice.
    static std::uint64_t last = 0;
    return ++last;
}

// Children that are already stale are skipped with everything below them, so repeated writes
// without a read between them walk the subtree once.
void Transform::MarkSubtreeStale() {
    worldStale_ = true;
    worldStamp_ = NextStamp();
    for (Transform* c : children_) c->MarkWorldStale();
}

void Transform::RefreshWorld() const {
    if (!parent_) {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    } else {
        // World() refreshes the parent first, so a fresh transform never sits under a stale one;
        // the early stop in MarkWorldStale depends on that.
        const Transform& p = parent_->World();
        // Scale, then rotate, then move: under an unrotated parent at x = 1 with scale 2, local x
        // = 3 lands at 1 + 2 * 3 = 7.
        worldPosition_ = p.worldPosition_ + p.worldRotation_ * Vector3::Scale(p.worldScale_, localPosition_);
        worldRotation_ = (p.worldRotation_ * localRotation_).Normalized();
        worldScale_ = Vector3::Scale(p.worldScale_, localScale_);
    }
    worldStale_ = false;
}

void Transform::SetPosition(Vector3 p) { Place(localPosition_, parent_ ? parent_->InverseTransformPoint(p) : p); }

void Transform::SetRotation(Quaternion q) {
    q = q.Normalized();
    // World rotation is parent * local, so the local one is the parent's inverse * world.
    Place(localRotation_, parent_ ? (parent_->rotation().Inverse() * q).Normalized() : q);
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    const Transform& w = World();
    return w.worldPosition_ + w.worldRotation_ * Vector3::Scale(w.worldScale_, local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector3 d = rotation().Inverse() * (world - position());
    Vector3 s = lossyScale();
    // A scale of nearly zero cannot be undone; that axis gives 0 instead of infinity or NaN.
    auto safe = [](float v, float sc) { return std::fabs(sc) > 1e-9f ? v / sc : 0.0f; };
    return {safe(d.x, s.x), safe(d.y, s.y), safe(d.z, s.z)};
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
    Quaternion q = Quaternion::AngleAxis(degrees, axis);
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 worldPoint, Vector3 up) {
    Vector3 dir = worldPoint - position();
    if (dir.SqrMagnitude() < 1e-12f) return;  // looking at itself: keep the rotation
    SetRotation(Quaternion::LookRotation(dir, up));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// A transform counts as its own child here, which also makes SetParent refuse itself as parent.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(*this)) return;  // would make a cycle
    // Read under the old parent, before the link changes. World scale is not saved: the local
    // scale stays, so the world scale may change.
    Vector3 wp = position();
    Quaternion wr = rotation();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = newParent;
    MarkWorldStale();
    if (parent_) {
        parent_->children_.push_back(this);
        // A child lives in its parent's scene.
        int scene = parent_->owner_.sceneHandle_;
        std::vector<Transform*> stack{this};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            t->owner_.sceneHandle_ = scene;
            for (Transform* c : t->children_) stack.push_back(c);
        }
    }
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
    }
    Runtime::PropagateActive(owner_);
}

// Follows the first child that matches each part and never backtracks: with two children "a" of
// which the second holds "b", "a/b" gives null. So does an empty path.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->owner_.name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return cur == this ? nullptr : const_cast<Transform*>(cur);
}

// A match deep under an earlier child wins over a later direct child of the same name.
Transform* Transform::FindDeep(std::string_view name) const {
    for (Transform* c : children_) {
        if (c->owner_.name() == name) return c;
        if (Transform* t = c->FindDeep(name)) return t;
    }
    return nullptr;
}

}  // namespace engine
