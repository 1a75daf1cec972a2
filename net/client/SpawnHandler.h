#pragma once
// What a network spawn creates. The default handler copies engine templates by name;
// a test (or a headless tool) can put in its own, which may create no object at all:
// the client still keeps the spawn's record, view ids and data.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "net/codec/Codec.h"

namespace net {

class NetworkClient;

// One network-spawned object as the room knows it.
struct NetworkSpawn {
    std::string templateName;
    engine::Vector3 position;
    engine::Quaternion rotation;
    std::uint8_t group = 0;
    ValueArray data;
    std::int32_t ownerActor = 0;        // 0: a room object, controlled by the master
    std::int32_t creatorActor = 0;      // who spawned it
    std::vector<std::int32_t> viewIds;  // of its network views, in construction order
    bool isLocal = false;               // spawned by this client
};

class SpawnHandler {
public:
    virtual ~SpawnHandler() = default;
    virtual bool CanSpawn(std::string_view templateName) const = 0;
    // Network views constructed during this call take the spawn's view ids, in order.
    virtual engine::GameObject* Spawn(const NetworkSpawn& spawn) = 0;
    // object is null when Spawn created none or it is already gone.
    virtual void Despawn(const NetworkSpawn& spawn, engine::GameObject* object) = 0;
};

// engine::Instantiate / engine::Destroy of the registered templates.
class EngineSpawnHandler final : public SpawnHandler {
public:
    bool CanSpawn(std::string_view templateName) const override;
    engine::GameObject* Spawn(const NetworkSpawn& spawn) override;
    void Despawn(const NetworkSpawn& spawn, engine::GameObject* object) override;
};

namespace detail {

// The identity a network view takes when it is constructed inside a spawn.
struct ViewIdentity {
    NetworkClient* client = nullptr;
    std::int32_t viewId = 0;
    std::int32_t ownerActor = 0;
    std::int32_t creatorActor = 0;
    const ValueArray* data = nullptr;
};

// Set by the client while a spawn builds its object; scopes nest.
class SpawnScope {
public:
    // allocate gives the next free view id for a local spawn (0 when none is left);
    // a remote spawn hands out the ids it came with.
    SpawnScope(NetworkClient& client, NetworkSpawn& spawn, std::function<std::int32_t()> allocate);
    ~SpawnScope();
    SpawnScope(const SpawnScope&) = delete;
    SpawnScope& operator=(const SpawnScope&) = delete;

    static SpawnScope* Current();
    std::optional<ViewIdentity> NextView();
    std::size_t ViewsBuilt() const { return built_; }

private:
    NetworkClient& client_;
    NetworkSpawn& spawn_;
    std::function<std::int32_t()> allocate_;
    std::size_t built_ = 0;
    SpawnScope* previous_;
};

}  // namespace detail
}  // namespace net
