#pragma once
// One client's network views and network-spawned objects: the view registry, view id
// allocation from the local actor's range, and spawning and removing through the spawn
// handler.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "net/client/SpawnHandler.h"

namespace net {

class NetworkClient;
class NetworkView;

class NetworkObjects {
public:
    struct Entry {
        NetworkSpawn spawn;
        engine::Ref<engine::GameObject> object;
    };

    explicit NetworkObjects(NetworkClient& client);
    ~NetworkObjects();

    // ---- views ----
    // False (logged) when a live view already holds the id.
    bool RegisterView(NetworkView& view);
    void UnregisterView(NetworkView& view);
    NetworkView* FindView(std::int32_t viewId) const;
    std::vector<NetworkView*> Views() const;

    // ---- spawned objects ----
    // Creates the object (a local spawn allocates its view ids while it builds) and keeps
    // its record; every NetworkBehaviour of the new object hears OnNetworkInstantiate.
    const Entry& Spawn(NetworkSpawn spawn);
    // By any of its view ids.
    const Entry* Find(std::int32_t viewId) const;
    const Entry* FindByObject(const engine::GameObject* object) const;
    std::vector<const Entry*> Entries() const;
    std::size_t Count() const { return entries_.size(); }
    // Remove and despawn; each returns how many went.
    bool Remove(std::int32_t viewId);
    int RemoveOwnedBy(std::int32_t actor);
    int RemoveAll();

    // ---- ids ----
    // The next free id of actor's range, 0 when the range is used up.
    std::int32_t AllocateViewId(std::int32_t actor);
    bool IsViewIdInUse(std::int32_t viewId) const;
    void ResetAllocation() { lastAllocated_ = 0; }

    SpawnHandler& Handler() { return *handler_; }
    void SetHandler(std::unique_ptr<SpawnHandler> handler);
    bool IsDefaultHandler() const { return defaultHandler_; }

private:
    void Despawn(Entry& entry);

    NetworkClient& client_;
    std::unique_ptr<SpawnHandler> handler_;
    bool defaultHandler_ = true;
    std::map<std::int32_t, engine::Ref<NetworkView>> views_;
    std::vector<std::unique_ptr<Entry>> entries_;  // creation order
    std::int32_t lastAllocated_ = 0;
};

}  // namespace net
