/*
 * Gives checked access to a call's arguments and words the warning for a call that does not fit
 * its handler.
 */
#include "net/client/RpcArgs.h"

#include "engine/core/Log.h"
#include "net/client/NetworkClient.h"
#include "net/client/NetworkView.h"

namespace net {

const Value& RpcArgs::At(std::size_t i) const {
    // Static, so the returned reference stays valid after the call.
    static const Value kNull;
    return i < values_.size() ? values_[i] : kNull;
}

NetworkPlayer* RpcArgs::GetPlayer(std::size_t i) const {
    auto ref = At(i).GetPlayer();
    // The argument carries just an actor number, so the player is looked up on each call.
    if (!ref || !client_) return nullptr;
    return client_->GetPlayer(ref->actorNumber);
}

std::string RpcArgs::Describe() const {
    std::string out = "(";
    for (std::size_t i = 0; i < values_.size(); ++i) {
        if (i) out += ", ";
        out += TypeName(values_[i].Type());
        // Explains a mismatch the types alone would hide: for actor 7 it adds " 7 not in the room"
        // after the type.
        if (auto ref = values_[i].GetPlayer(); ref && !GetPlayer(i))
            out += " " + std::to_string(ref->actorNumber) + " not in the room";
    }
    return out + ")";
}

namespace detail {

void LogRpcMismatch(const NetworkMessageInfo& info, std::string_view method, std::string_view expected,
                    const RpcArgs& got) {
    std::string view = info.view ? std::to_string(info.view->ViewID()) : std::string("?");
    engine::LogWarning("RPC \"" + std::string(method) + "\" on view " + view + " from actor " +
                       std::to_string(info.senderActor) + " dropped: expected " + std::string(expected) + ", got " +
                       got.Describe());
}

}  // namespace detail
}  // namespace net
