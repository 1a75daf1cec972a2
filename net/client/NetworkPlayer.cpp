/*
 * Answers questions about one player from its own fields and the client's room state, and sends
 * property changes by the local player through the client.
 */
#include "net/client/NetworkPlayer.h"

#include "engine/core/Log.h"
#include "net/client/NetworkClient.h"

namespace net {

NetworkPlayer::NetworkPlayer(NetworkClient& client, std::int32_t actorNumber, std::string nickName, bool isLocal)
    : client_(client), actorNumber_(actorNumber), nickName_(std::move(nickName)), isLocal_(isLocal) {}

bool NetworkPlayer::IsMasterClient() const {
    // Offline, the local player is master even without a room.
    if (client_.OfflineMode()) return isLocal_;
    const RoomInfo* room = client_.CurrentRoom();
    return room && room->MasterClientId() == actorNumber_;
}

const Value* NetworkPlayer::GetProperty(std::string_view key) const {
    // The result points into properties_, so do not keep it across a merge or replacement.
    return properties_.Find(DictKey(std::string(key)));
}

bool NetworkPlayer::SetCustomProperties(const Dictionary& changes) {
    if (!isLocal_) {
        engine::LogWarning("SetCustomProperties: only the local player's properties can be set (actor " +
                           std::to_string(actorNumber_) + ")");
        return false;
    }
    return client_.SetLocalPlayerProperties(changes);
}

void NetworkPlayer::MergeProperties(const Dictionary& changes) {
    // Merging {b: Null, c: 3} into {a: 1, b: 2} leaves {a: 1, c: 3}.
    for (const auto& entry : changes.entries) {
        if (entry.value.IsNull())
            properties_.Erase(entry.key);
        else
            properties_.Set(entry.key, entry.value);
    }
}

}  // namespace net
