// The two remote settings that gate online play, on the services' stand-ins: what each
// query answers, and that it always answers within its time limit.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "game/managers/RemoteSettingsManager.h"
#include "services/GameServices.h"
#include "services/RemoteConfig.h"
#include "services/ServicesSettings.h"

using game::RemoteSettingsManager;

namespace {

// Each test starts online, with default service settings and the game services already
// initialised. Tests then change the settings and ask the manager its two questions.
class RemoteSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Reset();
        services::ServicesSettings::SetCurrent({});
        engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        // The version belongs to the whole process, so it is kept here and put back in TearDown
        // for the tests that follow.
        previousVersion = engine::Application::Version();
        services::GameServices::InitializeAsync();
        // Initialisation needs frames to finish. The assertion after it stops the test early if
        // half a second was not enough.
        RunSeconds(0.5f);
        ASSERT_TRUE(services::GameServices::IsInitialized());
    }
    void TearDown() override {
        engine::Application::SetVersion(previousVersion);
        engine::Runtime::Reset();
    }
    // Converts seconds to frames at 60 a second. Adding 0.5 rounds to the nearest frame, so a
    // product such as 29.9999 gives 30 and not 29.
    static void RunSeconds(float seconds) { engine::Runtime::Run(static_cast<int>(seconds * 60 + 0.5f)); }
    // Replaces all values at once. The flag is switched off so that the latest version comes from
    // these values and not from the installed version.
    static void SetValues(nlohmann::json values) {
        auto& rc = services::ServicesSettings::Edit().remoteConfig;
        rc.values = std::move(values);
        rc.latestVersionIsApplicationVersion = false;
    }
    // Asks one query and runs until it answers (at most 12 s): the answer, or none.
    static std::optional<bool> Ask(bool versionQuery, float* seconds = nullptr) {
        // The callback writes into this local, so a query has to answer before the loop gives up
        // at 720 frames.
        std::optional<bool> answer;
        auto store = [&answer](bool v) { answer = v; };
        if (versionQuery)
            RemoteSettingsManager::instance().GetIsLatestGameVersion(store);
        else
            RemoteSettingsManager::instance().GetIsOnlineModeAvailable(store);
        // An answer given during the call itself leaves this at 0, and the reported time is then 0
        // seconds.
        int frames = 0;
        while (!answer && frames < 12 * 60) {
            engine::Runtime::Step();
            ++frames;
        }
        if (seconds) *seconds = frames / 60.0f;
        return answer;
    }
    std::string previousVersion;
};

TEST_F(RemoteSettingsTest, TheDefaultsAllowOnlinePlayForThisVersion) {
    engine::Application::SetVersion("1.52");
    // An empty optional is not equal to true, so this also fails when no answer came.
    EXPECT_EQ(Ask(false), true);
    EXPECT_EQ(Ask(true), true);
    // With default settings the latest version follows the installed one, which is why the second
    // query agrees.
    EXPECT_EQ(RemoteSettingsManager::instance().GetLatestGameVersion(), "1.52");
}

// One installed version with the served values, and the expected answer to each query. The two
// answers are independent of each other.
struct VersionCase {
    const char* installed;
    nlohmann::json values;
    bool online;
    bool latest;
};

TEST_F(RemoteSettingsTest, EachQueryAnswersFromWhatTheSettingsHold) {
    // The comparison is for equality and not for order: an installed 1.53 is refused against 1.52
    // just as 1.51 is.
    const VersionCase cases[] = {
        {"1.52", {{"isOnlineModeAvailable", true}, {"LatestGameVersion", "1.52"}}, true, true},
        {"1.51", {{"isOnlineModeAvailable", true}, {"LatestGameVersion", "1.52"}}, true, false},
        {"1.53", {{"isOnlineModeAvailable", true}, {"LatestGameVersion", "1.52"}}, true, false},
        // Exact text: no case folding, no trimming.
        {"1.52a", {{"isOnlineModeAvailable", true}, {"LatestGameVersion", "1.52A"}}, true, false},
        {"1.52", {{"isOnlineModeAvailable", false}, {"LatestGameVersion", "1.52"}}, false, true},
        // Missing keys, or a value of another kind, give the defaults, which refuse.
        {"1.52", nlohmann::json::object(), false, false},
        {"1.52", {{"isOnlineModeAvailable", "yes"}, {"LatestGameVersion", 152}}, false, false},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(std::string(c.installed) + " " + c.values.dump());
        engine::Application::SetVersion(c.installed);
        services::ServicesSettings::Edit().remoteConfig.values = nlohmann::json::object();
        SetValues(c.values);
        EXPECT_EQ(Ask(false), c.online);
        EXPECT_EQ(Ask(true), c.latest);
    }
}

TEST_F(RemoteSettingsTest, EveryQueryFetchesAfreshAndAFailedFetchKeepsTheLastValues) {
    // The count runs on through the whole process, so the test looks at the difference.
    const int before = services::RemoteConfig::FetchCount();
    EXPECT_EQ(Ask(false), true);
    EXPECT_EQ(Ask(false), true);
    EXPECT_EQ(services::RemoteConfig::FetchCount(), before + 2);
    // The fetch fails while the served value changes to false. Still getting true shows that the
    // answer comes from the values of the earlier fetch.
    services::ServicesSettings::Edit().remoteConfig.fetchSucceeds = false;
    SetValues({{"isOnlineModeAvailable", false}});
    EXPECT_EQ(Ask(false), true) << "the last good values";
}

// The online road waits on its connecting screen for the answer: it must come.
TEST_F(RemoteSettingsTest, AFailedSignInOrAFetchThatNeverEndsStillAnswersWithinTheLimit) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
    } cases[] = {
        {"sign-in refused", [] { services::ServicesSettings::Edit().gameServices.signInSucceeds = false; }},
        {"fetch never completes", [] { services::ServicesSettings::Edit().remoteConfig.fetchDelaySeconds = 3600; }},
        {"sign-in never completes", [] { services::ServicesSettings::Edit().gameServices.signInDelaySeconds = 3600; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh runtime and default settings, so one failure does not
        // carry over into the next.
        engine::Runtime::Reset();
        services::ServicesSettings::SetCurrent({});
        services::GameServices::InitializeAsync();
        RunSeconds(0.5f);
        // Applied after the services have initialised, so the trouble hits the query and not the
        // start-up.
        c.arrange();
        float seconds = 0;
        std::optional<bool> answer = Ask(false, &seconds);
        ASSERT_TRUE(answer.has_value());
        EXPECT_FALSE(*answer) << "nothing fetched yet: online play is not allowed";
        // The extra 0.1 s allows for about six frames of stepping.
        EXPECT_LE(seconds, RemoteSettingsManager::AnswerTimeLimitSeconds + 0.1f);
        // One answer only, even when the fetch ends later.
        int calls = 0;
        RemoteSettingsManager::instance().GetIsOnlineModeAvailable([&calls](bool) { ++calls; });
        // Runs a second past the limit, so that a repeated answer, for example one from the fetch
        // and one from the time limit, would be counted.
        RunSeconds(RemoteSettingsManager::AnswerTimeLimitSeconds + 1);
        EXPECT_EQ(calls, 1);
    }
}

}  // namespace
