/*
 * Looks up the object's view, keeps remote-call handlers by method name, and ties a component's
 * registration with a client to its enabled state. OnEnable remembers the client it registered
 * with, and OnDisable undoes the registration on that same client.
 */
#include "net/client/NetworkBehaviour.h"

#include "engine/core/GameObject.h"
#include "net/client/NetworkClient.h"
#include "net/client/NetworkView.h"

namespace net {

NetworkView* NetworkBehaviour::networkView() const {
    // A cached view that is about to be destroyed counts as gone, and the component search runs
    // again.
    if (NetworkView* view = view_.Get(); view && !view->pendingDestroy()) return view;
    NetworkView* view = gameObject().GetComponent<NetworkView>();
    view_ = view;
    return view;
}

void NetworkBehaviour::RegisterRpcHandler(std::string method, RpcHandler handler) {
    rpcs_[std::move(method)] = std::move(handler);
}

void NetworkBehaviour::UnregisterRpc(std::string_view method) { rpcs_.erase(std::string(method)); }

bool NetworkBehaviour::HasRpc(std::string_view method) const { return rpcs_.count(std::string(method)) > 0; }

bool NetworkBehaviour::InvokeRpc(std::string_view method, const RpcArgs& args, const NetworkMessageInfo& info) {
    auto it = rpcs_.find(std::string(method));
    if (it == rpcs_.end()) return false;
    // A copy: the handler may replace or remove itself.
    RpcHandler handler = it->second;
    handler(args, info);
    return true;
}

void NetworkBehaviourCallbacks::OnEnable() {
    NetworkView* view = networkView();
    // Only an object without a view falls back to the default client. A view whose client is null
    // leaves the component unregistered.
    NetworkClient* client = view ? view->Client() : &NetworkClient::Default();
    if (!client) return;
    client->AddCallbackTarget(*this);
    if (auto* listener = dynamic_cast<NetworkEventListener*>(this)) client->AddEventListener(*listener);
    registeredWith_ = engine::Ref<NetworkClient>(client);
}

void NetworkBehaviourCallbacks::OnDisable() {
    // Uses the remembered client, since the view may be gone or name another one by now.
    if (NetworkClient* client = registeredWith_.Get()) {
        client->RemoveCallbackTarget(*this);
        if (auto* listener = dynamic_cast<NetworkEventListener*>(this)) client->RemoveEventListener(*listener);
    }
    registeredWith_.Reset();
}

}  // namespace net
