#pragma once
// Four relays for animation events: SendEvent1 to SendEvent4 call what the template bound
// to EventToSend1 to EventToSend4, in the order bound.
#include <functional>
#include <vector>

#include "engine/core/Component.h"

namespace game {

class AnimTriggerEvent final : public engine::Component {
public:
    using EventList = std::vector<std::function<void()>>;
    EventList EventToSend1, EventToSend2, EventToSend3, EventToSend4;

    // Binds SendEvent1..4 as operations, so that animation events can call them.
    void Awake() override;
    void SendEvent1() { Send(EventToSend1); }
    void SendEvent2() { Send(EventToSend2); }
    void SendEvent3() { Send(EventToSend3); }
    void SendEvent4() { Send(EventToSend4); }

private:
    static void Send(const EventList& list);
};

}  // namespace game
