#pragma once
// What a fighter's dressing asks of the customisation (CustomisationManager installs
// itself, Installed<IItemDressing>): one item put on or taken off a side, and the sizes
// of the catalogue that the computer's items are drawn from.
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "game/state/GlobalVariablesManager.h"

namespace game {

class IItemDressing {
public:
    virtual ~IItemDressing() = default;
    virtual engine::Routine LoadItemPlayers(Item_Type ItemTypeToLoad, bool isOtherPlayer, Item_Color ItemColorToLoad,
                                            Item_Hat ItemHatToLoad,
                                            engine::Ref<engine::GameObject> Attach_Item_Hat_ToAttachTo,
                                            Item_Necklace ItemNecklaceToLoad,
                                            engine::Ref<engine::GameObject> Attach_Item_Necklace_ToAttachTo) = 0;
    virtual engine::Routine RemoveCurrentItemPlayers(Item_Type ItemTypeToRemove, bool isOtherPlayer) = 0;
    virtual std::int32_t GetDictionaryItems_Color_Count() const = 0;
    virtual std::int32_t GetDictionaryItems_Necklaces_Count() const = 0;
};

}  // namespace game
