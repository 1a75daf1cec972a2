#pragma once
// Internal to the physics layer: compares this step's trigger overlaps and body
// contacts with the last step's, and turns the differences into events. Events
// are collected first and delivered after, each side checked for liveness.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/Collision.h"

namespace engine {
class Collider;
}

namespace engine::detail {

class BulletScene;

class ContactTracker {
public:
    using Key = std::pair<std::uint64_t, std::uint64_t>;  // instance ids, lower first

    void Collect(BulletScene& scene);
    void Deliver();
    void Clear();

private:
    struct Pair {
        Ref<Collider> a, b;
    };
    enum class Kind { TriggerExit, TriggerEnter, CollisionEnter };
    // One callback on the components of `self`'s object, about `other`.
    struct Event {
        Kind kind;
        Ref<Collider> self, other;
        Collision collision;
    };
    void CollectTriggers(BulletScene& scene);
    void CollectCollisions(BulletScene& scene);
    void Send(const Event& e);

    std::map<Key, Pair> triggerPairs_;
    std::map<Key, Pair> touchingPairs_;
    std::vector<Event> queue_;
};

}  // namespace engine::detail
