#pragma once
// The network identity of an object: a view id, its owner, the spawn data it came with,
// remote calls by method name to the handlers its components registered, and the
// components whose state it streams.
//
// Scene views get a fixed id from the game (SetViewID(100) for the match manager);
// views of network-spawned objects get theirs from the spawn (one range per actor).
// A view belongs to one client: the default one unless SetClient says otherwise.
// In a template, add the NetworkView before the components that use it from Awake (a
// spawned view registers in its own Awake). Calls reach the handlers of every
// NetworkBehaviour on the view's object, enabled or not, active or not.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "net/codec/Codec.h"
#include "net/codec/Protocol.h"
#include "net/client/RpcArgs.h"

namespace net {

class NetworkClient;
class NetworkObserved;
class NetworkPlayer;
class NetworkStream;

class NetworkView final : public engine::Component {
public:
    NetworkView();

    std::int32_t ViewID() const { return viewId_; }
    // Scene views only (1..999); registers with the client at once when awake.
    void SetViewID(std::int32_t viewId);
    bool IsSceneView() const { return IsSceneViewId(viewId_); }
    // Scene views and room objects have no owning player: the master controls them.
    bool IsRoomView() const { return ownerActor_ == 0; }
    std::int32_t OwnerActorNr() const { return ownerActor_; }
    std::int32_t CreatorActorNr() const { return creatorActor_; }
    // The player that controls this view (the master for scene views and room objects).
    NetworkPlayer* Owner() const;
    bool IsMine() const;
    // The spawn data of a network-spawned object (empty otherwise); readable from Awake on.
    const ValueArray& InstantiationData() const { return instantiationData_; }

    // Null when the client is gone.
    NetworkClient* Client() const;
    // Before SetViewID; for processes that run more than one client.
    void SetClient(NetworkClient& client);

    // A remote call to the handlers of this object's NetworkBehaviour components.
    bool RPC(std::string_view method, RpcTarget target, ValueArray args = {});

    // Streaming: the listed components, or every NetworkObserved of the object when none is.
    void AddObservedComponent(engine::Component& component);
    std::vector<NetworkObserved*> ObservedComponents() const;

    void Awake() override;
    void OnDestroy() override;

    // The client's side.
    // Runs the method on every component that registered it; returns how many did.
    int DispatchRpc(std::string_view method, const RpcArgs& args, const NetworkMessageInfo& info);
    void Serialize(NetworkStream& stream);
    void SetOwnerFromNetwork(std::int32_t ownerActor) { ownerActor_ = ownerActor; }

private:
    void RegisterWithClient();

    engine::Ref<NetworkClient> client_;
    bool clientChosen_ = false;  // set by a spawn or SetClient: never fall back to the default
    std::int32_t viewId_ = 0;
    std::int32_t ownerActor_ = 0;
    std::int32_t creatorActor_ = 0;
    ValueArray instantiationData_;
    std::vector<engine::Ref<engine::Component>> observed_;
    bool registered_ = false;
};

}  // namespace net
