/*
 * Checks how GameServices initialises, checks consents and writes analytics events. Operations
 * finish after a delay counted in frames, so the fixture's helpers start one, run that time and
 * hand back the finished operation. Events go to a JSON lines file in the test's folder, which the
 * tests read back and compare with RecordedEvents. An event passes only while the suite is
 * initialised, the network is there and no consent check stands failed; the tests break these
 * conditions one at a time.
 */
#include "services/GameServices.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ServicesFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

using services::GameServices;
using services::InitializationOutcome;
using services::ServiceError;

namespace {

namespace fs = std::filesystem;

// "2024-05-01T12:00:00.123Z": digits where the pattern has 'd'.
bool IsIsoTimestamp(const std::string& s) {
    const std::string pattern = "dddd-dd-ddTdd:dd:dd.dddZ";
    // Equal lengths let one index serve both strings in the loop below.
    if (s.size() != pattern.size()) return false;
    // The cast to unsigned char matters because std::isdigit is undefined for negative values.
    for (size_t i = 0; i < s.size(); ++i)
        if (pattern[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(s[i])) : s[i] != pattern[i]) return false;
    return true;
}

class GameServicesTest : public servicestest::ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        Settings().gameServices.initializeDelaySeconds = 0.5f;
        Settings().gameServices.consentCheckDelaySeconds = 0.5f;
    }
    // Returns a finished operation, but not always a successful one: called offline, it comes back
    // failed.
    services::InitializationOperationPtr Initialize() {
        auto op = GameServices::InitializeAsync();
        RunSeconds(0.5f);
        return op;
    }
    services::ConsentCheckOperationPtr CheckConsents() {
        auto op = GameServices::CheckForRequiredConsents();
        RunSeconds(0.5f);
        return op;
    }
    fs::path LogPath() const { return dir_ / "analytics.jsonl"; }
    // A malformed line makes parse throw and fails the test. A missing file gives an empty list.
    std::vector<nlohmann::json> LinesOnDisk() const {
        std::vector<nlohmann::json> lines;
        std::ifstream in(LogPath());
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        return lines;
    }
    // nlohmann::json sorts object keys by default, so the order in which parameters were written
    // can be seen only in the raw text.
    std::vector<std::string> RawLinesOnDisk() const {
        std::vector<std::string> lines;
        std::ifstream in(LogPath());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

// One row: the network, the outcome the settings ask for, and what must be reported. forced and
// expected differ when the missing network overrides the setting.
struct InitCase {
    const char* name;
    bool online;
    InitializationOutcome forced;
    InitializationOutcome expected;
    ServiceError error;
    bool initialized;
    bool consentFailed;
};

void PrintTo(const InitCase& c, std::ostream* os) { *os << c.name; }

class InitializationTest : public GameServicesTest, public ::testing::WithParamInterface<InitCase> {};

TEST_P(InitializationTest, ReportsItsOutcomeAfterTheDelay) {
    const InitCase& c = GetParam();
    Settings().gameServices.initializeOutcome = c.forced;
    if (!c.online) Offline();
    auto op = GameServices::InitializeAsync();
    EXPECT_FALSE(op->isDone());
    // One frame short of the delay, so the Step below must be the one that finishes the operation.
    engine::Runtime::Run(Frames(0.5f) - 1);
    EXPECT_FALSE(op->isDone());
    engine::Runtime::Step();
    ASSERT_TRUE(op->isDone());
    EXPECT_EQ(op->outcome(), c.expected);
    EXPECT_EQ(op->errorKind(), c.error);
    // A failed consent check counts as a failed operation even though the suite ends up
    // initialised.
    EXPECT_EQ(op->failed(), c.expected != InitializationOutcome::Initialized);
    EXPECT_EQ(GameServices::IsInitialized(), c.initialized);
    EXPECT_EQ(GameServices::HasConsentCheckFailed(), c.consentFailed);
}

// ConsentCheckFailed is the mixed row, with both initialized and consentFailed true. NoInternet
// asks for Initialized but gets Failed, with NoInternet as the error kind.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, InitializationTest,
    ::testing::Values(InitCase{"Online", true, InitializationOutcome::Initialized, InitializationOutcome::Initialized,
                               ServiceError::None, true, false},
                      InitCase{"ConsentCheckFailed", true, InitializationOutcome::ConsentCheckFailed,
                               InitializationOutcome::ConsentCheckFailed, ServiceError::ConsentCheck, true, true},
                      InitCase{"TimedOut", true, InitializationOutcome::Failed, InitializationOutcome::Failed,
                               ServiceError::Failed, false, false},
                      InitCase{"NoInternet", false, InitializationOutcome::Initialized, InitializationOutcome::Failed,
                               ServiceError::NoInternet, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameServicesTest, InitialisationIsSharedWhileInFlightAndRetriedAfterAFailure) {
    Offline();
    auto first = GameServices::InitializeAsync();
    // Compares pointers: a second call during the wait joins the running operation instead of
    // starting another.
    EXPECT_EQ(GameServices::InitializeAsync(), first);
    RunSeconds(0.5f);
    EXPECT_TRUE(first->failed());
    Online();
    // A failed operation is not handed out again, so a retry gets a fresh one.
    auto second = GameServices::InitializeAsync();
    EXPECT_NE(second, first);
    RunSeconds(0.5f);
    EXPECT_FALSE(second->failed());
    // After a success the operation is done on return, without a frame in between.
    auto third = GameServices::InitializeAsync();
    EXPECT_TRUE(third->isDone());  // already initialised
    EXPECT_EQ(third->outcome(), InitializationOutcome::Initialized);
}

TEST_F(GameServicesTest, EventsAreAppendedAsJsonLinesWithTheirParameters) {
    { std::ofstream(LogPath()) << R"({"name":"Earlier","parameters":{},"gameTime":0,"timestamp":"x"})" << '\n'; }
    Initialize();
    RunSeconds(1.0f);
    // No frame runs between this reading and the events, so their gameTime must match it almost
    // exactly.
    const double at = engine::Time::GameTimeExact();
    EXPECT_TRUE(GameServices::CustomEvent("AA_Victory", {{"AA_DefaultParameter", 0}}));
    EXPECT_TRUE(GameServices::CustomEvent("AA_missionCompleted", {{"AA_missionNumber", 12},
                                                                  {"AA_Series", "Desert_Series"},
                                                                  {"AA_Admob_isAccepted", true},
                                                                  {"AA_Ratio", 0.25f}}));
    auto lines = LinesOnDisk();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["name"], "Earlier");  // appended, not rewritten

    EXPECT_EQ(lines[1]["name"], "AA_Victory");
    EXPECT_EQ(lines[1]["parameters"], (nlohmann::json{{"AA_DefaultParameter", 0}}));
    const auto& p = lines[2]["parameters"];
    // The number must keep its integer type; comparing with 12 alone would also accept 12.0.
    EXPECT_TRUE(p["AA_missionNumber"].is_number_integer());
    EXPECT_EQ(p["AA_missionNumber"], 12);
    EXPECT_EQ(p["AA_Series"], "Desert_Series");
    EXPECT_EQ(p["AA_Admob_isAccepted"], true);
    EXPECT_FLOAT_EQ(p["AA_Ratio"].get<float>(), 0.25f);
    EXPECT_NEAR(lines[2]["gameTime"].get<double>(), at, 1e-9);
    EXPECT_TRUE(IsIsoTimestamp(lines[2]["timestamp"].get<std::string>())) << lines[2]["timestamp"];

    // The file holds three lines but only two events are recorded, as the earlier line was not
    // written by this run.
    ASSERT_EQ(GameServices::RecordedEvents().size(), 2u);
    EXPECT_EQ(GameServices::RecordedEvents()[1].parameters[1].second, services::Value("Desert_Series"));
    // The parameters keep the order the event lists them in, not the alphabet's.
    const std::string raw = RawLinesOnDisk()[2];
    // Together the three comparisons fix the order missionNumber, Series, isAccepted, Ratio.
    // Sorted by key, AA_Admob_isAccepted would come first and AA_missionNumber last.
    EXPECT_LT(raw.find("AA_missionNumber"), raw.find("AA_Series")) << raw;
    EXPECT_LT(raw.find("AA_Admob_isAccepted"), raw.find("AA_Ratio")) << raw;
    EXPECT_LT(raw.find("AA_Series"), raw.find("AA_Admob_isAccepted")) << raw;
}

TEST_F(GameServicesTest, EventsAreDroppedWithoutTheSuiteOrTheInternet) {
    EXPECT_FALSE(GameServices::CustomEvent("AA_QuickFight", {{"AA_DefaultParameter", 0}}));  // not initialised
    Initialize();
    // The suite stays initialised; the network is looked at again for each event.
    Offline();
    EXPECT_FALSE(GameServices::CustomEvent("AA_QuickFight", {{"AA_DefaultParameter", 0}}));
    GameServices::Flush();
    EXPECT_FALSE(GameServices::CustomEvent("", {}));
    EXPECT_FALSE(fs::exists(LogPath()));
    EXPECT_TRUE(GameServices::RecordedEvents().empty());
    EXPECT_EQ(GameServices::FlushCount(), 0);
    Online();
    // The flush made offline was not counted, so this one brings the count to 1.
    GameServices::Flush();
    EXPECT_EQ(GameServices::FlushCount(), 1);
}

TEST_F(GameServicesTest, OfflineInitialisationWritesNothing) {
    Offline();
    Initialize();
    // Refused twice for different reasons: here there is neither suite nor network, while below
    // only the suite is lacking. Regaining the network does not initialise it.
    GameServices::CustomEvent("AA_GameStarted", {{"AA_DefaultParameter", 0}});
    Online();  // the suite is still not initialised
    GameServices::CustomEvent("AA_GameStarted", {{"AA_DefaultParameter", 0}});
    EXPECT_FALSE(fs::exists(LogPath()));
}

TEST_F(GameServicesTest, ConsentCheckSuccessReportsRequiredConsentsAndLetsEventsThrough) {
    Settings().gameServices.initializeOutcome = InitializationOutcome::ConsentCheckFailed;
    Settings().gameServices.requiredConsents = {"pipl"};
    Initialize();
    // The suite is initialised, so it is the failed consent check that holds this event back.
    EXPECT_FALSE(GameServices::CustomEvent("AA_Defeat", {{"AA_DefaultParameter", 0}}));

    auto check = CheckConsents();
    ASSERT_TRUE(check->isDone());
    EXPECT_FALSE(check->failed());
    EXPECT_EQ(check->requiredConsents, std::vector<std::string>{"pipl"});
    EXPECT_FALSE(GameServices::HasConsentCheckFailed());
    EXPECT_TRUE(GameServices::CustomEvent("AA_Defeat", {{"AA_DefaultParameter", 0}}));
    // One line, not two: the refused event was dropped, not kept for later.
    EXPECT_EQ(LinesOnDisk().size(), 1u);
}

TEST_F(GameServicesTest, ConsentCheckFailureBlocksEvents) {
    Initialize();
    // Set after a clean initialisation, so the flag can only come from the check itself.
    Settings().gameServices.consentCheckSucceeds = false;
    auto check = CheckConsents();
    EXPECT_TRUE(check->failed());
    EXPECT_EQ(check->errorKind(), ServiceError::ConsentCheck);
    EXPECT_TRUE(GameServices::HasConsentCheckFailed());
    EXPECT_FALSE(GameServices::CustomEvent("AA_Defeat", {{"AA_DefaultParameter", 0}}));
    EXPECT_FALSE(fs::exists(LogPath()));
}

// Only the consent-check failure touches the flag; other failures leave it.
TEST_F(GameServicesTest, ConsentCheckOtherFailuresLeaveTheFlagAlone) {
    // Run before any initialisation, which must be reported as its own kind of error.
    auto beforeInit = CheckConsents();
    EXPECT_EQ(beforeInit->errorKind(), ServiceError::NotInitialized);

    Settings().gameServices.initializeOutcome = InitializationOutcome::ConsentCheckFailed;
    Initialize();
    Offline();
    // Initialisation has raised the flag, and a check that cannot reach the network must not clear
    // it.
    auto offline = CheckConsents();
    EXPECT_EQ(offline->errorKind(), ServiceError::NoInternet);
    EXPECT_TRUE(GameServices::HasConsentCheckFailed());
}

TEST_F(GameServicesTest, AnUnwritableFolderLosesTheEventWithALogLine) {
    Initialize();
    // A plain file where the folder should be makes the write fail for any user, while permission
    // bits would not stop root.
    fs::path blocker = dir_ / "not-a-folder";
    std::ofstream(blocker) << "x";
    engine::Application::SetPersistentDataPath(blocker.string());
    // Must exist before the event is sent, or the log line would be missed.
    engine::LogCapture log;
    EXPECT_FALSE(GameServices::CustomEvent("AA_Victory", {{"AA_DefaultParameter", 0}}));
    EXPECT_TRUE(log.Contains("could not write"));
    // An event counts as recorded only once it has been written.
    EXPECT_TRUE(GameServices::RecordedEvents().empty());
}

TEST_F(GameServicesTest, TheLogFileStaysInTheSaveFolder) {
    // Only the last part of the path is used, so the climb out of the folder is lost. A bare ".."
    // leaves no usable name and falls back to analytics.jsonl.
    Settings().gameServices.analyticsFile = "../../escape.jsonl";
    EXPECT_EQ(fs::path(GameServices::AnalyticsFilePath()), dir_ / "escape.jsonl");
    Settings().gameServices.analyticsFile = "..";
    EXPECT_EQ(fs::path(GameServices::AnalyticsFilePath()), dir_ / "analytics.jsonl");
}

TEST_F(GameServicesTest, ResetForgetsTheSuiteButKeepsTheFile) {
    Initialize();
    GameServices::CustomEvent("AA_Victory", {{"AA_DefaultParameter", 0}});
    GameServices::Flush();
    // Clears the state in memory only; the line already written must still be there.
    engine::Runtime::Reset();
    EXPECT_FALSE(GameServices::IsInitialized());
    EXPECT_TRUE(GameServices::RecordedEvents().empty());
    EXPECT_EQ(GameServices::FlushCount(), 0);
    EXPECT_EQ(LinesOnDisk().size(), 1u);
}

}  // namespace
