#pragma once
// One slot per unit that the game calls into through an interface of this folder. Each
// interface names its null (what the game does while that unit is not built); content/
// installs the nulls at start (content/Units.cpp). A unit, once built, takes the place
// of its null there:
//     game::units::Install<game::IGuard>(std::make_unique<GuardUnit>());
// and nothing that calls it changes. A slot nobody filled holds its null.
#include <memory>

namespace game::units {

template <class Interface>
std::unique_ptr<Interface>& SlotOf() {
    static std::unique_ptr<Interface> slot;
    return slot;
}

template <class Interface>
void Install(std::unique_ptr<Interface> unit) {
    SlotOf<Interface>() = std::move(unit);
}

template <class Interface>
Interface& Get() {
    std::unique_ptr<Interface>& slot = SlotOf<Interface>();
    if (!slot) slot = std::make_unique<typename Interface::Null>();
    return *slot;
}

}  // namespace game::units
