/*
 * Checks how Advertising initialises, loads, shows and refuses adverts, and how it handles the
 * banner and the consent dialog. The fixture sets short delays; a test then calls the service and
 * runs frames, looking just before and just after a result is due. RewardLog gathers the two
 * possible answers of a rewarded show, and a table of roads sends one test body through success,
 * refusal and failure. The service is reached through static calls, so its state belongs to the
 * process and goes away with Runtime::Reset.
 */
#include "services/Advertising.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "services/ServiceScheduler.h"

using services::AdOutcome;
using services::Advertising;
using services::ConsentStatus;

namespace {

class AdvertisingTest : public servicestest::ServicesFixture {
protected:
    // The tests repeat these delays as literals in their RunSeconds calls, so a change here must
    // be carried over to them.
    void SetUp() override {
        ServicesFixture::SetUp();
        auto& ads = Settings().ads;
        ads.initializeDelaySeconds = 0.5f;
        ads.loadDelaySeconds = 0.5f;
        ads.showDurationSeconds = 2.0f;
        ads.consentDialogSeconds = 1.0f;
    }
    // Initialised, with both kinds loaded when the settings allow it.
    void InitializeAndLoad() {
        // Loading starts only once initialisation is done, so the two delays add up: ready after
        // 0.5 + 0.5 = 1 second.
        Advertising::Initialize("app-test");
        RunSeconds(0.5f + 0.5f);
    }
};

// What a rewarded show handed back.
struct RewardLog {
    // The callbacks below capture this, so a log must stay in place and outlive each show it was
    // passed to. An empty list means the callback never came, which differs from one holding
    // false.
    std::vector<bool> finished;
    std::vector<std::string> failed;
    Advertising::FinishedCallback OnFinished() {
        return [this](bool watched) { finished.push_back(watched); };
    }
    Advertising::FailedCallback OnFailed() {
        return [this](const std::string& why) { failed.push_back(why); };
    }
};

TEST_F(AdvertisingTest, InitialisesAfterItsDelayWithAndWithoutNetwork) {
    for (bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        // The second pass would otherwise find the service initialised by the first. Replacing the
        // settings also drops what SetUp wrote, so the delay is set again.
        engine::Runtime::Reset();
        services::ServicesSettings::SetCurrent({});
        Settings().ads.initializeDelaySeconds = 0.5f;
        if (!online) Offline();
        int called = 0;
        Advertising::Initialize("app-test", [&] { ++called; });
        EXPECT_FALSE(Advertising::IsInitialized());
        EXPECT_TRUE(Advertising::IsInitializing());
        // Stops one frame short of the delay; the single Step below must then be the frame that
        // completes it.
        engine::Runtime::Run(Frames(0.5f) - 1);
        EXPECT_FALSE(Advertising::IsInitialized());
        EXPECT_EQ(called, 0);
        engine::Runtime::Step();
        EXPECT_TRUE(Advertising::IsInitialized());
        EXPECT_EQ(called, 1);
        // Gives a repeated callback time to show up, and the adverts time to load.
        RunSeconds(1.0f);
        EXPECT_EQ(called, 1);
        // Adverts need the network even though initialisation did not.
        EXPECT_EQ(Advertising::IsRewardedReady(), online);
        EXPECT_EQ(Advertising::IsInterstitialReady(), online);
    }
}

TEST_F(AdvertisingTest, CallbacksNeverRunInsideTheCallEvenWithZeroDelays) {
    auto& ads = Settings().ads;
    ads.initializeDelaySeconds = ads.loadDelaySeconds = ads.showDurationSeconds = 0;
    int initialized = 0;
    Advertising::Initialize("app-test", [&] { ++initialized; });
    EXPECT_EQ(initialized, 0);
    engine::Runtime::Step();
    EXPECT_EQ(initialized, 1);
    Advertising::Initialize("app-test", [&] { ++initialized; });  // already initialised: still later
    EXPECT_EQ(initialized, 1);
    // Nothing has to wait here, yet the second callback still needs a frame. The frames also let
    // the zero-delay loads finish before the show below.
    engine::Runtime::Run(2);
    EXPECT_EQ(initialized, 2);
    ASSERT_TRUE(Advertising::IsRewardedReady());

    RewardLog log;
    Advertising::ShowRewarded(log.OnFinished());
    EXPECT_TRUE(log.finished.empty());
    engine::Runtime::Step();
    EXPECT_EQ(log.finished, std::vector<bool>{true});

    // A refusal is reported later too.
    Advertising::ShowInterstitial([] {}, log.OnFailed());
    // The interstitial already holds the screen, so this show is refused. Both calls write to the
    // same log, so a size of one also proves that the interstitial itself was not refused.
    Advertising::ShowRewarded(log.OnFinished(), log.OnFailed());
    EXPECT_TRUE(log.failed.empty());
    engine::Runtime::Step();
    EXPECT_EQ(log.failed.size(), 1u);
}

// One row of the table: what to arrange, whether the caller passes onFailed, and what must come
// back.
struct RewardRoad {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*arrange)(services::AdvertisingSettings&);
    bool offline;
    bool passOnFailed;
    bool readyBeforeShow;
    // Empty means onFinished must not run at all; {false} means it must run once and deny the
    // reward.
    std::vector<bool> finished;
    const char* failedWith;  // nullptr: no onFailed call
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const RewardRoad& road, std::ostream* os) { *os << road.name; }

class RewardedRoadTest : public AdvertisingTest, public ::testing::WithParamInterface<RewardRoad> {};

// Every road ends in exactly one callback, and only a watched advert says true.
TEST_P(RewardedRoadTest, EndsInExactlyOneCallback) {
    const RewardRoad& road = GetParam();
    // Must come before InitializeAndLoad, because the loads started there already depend on fill,
    // failToLoad and the network.
    road.arrange(Settings().ads);
    if (road.offline) Offline();
    InitializeAndLoad();
    EXPECT_EQ(Advertising::IsRewardedReady(), road.readyBeforeShow);

    RewardLog log;
    // An empty FailedCallback stands for a caller who gave none. The refusal then arrives as
    // onFinished(false), so the caller still gets an answer.
    Advertising::ShowRewarded(log.OnFinished(), road.passOnFailed ? log.OnFailed() : Advertising::FailedCallback{});
    RunSeconds(2.0f - 1.0f / 60);
    // The other roads may have reported by now, so only an advert that is really playing is
    // checked here.
    if (road.readyBeforeShow && !Settings().ads.failToShow) {
        EXPECT_TRUE(log.finished.empty()) << "before the advert's end";
        EXPECT_TRUE(Advertising::IsShowingAdvert());
    }
    // Runs well past the end, so a second callback would be caught too.
    RunSeconds(5.0f);
    EXPECT_EQ(log.finished, road.finished);
    if (road.failedWith) {
        ASSERT_EQ(log.failed.size(), 1u);
        EXPECT_NE(log.failed[0].find(road.failedWith), std::string::npos) << log.failed[0];
    } else {
        EXPECT_TRUE(log.failed.empty());
    }
    EXPECT_FALSE(Advertising::IsShowingAdvert());
}

// NoFill is not ready, so onFailed hears "not ready" and finished stays empty; without onFailed
// the same refusal gives {false}. FailToShow differs in being ready beforehand, since it fails
// only when shown. The names become test names, so they must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Roads, RewardedRoadTest,
    ::testing::Values(
        RewardRoad{"WatchedToEnd", [](auto&) {}, false, true, true, {true}, nullptr},
        RewardRoad{
            "ClosedEarly", [](auto& a) { a.outcome = AdOutcome::ClosedEarly; }, false, true, true, {false}, nullptr},
        RewardRoad{"NoFill", [](auto& a) { a.fill = false; }, false, true, false, {}, "not ready"},
        RewardRoad{"NoFillWithoutOnFailed", [](auto& a) { a.fill = false; }, false, false, false, {false}, nullptr},
        RewardRoad{"FailToLoad", [](auto& a) { a.failToLoad = true; }, false, true, false, {}, "not ready"},
        RewardRoad{"Offline", [](auto&) {}, true, true, false, {}, "not ready"},
        RewardRoad{"FailToShow", [](auto& a) { a.failToShow = true; }, false, true, true, {}, "failed to show"},
        RewardRoad{
            "FailToShowWithoutOnFailed", [](auto& a) { a.failToShow = true; }, false, false, true, {false}, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdvertisingTest, RewardedReloadsAfterEachShowAndCountsEach) {
    InitializeAndLoad();
    RewardLog log;
    Advertising::ShowRewarded(log.OnFinished());
    EXPECT_FALSE(Advertising::IsRewardedReady());  // on screen
    RunSeconds(2.0f);
    EXPECT_EQ(log.finished, std::vector<bool>{true});
    EXPECT_FALSE(Advertising::IsRewardedReady());  // the next one is loading
    RunSeconds(0.5f);
    ASSERT_TRUE(Advertising::IsRewardedReady());
    Advertising::ShowRewarded(log.OnFinished());
    RunSeconds(10.0f);
    EXPECT_EQ(log.finished, (std::vector<bool>{true, true}));
    EXPECT_EQ(Advertising::RewardedShown(), 2);
}

TEST_F(AdvertisingTest, WithoutAutoLoadTheGameLoadsItself) {
    Settings().ads.autoLoad = false;
    InitializeAndLoad();
    EXPECT_FALSE(Advertising::IsRewardedReady());
    // Asks for one kind only; the interstitial must stay unloaded.
    Advertising::LoadRewarded();
    RunSeconds(0.5f);
    EXPECT_TRUE(Advertising::IsRewardedReady());
    EXPECT_FALSE(Advertising::IsInterstitialReady());
}

TEST_F(AdvertisingTest, LoadAskedBeforeInitialisationHappensAfterIt) {
    Settings().ads.autoLoad = false;
    // The request is kept until initialisation ends at 0.5 seconds, then takes 0.5 seconds to
    // load, which fills the 1 second run below.
    Advertising::LoadInterstitial();
    Advertising::Initialize("app-test");
    RunSeconds(1.0f);
    EXPECT_TRUE(Advertising::IsInterstitialReady());
}

TEST_F(AdvertisingTest, AFailedLoadRetriesOnceTheNetworkIsBack) {
    Settings().ads.retryDelaySeconds = 3.0f;
    Offline();
    InitializeAndLoad();
    EXPECT_FALSE(Advertising::IsRewardedReady());
    Online();
    // Even a load that failed at the very end of InitializeAndLoad, at 1.0 seconds, retries at 4.0
    // and is ready at 4.5, where this run stops.
    RunSeconds(3.0f + 0.5f);
    EXPECT_TRUE(Advertising::IsRewardedReady());
    EXPECT_TRUE(Advertising::IsInterstitialReady());
}

TEST_F(AdvertisingTest, InterstitialClosesOnceAfterItsDuration) {
    InitializeAndLoad();
    ASSERT_TRUE(Advertising::IsInterstitialReady());
    int closed = 0;
    Advertising::ShowInterstitial([&] { ++closed; });
    EXPECT_TRUE(Advertising::IsShowingAdvert());
    // One frame before the advert's end.
    RunSeconds(2.0f - 1.0f / 60);
    EXPECT_EQ(closed, 0);
    RunSeconds(5.0f);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Advertising::InterstitialsShown(), 1);
}

TEST_F(AdvertisingTest, NotReadyInterstitialStillLetsTheFlowGoOn) {
    Settings().ads.fill = false;
    InitializeAndLoad();
    int closed = 0;
    // With no failure callback given, the refusal arrives through the closed callback, so a game
    // waiting for it moves on. The shown count stays at 0.
    Advertising::ShowInterstitial([&] { ++closed; });
    RunSeconds(1.0f);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Advertising::InterstitialsShown(), 0);
}

TEST_F(AdvertisingTest, OneAdvertOnScreenAtATime) {
    InitializeAndLoad();
    int closed = 0;
    RewardLog log;
    Advertising::ShowInterstitial([&] { ++closed; });
    Advertising::ShowRewarded(log.OnFinished(), log.OnFailed());
    RunSeconds(3.0f);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(log.finished.empty());
    // An assertion that stops the test, because the next line indexes the list.
    ASSERT_EQ(log.failed.size(), 1u);
    EXPECT_NE(log.failed[0].find("another advert"), std::string::npos);
    EXPECT_TRUE(Advertising::IsRewardedReady());  // the refused show did not use it up
}

TEST_F(AdvertisingTest, ShowBeforeInitialisationIsRefused) {
    RewardLog log;
    Advertising::ShowRewarded(log.OnFinished(), log.OnFailed());
    RunSeconds(1.0f);
    ASSERT_EQ(log.failed.size(), 1u);
    EXPECT_NE(log.failed[0].find("not initialised"), std::string::npos);
}

// The game may stop its clock while an advert plays; the advert still ends.
TEST_F(AdvertisingTest, CallbacksArriveWhileTheGameClockIsStopped) {
    InitializeAndLoad();
    // With game time frozen, the advert can end only if its duration is counted in unscaled time.
    engine::Time::SetTimeScale(0);
    RewardLog log;
    Advertising::ShowRewarded(log.OnFinished());
    RunSeconds(2.0f);
    EXPECT_EQ(log.finished, std::vector<bool>{true});
}

TEST_F(AdvertisingTest, BannerShowsOnceLoadedAndHides) {
    Advertising::ShowBanner();  // asked for before initialisation
    EXPECT_FALSE(Advertising::IsBannerShown());
    Advertising::Initialize("app-test");
    // Initialisation ends here and the banner's own 0.5 second load begins.
    RunSeconds(0.5f);
    EXPECT_FALSE(Advertising::IsBannerShown());  // still loading
    RunSeconds(0.5f);
    EXPECT_TRUE(Advertising::IsBannerShown());
    Advertising::HideBanner();
    EXPECT_FALSE(Advertising::IsBannerShown());
    Advertising::ShowBanner();  // loaded already: back at once
    EXPECT_TRUE(Advertising::IsBannerShown());
}

TEST_F(AdvertisingTest, BannerNeedsTheNetwork) {
    Offline();
    InitializeAndLoad();
    Advertising::ShowBanner();
    RunSeconds(2.0f);
    EXPECT_FALSE(Advertising::IsBannerShown());
}

TEST_F(AdvertisingTest, ConsentDialogAnswersEveryCallerOnceWithTheSetAnswer) {
    // Nothing is reset between the passes, so the second also proves that the dialog can open
    // again and that Denied replaces Granted.
    for (ConsentStatus answer : {ConsentStatus::Granted, ConsentStatus::Denied}) {
        Settings().ads.consentAnswer = answer;
        int first = 0, second = 0;
        Advertising::ShowConsentDialog([&] { ++first; });
        EXPECT_TRUE(Advertising::IsConsentDialogShown());
        RunSeconds(0.5f);
        // Joining halfway does not restart the 1 second dialog: both callers are answered when the
        // first one's time is up.
        Advertising::ShowConsentDialog([&] { ++second; });  // while open: closes with the first
        RunSeconds(0.5f);
        EXPECT_FALSE(Advertising::IsConsentDialogShown());
        EXPECT_EQ(first, 1);
        EXPECT_EQ(second, 1);
        EXPECT_EQ(Advertising::GetConsentStatus(), answer);
        RunSeconds(2.0f);
        EXPECT_EQ(first + second, 2);
    }
}

TEST_F(AdvertisingTest, ResetForgetsStateAndDropsWaitingCallbacks) {
    InitializeAndLoad();
    Advertising::ShowBanner();
    RewardLog log;
    Advertising::ShowRewarded(log.OnFinished());
    // Resets in the middle of a show, while its callback is still waiting.
    engine::Runtime::Reset();
    services::ServicesSettings::SetCurrent({});
    EXPECT_FALSE(Advertising::IsInitialized());
    EXPECT_FALSE(Advertising::IsRewardedReady());
    EXPECT_FALSE(Advertising::IsBannerShown());
    EXPECT_FALSE(Advertising::IsShowingAdvert());
    EXPECT_EQ(services::ServiceScheduler::PendingCount(), 0);
    // Longer than the 2 second show, so a callback that survived the reset would have fired by
    // now.
    RunSeconds(5.0f);
    EXPECT_TRUE(log.finished.empty());
}

}  // namespace
