/*
 * Start builds one queue of inactive copies per tag, and SpawnFromPool takes the front copy,
 * restarts it and puts it back at the end, so the order of the queue is the rotation. A tag is
 * unknown until Start has run. The queues hold references, so a copy destroyed elsewhere is
 * noticed only when its turn comes.
 */
#include "game/managers/PoolManager.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/interfaces/IPooledObject.h"
#include "game/managers/ManagerInstance.h"
#include "net/client/NetworkClient.h"

namespace game {

PoolManager* PoolManager::Current() {
    PoolManager* pool = instance.Get();
    // The reference can still resolve while the component or its object is marked for destruction,
    // so both marks are tested.
    if (!pool || pool->pendingDestroy() || pool->gameObject().pendingDestroy()) return nullptr;
    return pool;
}

void PoolManager::Awake() { ClaimInstance(instance, *this, DuplicateRemoval::ComponentOnly, true); }

void PoolManager::Start() {
    poolDictionary.clear();
    for (const Pool& pool : pools) {
        engine::GameObject* parent = pool.parent ? pool.parent.Get() : &gameObject();
        // The entry is made even when no copy follows (size 0 or a missing template): the tag is
        // then known, and a spawn returns null without the warning. Two pools with the same tag
        // share one queue.
        std::deque<engine::Ref<engine::GameObject>>& queue = poolDictionary[pool.tag];
        for (int i = 0; i < pool.size; ++i) {
            engine::GameObject* copy = engine::Instantiate(pool.templateName, &parent->transform());
            if (!copy) {
                engine::LogError("PoolManager: pool \"" + pool.tag + "\": no template \"" + pool.templateName + "\"");
                // The remaining copies would fail on the same name, so the error is logged once.
                break;
            }
            copy->SetActive(false);
            queue.emplace_back(copy);
        }
    }
    // Another template source (a test's, a tool's) spawns its own objects.
    if (!net::NetworkClient::Default().IsDefaultSpawnHandler()) return;
    for (const NetworkSpawnTemplate& t : NetworkSpawnTemplates)
        if (t.builder) engine::Templates::Register(t.name, t.builder);
}

engine::GameObject* PoolManager::SpawnFromPool(std::string_view tag, engine::Vector3 position,
                                               engine::Quaternion rotation, int PlayerID) {
    auto it = poolDictionary.find(std::string(tag));
    if (it == poolDictionary.end()) {
        engine::LogWarning("Pool with tag " + std::string(tag) + " doesnt exist.");
        return nullptr;
    }
    std::deque<engine::Ref<engine::GameObject>>& queue = it->second;
    if (queue.empty()) return nullptr;
    engine::Ref<engine::GameObject> next = queue.front();
    queue.pop_front();
    engine::GameObject* object = next.Get();
    // For example, a pool of 3 goes on with 2.
    if (!object || object->pendingDestroy()) return nullptr;  // gone: the pool is one copy smaller

    object->SetActive(true);
    object->transform().SetPositionAndRotation(position, rotation);
    // Called last, so that it finds the copy active and in place. The copy is out of the queue
    // meanwhile, so a nested spawn of the same tag cannot take it.
    if (IPooledObject* pooled = object->GetComponent<IPooledObject>()) pooled->OnObjectSpawn(PlayerID);
    // Nobody has to hand a copy back: with 3 copies, the fourth spawn takes the first one again.
    queue.push_back(next);
    return object;
}

std::size_t PoolManager::PoolSize(std::string_view tag) const {
    auto it = poolDictionary.find(std::string(tag));
    // A destroyed copy still counts until its turn comes.
    return it == poolDictionary.end() ? 0 : it->second.size();
}

}  // namespace game
