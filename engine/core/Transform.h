#pragma once
// Position, rotation and scale of a GameObject, relative to its parent. The world
// values are cached: a change to a transform marks it and its descendants stale,
// and the next read recomputes them from the parent's (the same arithmetic as
// walking the chain, so the values do not depend on the cache). Setting a local
// value to the very bits it has is no change: nothing goes stale.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner), worldStamp_(NextStamp()) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) { Place(localPosition_, p); }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q) { Place(localRotation_, q.Normalized()); }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) { Place(localScale_, s); }
    Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 position() const { return World().worldPosition_; }
    void SetPosition(Vector3 p);
    Quaternion rotation() const { return World().worldRotation_; }
    void SetRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const { return World().worldScale_; }
    // Changes whenever the world values may have changed since they were last read:
    // what is derived from them can be kept while it stays the same. No two
    // transforms ever have the same stamp, so it also tells them apart.
    std::uint64_t worldStamp() const { return worldStamp_; }
    // The stamp with the world values read first, so that any later change moves it:
    // the one to keep where they were not just read.
    std::uint64_t ReadWorldStamp() const { return World().worldStamp_; }
    void SetPositionAndRotation(Vector3 p, Quaternion q) {
        SetPosition(p);
        SetRotation(q);
    }

    Vector3 forward() const { return rotation() * Vector3::Forward(); }
    Vector3 right() const { return rotation() * Vector3::Right(); }
    Vector3 up() const { return rotation() * Vector3::Up(); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return rotation().Inverse() * world; }

    void Translate(Vector3 worldDelta) { SetPosition(position() + worldDelta); }
    // Rotates by euler degrees about the local axes.
    void Rotate(Vector3 eulerDegrees) { SetLocalRotation(localRotation_ * Quaternion::Euler(eulerDegrees)); }
    void RotateAround(Vector3 point, Vector3 axis, float degrees);
    void LookAt(Vector3 worldPoint, Vector3 up = Vector3::Up());
    void LookAt(const Transform& target) { LookAt(target.position()); }

    Transform* parent() const { return parent_; }
    Transform& root();
    // Moves this object under newParent (null: to the root of its scene).
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
    const std::vector<Transform*>& children() const { return children_; }
    // Finds a descendant by name; "a/b" walks a path of direct children.
    Transform* Find(std::string_view path) const;
    // Depth-first search of all descendants by name.
    Transform* FindDeep(std::string_view name) const;
    bool IsChildOf(const Transform& other) const;

private:
    friend class GameObject;
    friend class Runtime;
    // This transform and its descendants read their world values anew. A stale
    // transform has only stale descendants, so the walk stops at one.
    void MarkWorldStale() {
        if (!worldStale_) MarkSubtreeStale();
    }
    void MarkSubtreeStale();
    template <class T>
    void Place(T& local, const T& value) {
        if (SameBits(local, value)) return;
        local = value;
        MarkWorldStale();
    }
    const Transform& World() const {
        if (worldStale_) RefreshWorld();
        return *this;
    }
    void RefreshWorld() const;
    static std::uint64_t NextStamp();

    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::One();
    mutable Vector3 worldPosition_;
    mutable Quaternion worldRotation_;
    mutable Vector3 worldScale_ = Vector3::One();
    mutable bool worldStale_ = true;
    std::uint64_t worldStamp_;
};

}  // namespace engine
