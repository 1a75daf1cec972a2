#pragma once
// A relay for the localisation's language-change notice, bound in scene data. It does
// nothing with the notice; the two events are configured but never raised.
#include "engine/core/Component.h"
#include "engine/ui/Listeners.h"

namespace game {

class OnTranslationChangedEvents : public engine::Component {
public:
    engine::Listeners<> Event_English;
    engine::Listeners<> Event_French;

    void OnLocalisationCallbacks() {}
};

}  // namespace game
