#pragma once
// Base of game components that take part in the network: they register remote-call
// handlers by method name, reach their object's network view, and hear when their object
// was network-spawned. NetworkBehaviourCallbacks also receives the client's notifications
// while it is enabled (and its events, when it is a NetworkEventListener too).
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "net/client/NetworkCallbacks.h"
#include "net/client/RpcArgs.h"

namespace net {

class NetworkClient;
class NetworkView;

class NetworkBehaviour : public engine::Component {
public:
    // The network view on this object (null when there is none).
    NetworkView* networkView() const;

    // Typed handler: count and types are checked before it runs (see RpcArgs.h).
    template <class... Args, class Fn>
    void RegisterRpc(std::string method, Fn fn) {
        RegisterRpcHandler(method, MakeTypedRpcHandler<Args...>(method, std::move(fn)));
    }
    // Raw handler: validates its own arguments. A later registration replaces an earlier one.
    void RegisterRpcHandler(std::string method, RpcHandler handler);
    void UnregisterRpc(std::string_view method);
    bool HasRpc(std::string_view method) const;
    // False when this component has no handler of that name.
    bool InvokeRpc(std::string_view method, const RpcArgs& args, const NetworkMessageInfo& info);

    // After the object was created by a network spawn (on every client), after Awake and
    // OnEnable, before Start. info.sender is the spawning player.
    virtual void OnNetworkInstantiate(const NetworkMessageInfo&) {}

private:
    // The view found last: asked for by nearly every networked component every frame.
    // Components are only appended, so the first live view stays first until it goes.
    mutable engine::Ref<NetworkView> view_;
    std::unordered_map<std::string, RpcHandler> rpcs_;
};

class NetworkBehaviourCallbacks : public NetworkBehaviour, public NetworkCallbacks {
public:
    // Registers with the view's client (the default client when there is no view).
    // Overrides must call these.
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<NetworkClient> registeredWith_;
};

}  // namespace net
