/*
 * Turns overlaps and contacts into enter and exit callbacks by comparing each step's pairs with
 * those kept from the step before. Collect builds fresh pair maps, queues an event for each side
 * of a changed pair and keeps the new maps for the next comparison. Deliver then empties the
 * queue, and Send calls the components on the receiving object. Collisions have no exit event: a
 * parted pair just drops out of its map, so touching again reports a new enter.
 */
#include "engine/physics/ContactTracker.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BulletScene.h"
#include "engine/physics/Rigidbody.h"

namespace engine::detail {
namespace {

// Bullet keeps resting bodies a hair apart; closer than this is touching.
constexpr float kTouchDistance = 0.005f;

// Makes the pair independent of order: ids 7 and 3 give (3, 7) either way round.
ContactTracker::Key KeyOf(const Collider& a, const Collider& b) {
    auto x = a.InstanceId(), y = b.InstanceId();
    return x < y ? std::make_pair(x, y) : std::make_pair(y, x);
}

}  // namespace

void ContactTracker::Collect(BulletScene& scene) {
    CollectTriggers(scene);
    CollectCollisions(scene);
}

void ContactTracker::CollectTriggers(BulletScene& scene) {
    // Remembered pairs must be gone too: when the last trigger leaves, one more pass is needed to
    // queue the exits.
    if (scene.LoneTriggerCount() == 0 && triggerPairs_.empty()) return;  // nothing to find, nothing ended
    std::map<Key, Pair> now;
    // Kept aside so that this step's exits are queued before its enters.
    std::vector<std::pair<Collider*, Collider*>> entered;
    for (auto& e : scene.colliders()) {
        if (!e->object || !e->builtTrigger) continue;
        Collider* trigger = e->collider;
        for (Collider* other : scene.Overlapping(*e)) {
            Key key = KeyOf(*trigger, *other);
            if (now.count(key)) continue;  // two triggers find each other twice
            now[key] = {Ref<Collider>(trigger), Ref<Collider>(other)};
            if (!triggerPairs_.count(key)) entered.emplace_back(trigger, other);
        }
    }
    // Pairs that ended, also because one side left the world or died.
    for (auto& [key, pair] : triggerPairs_) {
        if (now.count(key)) continue;
        // The handles may be dead by now. Send drops an exit with a destroyed side, while one for
        // a merely disabled collider can still arrive.
        queue_.push_back({Kind::TriggerExit, pair.a, pair.b, {}});
        queue_.push_back({Kind::TriggerExit, pair.b, pair.a, {}});
    }
    for (auto& [trigger, other] : entered) {
        queue_.push_back({Kind::TriggerEnter, Ref<Collider>(trigger), Ref<Collider>(other), {}});
        queue_.push_back({Kind::TriggerEnter, Ref<Collider>(other), Ref<Collider>(trigger), {}});
    }
    triggerPairs_ = std::move(now);
}

void ContactTracker::CollectCollisions(BulletScene& scene) {
    btDispatcher* dispatcher = scene.world().getDispatcher();
    if (dispatcher->getNumManifolds() == 0 && touchingPairs_.empty()) return;
    std::map<Key, Pair> now;
    for (int m = 0; m < dispatcher->getNumManifolds(); ++m) {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
        const btCollisionObject* oa = manifold->getBody0();
        const btCollisionObject* ob = manifold->getBody1();
        // Trigger overlaps are reported by CollectTriggers.
        if (BulletScene::IsTrigger(oa) || BulletScene::IsTrigger(ob)) continue;
        // At least one side must be a dynamic body for a collision to be reported.
        if (!BulletScene::IsDynamicBody(oa) && !BulletScene::IsDynamicBody(ob)) continue;
        const btManifoldPoint* first = nullptr;
        std::vector<const btManifoldPoint*> points;
        for (int i = 0; i < manifold->getNumContacts(); ++i) {
            const btManifoldPoint& pt = manifold->getContactPoint(i);
            // Manifolds can hold points that are still apart: a distance of 0.003 or any overlap
            // counts, 0.02 does not.
            if (pt.getDistance() > kTouchDistance) continue;
            if (!first) first = &pt;
            points.push_back(&pt);
        }
        if (!first) continue;
        // The first touching point's child indices pick the collider on each side, and the whole
        // manifold is credited to that pair.
        Collider* ca = scene.ColliderOf(oa, first->m_index0);
        Collider* cb = scene.ColliderOf(ob, first->m_index1);
        if (!ca || !cb || ca == cb) continue;
        Key key = KeyOf(*ca, *cb);
        if (now.count(key)) continue;
        // Recorded before the check below, so a lasting contact stays known and is not announced
        // again at the next step.
        now[key] = {Ref<Collider>(ca), Ref<Collider>(cb)};
        if (touchingPairs_.count(key)) continue;

        Vector3 va = BulletScene::VelocityOf(oa), vb = BulletScene::VelocityOf(ob);
        Collision forA, forB;
        forA.collider = Ref<Collider>(cb);
        forA.gameObject = Ref<GameObject>(&cb->gameObject());
        forA.rigidbody = Ref<Rigidbody>(cb->attachedRigidbody());
        // Each side sees its own approach: A falling at (0, -3, 0) onto a resting B gets (0, -3,
        // 0), and B gets (0, 3, 0).
        forA.relativeVelocity = va - vb;
        forB.collider = Ref<Collider>(ca);
        forB.gameObject = Ref<GameObject>(&ca->gameObject());
        forB.rigidbody = Ref<Rigidbody>(ca->attachedRigidbody());
        forB.relativeVelocity = vb - va;
        for (const btManifoldPoint* pt : points) {
            // Bullet gives one point on each surface; the midpoint serves both sides.
            Vector3 at = (FromBt(pt->getPositionWorldOnA()) + FromBt(pt->getPositionWorldOnB())) * 0.5f;
            Vector3 n = FromBt(pt->m_normalWorldOnB);  // from B towards A
            float d = static_cast<float>(pt->getDistance());
            forA.contacts.push_back({at, n, d});
            forB.contacts.push_back({at, -n, d});
        }
        queue_.push_back({Kind::CollisionEnter, Ref<Collider>(ca), Ref<Collider>(cb), std::move(forA)});
        queue_.push_back({Kind::CollisionEnter, Ref<Collider>(cb), Ref<Collider>(ca), std::move(forB)});
    }
    touchingPairs_ = std::move(now);
}

void ContactTracker::Deliver() {
    // A callback may step nothing here, but it may disable, destroy or add
    // colliders; the queue holds only weak handles, so all of that is safe.
    if (queue_.empty()) return;
    std::vector<Event> events;
    // The swap empties queue_ before the first callback, so a callback that leads to Clear or
    // Collect cannot upset the loop below.
    events.swap(queue_);
    for (const Event& e : events) Send(e);
}

void ContactTracker::Send(const Event& e) {
    if (!e.self || !e.other) return;
    GameObject& target = e.self->gameObject();
    std::vector<Ref<Component>> receivers;
    // Handles are copied first because a callback may add or remove components, which would
    // invalidate a walk over the live list. The object itself is not touched after this.
    for (auto& c : target.components()) receivers.emplace_back(c.get());
    for (auto& r : receivers) {
        Component* c = r.Get();
        if (!c || !c->isActiveAndEnabled()) continue;
        // Looked up again for each receiver, since the previous callback may have destroyed it;
        // then nobody further can be told.
        Collider* other = e.other.Get();
        if (!other) return;
        switch (e.kind) {
            case Kind::TriggerEnter: c->OnTriggerEnter(*other); break;
            case Kind::TriggerExit: c->OnTriggerExit(*other); break;
            case Kind::CollisionEnter: c->OnCollisionEnter(e.collision); break;
        }
    }
}

// Forgets pairs without queueing exits, and drops undelivered events. Pairs still touching at the
// next Collect count as new.
void ContactTracker::Clear() {
    triggerPairs_.clear();
    touchingPairs_.clear();
    queue_.clear();
}

}  // namespace engine::detail
