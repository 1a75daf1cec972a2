#pragma once
// Arguments of a remote call as the handler sees them, with checked accessors, and the
// adapter that turns a typed handler into one that validates count and types first
// (a mismatch is logged and the call dropped).
//
//   RegisterRpc<bool, float>("RPC_UpdateHealthBars",
//       [this](bool playerHitIsMaster, float newHealth) { ... });
//   RegisterRpc<>("RPC_PlayerSceneIsLoaded",
//       [this](const net::NetworkMessageInfo& info) { ... info.sender ... });
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "net/codec/Codec.h"

namespace net {

class NetworkClient;
class NetworkPlayer;
class NetworkView;

// Who sent a call, an event or a spawn, and on which view it runs.
struct NetworkMessageInfo {
    std::int32_t senderActor = 0;
    NetworkPlayer* sender = nullptr;  // null when the sender is not (or no longer) in the room
    NetworkView* view = nullptr;
    NetworkClient* client = nullptr;
};

class RpcArgs {
public:
    RpcArgs(const ValueArray& values, const NetworkClient* client) : values_(values), client_(client) {}

    std::size_t Count() const { return values_.size(); }
    // A Null value when out of range.
    const Value& At(std::size_t i) const;
    const ValueArray& Values() const { return values_; }

    std::optional<bool> GetBool(std::size_t i) const { return At(i).GetBool(); }
    std::optional<std::int32_t> GetInt(std::size_t i) const { return At(i).GetInt(); }
    std::optional<float> GetFloat(std::size_t i) const { return At(i).GetFloat(); }  // finite only
    const std::string* GetString(std::size_t i) const { return At(i).GetString(); }
    std::optional<engine::Vector3> GetVector3(std::size_t i) const { return At(i).GetVector3(); }
    std::optional<engine::Quaternion> GetQuaternion(std::size_t i) const { return At(i).GetQuaternion(); }
    // The room's player for a player argument; null when not a player or not in the room.
    NetworkPlayer* GetPlayer(std::size_t i) const;

    // "(Bool, Float)" for log lines.
    std::string Describe() const;

private:
    const ValueArray& values_;
    const NetworkClient* client_;
};

using RpcHandler = std::function<void(const RpcArgs&, const NetworkMessageInfo&)>;

namespace detail {

template <class T>
struct RpcArg;  // Read(args, i, out) -> bool; kName

template <>
struct RpcArg<bool> {
    static constexpr std::string_view kName = "Bool";
    static bool Read(const RpcArgs& a, std::size_t i, bool& out) {
        auto v = a.GetBool(i);
        return v ? (out = *v, true) : false;
    }
};
template <>
struct RpcArg<std::int32_t> {
    static constexpr std::string_view kName = "Int";
    static bool Read(const RpcArgs& a, std::size_t i, std::int32_t& out) {
        auto v = a.GetInt(i);
        return v ? (out = *v, true) : false;
    }
};
template <>
struct RpcArg<std::uint8_t> {
    static constexpr std::string_view kName = "Byte";
    static bool Read(const RpcArgs& a, std::size_t i, std::uint8_t& out) {
        auto v = a.At(i).GetByte();
        return v ? (out = *v, true) : false;
    }
};
template <>
struct RpcArg<float> {
    static constexpr std::string_view kName = "Float";
    static bool Read(const RpcArgs& a, std::size_t i, float& out) {
        auto v = a.GetFloat(i);
        return v ? (out = *v, true) : false;
    }
};
template <>
struct RpcArg<std::string> {
    static constexpr std::string_view kName = "String";
    static bool Read(const RpcArgs& a, std::size_t i, std::string& out) {
        auto* v = a.GetString(i);
        return v ? (out = *v, true) : false;
    }
};
template <>
struct RpcArg<engine::Vector3> {
    static constexpr std::string_view kName = "Vector3";
    static bool Read(const RpcArgs& a, std::size_t i, engine::Vector3& out) {
        auto v = a.GetVector3(i);
        return v ? (out = *v, true) : false;
    }
};
template <>
struct RpcArg<engine::Quaternion> {
    static constexpr std::string_view kName = "Quaternion";
    static bool Read(const RpcArgs& a, std::size_t i, engine::Quaternion& out) {
        auto v = a.GetQuaternion(i);
        return v ? (out = *v, true) : false;
    }
};
template <>
struct RpcArg<NetworkPlayer*> {
    static constexpr std::string_view kName = "Player";
    static bool Read(const RpcArgs& a, std::size_t i, NetworkPlayer*& out) {
        out = a.GetPlayer(i);
        return out != nullptr;
    }
};
template <>
struct RpcArg<Value> {
    static constexpr std::string_view kName = "Value";
    static bool Read(const RpcArgs& a, std::size_t i, Value& out) {
        out = a.At(i);
        return true;
    }
};

void LogRpcMismatch(const NetworkMessageInfo& info, std::string_view method, std::string_view expected,
                    const RpcArgs& got);

template <class... Args>
std::string ExpectedList() {
    std::string out = "(";
    bool first = true;
    ((out += (first ? "" : ", "), out += RpcArg<Args>::kName, first = false), ...);
    return out + ")";
}

}  // namespace detail

// Wraps a typed handler: fn(Args...) or fn(const NetworkMessageInfo&, Args...).
template <class... Args, class Fn>
RpcHandler MakeTypedRpcHandler(std::string method, Fn fn) {
    return [method = std::move(method), fn = std::move(fn)](const RpcArgs& args, const NetworkMessageInfo& info) {
        std::tuple<std::decay_t<Args>...> values{};
        bool ok = args.Count() == sizeof...(Args);
        if (ok) {
            ok = [&]<std::size_t... I>(std::index_sequence<I...>) {
                return (detail::RpcArg<std::decay_t<Args>>::Read(args, I, std::get<I>(values)) && ...);
            }
            (std::index_sequence_for<Args...>{});
        }
        if (!ok) {
            detail::LogRpcMismatch(info, method, detail::ExpectedList<std::decay_t<Args>...>(), args);
            return;
        }
        if constexpr (std::is_invocable_v<Fn&, const NetworkMessageInfo&, std::decay_t<Args>&...>)
            std::apply([&](auto&... v) { fn(info, v...); }, values);
        else
            std::apply([&](auto&... v) { fn(v...); }, values);
    };
}

}  // namespace net
