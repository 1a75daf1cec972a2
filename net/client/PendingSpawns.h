#pragma once
// This client's own spawns that the server may still refuse. The server answers a spawn
// only when it refuses it, and its refusal need not say which spawn it was: a refusal
// goes to the oldest spawn still waiting, of the template the refusal names when it names
// one ("Player: ..."). A spawn waits while an answer to it could still come (a round trip
// and the send tick, with a wide margin); after that it counts as accepted.
//
// Exact while the refused spawn is the only one waiting; with several waiting, a refusal
// without a template name may be laid at an older spawn that was in fact accepted.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace net {

class PendingSpawns {
public:
    struct Spawn {
        std::int32_t viewId = 0;
        std::string templateName;
        double sentAt = 0;  // real seconds
    };

    void Add(std::int32_t viewId, std::string templateName, double now);
    // The spawn that a refusal with this detail answers, or none (then the refusal names
    // at most a template). answerWindow: seconds an answer may take.
    std::optional<Spawn> Refused(std::string_view detail, double now, double answerWindow);
    // The template a refusal's detail names ("Player: too many"), or "".
    static std::string_view NamedTemplate(std::string_view detail);
    std::size_t Count() const { return waiting_.size(); }
    void Clear() { waiting_.clear(); }

private:
    void Forget(double now, double answerWindow);

    std::deque<Spawn> waiting_;  // oldest first
};

}  // namespace net
