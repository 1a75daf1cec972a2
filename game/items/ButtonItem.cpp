/*
 * Turns one customisation entry into a button that can be pressed. ConfigureButtonItem copies the
 * entry, fills in price and picture, connects the press to the customisation manager and then
 * handles what differs by item type; an entry whose value is None is shown as bought at once. The
 * setters only switch visuals, so ownership and payment are not recorded here.
 */
#include "game/items/ButtonItem.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/managers/CustomisationManager.h"

namespace game {
namespace {

// An unassigned object is skipped, so a template may leave out the lock, highlight or checkmark.
void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* go = object.Get()) go->SetActive(shown);
}

}  // namespace

void ButtonItem::ConfigureButtonItem(const CustomisationItem& item) {
    CurrentCustomisationItem = item;
    ItemType = item.ItemType;
    Price = item.Price;
    if (PriceText) PriceText->SetText(std::to_string(Price));
    if (ItemImage) ItemImage->SetSprite(item.ItemImage);
    Num_AD_ToUnlock = item.NumRewardAD_ToUnlock;

    Button = GetComponent<engine::Button>();
    if (engine::Button* button = Button.Get()) {
        // Configuring again must not make one press count twice.
        if (pressListener_ != 0) button->RemoveListener(pressListener_);
        // The manager is looked up at the press, not now, so it may appear after this item is
        // configured; a press without one does nothing.
        pressListener_ = button->AddListener([self = engine::Ref<ButtonItem>(this)] {
            CustomisationManager* manager = CustomisationManager::instance.Get();
            if (self && manager) manager->OnClick_Button_SelectItem(*self);
        });
    } else {
        engine::LogWarning("ButtonItem: '" + gameObject().name() + "' has no button; it cannot be pressed");
    }

    // Only the value field of the entry's own type is written; the other two keep what they held.
    switch (ItemType) {
        case Item_Type::Item_Necklaces:
            ItemNecklace = item.ItemNecklace;
            if (ItemNecklace == Item_Necklace::None) SetItemIsBought();
            break;
        case Item_Type::Item_Hat:
            ItemHat = item.ItemHat;
            if (ItemHat == Item_Hat::None) SetItemIsBought();
            break;
        case Item_Type::Item_Color:
            ItemColor = item.ItemColor;
            ItemColorValue = item.ItemColorValue;
            if (ItemImage) ItemImage->SetColor(ItemColorValue);
            // Colours are never sold for gold: no price, whatever the entry says.
            if (PriceText) PriceText->gameObject().SetActive(false);
            if (ItemColor != Item_Color::None) {
                // Real colours are drawn at three quarters of full size; None leaves the scale
                // untouched.
                if (ItemImage) ItemImage->transform().SetLocalScale(engine::Vector3(0.75f, 0.75f, 0.75f));
            } else {
                SetItemIsBought();
            }
            break;
    }
    // Configuring clears both marks, so a caller must set them again afterwards for an item that
    // is selected or equipped.
    SetIsEnabledSelectedHighlighted(false);
    SetIsEnabledCheckmarkEquipped(false);
    // Comes after the switch because GetValueName reads the field set there.
    gameObject().SetName(std::string(NamePrefix) + GetValueName());
}

void ButtonItem::SetItemIsBought() {
    if (PriceText) PriceText->gameObject().SetActive(false);
    Show(LockIcon, false);
}

void ButtonItem::SetIsEnabledSelectedHighlighted(bool isEnabled) { Show(SelectedHighlight, isEnabled); }

void ButtonItem::SetIsEnabledCheckmarkEquipped(bool isEnabled) { Show(CheckmarkEquipped, isEnabled); }

const char* ButtonItem::GetValueName() const {
    switch (ItemType) {
        case Item_Type::Item_Color: return ToString(ItemColor);
        case Item_Type::Item_Hat: return ToString(ItemHat);
        case Item_Type::Item_Necklaces: return ToString(ItemNecklace);
    }
    // Reached only when the type holds a value outside the three cases.
    return "None";
}

}  // namespace game
