#pragma once
// An awaited call to a hosted service: an AsyncOperation whose failure says of
// what kind it was. Completed only from the main loop (ServiceScheduler).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "services/ServicesSettings.h"

namespace services {

enum class ServiceError {
    None,
    ConsentCheck,  // the analytics consent check failed
    NoInternet,
    NotInitialized,  // the game-services suite was not initialised
    NotSignedIn,
    Failed,  // anything else (refused, timed out)
};

const char* ToString(ServiceError error);

class ServiceOperation : public engine::AsyncOperation {
public:
    ServiceError errorKind() const { return errorKind_; }
    void FailWith(ServiceError kind, std::string message);

private:
    ServiceError errorKind_ = ServiceError::None;
};
using ServiceOperationPtr = std::shared_ptr<ServiceOperation>;

// Initialisation of the game-services suite.
class InitializationOperation : public ServiceOperation {
public:
    // Meaningful once done.
    InitializationOutcome outcome() const;
};
using InitializationOperationPtr = std::shared_ptr<InitializationOperation>;

// The analytics consent check.
class ConsentCheckOperation : public ServiceOperation {
public:
    // The consents the player still has to give; empty when none is needed.
    std::vector<std::string> requiredConsents;
};
using ConsentCheckOperationPtr = std::shared_ptr<ConsentCheckOperation>;

}  // namespace services
