/*
 * Places a group's buttons by walking its children in order; a child without a RectTransform is
 * skipped and uses up no cell.
 */
#include "game/items/ButtonItemGrid.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

namespace game {

void ButtonItemGrid::Arrange() {
    std::size_t cell = 0;
    for (engine::Transform* child : transform().children()) {
        auto* rect = child->gameObject().GetComponent<engine::RectTransform>();
        if (!rect) continue;
        // Checked before indexing: with two cells and three buttons, the third logs one warning
        // and ends the walk.
        if (cell == Cells.size()) {
            engine::LogWarning("Customisation: " + gameObject().name() + " has " + std::to_string(Cells.size()) +
                               " places; the buttons after them overlap");
            return;
        }
        rect->SetAnchoredPosition(Cells[cell++]);
    }
}

}  // namespace game
