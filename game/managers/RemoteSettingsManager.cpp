/*
 * Both public queries go through GetRemoteConfigParameters, which starts the time limit, signs in
 * when needed and fetches. The callbacks share one Query, so whichever comes first, the fetch's
 * end or the time limit, answers and the other does nothing. The values live in the instance and
 * change only when a fetch ends, so a query that times out answers with the ones held.
 */
#include "game/managers/RemoteSettingsManager.h"

#include <utility>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "services/Authentication.h"
#include "services/RemoteConfig.h"
#include "services/ServiceScheduler.h"

namespace game {

namespace {

constexpr const char* kKeyLatestGameVersion = "LatestGameVersion";
constexpr const char* kKeyOnlineModeAvailable = "isOnlineModeAvailable";

std::unique_ptr<RemoteSettingsManager>& Slot() {
    static std::unique_ptr<RemoteSettingsManager> slot;
    static bool hooked = false;
    if (!hooked) {
        // The hook is added once per process and not once per instance. After it has emptied the
        // slot, the next instance() call builds a new object, so a reference kept from before a
        // reset must not be used.
        hooked = true;
        engine::Runtime::AddResetHook([] { Slot().reset(); });
    }
    return slot;
}

}  // namespace

// One query in flight: answered once, by the fetch's end or by the time limit.
struct RemoteSettingsManager::Query {
    std::function<void()> callback;
    int listener = 0;
    bool answered = false;

    void Answer(RemoteSettingsManager& owner, bool fetched) {
        if (answered) return;
        // Set before the callback runs, so that nothing the callback triggers can answer the same
        // query again.
        answered = true;
        // The listener is still 0 when the time limit strikes during the sign-in.
        if (listener != 0) services::RemoteConfig::RemoveFetchCompletedListener(listener);
        listener = 0;
        // The values must be read before the callback, which looks at the members.
        if (fetched) owner.ReadValues();
        // Moved to a local, so that what the caller captured is released here even if the pending
        // time-limit call keeps the query alive longer.
        auto call = std::move(callback);
        if (call) call();
    }
};

RemoteSettingsManager& RemoteSettingsManager::instance() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<RemoteSettingsManager>();
    return *slot;
}

bool RemoteSettingsManager::IsLatestVersion(const std::string& applicationVersion, const std::string& latest) {
    // "1.2" against "1.2.0" is false, and so is any version before a first fetch has filled the
    // text.
    return !latest.empty() && applicationVersion == latest;
}

void RemoteSettingsManager::GetIsOnlineModeAvailable(std::function<void(bool)> resultCallback) {
    GetRemoteConfigParameters([this, resultCallback = std::move(resultCallback)] {
        // The member is read when the answer comes, not when the question is asked, so it holds
        // the fetched value.
        if (resultCallback) resultCallback(isOnlineModeAvailable);
    });
}

void RemoteSettingsManager::GetIsLatestGameVersion(std::function<void(bool)> resultCallback) {
    GetRemoteConfigParameters([this, resultCallback = std::move(resultCallback)] {
        if (resultCallback) resultCallback(IsLatestVersion(engine::Application::Version(), LatestGameVersion));
    });
}

void RemoteSettingsManager::ReadValues() {
    LatestGameVersion = services::RemoteConfig::GetString(kKeyLatestGameVersion, "");
    isOnlineModeAvailable = services::RemoteConfig::GetBool(kKeyOnlineModeAvailable, false);
}

void RemoteSettingsManager::GetRemoteConfigParameters(std::function<void()> callback) {
    auto query = std::make_shared<Query>();
    query->callback = std::move(callback);
    // The instance may be replaced by a runtime reset; the scheduler drops its calls then.
    RemoteSettingsManager* self = this;

    auto fetch = [self, query] {
        // The sign-in may end after the time limit has answered; no listener or fetch is started
        // then.
        if (query->answered) return;
        // Registered before the fetch starts, so that even a fetch ending at once is heard. The
        // outcome is not looked at: a failed fetch also ends the query, with the values the
        // configuration then gives.
        query->listener = services::RemoteConfig::AddFetchCompletedListener(
            [self, query](const services::ServiceOperation&) { query->Answer(*self, true); });
        services::RemoteConfig::FetchAsync();
    };
    // Started before the sign-in, so the limit covers both steps: a sign-in of 7 s leaves 3 s for
    // the fetch.
    services::ServiceScheduler::After(AnswerTimeLimitSeconds, [self, query] {
        // The timed call is not cancelled by an answer; this test keeps it from logging a false
        // warning.
        if (query->answered) return;
        engine::LogWarning("Remote settings: no answer within " +
                           std::to_string(static_cast<int>(AnswerTimeLimitSeconds)) +
                           " s; answering with the values held");
        query->Answer(*self, false);
    });

    if (services::Authentication::IsSignedIn()) {
        fetch();
        return;
    }
    // A failed sign-in still fetches: the fetch then fails and answers with what is held.
    services::Authentication::SignInAnonymouslyAsync()->OnCompleted([fetch](engine::AsyncOperation& signIn) {
        if (signIn.failed()) engine::LogWarning("Remote settings: anonymous sign-in failed: " + signIn.error());
        fetch();
    });
}

}  // namespace game
