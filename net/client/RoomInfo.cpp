/*
 * Keeps the players in two containers: players_ finds everyone by actor number, while remotes_
 * owns the remote ones, so the local player is listed but not owned.
 */
#include "net/client/RoomInfo.h"

#include <algorithm>

#include "net/client/NetworkClient.h"

namespace net {

RoomInfo::RoomInfo(NetworkClient& client, std::string name, RoomOptions options)
    : client_(client), name_(std::move(name)), options_(options) {}

// The client takes both flags together, so the unchanged one is passed at its present value;
// options_ is not touched here.
void RoomInfo::SetIsOpen(bool isOpen) { client_.SetRoomFlags(isOpen, options_.isVisible); }

void RoomInfo::SetIsVisible(bool isVisible) { client_.SetRoomFlags(options_.isOpen, isVisible); }

NetworkPlayer* RoomInfo::GetPlayer(std::int32_t actor) const {
    auto it = players_.find(actor);
    return it == players_.end() ? nullptr : it->second;
}

std::vector<NetworkPlayer*> RoomInfo::Players() const {
    std::vector<NetworkPlayer*> out;
    out.reserve(players_.size());
    for (auto& [actor, player] : players_) out.push_back(player);
    return out;
}

void RoomInfo::AddLocal(NetworkPlayer& local) { players_[local.ActorNumber()] = &local; }

NetworkPlayer& RoomInfo::AddRemote(std::unique_ptr<NetworkPlayer> player) {
    // Taken before the move, which empties the pointer but leaves the player where it is.
    NetworkPlayer& ref = *player;
    players_[ref.ActorNumber()] = &ref;
    remotes_.push_back(std::move(player));
    return ref;
}

std::unique_ptr<NetworkPlayer> RoomInfo::RemoveRemote(std::int32_t actor) {
    auto it = std::find_if(remotes_.begin(), remotes_.end(),
                           [&](const std::unique_ptr<NetworkPlayer>& p) { return p->ActorNumber() == actor; });
    // The local player is not in remotes_, so its number gives null and its entry stays.
    if (it == remotes_.end()) return nullptr;
    std::unique_ptr<NetworkPlayer> out = std::move(*it);
    remotes_.erase(it);
    players_.erase(actor);
    return out;
}

}  // namespace net
