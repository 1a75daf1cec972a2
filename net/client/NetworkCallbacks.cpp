/*
 * Maps each disconnect cause to a fixed name for logs.
 */
#include "net/client/NetworkCallbacks.h"

namespace net {

std::string_view DisconnectCauseName(DisconnectCause cause) {
    switch (cause) {
        case DisconnectCause::None: return "None";
        case DisconnectCause::DisconnectByClientLogic: return "DisconnectByClientLogic";
        case DisconnectCause::DisconnectByServerLogic: return "DisconnectByServerLogic";
        case DisconnectCause::ExceptionOnConnect: return "ExceptionOnConnect";
        case DisconnectCause::ClientTimeout: return "ClientTimeout";
        case DisconnectCause::ProtocolMismatch: return "ProtocolMismatch";
        case DisconnectCause::ProtocolError: return "ProtocolError";
        case DisconnectCause::ServerShutdown: return "ServerShutdown";
    }
    // Reached only by a value outside the enumeration, such as one cast from a raw byte. The
    // switch has no default, so compilers can warn when a new cause is not handled.
    return "Unknown";
}

}  // namespace net
