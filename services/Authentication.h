#pragma once
// Stand-in for the game-services sign-in: anonymous accounts only. Needs the
// suite initialised and the internet; the settings can refuse it.
#include <string>

#include "services/ServiceOperation.h"

namespace services {

class Authentication {
public:
    static bool IsSignedIn();
    // While one is in flight the same operation is returned; once signed in, a done one.
    static ServiceOperationPtr SignInAnonymouslyAsync();
    static void SignOut();
    // Empty until signed in.
    static const std::string& PlayerId();
};

}  // namespace services
