#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/shell/AnalyticsManager.h"
#include "services/GameServices.h"
#include "services/ServicesSettings.h"
#include "tests/support/TestFolder.h"

using namespace engine;
using namespace game;
using services::EventParameters;
using services::GameServices;
using services::InitializationOutcome;

namespace {

class AnalyticsTest : public ::testing::Test {
protected:
    // Runtime, settings and reachability are static, so they are set before each test rather than
    // trusted from the one before. This is why tests may edit the service settings without putting
    // them back.
    void SetUp() override {
        dir = FreshTestFolder("sauria-analytics");
        Runtime::Reset();
        services::ServicesSettings::SetCurrent({});
        Application::SetPersistentDataPath(dir.string());
        Online();
    }
    // The runtime is reset before the folder is deleted, so no manager is still alive when its
    // data path disappears.
    void TearDown() override {
        Runtime::Reset();
        Online();
        std::filesystem::remove_all(dir);
    }

    static void Online() { Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork); }
    static void Offline() { Application::SetInternetReachability(NetworkReachability::NotReachable); }
    // Long enough for the stand-in's initialisation or consent check (0.1 s each).
    static void Wait() { Runtime::Run(30); }

    // The switch is set after the component is added and before the first frame, and it takes
    // effect in time, as the switched-off test shows. Wait then runs the start-up to its end, so
    // callers get a manager whose outcome is already known.
    AnalyticsManager* NewManager(bool enabled = true) {
        auto* m = GameObject::Create("AnalyticsManager")->AddComponent<AnalyticsManager>();
        m->isAnalyticsEnabled = enabled;
        Wait();
        return m;
    }
    static size_t Sent() { return GameServices::RecordedEvents().size(); }

    std::filesystem::path dir;
};

TEST_F(AnalyticsTest, StartsTheSuiteAndSendsThroughTheGate) {
    AnalyticsManager* m = NewManager();
    EXPECT_TRUE(GameServices::IsInitialized());
    EXPECT_FALSE(m->HasConsentCheckFailed());
    EXPECT_TRUE(m->CheckIfCanSendEventsAnalytics());
    m->SendEvent_Victory();
    ASSERT_EQ(Sent(), 1u);
    EXPECT_EQ(GameServices::RecordedEvents()[0].name, "AA_Victory");
}

// The events here include one that normally asks for an upload, so the flush count is checked as
// well: with the switch off neither the event nor its flush may reach the suite.
TEST_F(AnalyticsTest, SwitchedOffItNeverStartsTheSuiteNorSends) {
    AnalyticsManager* m = NewManager(false);
    EXPECT_FALSE(GameServices::IsInitialized());
    m->SendEvent_QuickFight();
    m->SendEvent_ItemBuyHat(Item_Hat::Cap_Hat);
    EXPECT_EQ(Sent(), 0u);
    EXPECT_EQ(GameServices::FlushCount(), 0);
}

// No internet: nothing reaches the service and the consent state is left alone.
TEST_F(AnalyticsTest, WithoutInternetNothingIsSentAndNoCheckStarts) {
    services::ServicesSettings::Edit().gameServices.initializeOutcome = InitializationOutcome::ConsentCheckFailed;
    AnalyticsManager* m = NewManager();
    ASSERT_TRUE(m->HasConsentCheckFailed());
    // The connection is cut after the start-up has left the consent flag set. A gate that looked
    // at consent before the internet would start a check here, and the log would show it.
    Offline();
    // Capturing begins after the start-up, so messages about its failed consent check cannot be
    // mistaken for those of a new one.
    LogCapture log;
    m->SendEvent_QuickFight();
    m->SendEvent_GameStarted();
    Wait();
    EXPECT_EQ(Sent(), 0u);
    EXPECT_FALSE(log.Contains("consent check"));  // a check would fail for want of internet
    // Back online, the flag is still the start-up's.
    Online();
    EXPECT_TRUE(m->HasConsentCheckFailed());
}

TEST_F(AnalyticsTest, AFailedConsentCheckDropsTheNextEventAndStartsANewCheck) {
    // This is a reference to the live settings, so changing consentCheckSucceeds further down
    // decides the outcome of the next check without a new manager.
    auto& settings = services::ServicesSettings::Edit().gameServices;
    settings.initializeOutcome = InitializationOutcome::ConsentCheckFailed;
    AnalyticsManager* m = NewManager();
    ASSERT_TRUE(m->HasConsentCheckFailed());

    // The check it starts fails too: the flag stays, the event is gone for good.
    settings.consentCheckSucceeds = false;
    m->SendEvent_Defeat();
    Wait();
    EXPECT_EQ(Sent(), 0u);
    EXPECT_TRUE(m->HasConsentCheckFailed());

    // The next one is dropped as well, and its check succeeds.
    settings.consentCheckSucceeds = true;
    // This event is lost even though its check will succeed, since the answer comes frames later
    // and nothing is queued in the meantime. The victory sent after the wait is the first to pass,
    // and it must be the sole record.
    m->SendEvent_Defeat();
    EXPECT_EQ(Sent(), 0u);
    Wait();
    EXPECT_FALSE(m->HasConsentCheckFailed());
    m->SendEvent_Victory();
    ASSERT_EQ(Sent(), 1u);
    EXPECT_EQ(GameServices::RecordedEvents()[0].name, "AA_Victory");  // the dropped ones never follow
}

TEST_F(AnalyticsTest, EventsDuringAFailedCheckShareOneCheck) {
    auto& settings = services::ServicesSettings::Edit().gameServices;
    settings.initializeOutcome = InitializationOutcome::ConsentCheckFailed;
    settings.consentCheckSucceeds = false;
    AnalyticsManager* m = NewManager();
    LogCapture log;
    // Three events and one direct call fall into the same check and leave one failure message
    // between them. After the wait that check is over, so the next event starts a second and the
    // count becomes 2.
    m->SendEvent_Defeat();
    m->SendEvent_Victory();
    m->SendEvent_QuickFight();
    services::GameServices::CheckForRequiredConsents();  // another caller joins it too
    Wait();
    EXPECT_EQ(log.Count("consent check failed"), 1) << "one check at a time";
    m->SendEvent_Defeat();
    Wait();
    EXPECT_EQ(log.Count("consent check failed"), 2) << "once it has answered, the next event starts a new one";
    EXPECT_EQ(Sent(), 0u);
}

TEST_F(AnalyticsTest, ASuiteThatFailsToStartLeavesTheFlagClear) {
    // A suite that failed to start is a different outcome from a failed consent check. The flag
    // stays clear, so the manager has no reason to begin a consent check.
    services::ServicesSettings::Edit().gameServices.initializeOutcome = InitializationOutcome::Failed;
    AnalyticsManager* m = NewManager();
    EXPECT_FALSE(GameServices::IsInitialized());
    EXPECT_FALSE(m->HasConsentCheckFailed());
    m->SendEvent_Victory();  // refused by the suite itself
    EXPECT_EQ(Sent(), 0u);
}

// Every event: name, parameters and whether it asks for an upload.
TEST_F(AnalyticsTest, EachEventHasItsNameParametersAndFlush) {
    using services::Value;
    // The parameters are compared as a whole, with their types. Events without data of their own
    // carry this one entry, an int32 of 0, so an empty set would not match.
    const EventParameters kDefault{{"AA_DefaultParameter", std::int32_t{0}}};
    struct Case {
        std::function<void(AnalyticsManager&)> send;
        std::string name;
        EventParameters parameters;
        bool flushed;
    };
    // The last field says whether the event must also raise the flush count. In this table the
    // missions, challenges, purchases and free coins do not ask for an upload, and the others do.
    const Case cases[] = {
        {[](AnalyticsManager& m) { m.SendEvent_QuickFight(); }, "AA_QuickFight", kDefault, true},
        {[](AnalyticsManager& m) { m.SendEvent_GameStarted(); }, "AA_GameStarted", kDefault, true},
        {[](AnalyticsManager& m) { m.SendEvent_Online_GameStarted(61); },
         "AA_Online_GameStarted",
         {{"AA_Online_TimeWaitedSeconds", std::int32_t{61}}},
         true},
        {[](AnalyticsManager& m) { m.SendEvent_Victory(); }, "AA_Victory", kDefault, true},
        {[](AnalyticsManager& m) { m.SendEvent_Defeat(); }, "AA_Defeat", kDefault, true},
        {[](AnalyticsManager& m) { m.SendEvent_ClickOn_NormalReward_Button(); }, "AA_ClickOn_NormalReward_Button",
         kDefault, true},
        {[](AnalyticsManager& m) { m.SendEvent_ClickOn_AdReward_Button(); }, "AA_ClickOn_AdReward_Button", kDefault,
         true},
        {[](AnalyticsManager& m) { m.SendEvent_MissionCompleted(7, "Forest_Series"); },
         "AA_missionCompleted",
         {{"AA_missionNumber", std::int32_t{7}}, {"AA_Series", "Forest_Series"}},
         false},
        {[](AnalyticsManager& m) { m.SendEvent_ChallengeGameFinished(Challenges::Challenge_DesertMidday); },
         "AA_ChallengeGameFinished",
         {{"AA_ChallengeName", "Challenge_DesertMidday"}},
         false},
        {[](AnalyticsManager& m) { m.SendEvent_Online_OnConnectToPhoton("eu", 12, 30, 45, "09"); },
         "AA_Online_OnConnectToPhoton",
         {{"AA_Online_CloudRegion", "eu"},
          {"AA_Online_CountOfPlayersInRooms", std::int32_t{12}},
          {"AA_Online_CountOfPlayersOnMaster", std::int32_t{30}},
          {"AA_Online_Ping", std::int32_t{45}},
          {"AA_Online_TimeHour_String", "09"}},
         true},
        {[](AnalyticsManager& m) { m.SendEvent_Apparition_FreeCoins(); }, "AA_Apparition_FreeCoins", kDefault, false},
        {[](AnalyticsManager& m) { m.SendEvent_ClickOn_FreeCoins(); }, "AA_ClickOn_FreeCoins", kDefault, false},
        {[](AnalyticsManager& m) { m.SendEvent_ItemBuyHat(Item_Hat::Propeller_Hat); },
         "AA_Buy_itemHat",
         {{"AA_itemHat", "Propeller_Hat"}},
         false},
        {[](AnalyticsManager& m) { m.SendEvent_ItemBuyNecklace(Item_Necklace::CubanChain_Gold); },
         "AA_Buy_itemNecklace",
         {{"AA_itemNecklace", "CubanChain_Gold"}},
         false},
        {[](AnalyticsManager& m) { m.SendEvent_ItemBuyColor(Item_Color::Gold); },
         "AA_Buy_itemColor",
         {{"AA_itemColor", "Gold"}},
         false},
        {[](AnalyticsManager& m) { m.SendEvent_TestEvent(); }, "AA_TestEvent", kDefault, true},
        {[](AnalyticsManager& m) { m.SendEvent_Admob_ChoiceRelevantAds(false); },
         "AA_Admob_ChoiceRelevantAds",
         {{"AA_Admob_isAccepted", false}},
         true},
    };
    AnalyticsManager* m = NewManager();
    for (const Case& k : cases) {
        // All cases share one manager and one record, so the counts are compared with those taken
        // just before the call. The ASSERT on the new count also protects the read of the last
        // event below.
        const size_t before = Sent();
        const int flushes = GameServices::FlushCount();
        k.send(*m);
        ASSERT_EQ(Sent(), before + 1) << k.name;
        const auto& e = GameServices::RecordedEvents().back();
        EXPECT_EQ(e.name, k.name);
        EXPECT_EQ(e.parameters, k.parameters) << k.name;
        EXPECT_EQ(GameServices::FlushCount(), flushes + (k.flushed ? 1 : 0)) << k.name;
    }
}

TEST_F(AnalyticsTest, HourIsTwoDigits) {
    EXPECT_EQ(AnalyticsManager::TimeHourString(9), "09");
    EXPECT_EQ(AnalyticsManager::TimeHourString(21), "21");
    EXPECT_EQ(AnalyticsManager::TimeHourString(0), "00");
    // Hour 24 wraps round to "00", the same as hour 0.
    EXPECT_EQ(AnalyticsManager::TimeHourString(24), "00");
    const std::string now = AnalyticsManager::LocalTimeHourString();
    ASSERT_EQ(now.size(), 2u);
    // Comparing as text is enough here: with two digits each, alphabetical order is also numeric
    // order.
    EXPECT_LE(now, "23");
}

TEST_F(AnalyticsTest, ASecondManagerRemovesItsWholeObject) {
    AnalyticsManager* first = NewManager();
    // A Ref turns false once its object is destroyed, which a plain pointer could not show. It is
    // held on the object and not on the component, because the whole object has to go.
    Ref<GameObject> second = GameObject::Create("AnalyticsManager2");
    second->AddComponent<AnalyticsManager>();
    // The duplicate is gone after one frame. The first manager must keep the instance slot and
    // stay in the keep-alive scene, so the newcomer may not claim the slot before it is removed.
    Runtime::Step();
    EXPECT_FALSE(second);
    EXPECT_EQ(AnalyticsManager::instance.Get(), first);
    EXPECT_EQ(first->gameObject().sceneHandle(), Runtime::KeepAliveSceneHandle());
}

}  // namespace
