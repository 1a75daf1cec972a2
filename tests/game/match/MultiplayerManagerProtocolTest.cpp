// The match's wire formats: which remote calls, events and properties a receiver takes,
// and which it drops before any handler runs.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/match/protocol/MatchProtocol.h"
#include "net/client/NetworkClient.h"
#include "net/client/NetworkPlayer.h"
#include "net/client/NetworkView.h"

using namespace engine;
using namespace game;
using net::Value;
using net::ValueArray;

namespace {

// One offline client in a room: the local player (actor 1) is the master; a second,
// remote player stands in for the joiner.
class WireFormatTest : public ::testing::Test {
protected:
    // Order matters here: the runtime is reset before anything is created, and the room is joined
    // before the actor number is read. A failed ASSERT leaves SetUp at once, so the fighter is
    // only made for a client that is really in a room.
    void SetUp() override {
        Runtime::Reset();
        client.SetOfflineMode(true);
        ASSERT_TRUE(client.CreateRoom("WireRoom"));
        ASSERT_TRUE(client.InRoom());
        masterActor = client.LocalPlayer().ActorNumber();
        GameObject* fighter = GameObject::Create("Fighter");
        fighterView = fighter->AddComponent<net::NetworkView>();
        // The joiner owns the fighter while the local player is the master. Keeping the two roles
        // on different players lets a test tell a rule about the owner from a rule about the
        // master.
        fighterView->SetOwnerFromNetwork(joiner.ActorNumber());
    }
    void TearDown() override { Runtime::Reset(); }

    // Builds the envelope a receiver sees. A null sender still gets actor number 7, which belongs
    // to neither player here, so the message looks like one whose sender has left. The view is
    // null unless a test passes one, which is enough for the manager calls but not for calls
    // checked against an owner.
    net::NetworkMessageInfo From(net::NetworkPlayer* sender, net::NetworkView* view = nullptr) {
        return net::NetworkMessageInfo{sender ? sender->ActorNumber() : 7, sender, view, &client};
    }

    net::NetworkClient client;
    // Declared after client because members are constructed in declaration order and this one
    // takes client in its constructor.
    net::NetworkPlayer joiner{client, 2, "Joiner", false};
    std::int32_t masterActor = 0;
    net::NetworkView* fighterView = nullptr;
};

using Check = std::function<bool(const net::RpcArgs&, const net::NetworkMessageInfo&)>;
// Hides the argument types of a call behind one signature, so calls with different parameters fit
// in the same table. Only whether Decode yields a value is kept; the decoded arguments are thrown
// away, and no handler is involved.
template <class... A>
Check Accepts(const match::Call<A...>& call) {
    // The call is captured by reference, so it has to outlive the returned Check. The calls passed
    // in are namespace-level objects, which do; a temporary would leave the reference dangling.
    return [&call](const net::RpcArgs& args, const net::NetworkMessageInfo& info) {
        return match::Decode(call, args, info).has_value();
    };
}

enum class Who { Master, Joiner, Nobody };

// Runs each row through Decode alone. Most calls have one accepted row and then rows that differ
// from it in one respect, such as the sender, the number of arguments, a type or a value, so a
// failing row points at the rule that changed.
TEST_F(WireFormatTest, RemoteCallArgumentsAndSenders) {
    namespace m = match::manager;
    namespace f = match::fighter;
    // NaN and infinity are proper floats, so a check of types alone would let them through. The
    // rows using them need the decoder to look at the value as well.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const net::PlayerRef master{1};
    // Actor 9 is neither the master (1) nor the joiner (2). The hit row that uses it has the right
    // types and an allowed sender, so it can only be refused because the reference leads to nobody
    // in the room.
    const net::PlayerRef stranger{9};
    struct Case {
        const char* what;
        Check check;
        ValueArray args;
        Who from;
        bool accepted;
    };
    // Some limits are easy to break by accident. Health of -10 is accepted while a guard count of
    // -1 is not; an int 150 is refused where a float is expected, so numbers are not converted;
    // and argument lists must have the exact length, one too many being as wrong as one too few.
    const Case cases[] = {
        {"start load from master", Accepts(m::RPC_StartLoadGame_Multiplayer), {}, Who::Master, true},
        {"start load from joiner", Accepts(m::RPC_StartLoadGame_Multiplayer), {}, Who::Joiner, false},
        {"start load with an argument", Accepts(m::RPC_StartLoadGame_Multiplayer), {true}, Who::Master, false},
        {"decor by name", Accepts(m::RPC_Multiplayer_LoadDecor), {"Decor_Forest_Sunset"}, Who::Master, true},
        {"decor from joiner", Accepts(m::RPC_Multiplayer_LoadDecor), {"Decor_Forest"}, Who::Joiner, false},
        {"decor: menu scene", Accepts(m::RPC_Multiplayer_LoadDecor), {"Menu"}, Who::Master, false},
        {"decor: stage scene", Accepts(m::RPC_Multiplayer_LoadDecor), {"BaseScene"}, Who::Master, false},
        {"decor: wrong case", Accepts(m::RPC_Multiplayer_LoadDecor), {"decor_desert"}, Who::Master, false},
        {"decor: empty", Accepts(m::RPC_Multiplayer_LoadDecor), {""}, Who::Master, false},
        {"decor: a number", Accepts(m::RPC_Multiplayer_LoadDecor), {std::int32_t{2}}, Who::Master, false},
        {"decor: missing", Accepts(m::RPC_Multiplayer_LoadDecor), {}, Who::Master, false},
        {"decor: extra", Accepts(m::RPC_Multiplayer_LoadDecor), {"Decor_Desert", "x"}, Who::Master, false},
        {"scene loaded from joiner", Accepts(m::RPC_PlayerSceneIsLoaded), {}, Who::Joiner, true},
        {"scene loaded from master", Accepts(m::RPC_PlayerSceneIsLoaded), {}, Who::Master, true},
        {"scene loaded, sender gone", Accepts(m::RPC_PlayerSceneIsLoaded), {}, Who::Nobody, false},
        {"game start from master", Accepts(m::RPC_GameStart), {}, Who::Master, true},
        {"game start from joiner", Accepts(m::RPC_GameStart), {}, Who::Joiner, false},
        {"teleport",
         Accepts(m::RPC_Teleport_Player2_ToCorrectPosition_Multiplayer),
         {Vector3{1, 0, 12}, Quaternion::Euler(0, 180, 0)},
         Who::Master,
         true},
        {"teleport from joiner",
         Accepts(m::RPC_Teleport_Player2_ToCorrectPosition_Multiplayer),
         {Vector3{1, 0, 12}, Quaternion::Identity()},
         Who::Joiner,
         false},
        {"teleport: NaN position",
         Accepts(m::RPC_Teleport_Player2_ToCorrectPosition_Multiplayer),
         {Vector3{nan, 0, 0}, Quaternion::Identity()},
         Who::Master,
         false},
        {"teleport: zero rotation",
         Accepts(m::RPC_Teleport_Player2_ToCorrectPosition_Multiplayer),
         {Vector3{0, 0, 0}, Quaternion{0, 0, 0, 0}},
         Who::Master,
         false},
        {"teleport: swapped",
         Accepts(m::RPC_Teleport_Player2_ToCorrectPosition_Multiplayer),
         {Quaternion::Identity(), Vector3{0, 0, 0}},
         Who::Master,
         false},
        {"bars", Accepts(m::RPC_UpdateHealthBars), {true, 150.0f}, Who::Master, true},
        {"bars below zero", Accepts(m::RPC_UpdateHealthBars), {false, -10.0f}, Who::Master, true},
        {"bars: NaN", Accepts(m::RPC_UpdateHealthBars), {true, nan}, Who::Master, false},
        {"bars: infinite", Accepts(m::RPC_UpdateHealthBars), {true, inf}, Who::Master, false},
        {"bars: int health", Accepts(m::RPC_UpdateHealthBars), {true, std::int32_t{150}}, Who::Master, false},
        {"bars from joiner", Accepts(m::RPC_UpdateHealthBars_AfterHit), {true, 150.0f}, Who::Joiner, false},
        {"start fight", Accepts(m::RPC_StartFight), {}, Who::Master, true},
        {"start fight from joiner", Accepts(m::RPC_StartFight), {}, Who::Joiner, false},
        {"hit from joiner", Accepts(m::RPC_PlayerGetHit), {master, false}, Who::Joiner, true},
        {"hit on a stranger", Accepts(m::RPC_PlayerGetHit), {stranger, true}, Who::Joiner, false},
        {"hit: player as a number", Accepts(m::RPC_PlayerGetHit), {std::int32_t{1}, false}, Who::Joiner, false},
        {"guard", Accepts(m::RPC_PlayerSetIsGuarding), {master, true, false}, Who::Joiner, true},
        {"guard: missing flag", Accepts(m::RPC_PlayerSetIsGuarding), {master, true}, Who::Master, false},
        {"end", Accepts(m::RPC_EndOfGame), {true, false, true}, Who::Master, true},
        {"end from joiner", Accepts(m::RPC_EndOfGame), {true, false, false}, Who::Joiner, false},
        {"end: two flags", Accepts(m::RPC_EndOfGame), {true, false}, Who::Master, false},
        {"guard hit count", Accepts(f::RPC_GuardHit), {std::int32_t{3}}, Who::Master, true},
        {"guard hit count negative", Accepts(f::RPC_GuardHit), {std::int32_t{-1}}, Who::Master, false},
    };
    for (const Case& c : cases) {
        // Nobody becomes a null sender, which From turns into actor 7. The "sender gone" row has
        // the same call and arguments as two accepted rows, so the null player alone decides it.
        net::NetworkPlayer* sender = c.from == Who::Master   ? &client.LocalPlayer()
                                     : c.from == Who::Joiner ? &joiner
                                                             : nullptr;
        net::RpcArgs args(c.args, &client);
        EXPECT_EQ(c.check(args, From(sender)), c.accepted) << c.what;
    }
}

// Sends each attack three ways. The joiner passes because he owns the view's fighter; the master
// is refused although he may send the manager calls; and the joiner is refused again without a
// view, since there is then no owner to compare him with.
TEST_F(WireFormatTest, FighterAttacksOnlyFromTheFightersOwner) {
    const ValueArray noArgs;
    net::RpcArgs none(noArgs, &client);
    // The list holds pointers, so the loop works on the calls themselves. All four must have the
    // same type for the list to compile, which is why the guard call with its bool argument is
    // tested separately below.
    for (const auto* call : {&match::fighter::RPC_Attack_Bite, &match::fighter::RPC_Attack_Head,
                             &match::fighter::RPC_Attack_Projectile, &match::fighter::RPC_SpecialAttack}) {
        EXPECT_TRUE(match::Decode(*call, none, From(&joiner, fighterView)).has_value()) << call->name;
        EXPECT_FALSE(match::Decode(*call, none, From(&client.LocalPlayer(), fighterView)).has_value()) << call->name;
        EXPECT_FALSE(match::Decode(*call, none, From(&joiner, nullptr)).has_value()) << call->name;
    }
    // Even lowering the guard, the value false, needs the owner as sender.
    const ValueArray lowered{Value(false)};
    net::RpcArgs guard(lowered, &client);
    EXPECT_TRUE(match::Decode(match::fighter::RPC_SetIsGuarding, guard, From(&joiner, fighterView)).has_value());
    EXPECT_FALSE(
        match::Decode(match::fighter::RPC_SetIsGuarding, guard, From(&client.LocalPlayer(), fighterView)).has_value())
        << "another device may not change the fighter's guard";
}

// Send applies the receiver's rules before anything leaves: it returns false for arguments that
// Decode would refuse. Both calls repeat values from the refused rows of the table above, the
// "Menu" scene and the all-zero rotation.
TEST_F(WireFormatTest, SenderRefusesWhatTheReceiverWouldDrop) {
    GameObject* go = GameObject::Create("Manager");
    auto* view = go->AddComponent<net::NetworkView>();
    // The view gets its client and view ID before the first Send, so that a false result comes
    // from the arguments and not from a view that was never set up.
    view->SetClient(client);
    view->SetViewID(match::kMatchManagerViewId);
    // Opened before the first Send, because the line it has to catch is written during that call.
    LogCapture log;
    EXPECT_FALSE(match::Send(*view, match::manager::RPC_Multiplayer_LoadDecor, "Menu"));
    EXPECT_TRUE(log.Contains("RPC_Multiplayer_LoadDecor not sent"));
    EXPECT_FALSE(match::Send(*view, match::manager::RPC_Teleport_Player2_ToCorrectPosition_Multiplayer, Vector3{},
                             Quaternion{0, 0, 0, 0}));
}

// An event carries a single Value as content, and a null Value stands for no content. Both
// directions are checked: a death without its flag is refused, and so is a start of the fight that
// brings content along.
TEST_F(WireFormatTest, MatchEventsPayloadsAndSenders) {
    struct Case {
        const char* what;
        std::uint8_t code;
        Value content;
        bool fromMaster;
        bool accepted;
    };
    // Codes 2 and 3 are taken from the master only, while 1 and 4 are also taken from the joiner.
    // The content of code 1 must be a real bool: the int 1 is not read as true.
    const Case cases[] = {
        {"death, master lost", 1, Value(true), false, true},
        {"death without flag", 1, Value(), true, false},
        {"death with a number", 1, Value(std::int32_t{1}), true, false},
        {"reset from master", 2, Value(), true, true},
        {"reset from joiner", 2, Value(), false, false},
        {"start fight from master", 3, Value(), true, true},
        {"start fight from joiner", 3, Value(), false, false},
        {"start fight with content", 3, Value(true), true, false},
        {"special from joiner", 4, Value(), false, true},
    };
    for (const Case& c : cases) {
        net::NetworkPlayer* sender = c.fromMaster ? &client.LocalPlayer() : &joiner;
        auto read = match::ReadEvent(net::NetworkEvent{c.code, c.content, sender->ActorNumber(), sender});
        EXPECT_EQ(read.has_value(), c.accepted) << c.what;
        // The single code 1 row that is accepted carries true, so the expected flag is written out
        // here. A new accepted row with false would need an expectation of its own.
        if (read && c.code == 1) {
            EXPECT_TRUE(read->loserIsMaster);
        }
    }
    // Codes 0 and 5 lie just outside the known range of 1 to 4. The sender is the master and the
    // content is null, which codes 2 and 3 accept, so only the code can cause the refusal.
    EXPECT_FALSE(match::ReadEvent(net::NetworkEvent{0, Value(), masterActor, &client.LocalPlayer()}).has_value());
    EXPECT_FALSE(match::ReadEvent(net::NetworkEvent{5, Value(), masterActor, &client.LocalPlayer()}).has_value());
    // The same code and content pass in the table when the joiner sends them; here the null sender
    // makes the difference.
    EXPECT_FALSE(match::ReadEvent(net::NetworkEvent{4, Value(), 7, nullptr}).has_value())
        << "a sender no longer in the room";
}

// The offline client delivers its own events to its callbacks. No frame is run between raising and
// checking, so both events must have arrived by the time the Raise calls are done.
TEST_F(WireFormatTest, RaisedEventsComeBackToTheSender) {
    std::vector<std::pair<std::uint8_t, Value>> got;
    client.AddEventCallback([&](const net::NetworkEvent& e) { got.emplace_back(e.code, e.content); });
    EXPECT_TRUE(match::RaisePlayerDeath(client, true));
    EXPECT_TRUE(match::Raise(client, match::RaiseEvent_StartFight));
    // Code 1 without content is refused by the sender, just as ReadEvent refuses it on arrival.
    // The size check that follows confirms that nothing was delivered for it.
    EXPECT_FALSE(match::Raise(client, match::RaiseEvent_PlayerDeath)) << "event 1 needs its flag";
    // An ASSERT, because the lines after it index the first two entries.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].first, 1);
    EXPECT_EQ(got[0].second, Value(true));
    EXPECT_EQ(got[1].first, 3);
    EXPECT_TRUE(got[1].second.IsNull());
}

// Covers both ways a read can go wrong. A number outside the range of its enum turns only that
// item into None, while a value of the wrong type or an absent key makes the whole read return
// nothing.
TEST(ItemPropertiesTest, RoundTripAndOutOfRangeValues) {
    match::EquippedItems worn{Item_Color::Gold, Item_Hat::Party_Hat, Item_Necklace::Pendant_DogTags};
    net::Dictionary props = match::ItemProperties(worn);
    EXPECT_EQ(props.Size(), 3u);
    EXPECT_EQ(match::ReadItemProperties(props), worn);

    struct Case {
        const char* what;
        const char* key;
        Value value;
        std::optional<match::EquippedItems> expected;
    };
    // All three items differ from None, so an item that was reset to None cannot be mistaken for
    // one that was left alone.
    const match::EquippedItems plain{Item_Color::Red, Item_Hat::Cap_Hat, Item_Necklace::CubanChain_Gold};
    // For example, colour 10 gives None but keeps the cap and the chain, whereas the text
    // "Cap_Hat" as hat loses all three items. A byte is as good as an int: colour 5 sent as a byte
    // reads as Blue.
    const Case cases[] = {
        {"colour past Gold", match::kItemColorKey, Value(std::int32_t{10}),
         match::EquippedItems{Item_Color::None, plain.hat, plain.necklace}},
        {"negative hat", match::kItemHatKey, Value(std::int32_t{-1}),
         match::EquippedItems{plain.color, Item_Hat::None, plain.necklace}},
        {"necklace past the last", match::kItemNecklaceKey, Value(std::int32_t{4}),
         match::EquippedItems{plain.color, plain.hat, Item_Necklace::None}},
        {"byte colour", match::kItemColorKey, Value(std::uint8_t{5}),
         match::EquippedItems{Item_Color::Blue, plain.hat, plain.necklace}},
        {"hat as text", match::kItemHatKey, Value("Cap_Hat"), std::nullopt},
        {"necklace removed", match::kItemNecklaceKey, Value(), std::nullopt},
    };
    for (const Case& c : cases) {
        // Built anew for each row, so a change made by one row does not reach the next.
        net::Dictionary d = match::ItemProperties(plain);
        // A null Value in the table means that the key is taken out, not that a null is stored
        // under it.
        if (c.value.IsNull())
            d.Erase(std::string(c.key));
        else
            d.Set(std::string(c.key), c.value);
        EXPECT_EQ(match::ReadItemProperties(d), c.expected) << c.what;
    }
}

TEST(SpawnAndRoomSettingsTest, ProjectileDataRoomOptionsAndNames) {
    // The reader returns an optional, and comparing it with a bool checks two things at once: an
    // empty optional equals neither true nor false, so the false case cannot pass by reading
    // nothing.
    EXPECT_EQ(match::ReadProjectileSpawnData(match::ProjectileSpawnData(true)), true);
    EXPECT_EQ(match::ReadProjectileSpawnData(match::ProjectileSpawnData(false)), false);
    EXPECT_FALSE(match::ReadProjectileSpawnData({}).has_value());
    // One or more elements: the first is the flag.
    EXPECT_EQ(match::ReadProjectileSpawnData({Value(true), Value(std::int32_t{7})}), true);
    // The second element is ignored even when it is a bool that contradicts the first.
    EXPECT_EQ(match::ReadProjectileSpawnData({Value(false), Value(true)}), false);
    EXPECT_FALSE(match::ReadProjectileSpawnData({Value(std::int32_t{1})}).has_value());
    // A bool in second place does not make up for a first element of the wrong type; the reader
    // does not search the array for a flag.
    EXPECT_FALSE(match::ReadProjectileSpawnData({Value(std::int32_t{1}), Value(true)}).has_value());

    net::RoomOptions o = match::MatchRoomOptions();
    EXPECT_TRUE(o.isVisible);
    EXPECT_TRUE(o.isOpen);
    // Two places are enough for the master and one joiner, the pair that the readiness handshake
    // waits for.
    EXPECT_EQ(o.maxPlayers, 2);
    EXPECT_EQ(o.playerTtlMs, 1);
    EXPECT_EQ(o.emptyRoomTtlMs, 1);
    EXPECT_TRUE(o.broadcastPropsChangeToAll);

    // The number is written without padding zeros: 0.25 stays "0.25" and 0.0 becomes "0".
    // Formatting with std::to_string would give "0.250000" and break the name.
    EXPECT_EQ(match::OnlineRoomName("Rex", 0.25f), "Room of Rex #0.25");
    EXPECT_EQ(match::OnlineRoomName("Rex", 0.0f), "Room of Rex #0");

    // A fresh client that has joined no room, which shows that the settings can be applied before
    // any connection.
    net::NetworkClient client;
    match::ApplyMatchClientSettings(client, "1.4");
    EXPECT_EQ(client.GameVersion(), "1.4");
    EXPECT_EQ(client.SendRate(), match::kSendRate);
    EXPECT_TRUE(client.AutomaticallySyncScene());
}

}  // namespace
