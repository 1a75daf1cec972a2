#pragma once
// The match's wire contract, in one place: the remote calls of the match manager's view
// (fixed id 100) and of a fighter's view with their target, who may send them and their
// argument lists; the four match events and their payloads; the item properties of a
// room player; the network-spawned templates; the room and client settings; the stage
// scene names. Senders and receivers both go through here, so that a call cannot leave
// in one shape and be read in another, and every value is checked before a handler runs.
//
//   match::Send(view, match::manager::RPC_Multiplayer_LoadDecor, decorName);
//   match::Register(*this, match::manager::RPC_Multiplayer_LoadDecor,
//                   [this](const std::string& decor) { ... });
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "engine/core/Math.h"
#include "game/state/GlobalVariablesManager.h"
#include "net/codec/Codec.h"
#include "net/client/NetworkBehaviour.h"
#include "net/client/NetworkCallbacks.h"
#include "net/client/NetworkClient.h"
#include "net/client/NetworkView.h"
#include "net/codec/Protocol.h"
#include "net/client/RpcArgs.h"

namespace game::match {

// ---- who may send ---------------------------------------------------------------------

// Checked on the receiving side against the sender that the client stamps on the call.
enum class Sender {
    Master,     // the room's master only (offline: the device itself)
    AnyPlayer,  // any player of the room
    ViewOwner,  // the player that owns the view (the master for scene views)
};
std::string_view SenderName(Sender sender);
bool SenderMay(Sender rule, const net::NetworkMessageInfo& info);
// A call about one fighter's own state (its guard) comes from the player that owns it:
// the named player itself, which for the computer's fighter is the master.
bool SenderOwnsFighter(const net::NetworkMessageInfo& info, const net::NetworkPlayer* owner, bool isAI);

// ---- remote calls ---------------------------------------------------------------------

// The match manager's view has this id on every device.
inline constexpr std::int32_t kMatchManagerViewId = 100;

// One remote call: its handler name, where it goes, whether the sender hands its queue
// to the network at once, who may send it, its argument types (Args) and an optional
// check of the values beyond their types.
template <class... Args>
struct Call {
    std::string_view name;
    net::RpcTarget target;
    bool flush;
    Sender sender;
    bool (*valuesAreValid)(const Args&...) = nullptr;
};

bool IsDecorScene(const std::string& sceneName);
bool IsGuardHitCount(const std::int32_t& guardHits);
bool IsPlacement(const engine::Vector3& position, const engine::Quaternion& rotation);

// On the match manager's view (id 100).
namespace manager {
inline constexpr Call<> RPC_StartLoadGame_Multiplayer{"RPC_StartLoadGame_Multiplayer", net::RpcTarget::AllViaServer,
                                                      false, Sender::Master};
inline constexpr Call<std::string> RPC_Multiplayer_LoadDecor{"RPC_Multiplayer_LoadDecor", net::RpcTarget::AllViaServer,
                                                             false, Sender::Master, &IsDecorScene};
inline constexpr Call<> RPC_PlayerSceneIsLoaded{"RPC_PlayerSceneIsLoaded", net::RpcTarget::All, false,
                                                Sender::AnyPlayer};
inline constexpr Call<> RPC_GameStart{"RPC_GameStart", net::RpcTarget::AllViaServer, false, Sender::Master};
inline constexpr Call<engine::Vector3, engine::Quaternion> RPC_Teleport_Player2_ToCorrectPosition_Multiplayer{
    "RPC_Teleport_Player2_ToCorrectPosition_Multiplayer", net::RpcTarget::Others, false, Sender::Master, &IsPlacement};
// At the fight start (queued); after a hit the master sends RPC_UpdateHealthBars_AfterHit.
inline constexpr Call<bool, float> RPC_UpdateHealthBars{"RPC_UpdateHealthBars", net::RpcTarget::AllViaServer, false,
                                                        Sender::Master};
inline constexpr Call<bool, float> RPC_UpdateHealthBars_AfterHit{"RPC_UpdateHealthBars", net::RpcTarget::All, true,
                                                                 Sender::Master};
inline constexpr Call<> RPC_StartFight{"RPC_StartFight", net::RpcTarget::AllViaServer, true, Sender::Master};
// (owner of the hit fighter, the hit fighter is the computer)
inline constexpr Call<net::NetworkPlayer*, bool> RPC_PlayerGetHit{"RPC_PlayerGetHit", net::RpcTarget::All, false,
                                                                  Sender::AnyPlayer};
// (owner of the fighter, isGuarding, isAI); the handler also checks SenderOwnsFighter.
inline constexpr Call<net::NetworkPlayer*, bool, bool> RPC_PlayerSetIsGuarding{
    "RPC_PlayerSetIsGuarding", net::RpcTarget::All, false, Sender::AnyPlayer};
// (PlayerWhoLostIsMaster, _isDraw, _hasGameEndedByTimer)
inline constexpr Call<bool, bool, bool> RPC_EndOfGame{"RPC_EndOfGame", net::RpcTarget::AllViaServer, true,
                                                      Sender::Master};
}  // namespace manager

// On a fighter's view (its PlayerCombat).
namespace fighter {
inline constexpr Call<> RPC_Attack_Bite{"RPC_Attack_Bite", net::RpcTarget::All, false, Sender::ViewOwner};
inline constexpr Call<> RPC_Attack_Head{"RPC_Attack_Head", net::RpcTarget::All, false, Sender::ViewOwner};
inline constexpr Call<> RPC_Attack_Projectile{"RPC_Attack_Projectile", net::RpcTarget::All, false, Sender::ViewOwner};
inline constexpr Call<> RPC_SpecialAttack{"RPC_SpecialAttack", net::RpcTarget::All, true, Sender::ViewOwner};
// The owner's copy: its guard button, the computer's guard task, the end of a stun.
inline constexpr Call<bool> RPC_SetIsGuarding{"RPC_SetIsGuarding", net::RpcTarget::All, false, Sender::ViewOwner};
// The reactions come from the device that booked the hit (online, the one that does not
// own the fighter). The guarded-hit count before this hit.
inline constexpr Call<std::int32_t> RPC_GuardHit{"RPC_GuardHit", net::RpcTarget::All, false, Sender::AnyPlayer,
                                                 &IsGuardHitCount};
inline constexpr Call<> RPC_BreakGuard{"RPC_BreakGuard", net::RpcTarget::All, false, Sender::AnyPlayer};
inline constexpr Call<> RPC_PlayerGetHit{"RPC_PlayerGetHit", net::RpcTarget::All, false, Sender::AnyPlayer};
}  // namespace fighter

namespace detail {

inline net::Value ToWire(bool v) { return net::Value(v); }
inline net::Value ToWire(std::int32_t v) { return net::Value(v); }
inline net::Value ToWire(float v) { return net::Value(v); }
inline net::Value ToWire(const std::string& v) { return net::Value(v); }
inline net::Value ToWire(const engine::Vector3& v) { return net::Value(v); }
inline net::Value ToWire(const engine::Quaternion& v) { return net::Value(v); }
inline net::Value ToWire(net::NetworkPlayer* v) { return v ? net::Value(v->ToPlayerRef()) : net::Value(); }

void LogDropped(std::string_view call, const net::NetworkMessageInfo& info, std::string_view why);
void LogNotSent(std::string_view call, std::string_view why);

}  // namespace detail

// The call's values as the handler will see them, or empty when the sender may not send
// it or a value is missing, of another type, not finite or out of range (why says which).
template <class... Args>
std::optional<std::tuple<Args...>> Decode(const Call<Args...>& call, const net::RpcArgs& args,
                                          const net::NetworkMessageInfo& info, std::string* why = nullptr) {
    auto fail = [&](std::string reason) -> std::optional<std::tuple<Args...>> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    if (!SenderMay(call.sender, info))
        return fail("the sender may not send it (" + std::string(SenderName(call.sender)) + " only)");
    if (args.Count() != sizeof...(Args))
        return fail("expected " + net::detail::ExpectedList<Args...>() + ", got " + args.Describe());
    std::tuple<Args...> values{};
    bool typed = [&]<std::size_t... I>(std::index_sequence<I...>) {
        return (net::detail::RpcArg<Args>::Read(args, I, std::get<I>(values)) && ...);
    }
    (std::index_sequence_for<Args...>{});
    if (!typed) return fail("expected " + net::detail::ExpectedList<Args...>() + ", got " + args.Describe());
    if (call.valuesAreValid && !std::apply(call.valuesAreValid, values)) return fail("a value is out of range");
    return values;
}

// Registers fn(Args...) as the handler of call on the behaviour; what Decode refuses is
// logged and dropped before fn runs. fn may take the message info first.
template <class... Args, class Fn>
void Register(net::NetworkBehaviour& behaviour, const Call<Args...>& call, Fn fn) {
    behaviour.RegisterRpcHandler(
        std::string(call.name),
        [call, fn = std::move(fn)](const net::RpcArgs& args, const net::NetworkMessageInfo& info) {
            std::string why;
            auto values = Decode(call, args, info, &why);
            if (!values) {
                detail::LogDropped(call.name, info, why);
                return;
            }
            if constexpr (std::is_invocable_v<Fn&, const net::NetworkMessageInfo&, Args&...>)
                std::apply([&](auto&... v) { fn(info, v...); }, *values);
            else
                std::apply([&](auto&... v) { fn(v...); }, *values);
        });
}

// Sends call on view with its target, then flushes when the call says so. Refuses (and
// logs) values that the receiver would drop.
template <class... Args, class... Values>
bool Send(net::NetworkView& view, const Call<Args...>& call, Values&&... values) {
    static_assert(sizeof...(Args) == sizeof...(Values), "wrong number of arguments for this call");
    std::tuple<Args...> typed{static_cast<Args>(std::forward<Values>(values))...};
    if (call.valuesAreValid && !std::apply(call.valuesAreValid, typed)) {
        detail::LogNotSent(call.name, "a value is out of range");
        return false;
    }
    net::ValueArray wire = std::apply([](const auto&... v) { return net::ValueArray{detail::ToWire(v)...}; }, typed);
    if (!view.RPC(call.name, call.target, std::move(wire))) return false;
    if (call.flush)
        if (net::NetworkClient* client = view.Client()) client->SendAllOutgoingCommands();
    return true;
}

// ---- match events ---------------------------------------------------------------------

// One numbered event, always raised with GlobalVariablesManager::DefaultRaiseEventOptions
// (all receivers, the sender included) and reliably.
struct Event {
    std::uint8_t code;
    std::string_view name;
    bool flush;
    Sender sender;
    bool hasBoolPayload;  // else no payload (Null)
};
inline constexpr Event RaiseEvent_PlayerDeath{GlobalVariablesManager::RaiseEvent_PlayerDeath, "RaiseEvent_PlayerDeath",
                                              true, Sender::AnyPlayer, true};
inline constexpr Event RaiseEvent_PlayerReset{GlobalVariablesManager::RaiseEvent_PlayerReset, "RaiseEvent_PlayerReset",
                                              false, Sender::Master, false};
inline constexpr Event RaiseEvent_StartFight{GlobalVariablesManager::RaiseEvent_StartFight, "RaiseEvent_StartFight",
                                             false, Sender::Master, false};
inline constexpr Event RaiseEvent_IncreaseSpecialAttack{GlobalVariablesManager::RaiseEvent_IncreaseSpecialAttack,
                                                        "RaiseEvent_IncreaseSpecialAttack", true, Sender::AnyPlayer,
                                                        false};
// Null for codes that are not match events.
const Event* FindEvent(std::uint8_t code);

// Event 1 carries the loser flag (true: the master lost, or a draw by time-out).
bool RaisePlayerDeath(net::NetworkClient& client, bool loserIsMaster);
// Events 2, 3 and 4 carry nothing.
bool Raise(net::NetworkClient& client, const Event& event);

// A match event as a handler may use it; empty for codes that are no match event and,
// logged, for a payload of the wrong type or a sender without the right to raise it.
struct ReceivedEvent {
    const Event* event = nullptr;
    bool loserIsMaster = false;  // event 1 only
};
std::optional<ReceivedEvent> ReadEvent(const net::NetworkEvent& event);

// ---- player properties ----------------------------------------------------------------

inline constexpr const char* kItemColorKey = "ItemColor";
inline constexpr const char* kItemHatKey = "ItemHat";
inline constexpr const char* kItemNecklaceKey = "ItemNecklace";

struct EquippedItems {
    Item_Color color = Item_Color::None;
    Item_Hat hat = Item_Hat::None;
    Item_Necklace necklace = Item_Necklace::None;
    bool operator==(const EquippedItems&) const = default;
};
// The three keys, each the value's number (one update).
net::Dictionary ItemProperties(const EquippedItems& items);
// Empty when a key is missing or is not an integer (the fighter then loads nothing); a
// number outside its enumeration reads as None (logged).
std::optional<EquippedItems> ReadItemProperties(const net::Dictionary& properties);

// ---- network-spawned objects ----------------------------------------------------------

inline constexpr const char* kPlayerTemplate = "Player";
inline constexpr const char* kPlayerVariantAITemplate = "PlayerVariantAI";
inline constexpr const char* kProjectileTemplate = "Projectile";
// Where each device spawns its own fighter (the up vector times 0.02), identity rotation,
// interest group 0, no spawn data.
inline constexpr engine::Vector3 kOwnFighterSpawnPosition{0, 0.02f, 0};
// The computer opponent of a developer start stands here, facing the origin.
inline constexpr engine::Vector3 kDebugOpponentSpawnPosition{0, 0, 30};

// A projectile's one bool: the shooter is the computer. Read from the first element of
// spawn data with one or more; empty without elements or when the first is no bool.
net::ValueArray ProjectileSpawnData(bool shooterIsAI);
std::optional<bool> ReadProjectileSpawnData(const net::ValueArray& data);

// ---- room and client settings ---------------------------------------------------------

inline constexpr const char* kOfflineRoomName = "OfflineRoom";
inline constexpr const char* kDebugRoomName = "Test Game";
inline constexpr std::uint8_t kMaxPlayersInMatch = 2;
inline constexpr int kSendRate = 20;
// The room service's id of this game (GUID form), used when the client's settings name
// none (SAURIA_APP_ID does).
inline constexpr const char* kCloudAppId = "5a0c7e1d-3b9f-4e26-9d41-8f2b6c0e7a35";

// Visible, open, two players, player and empty-room time-to-live 1 ms, property changes
// broadcast to all.
net::RoomOptions MatchRoomOptions();
// "Room of <nickname> #<fraction>", the fraction in its shortest round-trip text form.
std::string OnlineRoomName(const std::string& nickName, float fraction);
// Just before connecting online: matchmaking version, the game's id unless the settings
// name one, send rate, scene sync from the master.
void ApplyMatchClientSettings(net::NetworkClient& client, const std::string& gameVersion);

// ---- stage scenes ---------------------------------------------------------------------

inline constexpr const char* kMenuScene = "Menu";
inline constexpr const char* kBaseScene = "BaseScene";
// The menu's backdrop is the midday desert decor.
inline constexpr const char* kMenuBackdropScene = "Decor_Desert";
inline constexpr std::array<const char*, 4> kDecorScenes{"Decor_Desert", "Decor_Desert_Sunset", "Decor_Forest",
                                                         "Decor_Forest_Sunset"};
// "Decor_Desert" / "Decor_Forest", and their "_Sunset" variants.
std::string MiddayDecorScene(Decor decor);
std::string SunsetDecorScene(Decor decor);

}  // namespace game::match
