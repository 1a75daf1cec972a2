#include "content/Units.h"

#include <memory>

#include "game/interfaces/IOnlineRoad.h"
#include "game/interfaces/Units.h"

namespace content {

void InstallUnits() {
    using game::units::Install;
    // A unit that is built replaces its null here.
    Install<game::IOnlineRoad>(std::make_unique<game::NullOnlineRoad>());
}

}  // namespace content
