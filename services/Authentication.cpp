/*
 * Simulates an anonymous sign-in that ends after a delay and hands out numbered player ids.
 * Callers share one operation while it is pending, and Finish picks the outcome from the suite,
 * network and settings as they are when the delay ends.
 */
#include "services/Authentication.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "services/GameServices.h"
#include "services/ServiceScheduler.h"

namespace services {
namespace {

struct AuthState {
    bool signedIn = false;
    std::string playerId;
    ServiceOperationPtr inFlight;
    ServiceOperationPtr done;
    // Not touched by SignOut, so signing in again gives a new player: anonymous-1, then
    // anonymous-2. A runtime reset starts over.
    int accounts = 0;
};

AuthState& S() {
    static AuthState state;
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        engine::Runtime::AddResetHook([] { S() = AuthState{}; });
    }
    return state;
}

void Finish(const ServiceOperationPtr& op) {
    auto& s = S();
    // Released on each path, so after a failure the next call starts a new attempt.
    s.inFlight.reset();
    if (!GameServices::IsInitialized()) {
        op->FailWith(ServiceError::NotInitialized, "");
    } else if (engine::Application::InternetReachability() == engine::NetworkReachability::NotReachable) {
        op->FailWith(ServiceError::NoInternet, "");
    } else if (!ServicesSettings::Current().gameServices.signInSucceeds) {
        op->FailWith(ServiceError::Failed, "sign-in refused");
    } else {
        // The player is filled in before Complete(), so code waiting on the operation finds it
        // ready.
        s.signedIn = true;
        s.playerId = "anonymous-" + std::to_string(++s.accounts);
        s.done = op;
        op->Complete();
        return;
    }
    engine::LogWarning("Authentication: anonymous sign-in failed: " + op->error());
}

}  // namespace

bool Authentication::IsSignedIn() { return S().signedIn; }

ServiceOperationPtr Authentication::SignInAnonymouslyAsync() {
    auto& s = S();
    if (s.signedIn && s.done) return s.done;
    if (s.inFlight) return s.inFlight;
    auto op = std::make_shared<ServiceOperation>();
    s.inFlight = op;
    ServiceScheduler::After(ServicesSettings::Current().gameServices.signInDelaySeconds, [op] { Finish(op); });
    return op;
}

void Authentication::SignOut() {
    S().signedIn = false;
    S().playerId.clear();
    // Dropped so that the next sign-in makes a new operation instead of returning the old one.
    S().done.reset();
}

const std::string& Authentication::PlayerId() { return S().playerId; }

}  // namespace services
