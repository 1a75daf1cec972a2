#include "game/fx/AnimTriggerEvent.h"

namespace game {

void AnimTriggerEvent::Awake() {
    BindOperation("SendEvent1", [this] { SendEvent1(); });
    BindOperation("SendEvent2", [this] { SendEvent2(); });
    BindOperation("SendEvent3", [this] { SendEvent3(); });
    BindOperation("SendEvent4", [this] { SendEvent4(); });
}

void AnimTriggerEvent::Send(const EventList& list) {
    // A copy: a call may bind more calls.
    EventList calls = list;
    for (const auto& call : calls)
        if (call) call();
}

}  // namespace game
