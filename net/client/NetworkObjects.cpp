/*
 * Keeps two linked records for one client: views_ maps a view id to the live view, and entries_
 * holds each spawn with its ids and object. Spawn runs the handler inside a SpawnScope, from which
 * the views being built take their ids, then records the entry and notifies the object's
 * behaviours. Removal goes the other way: the entry leaves entries_, its ids leave views_, and the
 * handler gets the object. An id counts as used while either record holds it.
 */
#include "net/client/NetworkObjects.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "net/client/NetworkBehaviour.h"
#include "net/client/NetworkClient.h"
#include "net/client/NetworkView.h"

namespace net {

NetworkObjects::NetworkObjects(NetworkClient& client)
    : client_(client), handler_(std::make_unique<EngineSpawnHandler>()) {}

// Drops the records without calling the handler's Despawn; RemoveAll is the call that does that.
NetworkObjects::~NetworkObjects() = default;

bool NetworkObjects::RegisterView(NetworkView& view) {
    std::int32_t id = view.ViewID();
    if (id <= 0) return false;
    auto it = views_.find(id);
    // Registering the same view again passes, and a holder that has been destroyed or is about to
    // be is simply replaced.
    if (it != views_.end() && it->second && it->second.Get() != &view && !it->second->pendingDestroy()) {
        engine::LogError("NetworkView: view id " + std::to_string(id) + " is already used by \"" +
                         it->second->gameObject().name() + "\"; \"" + view.gameObject().name() +
                         "\" stays unregistered");
        return false;
    }
    views_[id] = engine::Ref<NetworkView>(&view);
    return true;
}

void NetworkObjects::UnregisterView(NetworkView& view) {
    auto it = views_.find(view.ViewID());
    // A view that was refused as a duplicate, or whose id has since passed to another view, must
    // not evict the current holder.
    if (it != views_.end() && (it->second.Get() == &view || !it->second)) views_.erase(it);
}

NetworkView* NetworkObjects::FindView(std::int32_t viewId) const {
    auto it = views_.find(viewId);
    if (it == views_.end()) return nullptr;
    NetworkView* view = it->second.Get();
    if (!view || view->pendingDestroy()) return nullptr;
    return view;
}

std::vector<NetworkView*> NetworkObjects::Views() const {
    std::vector<NetworkView*> out;
    for (auto& [id, ref] : views_)
        if (NetworkView* v = ref.Get(); v && !v->pendingDestroy()) out.push_back(v);
    return out;
}

const NetworkObjects::Entry& NetworkObjects::Spawn(NetworkSpawn spawn) {
    auto entry = std::make_unique<Entry>();
    entry->spawn = std::move(spawn);
    // The Entry lives on the heap, so this reference survives the move into entries_ below and
    // later growth of that vector.
    Entry& e = *entry;
    std::int32_t allocatingActor = e.spawn.creatorActor;
    // The first id is there before the build, so that even a handler that makes no
    // object (or one without views) spawns something the room can name.
    if (e.spawn.isLocal && e.spawn.viewIds.empty())
        if (std::int32_t id = AllocateViewId(allocatingActor)) e.spawn.viewIds.push_back(id);
    {
        // The block ends the scope right after the build, so views created later by
        // OnNetworkInstantiate handlers do not draw on this spawn's ids.
        detail::SpawnScope scope(client_, e.spawn, [this, allocatingActor] { return AllocateViewId(allocatingActor); });
        e.object = engine::Ref<engine::GameObject>(handler_->Spawn(e.spawn));
        // Three ids but two views on a remote spawn gives a warning and the entry is still kept.
        // Local spawns are exempt because their first id is reserved before any view exists.
        if (scope.ViewsBuilt() < e.spawn.viewIds.size() && !e.spawn.isLocal && e.object)
            engine::LogWarning("Network spawn of \"" + e.spawn.templateName +
                               "\": " + std::to_string(e.spawn.viewIds.size()) + " view ids but " +
                               std::to_string(scope.ViewsBuilt()) + " network views");
    }
    // Recorded before the callbacks, so a handler that looks up its own object finds it.
    entries_.push_back(std::move(entry));
    if (engine::GameObject* go = e.object.Get()) {
        NetworkMessageInfo info;
        info.senderActor = e.spawn.creatorActor;
        info.sender = client_.GetPlayer(e.spawn.creatorActor);
        info.view = go->GetComponent<NetworkView>();
        info.client = &client_;
        // Held as Refs because one callback may destroy a behaviour that is still waiting for its
        // turn.
        std::vector<engine::Ref<NetworkBehaviour>> targets;
        for (NetworkBehaviour* b : go->GetComponentsInChildren<NetworkBehaviour>(true)) targets.emplace_back(b);
        for (auto& b : targets)
            if (b && !b->pendingDestroy()) b->OnNetworkInstantiate(info);
    }
    return e;
}

const NetworkObjects::Entry* NetworkObjects::Find(std::int32_t viewId) const {
    for (auto& e : entries_)
        if (std::find(e->spawn.viewIds.begin(), e->spawn.viewIds.end(), viewId) != e->spawn.viewIds.end())
            return e.get();
    return nullptr;
}

const NetworkObjects::Entry* NetworkObjects::FindByObject(const engine::GameObject* object) const {
    // An entry whose object has been destroyed reads as null too, so a null argument would
    // otherwise match it.
    if (!object) return nullptr;
    for (auto& e : entries_)
        if (e->object.Get() == object) return e.get();
    return nullptr;
}

std::vector<const NetworkObjects::Entry*> NetworkObjects::Entries() const {
    std::vector<const Entry*> out;
    for (auto& e : entries_) out.push_back(e.get());
    return out;
}

void NetworkObjects::Despawn(Entry& entry) {
    // Unregister now: the engine destroys at the end of the frame, and nothing may reach
    // the views of a removed object meanwhile.
    for (std::int32_t id : entry.spawn.viewIds) {
        auto it = views_.find(id);
        if (it != views_.end()) views_.erase(it);
    }
    // The object is null here if it was destroyed earlier. The later OnDestroy of its views finds
    // their ids gone, or held by a newer view that UnregisterView leaves alone.
    handler_->Despawn(entry.spawn, entry.object.Get());
}

bool NetworkObjects::Remove(std::int32_t viewId) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const std::unique_ptr<Entry>& e) {
        return std::find(e->spawn.viewIds.begin(), e->spawn.viewIds.end(), viewId) != e->spawn.viewIds.end();
    });
    if (it == entries_.end()) return false;
    // Taken out of the list first, so that a handler calling back into this class no longer finds
    // the entry.
    std::unique_ptr<Entry> entry = std::move(*it);
    entries_.erase(it);
    Despawn(*entry);
    return true;
}

int NetworkObjects::RemoveOwnedBy(std::int32_t actor) {
    // Collected first and despawned after the loop, since a handler that spawns or removes objects
    // would invalidate the iterator.
    std::vector<std::unique_ptr<Entry>> gone;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if ((*it)->spawn.ownerActor == actor) {
            gone.push_back(std::move(*it));
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& e : gone) Despawn(*e);
    return static_cast<int>(gone.size());
}

int NetworkObjects::RemoveAll() {
    auto gone = std::move(entries_);
    entries_.clear();
    for (auto& e : gone) Despawn(*e);
    return static_cast<int>(gone.size());
}

std::int32_t NetworkObjects::AllocateViewId(std::int32_t actor) {
    for (int tries = 0; tries < kViewIdsPerActor - 1; ++tries) {
        // Cycles through 1 to kViewIdsPerActor - 1: from 0 the next value is 1, and from the last
        // value the remainder is 0, so it wraps to 1 again. Continuing from the last value delays
        // the reuse of freed ids.
        lastAllocated_ = lastAllocated_ % (kViewIdsPerActor - 1) + 1;
        std::int32_t id = MakeViewId(actor, lastAllocated_);
        if (id == 0) return 0;
        if (!IsViewIdInUse(id)) return id;
    }
    return 0;
}

bool NetworkObjects::IsViewIdInUse(std::int32_t viewId) const {
    // The first test covers registered views, scene views included; the second covers ids of a
    // spawn that has no live view.
    return FindView(viewId) != nullptr || Find(viewId) != nullptr;
}

void NetworkObjects::SetHandler(std::unique_ptr<SpawnHandler> handler) {
    // Must be read before the next line moves handler away. Objects spawned earlier will be
    // despawned through the new handler.
    defaultHandler_ = handler == nullptr;
    handler_ = handler ? std::move(handler) : std::make_unique<EngineSpawnHandler>();
}

}  // namespace net
