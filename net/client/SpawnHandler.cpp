/*
 * Creates and destroys engine objects for network spawns, and gives an identity to each view that
 * asks during one. A SpawnScope makes itself current and restores the previous scope when
 * destroyed, so scopes must end in reverse order. That pointer is one unsynchronized global for
 * all threads.
 */
#include "net/client/SpawnHandler.h"

#include "engine/core/Log.h"
#include "engine/core/Templates.h"

namespace net {

bool EngineSpawnHandler::CanSpawn(std::string_view templateName) const { return engine::Templates::Has(templateName); }

engine::GameObject* EngineSpawnHandler::Spawn(const NetworkSpawn& spawn) {
    return engine::Instantiate(spawn.templateName, spawn.position, spawn.rotation);
}

void EngineSpawnHandler::Despawn(const NetworkSpawn&, engine::GameObject* object) {
    if (object) engine::Destroy(object);
}

namespace detail {
namespace {
SpawnScope* current = nullptr;
}

SpawnScope::SpawnScope(NetworkClient& client, NetworkSpawn& spawn, std::function<std::int32_t()> allocate)
    : client_(client), spawn_(spawn), allocate_(std::move(allocate)), previous_(current) {
    current = this;
}

SpawnScope::~SpawnScope() { current = previous_; }

SpawnScope* SpawnScope::Current() { return current; }

std::optional<ViewIdentity> SpawnScope::NextView() {
    std::int32_t id = 0;
    // With viewIds {7, 8}, the first two calls give 7 and 8; a third allocates for a local spawn
    // and records the new id.
    if (built_ < spawn_.viewIds.size()) {
        id = spawn_.viewIds[built_];
    } else if (spawn_.isLocal && allocate_) {
        id = allocate_();
        if (id != 0) spawn_.viewIds.push_back(id);
    }
    ++built_;
    if (id == 0) {
        engine::LogWarning("Network spawn of \"" + spawn_.templateName + "\": no view id for its network view #" +
                           std::to_string(built_) + "; that view stays offline");
        return std::nullopt;
    }
    // The identity points into the spawn record and must not outlive it.
    return ViewIdentity{&client_, id, spawn_.ownerActor, spawn_.creatorActor, &spawn_.data};
}

}  // namespace detail
}  // namespace net
