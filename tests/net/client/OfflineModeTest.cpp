// Offline mode: the road of every fight against the computer. The client answers from
// inside each call, runs every call and event for All on this device, and spawns locally.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "net/client/NetworkClient.h"
#include "tests/net/client/ClientTestSupport.h"

namespace {

using nettest::Probe;
using nettest::SpawnProbe;

// The fixture holds a reference to the one shared client from Default(), not a client of its own,
// so what a test does to it would carry into the next. That is why the runtime is reset both
// before and after each test.
class OfflineModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset has to come first: the templates and the scene view made below belong to the
        // fresh runtime, and a reset after them would take them away again.
        engine::Runtime::Reset();
        nettest::RegisterTestTemplates();
        // 100 lies in the scene range of view ids, below 1000, so this view belongs to no player
        // and outlives a room. Later tests rely on the number, both in GetView(100) and in the
        // text of a log line.
        probe = nettest::MakeSceneView(client, 100);
        view = probe->networkView();
    }
    void TearDown() override { engine::Runtime::Reset(); }

    // Brings the client to the point where most of the tests begin. An ASSERT in here ends only
    // this helper, not the test that called it, so the test body still runs on after a failure.
    void GoOfflineIntoRoom() {
        client.SetOfflineMode(true);
        ASSERT_TRUE(client.CreateRoom("OfflineRoom"));
        ASSERT_TRUE(client.InRoom());
        // Drops the notes of the way in, ConnectedToMaster, CreatedRoom and JoinedRoom, so that
        // tests can compare the whole log with just what they caused themselves.
        probe->log.clear();
    }

    // Bound before SetUp runs, when the fixture object is constructed; SetUp then hands the same
    // client to MakeSceneView.
    net::NetworkClient& client = net::NetworkClient::Default();
    Probe* probe = nullptr;
    net::NetworkView* view = nullptr;
};

// No frame is stepped between the calls and the checks. A callback that was queued for the next
// frame would therefore be missing from the log here.
TEST_F(OfflineModeTest, TheRoadIntoARoomAnswersFromInsideEachCall) {
    client.SetOfflineMode(true);
    EXPECT_EQ(probe->log, (std::vector<std::string>{"ConnectedToMaster"}));
    EXPECT_TRUE(client.OfflineMode());
    EXPECT_TRUE(client.IsConnectedAndReady());
    EXPECT_FALSE(client.InRoom());

    ASSERT_TRUE(client.CreateRoom("OfflineRoom"));
    EXPECT_EQ(probe->log, (std::vector<std::string>{"ConnectedToMaster", "CreatedRoom", "JoinedRoom"}));
    ASSERT_NE(client.CurrentRoom(), nullptr);
    EXPECT_EQ(client.CurrentRoom()->Name(), "OfflineRoom");
    EXPECT_EQ(client.CurrentRoom()->PlayerCount(), 1);
    EXPECT_TRUE(client.IsMasterClient());
    EXPECT_EQ(client.MasterClient(), &client.LocalPlayer());
    EXPECT_TRUE(client.LocalPlayer().IsMasterClient());
    // Actor numbers start at 1, and the lone player of an offline room gets that one. The expected
    // RPC senders and view id owners in the later tests follow from it.
    EXPECT_EQ(client.LocalPlayer().ActorNumber(), 1);
    // The scene view has no owning player, since ViewIdOwner(100) is 0. It still counts as mine
    // here, where the local player is the master.
    EXPECT_TRUE(view->IsMine());
}

TEST_F(OfflineModeTest, HandlersMayChainTheWholeRoadWithoutAFrame) {
    // What the match manager does: the master report leads to the lobby step, the room
    // join to the fighter's spawn, all inside SetOfflineMode.
    client.SetNickName("Player");
    // CreateRoom runs while SetOfflineMode is still notifying, and Instantiate runs inside that
    // CreateRoom. The client must have its new state in place before it notifies, or the nested
    // call would be refused.
    probe->onNote = [&](Probe&, const std::string& note) {
        if (note == "ConnectedToMaster") client.CreateRoom("OfflineRoom");
        if (note == "JoinedRoom") client.Instantiate("Projectile", {0, 0.02f, 0}, {});
    };
    client.SetOfflineMode(true);
    // The order also shows that each note is logged before onNote runs; otherwise JoinedRoom would
    // stand ahead of ConnectedToMaster.
    EXPECT_EQ(probe->log, (std::vector<std::string>{"ConnectedToMaster", "CreatedRoom", "JoinedRoom"}));
    // One spawn proves that the nested Instantiate already counted as being in the room, and that
    // JoinedRoom came only once.
    EXPECT_EQ(client.Objects().Count(), 1u);
    EXPECT_NE(engine::GameObject::Find("Projectile"), nullptr);
}

// One RPC target with the label that the suite's name generator puts into the test name.
struct RpcCase {
    net::RpcTarget target;
    const char* name;
};

class OfflineRpcTest : public OfflineModeTest, public ::testing::WithParamInterface<RpcCase> {};

// Others is among the targets and still runs here, unlike an event for Others, which
// OfflineEventTest expects to reach nobody. Whoever changes how targets are chosen offline has to
// keep the two apart.
TEST_P(OfflineRpcTest, EveryTargetRunsOnceAtOnceOnThisDevice) {
    GoOfflineIntoRoom();
    ASSERT_TRUE(view->RPC("RPC_Ping", GetParam().target));
    EXPECT_EQ(probe->Count("RPC_Ping"), 1);
    EXPECT_EQ(probe->rpcSenders, (std::vector<std::int32_t>{1}));
    // Three more frames give a queued copy the chance to show up, for instance one that
    // AllViaServer had put aside as if a server would send it back.
    engine::Runtime::Run(3);
    EXPECT_EQ(probe->Count("RPC_Ping"), 1) << "nothing is delivered a second time later";
}

// The last argument turns each case into the suffix of its test name. Google Test accepts only
// letters, digits and underscores there and wants each name unique, so the labels have to keep to
// that.
INSTANTIATE_TEST_SUITE_P(Targets, OfflineRpcTest,
                         ::testing::Values(RpcCase{net::RpcTarget::All, "All"},
                                           RpcCase{net::RpcTarget::Others, "Others"},
                                           RpcCase{net::RpcTarget::AllViaServer, "AllViaServer"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The receivers an event is raised for, and how often this device should then see it: 1 or 0.
struct EventCase {
    net::Receivers receivers;
    int deliveries;
    const char* name;
};

class OfflineEventTest : public OfflineModeTest, public ::testing::WithParamInterface<EventCase> {};

// Each event is watched along two paths, the probe's own handler and a callback added to the
// client. Both must agree on the number of deliveries.
TEST_P(OfflineEventTest, EventsReachThisDeviceUnlessMeantForOthers) {
    GoOfflineIntoRoom();
    int callbackDeliveries = 0;
    // The lambda captures a local counter by reference, so the id is kept to unregister it at the
    // end of the test; the shared client would otherwise hold a callback into a dead stack frame.
    int id = client.AddEventCallback([&](const net::NetworkEvent& e) {
        if (e.code == 4) ++callbackDeliveries;
    });
    // RaiseEvent reports success for Others too: an event with nobody to receive it is not a
    // failed one.
    ASSERT_TRUE(client.RaiseEvent(4, true, net::RaiseEventOptions{GetParam().receivers}));
    EXPECT_EQ(probe->Count("Event 4"), GetParam().deliveries);
    EXPECT_EQ(callbackDeliveries, GetParam().deliveries);
    // For Others the list of events stays empty, so reading events[0] without this check would go
    // out of bounds.
    if (GetParam().deliveries > 0) {
        EXPECT_EQ(probe->events[0].content.GetBool(), std::optional<bool>(true));
        EXPECT_EQ(probe->events[0].sender, &client.LocalPlayer());
    }
    client.RemoveEventCallback(id);
}

INSTANTIATE_TEST_SUITE_P(Receivers, OfflineEventTest,
                         ::testing::Values(EventCase{net::Receivers::All, 1, "All"},
                                           EventCase{net::Receivers::MasterClient, 1, "MasterClient"},
                                           EventCase{net::Receivers::Others, 0, "Others"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two spawns are made so that the second can show what must not be shared: the view id and the
// spawn data.
TEST_F(OfflineModeTest, InstantiateSpawnsLocallyWithDataAndAViewIdOfTheLocalRange) {
    GoOfflineIntoRoom();
    engine::GameObject* first = client.Instantiate("Projectile", {1, 2, 3}, {}, 0, {true});
    engine::GameObject* second = client.Instantiate("Projectile", {}, {});
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    auto* firstView = first->GetComponent<net::NetworkView>();
    auto* secondView = second->GetComponent<net::NetworkView>();
    // With actor number 1 the id falls between 1001 and 1999, the block that ViewIdOwner maps back
    // to 1.
    EXPECT_EQ(net::ViewIdOwner(firstView->ViewID()), 1);
    EXPECT_NE(firstView->ViewID(), secondView->ViewID());
    EXPECT_TRUE(firstView->IsMine());
    EXPECT_EQ(firstView->Owner(), &client.LocalPlayer());
    EXPECT_EQ(client.GetView(firstView->ViewID()), firstView);
    EXPECT_EQ(first->transform().position(), (engine::Vector3{1, 2, 3}));

    auto* spawned = first->GetComponent<SpawnProbe>();
    // Awake runs inside Instantiate, before the caller gets the object back. The client therefore
    // has to put data and view id on the view before the object wakes, not after.
    EXPECT_EQ(spawned->dataInAwake, (net::ValueArray{true})) << "spawn data is readable from Awake";
    EXPECT_EQ(spawned->viewIdInAwake, firstView->ViewID());
    EXPECT_EQ(spawned->instantiateCalls, 1);
    EXPECT_EQ(spawned->spawnSender, 1);
    // The instantiate callback has to come before Start, so that a component may rely on it in its
    // Start.
    EXPECT_FALSE(spawned->startedBeforeInstantiate);
    // The second spawn passed no data, so an empty array shows that nothing was left over from the
    // first one.
    EXPECT_TRUE(second->GetComponent<SpawnProbe>()->dataInAwake.empty());

    // Calls reach the spawned object's own handlers.
    ASSERT_TRUE(firstView->RPC("RPC_Ping", net::RpcTarget::AllViaServer));
    EXPECT_EQ(spawned->pings, 1);
}

// Each refused call returns null. Together they cover the missing room, an unknown template, a
// position that is not finite and data over the array cap, the limits an online spawn would meet
// as well.
TEST_F(OfflineModeTest, InstantiateRefusesWhatCouldNotGoOnline) {
    // The capture is opened before the first refusal because the check at the end looks for a log
    // line from one of them.
    engine::LogCapture logs;
    EXPECT_EQ(client.Instantiate("Projectile", {}, {}), nullptr) << "not in a room";
    GoOfflineIntoRoom();
    EXPECT_EQ(client.Instantiate("NoSuchTemplate", {}, {}), nullptr);
    EXPECT_EQ(client.Instantiate("Projectile", {std::nanf(""), 0, 0}, {}), nullptr);
    // The parentheses matter: they pick the constructor for a count and a value, giving one
    // element more than the cap. Braces would make an array of two values.
    net::ValueArray tooMuch(net::kMaxArrayLength + 1, net::Value(1));
    EXPECT_EQ(client.Instantiate("Projectile", {}, {}, 0, tooMuch), nullptr);
    // A refusal must leave nothing behind, neither a registered object nor a half-made spawn.
    EXPECT_EQ(client.Objects().Count(), 0u);
    EXPECT_TRUE(logs.Contains("no such template"));
}

// Removal has two stages. The view id stops resolving inside LeaveRoom, while the object itself
// lives until the frame ends.
TEST_F(OfflineModeTest, LeavingTheRoomDestroysEverySpawnedObjectAndReturnsToTheMaster) {
    GoOfflineIntoRoom();
    engine::Ref<engine::GameObject> token(client.Instantiate("Projectile", {}, {}));
    // The id is read while the object still exists, because it is needed after the object has
    // become unreachable.
    std::int32_t tokenViewId = token->GetComponent<net::NetworkView>()->ViewID();
    ASSERT_TRUE(client.LeaveRoom());
    // Offline mode stays on after leaving, so the client is back at the master and can create the
    // next room without a new SetOfflineMode.
    EXPECT_EQ(probe->log, (std::vector<std::string>{"LeftRoom", "ConnectedToMaster"}));
    EXPECT_FALSE(client.InRoom());
    EXPECT_EQ(client.GetView(tokenViewId), nullptr) << "unreachable at once";
    engine::Runtime::Step();
    // The Ref turns false once its object is destroyed, which lets the test ask about it without
    // touching freed memory.
    EXPECT_FALSE(token) << "destroyed at the end of the frame";
    EXPECT_EQ(client.Objects().Count(), 0u);
    EXPECT_EQ(client.GetView(100), view) << "scene views stay";
}

// Unlike LeaveRoom, this ends the mode itself. The exact comparison of the log also shows that no
// LeftRoom is reported ahead of the disconnection.
TEST_F(OfflineModeTest, DisconnectEndsOfflineModeAndReportsLikeOnline) {
    GoOfflineIntoRoom();
    engine::Ref<engine::GameObject> token(client.Instantiate("Projectile", {}, {}));
    client.Disconnect();
    EXPECT_EQ(probe->log, (std::vector<std::string>{"Disconnected DisconnectByClientLogic"}));
    EXPECT_FALSE(client.OfflineMode());
    EXPECT_EQ(client.State(), net::ClientState::Disconnected);
    EXPECT_FALSE(client.IsMasterClient());
    engine::Runtime::Step();
    EXPECT_FALSE(token);

    engine::LogCapture logs;
    // Without a room the call is refused with false and the handler does not run, not even
    // locally. Running here at once is a property of the offline room, not of the view.
    EXPECT_FALSE(view->RPC("RPC_Ping", net::RpcTarget::All));
    EXPECT_EQ(probe->Count("RPC_Ping"), 0);

    // The next fight against the computer starts the same road again.
    client.SetOfflineMode(true);
    EXPECT_TRUE(probe->Has("ConnectedToMaster"));
}

// Expects the same single report, with the same reason, that an explicit Disconnect gives, so
// handlers need no separate case for it.
TEST_F(OfflineModeTest, SwitchingOfflineModeOffIsADisconnection) {
    GoOfflineIntoRoom();
    client.SetOfflineMode(false);
    EXPECT_EQ(probe->log, (std::vector<std::string>{"Disconnected DisconnectByClientLogic"}));
    EXPECT_FALSE(client.OfflineMode());
}

// Properties set at the master are stored without a report, and must still be there once the room
// exists.
TEST_F(OfflineModeTest, PropertiesAreKeptBeforeTheRoomAndReportedInIt) {
    client.SetOfflineMode(true);
    net::Dictionary items;
    items.Set(std::string("ItemColor"), 3);
    ASSERT_TRUE(client.LocalPlayer().SetCustomProperties(items));
    EXPECT_FALSE(probe->Has("Properties  1"));
    client.CreateRoom("OfflineRoom");
    ASSERT_NE(client.LocalPlayer().GetProperty("ItemColor"), nullptr);
    EXPECT_EQ(client.LocalPlayer().GetProperty("ItemColor")->GetInt(), std::optional<std::int32_t>(3));

    net::Dictionary change;
    change.Set(std::string("ItemHat"), 2);
    // A null value is an instruction to delete the key, not a value to store, which is why
    // GetProperty gives a null pointer for it below.
    change.Set(std::string("ItemColor"), nullptr);  // removes it
    client.LocalPlayer().SetCustomProperties(change);
    // The 2 matches the two keys in the change, one set and one removed. It is not the actor
    // number, which would be 1.
    EXPECT_EQ(probe->Count("Properties  2"), 1) << "reported at once, with what changed";
    EXPECT_EQ(client.LocalPlayer().GetProperty("ItemColor"), nullptr);
    EXPECT_EQ(client.LocalPlayer().GetProperty("ItemHat")->GetInt(), std::optional<std::int32_t>(2));
}

TEST_F(OfflineModeTest, RoomFlagsApplyAndCloseConnectionIsRefused) {
    GoOfflineIntoRoom();
    client.CurrentRoom()->SetIsOpen(false);
    EXPECT_FALSE(client.CurrentRoom()->IsOpen());
    client.CurrentRoom()->SetIsOpen(true);
    EXPECT_TRUE(client.CurrentRoom()->IsOpen());
    engine::LogCapture logs;
    // The local player is the master here and is still refused: offline there is no other
    // connection that could be closed.
    EXPECT_FALSE(client.CloseConnection(client.LocalPlayer()));
}

// RPC_Count takes exactly one int. The cases try none, two, a float and a string, and show that
// 7.5 is not rounded and "7" is not parsed.
TEST_F(OfflineModeTest, TypedHandlersDropCallsOfTheWrongShape) {
    GoOfflineIntoRoom();
    engine::LogCapture logs;
    struct Case {
        net::ValueArray args;
        bool runs;
    };
    const Case cases[] = {
        {{7}, true}, {{}, false}, {{7, 8}, false}, {{7.5f}, false}, {{"7"}, false},
    };
    for (const Case& c : cases) {
        // Cleared for each case; the note left by the good first call would otherwise make the
        // later ones look as if they had run.
        probe->log.clear();
        view->RPC("RPC_Count", net::RpcTarget::AllViaServer, c.args);
        EXPECT_EQ(probe->Has("RPC_Count 7"), c.runs) << "with " << c.args.size() << " arguments";
    }
    // One log line for each of the four cases marked false. A new bad case in the table raises
    // this number.
    EXPECT_EQ(logs.Count("RPC \"RPC_Count\" on view 100"), 4);

    // Player arguments resolve to the room's player; an unknown actor drops the call.
    probe->log.clear();
    view->RPC("RPC_PlayerGetHit", net::RpcTarget::All, {client.LocalPlayer().ToPlayerRef(), true});
    view->RPC("RPC_PlayerGetHit", net::RpcTarget::All, {net::PlayerRef{42}, true});
    // Only the first call leaves a note, with the actor number 1. Actor 42 is not in the room, so
    // its call never reaches the handler.
    EXPECT_EQ(probe->log, (std::vector<std::string>{"RPC_PlayerGetHit 1 ai"}));

    view->RPC("RPC_NobodyHasThis", net::RpcTarget::All);
    EXPECT_TRUE(logs.Contains("RPC_NobodyHasThis"));
}

// The test depends on the order of notification: the probe registered first, in SetUp, so its
// handler can remove the two later subscribers while the same notification is still under way.
TEST_F(OfflineModeTest, ASubscriberDestroyedOrRemovedDuringANotificationIsSkipped) {
    engine::GameObject* other = engine::GameObject::Create("Other");
    auto* second = other->AddComponent<Probe>();
    // A subscriber that is no component. It has no OnEnable to register it, so it is added and
    // removed by hand.
    struct Plain : net::NetworkCallbacks {
        int joined = 0;
        void OnJoinedRoom() override { ++joined; }
    } plain;
    client.AddCallbackTarget(plain);

    probe->onNote = [&](Probe&, const std::string& note) {
        // Lets CreatedRoom pass untouched, so the check below can show that the other probe was
        // subscribed until the join.
        if (note != "JoinedRoom") return;
        engine::Destroy(other);              // destroyed at the end of the frame
        client.RemoveCallbackTarget(plain);  // and this one leaves at once
    };
    client.SetOfflineMode(true);
    client.CreateRoom("OfflineRoom");
    EXPECT_TRUE(second->Has("CreatedRoom"));
    EXPECT_FALSE(second->Has("JoinedRoom"));
    EXPECT_EQ(plain.joined, 0);
    engine::Runtime::Step();
    // The destroyed object has been freed by now, so this further notification would reach freed
    // memory if its entry were still in the list.
    client.Disconnect();  // nobody left dangling
    EXPECT_TRUE(probe->Has("Disconnected DisconnectByClientLogic"));
}

TEST_F(OfflineModeTest, ASubscriberRegistersOnceAndOnlyWhileEnabled) {
    // This finds the very component that probe points to, so the next line registers the same
    // subscriber a second time.
    auto* again = probe->gameObject().GetComponent<Probe>();
    client.AddCallbackTarget(*again);  // already registered by OnEnable
    client.SetOfflineMode(true);
    EXPECT_EQ(probe->Count("ConnectedToMaster"), 1);

    probe->SetEnabled(false);
    client.CreateRoom("OfflineRoom");
    // A disabled subscriber misses the notification for good; enabling it later does not replay
    // it, it only receives what comes after.
    EXPECT_FALSE(probe->Has("JoinedRoom"));
    probe->SetEnabled(true);
    client.LeaveRoom();
    EXPECT_TRUE(probe->Has("LeftRoom"));
}

TEST_F(OfflineModeTest, LoadLevelLoadsHereAndCallsStillRunAtOnce) {
    engine::SceneManager::RegisterScene("Stage", [] { engine::GameObject::Create("Ground"); });
    // Without this the probe would go with the old scene, and the checks through probe and view
    // after the load would use freed objects.
    engine::DontDestroyOnLoad(&probe->gameObject());
    GoOfflineIntoRoom();
    client.LoadLevel("Stage");
    // The load spans several frames, and the queue counts as paused until it is done. The RPC
    // below still runs, because an offline call does not pass through the queue.
    EXPECT_FALSE(client.IsMessageQueueRunning());
    EXPECT_LT(client.LevelLoadingProgress(), 1.0f);
    view->RPC("RPC_Ping", net::RpcTarget::AllViaServer);
    EXPECT_EQ(probe->Count("RPC_Ping"), 1) << "offline nothing waits for the load";
    // The limit of 20 frames turns a load that never finishes into a failed check instead of an
    // endless loop.
    for (int i = 0; i < 20 && !client.IsMessageQueueRunning(); ++i) engine::Runtime::Step();
    EXPECT_TRUE(client.IsMessageQueueRunning());
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Stage");
    EXPECT_TRUE(client.InRoom()) << "a scene load does not leave the room";

    engine::LogCapture logs;
    client.LoadLevel("NoSuchScene");
    // A load that cannot start must not leave the queue paused, since no finished load would ever
    // resume it.
    EXPECT_TRUE(client.IsMessageQueueRunning());
    EXPECT_TRUE(logs.Contains("NoSuchScene"));
}

}  // namespace
