#pragma once
// What the client tells the game: connection, lobby and room notifications, and
// numbered events. A game component implements the interfaces it needs and registers
// while enabled (NetworkBehaviourCallbacks does that for it). Every notification
// arrives on the main loop.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "net/codec/Codec.h"
#include "net/codec/Protocol.h"

namespace net {

class NetworkPlayer;

enum class DisconnectCause : std::uint8_t {
    None = 0,
    DisconnectByClientLogic,  // Disconnect() (offline mode too)
    DisconnectByServerLogic,  // the master closed this connection
    ExceptionOnConnect,       // no configured server answered
    ClientTimeout,            // the connection was lost
    ProtocolMismatch,         // the server speaks another protocol version
    ProtocolError,            // the server dropped us for malformed messages
    ServerShutdown,
};
std::string_view DisconnectCauseName(DisconnectCause cause);

// The server refused one of this client's spawns: the object exists on this device only.
// templateName and viewId name the spawn when the client could tell which one it was
// (PendingSpawns); otherwise viewId is 0 and templateName what the refusal names, if any.
struct SpawnRefusal {
    ErrorCode code = ErrorCode::None;
    std::string detail;
    std::string templateName;
    std::int32_t viewId = 0;
};

// Connection, lobby and room notifications. Every hook does nothing by default.
class NetworkCallbacks {
public:
    virtual ~NetworkCallbacks() = default;
    virtual void OnConnected() {}          // transport up, before the server's welcome
    virtual void OnConnectedToMaster() {}  // ready for lobby and matchmaking
    virtual void OnDisconnected(DisconnectCause) {}
    virtual void OnJoinedLobby() {}
    virtual void OnLeftLobby() {}
    virtual void OnCreatedRoom() {}
    virtual void OnCreateRoomFailed(int /*code*/, const std::string& /*message*/) {}
    virtual void OnJoinedRoom() {}
    virtual void OnJoinRoomFailed(int /*code*/, const std::string& /*message*/) {}
    virtual void OnJoinRandomFailed(int /*code*/, const std::string& /*message*/) {}
    virtual void OnLeftRoom() {}
    virtual void OnPlayerEnteredRoom(NetworkPlayer&) {}
    // The player is still readable here; it is gone right after.
    virtual void OnPlayerLeftRoom(NetworkPlayer&) {}
    virtual void OnMasterClientSwitched(NetworkPlayer& /*newMaster*/) {}
    // changed: the keys that changed, a Null value for a removed key.
    virtual void OnPlayerPropertiesUpdate(NetworkPlayer&, const Dictionary& /*changed*/) {}
    virtual void OnInstantiateFailed(const SpawnRefusal&) {}
};

// A numbered event as it reached this client.
struct NetworkEvent {
    std::uint8_t code = 0;
    Value content;
    std::int32_t senderActor = 0;
    NetworkPlayer* sender = nullptr;  // null when the sender is no longer in the room
};

class NetworkEventListener {
public:
    virtual ~NetworkEventListener() = default;
    virtual void OnEvent(const NetworkEvent& event) = 0;
};

// Registered targets of one interface. Safe against targets that unregister, are
// disabled or destroyed, or register others while a notification runs: each
// notification walks a snapshot and skips entries removed or dead since.
template <class T>
class TargetList {
public:
    // Registering twice keeps one registration.
    void Add(T& target) {
        for (auto& e : entries_)
            if (e->target == &target && !e->removed) return;
        auto entry = std::make_shared<Entry>();
        entry->target = &target;
        if (auto* c = dynamic_cast<engine::Component*>(&target)) {
            entry->component = engine::Ref<engine::Component>(c);
            entry->isComponent = true;
        } else if (auto* o = dynamic_cast<engine::Object*>(&target)) {
            entry->life = o->LifeToken();
            entry->isObject = true;
        }
        entries_.push_back(std::move(entry));
    }
    void Remove(T& target) {
        std::erase_if(entries_, [&](const std::shared_ptr<Entry>& e) {
            if (e->target != &target) return false;
            e->removed = true;
            return true;
        });
    }
    bool Contains(const T& target) const {
        for (auto& e : entries_)
            if (e->target == &target && !e->removed) return true;
        return false;
    }
    std::size_t Size() const { return entries_.size(); }
    void Clear() {
        for (auto& e : entries_) e->removed = true;
        entries_.clear();
    }
    template <class Fn>
    void ForEach(Fn&& fn) {
        auto snapshot = entries_;
        for (auto& e : snapshot)
            if (Live(*e)) fn(*e->target);
    }

private:
    struct Entry {
        T* target = nullptr;
        engine::Ref<engine::Component> component;
        std::weak_ptr<engine::detail::Life> life;
        bool isComponent = false;
        bool isObject = false;
        bool removed = false;
    };
    static bool Live(const Entry& e) {
        if (e.removed) return false;
        if (e.isComponent) return e.component && !e.component->pendingDestroy();
        if (e.isObject) {
            auto life = e.life.lock();
            return life && life->alive;
        }
        return true;
    }
    std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace net
