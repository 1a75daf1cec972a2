#pragma once
// One item button of the customisation menu: the item's picture, its price or lock,
// the selection highlight and the equipped checkmark. A press goes to the
// customisation manager. Made once per catalogue entry when the manager starts.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "game/items/CustomisationItem.h"

namespace engine {
class Button;
class Image;
class LocalizedText;
class Text;
}  // namespace engine

namespace game {

class ButtonItem : public engine::Component {
public:
    // Template data.
    engine::Ref<engine::GameObject> SelectedHighlight;  // shown while this is its kind's highlighted button
    engine::Ref<engine::GameObject> CheckmarkEquipped;  // shown while equipped (never for None)
    engine::Ref<engine::GameObject> LockIcon;           // shown until owned
    engine::Ref<engine::Image> ItemImage;
    engine::Ref<engine::Text> PriceText;
    // The item's name, kept in the current language (the pictures alone do not say it).
    engine::Ref<engine::LocalizedText> ItemName;
    // Colours: the adverts watched of those needed, until owned.
    engine::Ref<engine::Text> AdvertCountText;

    // The prefix of the button objects' names: "ButtonItem_" + the value's name.
    static constexpr const char* NamePrefix = "ButtonItem_";

    // Fills the button from a catalogue entry and routes its presses to the manager.
    virtual void ConfigureButtonItem(const CustomisationItem& item);
    // Price, advert count and lock hidden.
    void SetItemIsBought();
    // "▶ 1 / 3" on a colour not owned yet.
    void SetAdvertProgress(std::int32_t watched, std::int32_t needed);
    void SetIsEnabledSelectedHighlighted(bool isEnabled);
    void SetIsEnabledCheckmarkEquipped(bool isEnabled);

    const CustomisationItem& GetCurrentCustomisationItem() const { return CurrentCustomisationItem; }
    Item_Type GetItemType() const { return ItemType; }
    Item_Color GetItemColor() const { return ItemColor; }
    engine::Color GetItemColorValue() const { return ItemColorValue; }
    Item_Hat GetItemHat() const { return ItemHat; }
    Item_Necklace GetItemNecklace() const { return ItemNecklace; }
    std::int32_t GetNumADToUnlock() const { return Num_AD_ToUnlock; }
    std::int32_t GetPrice() const { return Price; }
    // The value's name in its kind ("Red", "Cowboy_Hat", "None").
    const char* GetValueName() const;
    // The translation term of the item's name: "Customisation_HAT_COWBOY_HAT".
    static std::string NameTerm(Item_Type type, const char* valueName);
    engine::Button* GetButton() const { return Button.Get(); }

private:
    CustomisationItem CurrentCustomisationItem;
    Item_Type ItemType = Item_Type::Item_Color;
    Item_Color ItemColor = Item_Color::None;
    engine::Color ItemColorValue{0, 0, 0, 0};
    Item_Hat ItemHat = Item_Hat::None;
    Item_Necklace ItemNecklace = Item_Necklace::None;
    engine::Ref<engine::Button> Button;
    std::int32_t Price = 0;
    std::int32_t Num_AD_ToUnlock = 1;
    int pressListener_ = 0;
};

}  // namespace game
