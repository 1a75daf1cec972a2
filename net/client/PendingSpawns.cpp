/*
 * Matches a refusal to a spawn by keeping spawns in sending order, dropping those too old for an
 * answer and taking the oldest that fits.
 */
#include "net/client/PendingSpawns.h"

#include <algorithm>

#include "net/codec/NetworkSpawnables.h"

namespace net {

void PendingSpawns::Add(std::int32_t viewId, std::string templateName, double now) {
    waiting_.push_back({viewId, std::move(templateName), now});
}

// Stopping at the first recent entry is enough because Add appends in time order.
void PendingSpawns::Forget(double now, double answerWindow) {
    while (!waiting_.empty() && now - waiting_.front().sentAt > answerWindow) waiting_.pop_front();
}

std::string_view PendingSpawns::NamedTemplate(std::string_view detail) {
    const std::size_t colon = detail.find(':');
    if (colon == std::string_view::npos) return {};
    std::string_view name = detail.substr(0, colon);
    // Text before a colon that is no known template counts as no name, so Refused then takes the
    // oldest spawn.
    return IsNetworkSpawnable(name) ? name : std::string_view{};
}

std::optional<PendingSpawns::Spawn> PendingSpawns::Refused(std::string_view detail, double now, double answerWindow) {
    Forget(now, answerWindow);
    const std::string_view named = NamedTemplate(detail);
    auto it = std::find_if(waiting_.begin(), waiting_.end(),
                           [&](const Spawn& s) { return named.empty() || s.templateName == named; });
    if (it == waiting_.end()) return std::nullopt;
    Spawn refused = *it;
    waiting_.erase(it);
    return refused;
}

}  // namespace net
