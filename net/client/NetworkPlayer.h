#pragma once
// One participant of a room as this client sees it. The local player exists for the
// client's whole life (its actor number is 0 outside a room); remote players live while
// they are in the room. Hold them as engine::Ref<NetworkPlayer>: it reads as null once
// the player has left.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "net/codec/Codec.h"

namespace net {

class NetworkClient;

class NetworkPlayer final : public engine::Object {
public:
    NetworkPlayer(NetworkClient& client, std::int32_t actorNumber, std::string nickName, bool isLocal);

    std::int32_t ActorNumber() const { return actorNumber_; }
    const std::string& NickName() const { return nickName_; }
    bool IsLocal() const { return isLocal_; }
    bool IsMasterClient() const;
    // For remote-call arguments: the receiver resolves it to its own player.
    PlayerRef ToPlayerRef() const { return PlayerRef{actorNumber_}; }

    const Dictionary& CustomProperties() const { return properties_; }
    const Value* GetProperty(std::string_view key) const;
    // Local player only: merged at once, published to the room (a Null value removes a key).
    bool SetCustomProperties(const Dictionary& changes);

    // A free slot for the game (the object that plays this player).
    engine::GameObject* TagObject() const { return tagObject_.Get(); }
    void SetTagObject(engine::GameObject* object) { tagObject_ = engine::Ref<engine::GameObject>(object); }

    // The client's bookkeeping.
    void SetActorNumber(std::int32_t actor) { actorNumber_ = actor; }
    void SetNickNameFromNetwork(std::string nick) { nickName_ = std::move(nick); }
    // Applies changes as they arrived (Null removes).
    void MergeProperties(const Dictionary& changes);
    void ReplaceProperties(Dictionary all) { properties_ = std::move(all); }

private:
    NetworkClient& client_;
    std::int32_t actorNumber_;
    std::string nickName_;
    bool isLocal_;
    Dictionary properties_;
    engine::Ref<engine::GameObject> tagObject_;
};

}  // namespace net
