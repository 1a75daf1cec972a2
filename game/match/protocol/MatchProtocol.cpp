/*
 * Decides which incoming events, properties and spawn data the match accepts, and builds the
 * outgoing ones in the same format. A received event passes ReadEvent, which looks its code up,
 * checks the sender's right to raise it, then checks the payload's shape; the first failure ends
 * in nullopt. Outgoing events go through RaiseWith, with or without a payload. Readers and writers
 * share keys and types, so a change to one side needs the same change on the other. Nothing here
 * keeps state between calls.
 */
#include "game/match/protocol/MatchProtocol.h"

#include <charconv>
#include <cmath>

#include "engine/core/Log.h"
#include "net/client/NetworkPlayer.h"

namespace game::match {

// ---- who may send ---------------------------------------------------------------------

std::string_view SenderName(Sender sender) {
    switch (sender) {
        case Sender::Master: return "master";
        case Sender::AnyPlayer: return "room player";
        case Sender::ViewOwner: return "view owner";
    }
    // Reached only by a value outside the enum, so that a log line still gets some text.
    return "?";
}

bool SenderMay(Sender rule, const net::NetworkMessageInfo& info) {
    // The client stamps every call with its sender; one that left the room has none, and
    // then nobody can vouch for its right to send.
    const net::NetworkPlayer* sender = info.sender;
    if (!sender) return false;
    switch (rule) {
        case Sender::AnyPlayer: return true;
        case Sender::Master: return sender->IsMasterClient();
        case Sender::ViewOwner:
            // Ownership cannot be judged without a view, so the call is refused. Events carry no
            // view, which means a ViewOwner rule on an event would refuse every sender.
            if (!info.view) return false;
            // A room view is answered for by the current master, whoever that is, so this test
            // comes before the comparison of actor numbers.
            if (info.view->IsRoomView()) return sender->IsMasterClient();
            return sender->ActorNumber() == info.view->OwnerActorNr();
    }
    // A rule outside the three cases lets nobody send.
    return false;
}

bool SenderOwnsFighter(const net::NetworkMessageInfo& info, const net::NetworkPlayer* owner, bool isAI) {
    const net::NetworkPlayer* sender = info.sender;
    if (!sender || !owner) return false;
    // Actor numbers are compared, not pointers. If actor 1 is the master and owns the computer's
    // fighter, a call from actor 2 fails here; if actor 2 owned that fighter without being the
    // master, the next test would refuse it.
    if (sender->ActorNumber() != owner->ActorNumber()) return false;
    // The computer's fighter belongs to the master.
    return !isAI || owner->IsMasterClient();
}

// ---- value checks ---------------------------------------------------------------------

bool IsDecorScene(const std::string& sceneName) {
    // Whole names are compared, case included, so a new decor scene passes only once it is listed
    // in kDecorScenes.
    for (const char* decor : kDecorScenes)
        if (sceneName == decor) return true;
    return false;
}

// Zero is a valid count; no upper limit is applied here.
bool IsGuardHitCount(const std::int32_t& guardHits) { return guardHits >= 0; }

bool IsPlacement(const engine::Vector3& position, const engine::Quaternion& rotation) {
    // The codec already refuses non-finite values; a zero quaternion is no rotation.
    if (!position.IsFinite() || !rotation.IsFinite()) return false;
    // This is the squared length, so the limit of 1e-6 refuses lengths up to about 0.001. The
    // rotation need not be normalised: (0, 0, 0, 2) gives 4 and passes. Finite components can
    // still overflow, as 1e20 squared does in a float, hence the second finiteness test on the
    // sum.
    float norm = rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z + rotation.w * rotation.w;
    return norm > 1e-6f && std::isfinite(norm);
}

namespace detail {

// Uses the actor number from the message, which is there even when the sender has left and its
// player pointer is null.
void LogDropped(std::string_view call, const net::NetworkMessageInfo& info, std::string_view why) {
    engine::LogWarning("Match: dropped " + std::string(call) + " from actor " + std::to_string(info.senderActor) +
                       ": " + std::string(why));
}

// Logged as an error, unlike a dropped call: a refused send is this device's own mistake, while a
// dropped one came from another sender.
void LogNotSent(std::string_view call, std::string_view why) {
    engine::LogError("Match: " + std::string(call) + " not sent: " + std::string(why));
}

}  // namespace detail

// ---- match events ---------------------------------------------------------------------

const Event* FindEvent(std::uint8_t code) {
    // An event missing from this table is unknown to ReadEvent, so a new one has to be added here
    // before it can be received.
    static constexpr const Event* kEvents[] = {&RaiseEvent_PlayerDeath, &RaiseEvent_PlayerReset, &RaiseEvent_StartFight,
                                               &RaiseEvent_IncreaseSpecialAttack};
    for (const Event* e : kEvents)
        if (e->code == code) return e;
    return nullptr;
}

namespace {

bool RaiseWith(net::NetworkClient& client, const Event& event, net::Value payload) {
    if (!client.RaiseEvent(event.code, std::move(payload), GlobalVariablesManager::DefaultRaiseEventOptions(), true))
        return false;
    // Events marked flush leave at once instead of waiting for the client's next send. A refused
    // event returns before this and flushes nothing.
    if (event.flush) client.SendAllOutgoingCommands();
    return true;
}

}  // namespace

// The way to raise an event that carries a Bool, since Raise refuses those.
bool RaisePlayerDeath(net::NetworkClient& client, bool loserIsMaster) {
    return RaiseWith(client, RaiseEvent_PlayerDeath, net::Value(loserIsMaster));
}

bool Raise(net::NetworkClient& client, const Event& event) {
    // Without its Bool the event would be dropped by ReadEvent on the receiving side, so it is
    // stopped here with an error.
    if (event.hasBoolPayload) {
        engine::LogError("Match: " + std::string(event.name) + " needs its payload; not raised");
        return false;
    }
    return RaiseWith(client, event, net::Value());
}

std::optional<ReceivedEvent> ReadEvent(const net::NetworkEvent& event) {
    const Event* known = FindEvent(event.code);
    // An unknown code is passed over without a log line, as it need not be one of the match's
    // events; the drops below are logged.
    if (!known) return std::nullopt;
    auto drop = [&](std::string_view why) -> std::optional<ReceivedEvent> {
        engine::LogWarning("Match: dropped " + std::string(known->name) + " from actor " +
                           std::to_string(event.senderActor) + ": " + std::string(why));
        return std::nullopt;
    };
    net::NetworkMessageInfo info{event.senderActor, event.sender, nullptr, nullptr};
    if (!SenderMay(known->sender, info)) return drop("the sender may not raise it");
    // loserIsMaster stays false for an event without a payload, so it means something only when
    // hasBoolPayload is set.
    ReceivedEvent out{known, false};
    if (known->hasBoolPayload) {
        auto flag = event.content.GetBool();
        if (!flag) return drop("expected a Bool payload");
        out.loserIsMaster = *flag;
    } else if (!event.content.IsNull()) {
        // The check is strict both ways: an extra payload is refused just as a missing one is.
        return drop("expected no payload");
    }
    return out;
}

// ---- player properties ----------------------------------------------------------------

net::Dictionary ItemProperties(const EquippedItems& items) {
    net::Dictionary d;
    // Items travel as 32-bit integers, the type ReadItem asks for. Renumbering an item enum would
    // change what a device with the old numbering shows.
    d.Set(std::string(kItemColorKey), net::Value(static_cast<std::int32_t>(items.color)));
    d.Set(std::string(kItemHatKey), net::Value(static_cast<std::int32_t>(items.hat)));
    d.Set(std::string(kItemNecklaceKey), net::Value(static_cast<std::int32_t>(items.necklace)));
    return d;
}

namespace {

// nullopt: missing or not an integer. An integer outside [0, count) becomes None.
template <class E>
std::optional<E> ReadItem(const net::Dictionary& properties, const char* key, int count) {
    const net::Value* v = properties.Find(net::DictKey(std::string(key)));
    // A missing property is not logged, unlike one of the wrong type.
    if (!v) return std::nullopt;
    auto n = v->GetInt();
    if (!n) {
        engine::LogWarning(std::string("Match: player property ") + key + " is a " +
                           std::string(net::TypeName(v->Type())) + ", not an item number");
        return std::nullopt;
    }
    // With a count of 5, the numbers 0 to 4 pass, while -1 and 5 become None. The cast to 0 relies
    // on None being the first value of each item enum.
    if (*n < 0 || *n >= count) {
        engine::LogWarning(std::string("Match: player property ") + key + " = " + std::to_string(*n) +
                           " is no item; None is worn instead");
        return static_cast<E>(0);
    }
    return static_cast<E>(*n);
}

}  // namespace

std::optional<EquippedItems> ReadItemProperties(const net::Dictionary& properties) {
    // All three are read before the test, so each bad property gets its own log line. One missing
    // or mistyped item voids the whole set, whereas an out-of-range number only costs that item.
    auto color = ReadItem<Item_Color>(properties, kItemColorKey, Item_ColorCount);
    auto hat = ReadItem<Item_Hat>(properties, kItemHatKey, Item_HatCount);
    auto necklace = ReadItem<Item_Necklace>(properties, kItemNecklaceKey, Item_NecklaceCount);
    if (!color || !hat || !necklace) return std::nullopt;
    return EquippedItems{*color, *hat, *necklace};
}

// ---- network-spawned objects ----------------------------------------------------------

net::ValueArray ProjectileSpawnData(bool shooterIsAI) { return net::ValueArray{net::Value(shooterIsAI)}; }

std::optional<bool> ReadProjectileSpawnData(const net::ValueArray& data) {
    // The flag is the first element; what follows it is not ours to judge.
    if (data.empty()) return std::nullopt;
    // A first element that is not a Bool should give the same empty answer as missing data, so
    // callers have one failure to handle.
    return data[0].GetBool();
}

// ---- room and client settings ---------------------------------------------------------

net::RoomOptions MatchRoomOptions() {
    net::RoomOptions o;
    o.isVisible = true;
    o.isOpen = true;
    o.maxPlayers = kMaxPlayersInMatch;
    // With both times at 1 ms, a player who drops out, or a room left empty, is kept for
    // practically no time.
    o.playerTtlMs = 1;
    o.emptyRoomTtlMs = 1;
    o.broadcastPropsChangeToAll = true;
    return o;
}

std::string OnlineRoomName(const std::string& nickName, float fraction) {
    char buffer[32];
    // Writes the shortest text that reads back as the same float, with a point whatever the
    // locale: "Guest" and 0.5 give "Room of Guest #0.5". The buffer is not null-terminated, so the
    // string is built up to end.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, fraction);
    std::string text = ec == std::errc() ? std::string(buffer, end) : std::string("0");
    return "Room of " + nickName + " #" + text;
}

void ApplyMatchClientSettings(net::NetworkClient& client, const std::string& gameVersion) {
    client.SetGameVersion(gameVersion);
    // An app id already set is kept. Otherwise the settings are copied, changed and handed back
    // whole, which preserves their other values.
    if (client.Settings().appId.empty()) {
        net::ClientSettings settings = client.Settings();
        settings.appId = kCloudAppId;
        client.SetSettings(std::move(settings));
    }
    client.SetSendRate(kSendRate);
    client.SetAutomaticallySyncScene(true);
}

// ---- stage scenes ---------------------------------------------------------------------

std::string MiddayDecorScene(Decor decor) { return ToString(decor); }

// The midday scene bears the decor's plain name and the sunset one adds a suffix, so each decor
// needs a scene under both names; "Desert" would give "Desert_Sunset".
std::string SunsetDecorScene(Decor decor) { return std::string(ToString(decor)) + "_Sunset"; }

}  // namespace game::match
