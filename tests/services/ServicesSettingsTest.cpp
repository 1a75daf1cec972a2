/*
 * Checks how JSON text and environment variables change the service settings. ApplyText patches
 * one named section, or the whole when no section is given, and returns false and logs when
 * something in the text is bad. FromEnvironment starts from the defaults and applies such patches
 * in order, the whole-settings variable first. A runtime reset builds the current settings from
 * the environment again, so leftover variables would reach later tests in the same process.
 */
#include "services/ServicesSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ServicesFixture.h"
#include "engine/core/Log.h"

using services::AdOutcome;
using services::InitializationOutcome;
using services::ServicesSettings;

namespace {

// Sets environment variables for one test and clears them afterwards.
class ServicesSettingsTest : public servicestest::ServicesFixture {
protected:
    // The variables go before the base tear-down because that resets the runtime, which reads them
    // again. A test that sets another variable has to add it to this list.
    void TearDown() override {
        for (const char* v :
             {"SAURIA_SERVICES", "SAURIA_ADS", "SAURIA_GAME_SERVICES", "SAURIA_REMOTE_CONFIG", "SAURIA_STORE_REVIEW"})
            ::unsetenv(v);
        ServicesFixture::TearDown();
    }
    // The final 1 makes setenv replace a value that is already there.
    static void SetEnv(const char* name, const char* value) { ::setenv(name, value, 1); }
};

TEST_F(ServicesSettingsTest, APatchChangesOnlyWhatItNames) {
    ServicesSettings s;
    EXPECT_TRUE(s.ApplyText(R"({"ads": {"fill": false, "outcome": "ClosedEarly", "loadDelaySeconds": 0},
                               "gameServices": {"initializeOutcome": "ConsentCheckFailed",
                                                "requiredConsents": ["pipl"]},
                               "storeReview": {"requestSucceeds": false}})"));
    EXPECT_FALSE(s.ads.fill);
    EXPECT_EQ(s.ads.outcome, AdOutcome::ClosedEarly);
    EXPECT_EQ(s.ads.loadDelaySeconds, 0.0f);
    // A field the patch doesn't name is compared with a fresh object, not a literal, so the test
    // holds if the default changes.
    EXPECT_EQ(s.ads.showDurationSeconds, ServicesSettings{}.ads.showDurationSeconds);
    EXPECT_EQ(s.gameServices.initializeOutcome, InitializationOutcome::ConsentCheckFailed);
    EXPECT_EQ(s.gameServices.requiredConsents, std::vector<std::string>{"pipl"});
    EXPECT_FALSE(s.storeReview.requestSucceeds);
}

TEST_F(ServicesSettingsTest, RemoteValuesMergeAndNullRemoves) {
    ServicesSettings s;
    EXPECT_TRUE(s.ApplyText(R"({"values": {"LatestGameVersion": "2.0"}})", "remoteConfig"));
    EXPECT_EQ(s.remoteConfig.values, (nlohmann::json{{"isOnlineModeAvailable", true}, {"LatestGameVersion", "2.0"}}));
    // Null deletes the key and isn't stored as a value; the comparison below is of the whole
    // table, so a leftover null would fail it.
    EXPECT_TRUE(s.ApplyText(R"({"values": {"isOnlineModeAvailable": null}})", "remoteConfig"));
    EXPECT_EQ(s.remoteConfig.values, (nlohmann::json{{"LatestGameVersion", "2.0"}}));
}

// An empty section means the text holds the sections itself. The last field is a fragment of the
// expected log line, not all of it.
struct BadPatch {
    const char* name;
    const char* text;
    const char* section;
    const char* logged;
};

void PrintTo(const BadPatch& b, std::ostream* os) { *os << b.name; }

class BadPatchTest : public ServicesSettingsTest, public ::testing::WithParamInterface<BadPatch> {};

// Bad input is logged; the bad part keeps its value and the good part still applies.
TEST_P(BadPatchTest, IsLoggedAndLeavesTheFieldAlone) {
    const BadPatch& b = GetParam();
    ServicesSettings s;
    engine::LogCapture log;
    EXPECT_FALSE(s.ApplyText(b.text, b.section));
    // On failure the first logged line is printed; the empty check keeps the index valid when
    // nothing was logged.
    EXPECT_TRUE(log.Contains(b.logged)) << (log.Lines().empty() ? "" : log.Lines()[0]);
    // These are the ads fields the cases try to change, each still at its default.
    EXPECT_TRUE(s.ads.fill);
    EXPECT_EQ(s.ads.loadDelaySeconds, ServicesSettings{}.ads.loadDelaySeconds);
    EXPECT_EQ(s.ads.outcome, AdOutcome::WatchedToEnd);
}

// The inputs fail at different depths: text that doesn't parse, a wrong top-level or section type,
// an unknown name, and a value of the right type that isn't accepted, such as a delay of -1.
INSTANTIATE_TEST_SUITE_P(
    Inputs, BadPatchTest,
    ::testing::Values(BadPatch{"NotJson", R"({"fill": tru)", "ads", "not valid JSON"},
                      BadPatch{"WrongType", R"({"fill": "yes", "failToShow": true})", "ads", "'ads.fill' must be"},
                      BadPatch{"NegativeDelay", R"({"loadDelaySeconds": -1})", "ads", "'ads.loadDelaySeconds'"},
                      BadPatch{"UnknownOutcome", R"({"outcome": "Skipped"})", "ads", "one of WatchedToEnd"},
                      BadPatch{"UnknownField", R"({"fil": false})", "ads", "unknown field 'ads.fil'"},
                      BadPatch{"UnknownSection", R"({"adverts": {"fill": false}})", "", "unknown section"},
                      BadPatch{"SectionNotObject", R"({"ads": [1, 2]})", "", "must be an object"},
                      BadPatch{"NotAnObject", R"([true])", "", "must be a JSON object"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServicesSettingsTest, EnvironmentPatchesTheDefaultsOneServiceAfterTheWhole) {
    // The layers overlap on purpose: fill goes true, false, then true again through SAURIA_ADS,
    // while the duration of 3 survives because the later patch doesn't name it.
    SetEnv("SAURIA_SERVICES",
           R"({"ads": {"fill": false, "showDurationSeconds": 3}, "remoteConfig": {"fetchSucceeds": false}})");
    SetEnv("SAURIA_ADS", R"({"fill": true, "failToLoad": true})");
    SetEnv("SAURIA_GAME_SERVICES", R"({"consentCheckSucceeds": false})");
    ServicesSettings s = ServicesSettings::FromEnvironment();
    EXPECT_TRUE(s.ads.fill);  // the one-service variable comes last
    EXPECT_TRUE(s.ads.failToLoad);
    EXPECT_EQ(s.ads.showDurationSeconds, 3.0f);
    EXPECT_FALSE(s.remoteConfig.fetchSucceeds);
    EXPECT_FALSE(s.gameServices.consentCheckSucceeds);
}

TEST_F(ServicesSettingsTest, BrokenEnvironmentGivesTheDefaults) {
    SetEnv("SAURIA_ADS", "{not json");
    engine::LogCapture log;
    ServicesSettings s = ServicesSettings::FromEnvironment();
    EXPECT_TRUE(s.ads.fill);
    EXPECT_TRUE(log.Contains("not valid JSON for 'ads'"));
}

TEST_F(ServicesSettingsTest, ARuntimeResetReturnsToTheEnvironmentSettings) {
    SetEnv("SAURIA_ADS", R"({"outcome": "ClosedEarly"})");
    // An edit to the live settings is lost at the reset, so fill returns to true, while the
    // outcome comes from the variable set after the fixture's own reset.
    ServicesSettings::Edit().ads.fill = false;
    engine::Runtime::Reset();
    EXPECT_TRUE(ServicesSettings::Current().ads.fill);
    EXPECT_EQ(ServicesSettings::Current().ads.outcome, AdOutcome::ClosedEarly);
}

}  // namespace
