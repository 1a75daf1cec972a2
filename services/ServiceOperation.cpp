/*
 * Adds a kind of error to service operations and turns it into text or an initialisation outcome.
 */
#include "services/ServiceOperation.h"

namespace services {

const char* ToString(ServiceError error) {
    switch (error) {
        case ServiceError::None: return "none";
        case ServiceError::ConsentCheck: return "consent check failed";
        case ServiceError::NoInternet: return "no internet connection";
        case ServiceError::NotInitialized: return "game services not initialised";
        case ServiceError::NotSignedIn: return "not signed in";
        case ServiceError::Failed: return "failed";
    }
    return "failed";
}

void ServiceOperation::FailWith(ServiceError kind, std::string message) {
    // The first result stands; a later failure is ignored.
    if (isDone()) return;
    // A failure never carries the kind None, which would read as no error.
    errorKind_ = kind == ServiceError::None ? ServiceError::Failed : kind;
    // An empty message is replaced by the standard text for the kind.
    Fail(message.empty() ? ToString(errorKind_) : std::move(message));
}

InitializationOutcome InitializationOperation::outcome() const {
    // Meaningful only once the operation is done, as a pending one has not failed and gives
    // Initialized too.
    if (!failed()) return InitializationOutcome::Initialized;
    return errorKind() == ServiceError::ConsentCheck ? InitializationOutcome::ConsentCheckFailed
                                                     : InitializationOutcome::Failed;
}

}  // namespace services
