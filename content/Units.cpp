#include "content/Units.h"

#include <memory>

#include "game/interfaces/IGuard.h"
#include "game/interfaces/IOnlineRoad.h"
#include "game/interfaces/IProjectile.h"
#include "game/interfaces/ISpecialAttack.h"
#include "game/interfaces/Units.h"

namespace content {

void InstallUnits() {
    using game::units::Install;
    // A unit that is built replaces its null here.
    Install<game::IOnlineRoad>(std::make_unique<game::NullOnlineRoad>());
    Install<game::IGuard>(std::make_unique<game::NullGuard>());
    Install<game::IProjectile>(std::make_unique<game::NullProjectile>());
    Install<game::ISpecialAttack>(std::make_unique<game::NullSpecialAttack>());
}

}  // namespace content
