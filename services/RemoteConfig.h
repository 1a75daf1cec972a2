#pragma once
// Stand-in for the remote-configuration service. A fetch needs the suite
// initialised, a signed-in player and the internet; on success the application
// configuration becomes the settings' values (with "LatestGameVersion" = the
// application's version unless the settings say otherwise). A failed fetch
// keeps what the configuration held. Every finished fetch, failed or not,
// notifies the fetch-completed listeners, then completes its operation.
// Typed reads give the default for a missing key or a value of another kind.
#include <functional>
#include <string>

#include "services/ServiceOperation.h"

namespace services {

class RemoteConfig {
public:
    using FetchListener = std::function<void(const ServiceOperation& fetch)>;

    // Every call fetches anew.
    static ServiceOperationPtr FetchAsync();
    static int AddFetchCompletedListener(FetchListener listener);
    static void RemoveFetchCompletedListener(int id);

    static bool HasKey(const std::string& key);
    static bool GetBool(const std::string& key, bool defaultValue = false);
    static std::string GetString(const std::string& key, const std::string& defaultValue = {});
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0);

    static int FetchCount();  // finished fetches
};

}  // namespace services
