#pragma once
// Where the item buttons of one customisation group stand: the manager makes them
// under the group at start-up, in catalogue order, and the grid then puts the n-th
// button in the n-th cell.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class ButtonItemGrid : public engine::Component {
public:
    // Template data: anchored positions in the group, one per catalogue entry.
    std::vector<engine::Vector2> Cells;

    // Buttons beyond the cells keep their place (and are logged).
    void Arrange();
};

}  // namespace game
