#pragma once
// The room this client is in: name, options, open and visible flags, the players and
// who is master. Owned by the client while it is in the room.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/client/NetworkPlayer.h"
#include "net/codec/Protocol.h"

namespace net {

class NetworkClient;

class RoomInfo {
public:
    RoomInfo(NetworkClient& client, std::string name, RoomOptions options);

    const std::string& Name() const { return name_; }
    const RoomOptions& Options() const { return options_; }
    int PlayerCount() const { return static_cast<int>(players_.size()); }
    // 0 means the server's limit.
    int MaxPlayers() const { return options_.maxPlayers; }
    bool IsOpen() const { return options_.isOpen; }
    bool IsVisible() const { return options_.isVisible; }
    // Master only; the room tells every client (offline: applied at once).
    void SetIsOpen(bool isOpen);
    void SetIsVisible(bool isVisible);

    std::int32_t MasterClientId() const { return masterActor_; }
    NetworkPlayer* GetPlayer(std::int32_t actor) const;
    // By actor number.
    std::vector<NetworkPlayer*> Players() const;

    // The client's bookkeeping.
    void AddLocal(NetworkPlayer& local);
    NetworkPlayer& AddRemote(std::unique_ptr<NetworkPlayer> player);
    // Hands a remote player back so that it can outlive its leave notification.
    std::unique_ptr<NetworkPlayer> RemoveRemote(std::int32_t actor);
    void SetMasterClientId(std::int32_t actor) { masterActor_ = actor; }
    void ApplyState(bool isOpen, bool isVisible) {
        options_.isOpen = isOpen;
        options_.isVisible = isVisible;
    }

private:
    NetworkClient& client_;
    std::string name_;
    RoomOptions options_;
    std::int32_t masterActor_ = 0;
    std::map<std::int32_t, NetworkPlayer*> players_;
    std::vector<std::unique_ptr<NetworkPlayer>> remotes_;
};

}  // namespace net
