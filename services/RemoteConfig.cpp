/*
 * Simulates a remote key-value configuration: a delayed fetch copies values from the settings into
 * a shared JSON object, which the typed getters read. FetchAsync queues Finish, which checks the
 * suite, sign-in, network and settings in that order, replaces the values on success, tells the
 * listeners and then completes the operation. Getters never wait or fail: a missing key or a value
 * of the wrong type gives the caller's default, as does every key before the first successful
 * fetch.
 */
#include "services/RemoteConfig.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "services/Authentication.h"
#include "services/GameServices.h"
#include "services/ServiceScheduler.h"

namespace services {
namespace {

struct ConfigState {
    nlohmann::json config = nlohmann::json::object();
    std::vector<std::pair<int, RemoteConfig::FetchListener>> listeners;
    // Ids start at 1 and are not reused until a reset, so a stale id cannot remove a newer
    // listener.
    int nextListenerId = 1;
    int fetches = 0;
};

ConfigState& R() {
    static ConfigState state;
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        engine::Runtime::AddResetHook([] { R() = ConfigState{}; });
    }
    return state;
}

// The pointer leads into the current config and dangles once a fetch replaces it, so the getters
// copy the value out at once.
const nlohmann::json* Find(const std::string& key) {
    auto it = R().config.find(key);
    return it == R().config.end() ? nullptr : &*it;
}

void Finish(const ServiceOperationPtr& op) {
    auto& r = R();
    const RemoteConfigSettings& settings = ServicesSettings::Current().remoteConfig;
    if (!GameServices::IsInitialized()) {
        op->FailWith(ServiceError::NotInitialized, "");
    } else if (!Authentication::IsSignedIn()) {
        op->FailWith(ServiceError::NotSignedIn, "");
    } else if (engine::Application::InternetReachability() == engine::NetworkReachability::NotReachable) {
        op->FailWith(ServiceError::NoInternet, "");
    } else if (!settings.fetchSucceeds) {
        op->FailWith(ServiceError::Failed, "refused by the service");
    } else {
        // Values that are not an object count as empty, which keeps config an object.
        nlohmann::json values = settings.values.is_object() ? settings.values : nlohmann::json::object();
        if (settings.latestVersionIsApplicationVersion && !values.contains("LatestGameVersion"))
            values["LatestGameVersion"] = engine::Application::Version();
        // Replaces everything, without merging: if the old values held "a" and the new ones hold
        // only "b", HasKey("a") is false from here on. A failed fetch leaves the old values alone.
        r.config = std::move(values);
    }
    if (op->failed()) engine::LogWarning("Remote config: fetch failed: " + op->error() + "; keeping the last values");
    // Failed fetches count too.
    r.fetches++;
    // A listener may subscribe or unsubscribe others; one removed meanwhile is not called.
    auto listeners = r.listeners;
    for (auto& entry : listeners) {
        const auto id = entry.first;
        bool still =
            std::any_of(R().listeners.begin(), R().listeners.end(), [id](const auto& l) { return l.first == id; });
        if (still && entry.second) entry.second(*op);
    }
    // A failed operation is already settled when listeners see it; a successful one completes only
    // after the last listener, so code waiting on it runs with their work done.
    if (!op->isDone()) op->Complete();
}

}  // namespace

// Unlike GameServices::InitializeAsync, overlapping calls are not shared: each has its own
// operation and its own round of listeners.
ServiceOperationPtr RemoteConfig::FetchAsync() {
    auto op = std::make_shared<ServiceOperation>();
    ServiceScheduler::After(ServicesSettings::Current().remoteConfig.fetchDelaySeconds, [op] { Finish(op); });
    return op;
}

int RemoteConfig::AddFetchCompletedListener(FetchListener listener) {
    int id = R().nextListenerId++;
    R().listeners.emplace_back(id, std::move(listener));
    return id;
}

void RemoteConfig::RemoveFetchCompletedListener(int id) {
    std::erase_if(R().listeners, [id](const auto& l) { return l.first == id; });
}

bool RemoteConfig::HasKey(const std::string& key) { return Find(key) != nullptr; }

bool RemoteConfig::GetBool(const std::string& key, bool defaultValue) {
    const auto* v = Find(key);
    // No conversion: a number 1 or the text "true" gives the default.
    return v && v->is_boolean() ? v->get<bool>() : defaultValue;
}

std::string RemoteConfig::GetString(const std::string& key, const std::string& defaultValue) {
    const auto* v = Find(key);
    return v && v->is_string() ? v->get<std::string>() : defaultValue;
}

int RemoteConfig::GetInt(const std::string& key, int defaultValue) {
    const auto* v = Find(key);
    // A value stored as floating point is refused even when whole, so 5.0 gives the default. The
    // JSON library keeps parsed non-negative integers as unsigned, hence the two range checks:
    // 3000000000 exceeds 2147483647 and gives the default.
    if (!v || !v->is_number_integer()) return defaultValue;
    // Out of range reads as missing rather than wrapping.
    if (v->is_number_unsigned())
        return v->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? v->get<int>()
                                                                                                      : defaultValue;
    // Read at 64 bits so that the comparison sees the full value: -3000000000 is below the int
    // minimum and gives the default.
    const auto n = v->get<std::int64_t>();
    return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max() ? static_cast<int>(n)
                                                                                        : defaultValue;
}

float RemoteConfig::GetFloat(const std::string& key, float defaultValue) {
    const auto* v = Find(key);
    // More lenient than GetInt: integers are accepted as well, so 3 reads as 3.0.
    return v && v->is_number() ? v->get<float>() : defaultValue;
}

int RemoteConfig::FetchCount() { return R().fetches; }

}  // namespace services
