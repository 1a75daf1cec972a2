/*
 * Drives remote config fetches and anonymous sign-in through the frame loop and checks what the
 * reads, listeners and returned operations then say. A test edits the shared service settings,
 * starts an operation, runs frames so it can finish, and looks at the result. Order matters: a
 * fetch succeeds only after the suite is initialized and the player signed in, and the failure
 * cases stop short of one of these steps or break the fetch after both. Values fetched earlier
 * stay readable when a later fetch fails.
 */
#include "services/RemoteConfig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "services/Authentication.h"
#include "services/GameServices.h"

using services::Authentication;
using services::GameServices;
using services::RemoteConfig;
using services::ServiceError;

namespace {

class RemoteConfigTest : public servicestest::ServicesFixture {
protected:
    void SetUp() override {
        // The base set-up resets the runtime and the settings, so the version is set after it. The
        // default configuration reports this version as LatestGameVersion.
        ServicesFixture::SetUp();
        engine::Application::SetVersion("1.52");
    }
    void InitializeSuite() {
        GameServices::InitializeAsync();
        // Half a second is lround(0.5 * 60) = 30 frames. The operation's result isn't looked at
        // here, so a failed initialization shows up only in a test's later checks.
        RunSeconds(0.5f);
    }
    void SignIn() {
        Authentication::SignInAnonymouslyAsync();
        RunSeconds(0.5f);
    }
    // Hands back the operation after its 30 frames, so callers can check the outcome at once. A
    // test that needs a fetch still in flight calls FetchAsync itself.
    services::ServiceOperationPtr Fetch() {
        auto op = RemoteConfig::FetchAsync();
        RunSeconds(0.5f);
        return op;
    }
    // Sign-in must come second: before initialization it ends with NotInitialized.
    void Ready() {
        InitializeSuite();
        SignIn();
    }
};

TEST_F(RemoteConfigTest, ReadsGiveDefaultsUntilTheFirstFetch) {
    EXPECT_FALSE(RemoteConfig::GetBool("isOnlineModeAvailable", false));
    EXPECT_EQ(RemoteConfig::GetString("LatestGameVersion", ""), "");
    Ready();
    auto op = Fetch();
    ASSERT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    // The defaults allow online play on this very version.
    EXPECT_TRUE(RemoteConfig::GetBool("isOnlineModeAvailable", false));
    EXPECT_EQ(RemoteConfig::GetString("LatestGameVersion", ""), "1.52");
}

TEST_F(RemoteConfigTest, SettingsOverrideTheValues) {
    // The second argument names the section, so the text starts inside remoteConfig. The read
    // below passes true as its default, the opposite of the configured false, so falling back
    // would be noticed.
    Settings().ApplyText(R"({"values": {"isOnlineModeAvailable": false, "LatestGameVersion": "1.53", "Gold": 7}})",
                         "remoteConfig");
    Ready();
    Fetch();
    EXPECT_FALSE(RemoteConfig::GetBool("isOnlineModeAvailable", true));
    EXPECT_EQ(RemoteConfig::GetString("LatestGameVersion"), "1.53");
    EXPECT_EQ(RemoteConfig::GetInt("Gold"), 7);
}

TEST_F(RemoteConfigTest, AConfigurationWithoutTheKeysAnswersTheDefaults) {
    // The null removes a key that is there by default, and the flag stops LatestGameVersion from
    // being filled with the application's version.
    Settings().ApplyText(R"({"values": {"isOnlineModeAvailable": null}, "latestVersionIsApplicationVersion": false})",
                         "remoteConfig");
    Ready();
    Fetch();
    EXPECT_FALSE(RemoteConfig::HasKey("isOnlineModeAvailable"));
    EXPECT_FALSE(RemoteConfig::HasKey("LatestGameVersion"));
    EXPECT_FALSE(RemoteConfig::GetBool("isOnlineModeAvailable", false));
    EXPECT_EQ(RemoteConfig::GetString("LatestGameVersion", ""), "");
}

TEST_F(RemoteConfigTest, TypedReadsOfAnotherKindOrOutOfRangeGiveTheDefault) {
    // Assigning the table replaces it whole, default keys included, where ApplyText would merge.
    // 5000000000 is above the largest 32-bit int, 2147483647, so GetInt gives the default and not
    // a truncated number.
    Settings().remoteConfig.values = {{"flag", "yes"}, {"text", 3}, {"big", 5000000000LL}, {"ratio", 2}};
    Ready();
    Fetch();
    EXPECT_TRUE(RemoteConfig::GetBool("flag", true));
    EXPECT_EQ(RemoteConfig::GetString("text", "d"), "d");
    EXPECT_EQ(RemoteConfig::GetInt("big", -1), -1);
    EXPECT_FLOAT_EQ(RemoteConfig::GetFloat("ratio", 0), 2.0f);  // a whole number is a number
}

struct FetchFailure {
    const char* name;
    bool initialize;
    bool signIn;
    bool offline;
    bool refused;
    ServiceError error;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the type's namespace.
void PrintTo(const FetchFailure& f, std::ostream* os) { *os << f.name; }

class FetchFailureTest : public RemoteConfigTest, public ::testing::WithParamInterface<FetchFailure> {};

// A failed fetch still answers its listeners and keeps the last good values.
TEST_P(FetchFailureTest, AnswersAndKeepsTheLastValues) {
    const FetchFailure& f = GetParam();
    if (f.initialize) InitializeSuite();
    if (f.signIn) SignIn();
    // The good fetch stores true, then the source changes to false. A failing fetch that let the
    // new values through would therefore read false at the end.
    if (f.initialize && f.signIn) {
        Fetch();  // a good fetch first
        Settings().remoteConfig.values = {{"isOnlineModeAvailable", false}};
    }
    // The breakage comes after the good fetch, which would fail too if it were set earlier.
    if (f.offline) Offline();
    Settings().remoteConfig.fetchSucceeds = !f.refused;

    int answered = 0;
    // Added after the good fetch, so the count covers the failing one alone.
    RemoteConfig::AddFetchCompletedListener([&](const services::ServiceOperation& fetch) {
        ++answered;
        EXPECT_TRUE(fetch.failed());
    });
    auto op = Fetch();
    ASSERT_TRUE(op->isDone());
    EXPECT_EQ(op->errorKind(), f.error);
    EXPECT_EQ(answered, 1);
    // Offline and Refused keep the fetched true; the other two cases never fetched anything and
    // get the default, false.
    EXPECT_EQ(RemoteConfig::GetBool("isOnlineModeAvailable", false), f.initialize && f.signIn);
}

INSTANTIATE_TEST_SUITE_P(
    Roads, FetchFailureTest,
    ::testing::Values(FetchFailure{"NotInitialized", false, false, false, false, ServiceError::NotInitialized},
                      FetchFailure{"NotSignedIn", true, false, false, false, ServiceError::NotSignedIn},
                      FetchFailure{"Offline", true, true, true, false, ServiceError::NoInternet},
                      FetchFailure{"Refused", true, true, false, true, ServiceError::Failed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RemoteConfigTest, OneCompletionAnswersEveryWaitingListener) {
    Ready();
    std::vector<std::string> heard;
    int second = 0;
    // The id is captured by reference because it is assigned only once the call returns; the
    // listener reads it later, during the fetch.
    int first = RemoteConfig::AddFetchCompletedListener([&](const auto&) {
        heard.push_back("first");
        RemoteConfig::RemoveFetchCompletedListener(first);
    });
    second = RemoteConfig::AddFetchCompletedListener([&](const auto&) {
        heard.push_back("second");
        RemoteConfig::RemoveFetchCompletedListener(second);
    });
    int gone = RemoteConfig::AddFetchCompletedListener([&](const auto&) { heard.push_back("gone"); });
    RemoteConfig::RemoveFetchCompletedListener(gone);
    Fetch();
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));
    Fetch();  // both unsubscribed themselves
    EXPECT_EQ(heard.size(), 2u);
    // The second fetch counts even though nobody was listening.
    EXPECT_EQ(RemoteConfig::FetchCount(), 2);
}

TEST_F(RemoteConfigTest, AListenerRemovedByAnEarlierOneIsNotCalled) {
    Ready();
    int later = 0;
    int calls = 0;
    RemoteConfig::AddFetchCompletedListener([&](const auto&) { RemoteConfig::RemoveFetchCompletedListener(later); });
    later = RemoteConfig::AddFetchCompletedListener([&](const auto&) { ++calls; });
    Fetch();
    EXPECT_EQ(calls, 0);
}

TEST_F(RemoteConfigTest, ListenersSeeTheNewValuesBeforeTheOperationCompletes) {
    Ready();
    bool sawValue = false;
    // Started directly, so the listener joins while the fetch is in flight and is still answered.
    // Inside it the new value is readable but the operation isn't done yet.
    services::ServiceOperationPtr op = RemoteConfig::FetchAsync();
    RemoteConfig::AddFetchCompletedListener([&](const auto&) {
        sawValue = RemoteConfig::GetBool("isOnlineModeAvailable", false);
        EXPECT_FALSE(op->isDone());
    });
    RunSeconds(0.5f);
    EXPECT_TRUE(sawValue);
    EXPECT_TRUE(op->isDone());
}

TEST_F(RemoteConfigTest, AnonymousSignIn) {
    auto early = Authentication::SignInAnonymouslyAsync();
    RunSeconds(0.5f);
    EXPECT_EQ(early->errorKind(), ServiceError::NotInitialized);
    EXPECT_FALSE(Authentication::IsSignedIn());

    InitializeSuite();
    Settings().gameServices.signInSucceeds = false;
    auto refused = Authentication::SignInAnonymouslyAsync();
    RunSeconds(0.5f);
    EXPECT_EQ(refused->errorKind(), ServiceError::Failed);

    Settings().gameServices.signInSucceeds = true;
    auto op = Authentication::SignInAnonymouslyAsync();
    // A second call during a sign-in returns the same operation and starts no other.
    EXPECT_EQ(Authentication::SignInAnonymouslyAsync(), op);  // one in flight
    EXPECT_FALSE(op->isDone());
    RunSeconds(0.5f);
    EXPECT_FALSE(op->failed());
    EXPECT_TRUE(Authentication::IsSignedIn());
    EXPECT_FALSE(Authentication::PlayerId().empty());
    // Once signed in, a further call is done at once, without running a frame.
    EXPECT_TRUE(Authentication::SignInAnonymouslyAsync()->isDone());
}

TEST_F(RemoteConfigTest, SignInNeedsTheInternet) {
    InitializeSuite();
    // The connection drops only after initialization, so the error belongs to the sign-in.
    Offline();
    auto op = Authentication::SignInAnonymouslyAsync();
    RunSeconds(0.5f);
    EXPECT_EQ(op->errorKind(), ServiceError::NoInternet);
    EXPECT_FALSE(Authentication::IsSignedIn());
}

}  // namespace
