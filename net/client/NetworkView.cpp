/*
 * Ties a component to one client, one view id and one owner. A spawned view takes all three in its
 * constructor, while a scene view gets its id from SetViewID; either is entered in the client's
 * registry once awake. registered_ records whether that succeeded, and any change of client or id
 * first withdraws the old registration. Remote calls and state streaming then go out to the
 * components on the same object.
 */
#include "net/client/NetworkView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "net/client/NetworkBehaviour.h"
#include "net/client/NetworkClient.h"
#include "net/client/NetworkStream.h"
#include "net/client/SpawnHandler.h"

namespace net {

NetworkView::NetworkView() {
    // Constructed while a network spawn builds its object: take the spawn's identity now,
    // so that every component can read it from Awake on.
    if (auto* scope = detail::SpawnScope::Current()) {
        // Without an identity the view keeps id 0, and Awake then leaves it unregistered.
        if (auto identity = scope->NextView()) {
            client_ = engine::Ref<NetworkClient>(identity->client);
            clientChosen_ = true;
            viewId_ = identity->viewId;
            ownerActor_ = identity->ownerActor;
            creatorActor_ = identity->creatorActor;
            if (identity->data) instantiationData_ = *identity->data;
        }
    }
}

NetworkClient* NetworkView::Client() const {
    if (client_) return client_.Get();
    // A chosen client that has since been destroyed yields null, so the view does not slip over to
    // the default client.
    return clientChosen_ ? nullptr : &NetworkClient::Default();
}

void NetworkView::SetClient(NetworkClient& client) {
    if (registered_) {
        // Must come before client_ changes, because Client() still has to name the old registry.
        if (NetworkClient* old = Client()) old->objects_->UnregisterView(*this);
        registered_ = false;
    }
    client_ = engine::Ref<NetworkClient>(&client);
    clientChosen_ = true;
    if (awoken() && viewId_ > 0) RegisterWithClient();
}

void NetworkView::SetViewID(std::int32_t viewId) {
    if (!IsSceneViewId(viewId)) {
        engine::LogError("NetworkView::SetViewID(" + std::to_string(viewId) +
                         "): scene view ids are 1..999; spawned objects get theirs from the spawn");
        return;
    }
    if (registered_) {
        // UnregisterView looks the view up by its current id, so this has to precede the
        // assignment of viewId_.
        if (NetworkClient* c = Client()) c->objects_->UnregisterView(*this);
        registered_ = false;
    }
    viewId_ = viewId;
    ownerActor_ = 0;
    creatorActor_ = 0;
    if (awoken()) RegisterWithClient();
}

void NetworkView::RegisterWithClient() {
    NetworkClient* c = Client();
    if (!c || viewId_ <= 0) return;
    // Stays false when another live view holds the id; OnDestroy then has nothing to withdraw.
    registered_ = c->objects_->RegisterView(*this);
}

void NetworkView::Awake() {
    if (viewId_ > 0) RegisterWithClient();
}

void NetworkView::OnDestroy() {
    if (!registered_) return;
    if (NetworkClient* c = Client()) c->objects_->UnregisterView(*this);
    registered_ = false;
}

NetworkPlayer* NetworkView::Owner() const {
    NetworkClient* c = Client();
    if (!c) return nullptr;
    return ownerActor_ == 0 ? c->MasterClient() : c->GetPlayer(ownerActor_);
}

bool NetworkView::IsMine() const {
    NetworkClient* c = Client();
    if (!c) return false;
    // With owner 0 control follows the master, so the answer can change when the master does.
    if (ownerActor_ == 0) return c->IsMasterClient();
    return c->InRoom() && c->LocalPlayer().ActorNumber() == ownerActor_;
}

bool NetworkView::RPC(std::string_view method, RpcTarget target, ValueArray args) {
    NetworkClient* c = Client();
    if (!c) {
        engine::LogError("RPC \"" + std::string(method) + "\": the view's client is gone");
        return false;
    }
    return c->RPC(*this, method, target, std::move(args));
}

void NetworkView::AddObservedComponent(engine::Component& component) {
    if (!dynamic_cast<NetworkObserved*>(&component)) {
        engine::LogError("NetworkView: \"" + component.gameObject().name() +
                         "\": an observed component must implement NetworkObserved");
        return;
    }
    observed_.emplace_back(&component);
}

std::vector<NetworkObserved*> NetworkView::ObservedComponents() const {
    std::vector<NetworkObserved*> out;
    // The list counts as set even when all its components are gone; the result is then empty
    // rather than falling back to the scan.
    if (!observed_.empty()) {
        for (auto& ref : observed_)
            if (engine::Component* c = ref.Get(); c && !c->pendingDestroy())
                if (auto* o = dynamic_cast<NetworkObserved*>(c)) out.push_back(o);
        return out;
    }
    for (auto& c : gameObject().components())
        if (!c->pendingDestroy())
            if (auto* o = dynamic_cast<NetworkObserved*>(c.get())) out.push_back(o);
    return out;
}

int NetworkView::DispatchRpc(std::string_view method, const RpcArgs& args, const NetworkMessageInfo& info) {
    // A snapshot: a handler may add or destroy components.
    std::vector<engine::Ref<NetworkBehaviour>> targets;
    for (NetworkBehaviour* b : gameObject().GetComponents<NetworkBehaviour>()) targets.emplace_back(b);
    int handled = 0;
    for (auto& b : targets)
        if (b && !b->pendingDestroy() && b->InvokeRpc(method, args, info)) ++handled;
    // Counts components, not calls sent: two behaviours that both handle the method give 2, and 0
    // means nobody did.
    return handled;
}

void NetworkView::Serialize(NetworkStream& stream) {
    // All components share one stream, so their order must match on every copy. A component that
    // reads fewer values than it wrote shifts all those after it.
    for (NetworkObserved* o : ObservedComponents()) o->OnSerializeView(stream, stream.IsWriting());
}

}  // namespace net
