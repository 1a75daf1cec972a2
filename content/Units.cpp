#include "content/Units.h"

#include <memory>

#include "game/interfaces/IOptions.h"
#include "game/interfaces/IPause.h"
#include "game/interfaces/IStoreReview.h"
#include "game/interfaces/Units.h"

namespace content {

void InstallUnits() {
    using game::units::Install;
    // A unit that is built replaces its null here.
    Install<game::IPause>(std::make_unique<game::NullPause>());
    Install<game::IOptions>(std::make_unique<game::NullOptions>());
    Install<game::IStoreReview>(std::make_unique<game::NullStoreReview>());
}

}  // namespace content
