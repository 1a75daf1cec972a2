/*
 * Simulates a hosted service suite whose initialisation and consent check are operations completed
 * later through ServiceScheduler, and whose analytics events are written to a local file.
 * InitializeAsync and CheckForRequiredConsents return an operation at once and settle it after a
 * delay, judging network and settings at that later moment. Both update the shared SuiteState, and
 * CustomEvent consults it: events pass only once the suite is initialised and the last consent
 * verdict is not a failure.
 */
#include "services/GameServices.h"

#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "services/AnalyticsFile.h"
#include "services/ServiceScheduler.h"

namespace services {
namespace {

// At most one initialisation and one consent check are in flight, each held here so that later
// callers share it. The done operation is set whenever the suite becomes usable, even if its
// consent check failed; a failed initialisation leaves it null, so the next call tries again.
struct SuiteState {
    bool initialized = false;
    bool consentCheckFailed = false;
    InitializationOperationPtr inFlight;
    InitializationOperationPtr done;
    ConsentCheckOperationPtr consentCheck;  // the check in flight
    std::vector<GameServices::Event> events;
    int flushes = 0;
};

SuiteState& G() {
    static SuiteState state;
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        engine::Runtime::AddResetHook([] { G() = SuiteState{}; });
    }
    return state;
}

const GameServicesSettings& Settings() { return ServicesSettings::Current().gameServices; }

bool Offline() { return engine::Application::InternetReachability() == engine::NetworkReachability::NotReachable; }

void FinishInitialize(const InitializationOperationPtr& op) {
    auto& g = G();
    // Cleared before the operation settles, so a caller that reacts to a failure by calling
    // InitializeAsync gets a new operation, not the failed one.
    g.inFlight.reset();
    // Comes before the configured outcome: being offline fails even when the settings say
    // Initialized.
    if (Offline()) {
        engine::LogWarning("Game services: initialisation failed: no internet connection");
        op->FailWith(ServiceError::NoInternet, "");
        return;
    }
    switch (Settings().initializeOutcome) {
        case InitializationOutcome::Initialized:
            g.initialized = true;
            g.consentCheckFailed = false;
            g.done = op;
            engine::Log("Game services: initialised");
            op->Complete();
            return;
        case InitializationOutcome::ConsentCheckFailed:
            // The suite counts as initialised although the operation fails. Later InitializeAsync
            // calls return this same failed operation, so the way to get events accepted is a
            // successful CheckForRequiredConsents.
            g.initialized = true;
            g.consentCheckFailed = true;
            g.done = op;
            engine::LogWarning("Game services: initialised, but the analytics consent check failed");
            op->FailWith(ServiceError::ConsentCheck, "");
            return;
        case InitializationOutcome::Failed:
            engine::LogWarning("Game services: initialisation failed: timed out");
            op->FailWith(ServiceError::Failed, "initialisation timed out");
            return;
    }
}

}  // namespace

InitializationOperationPtr GameServices::InitializeAsync() {
    auto& g = G();
    if (g.initialized && g.done) return g.done;
    if (g.inFlight) return g.inFlight;
    auto op = std::make_shared<InitializationOperation>();
    g.inFlight = op;
    // The lambda shares ownership of the operation, so it lives until it settles even if the
    // caller drops its pointer.
    ServiceScheduler::After(Settings().initializeDelaySeconds, [op] { FinishInitialize(op); });
    return op;
}

bool GameServices::IsInitialized() { return G().initialized; }

ConsentCheckOperationPtr GameServices::CheckForRequiredConsents() {
    auto& state = G();
    if (state.consentCheck) return state.consentCheck;
    auto op = std::make_shared<ConsentCheckOperation>();
    state.consentCheck = op;
    ServiceScheduler::After(Settings().consentCheckDelaySeconds, [op] {
        auto& g = G();
        // Clears the slot only if it still holds this check: after a reset a newer one may be in
        // flight, and it must stay shared.
        if (g.consentCheck == op) g.consentCheck.reset();
        // Not being initialised or online says nothing about consent, so these two failures leave
        // consentCheckFailed as it was. Only a forced failure or a success changes it.
        if (!g.initialized) {
            op->FailWith(ServiceError::NotInitialized, "");
        } else if (Offline()) {
            op->FailWith(ServiceError::NoInternet, "");
        } else if (!Settings().consentCheckSucceeds) {
            g.consentCheckFailed = true;
            engine::LogWarning("Game services: analytics consent check failed");
            op->FailWith(ServiceError::ConsentCheck, "");
        } else {
            g.consentCheckFailed = false;
            // Filled in before Complete, so whoever waits on the operation finds the list there.
            op->requiredConsents = Settings().requiredConsents;
            op->Complete();
        }
    });
    return op;
}

bool GameServices::HasConsentCheckFailed() { return G().consentCheckFailed; }

bool GameServices::CustomEvent(const std::string& name, EventParameters parameters) {
    auto& g = G();
    // The first reason that applies is the one logged: an event sent offline after a failed
    // consent check is put down to the connection.
    const char* refusal = name.empty()           ? "it has no name"
                          : !g.initialized       ? "game services are not initialised"
                          : Offline()            ? "no internet connection"
                          : g.consentCheckFailed ? "the consent check failed"
                                                 : nullptr;
    if (refusal) {
        // Playing offline is ordinary; the other refusals point at a caller's mistake.
        engine::LogAt(Offline() ? engine::LogLevel::Info : engine::LogLevel::Warning,
                      "Analytics: event '" + name + "' dropped: " + refusal);
        return false;
    }
    // Built once, so that the file line and the recorded event carry the same game time and
    // timestamp.
    Event e{name, std::move(parameters), engine::Time::GameTimeExact(), AnalyticsFile::Timestamp()};
    // Written before it is recorded: when the append fails the event is not kept in memory either,
    // so RecordedEvents holds only events that reached the file.
    if (!AnalyticsFile::Append(AnalyticsFilePath(),
                               AnalyticsFile::EventLine(e.name, e.parameters, e.gameTime, e.timestamp)))
        return false;
    g.events.push_back(std::move(e));
    return true;
}

void GameServices::Flush() {
    if (!G().initialized || Offline()) {
        engine::Log("Analytics: flush skipped (not initialised or offline)");
        return;
    }
    G().flushes++;
}

// A reference to the live list: recording another event may move its elements, and a reset empties
// it, so copy what must outlast either.
const std::vector<GameServices::Event>& GameServices::RecordedEvents() { return G().events; }
int GameServices::FlushCount() { return G().flushes; }

std::string GameServices::AnalyticsFilePath() {
    namespace fs = std::filesystem;
    const std::string& dir = engine::Application::PersistentDataPath();
    // A file name only: the settings must not point the log outside the save folder.
    fs::path file = fs::path(Settings().analyticsFile).filename();
    if (file.empty() || file == "." || file == "..") file = GameServicesSettings{}.analyticsFile;
    // With no save folder the file goes to the current working directory.
    return (fs::path(dir.empty() ? "." : dir) / file).string();
}

}  // namespace services
