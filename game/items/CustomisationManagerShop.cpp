// Buying hats and necklaces with gold and unlocking colours by rewarded adverts.
//
// A purchase reaches the save file in one write: the gold spent, the ownership maps
// and the equipped items together, so that a crash never leaves the gold gone without
// the item. The advert's completion is bound to the colour whose advert was shown:
// the player may have pressed another colour, or closed the menu, by the time it ends.
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/save/SaveFile.h"
#include "engine/ui/Text.h"
#include "game/items/ButtonItem.h"
#include "game/shell/AnalyticsManager.h"
#include "game/managers/AudioManager.h"
#include "game/managers/CurrencyManager.h"
#include "game/items/CustomisationManager.h"
#include "game/interfaces/IMainMenu.h"
#include "game/interfaces/Installed.h"
#include "services/Advertising.h"

namespace game {
namespace {

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* go = object.Get()) go->SetActive(shown);
}

AudioManager* Audio() { return AudioManager::instance.Get(); }

}  // namespace

std::int32_t* CustomisationManager::AdvertCounter(Item_Color color) {
    if (color == Item_Color::Gold) return &CurrentNumADToUnlocked_Gold;
    if (color == Item_Color::Silver) return &CurrentNumADToUnlocked_Silver;
    return nullptr;
}

void CustomisationManager::OnClick_Button_Buy() {
    switch (Current_Tab_ItemType) {
        case Item_Type::Item_Hat: BuyWithGold(Current_ButtonItem_Hat_Selected.Get()); return;
        case Item_Type::Item_Necklaces: BuyWithGold(Current_ButtonItem_Necklace_Selected.Get()); return;
        case Item_Type::Item_Color:
            if (AudioManager* audio = Audio()) audio->Play_Click_Confirm();
            ShowRewardADToUnlock();
            return;
    }
}

void CustomisationManager::BuyWithGold(ButtonItem* button) {
    // The Buy button shows only for a pressed item not owned; a second press in the
    // same frame must not charge twice.
    if (!button || IsPossessedValue(button->GetItemType(), ValueOf(*button))) return;
    CurrencyManager* currency = CurrencyManager::instance.Get();
    if (!currency) {
        engine::LogError("Customisation: no gold balance; nothing is bought");
        return;
    }
    const std::int32_t price = button->GetPrice();
    if (currency->GetCurrentPlayerGold() < price) {
        if (AudioManager* audio = Audio()) audio->Play_Click_Error();
        if (IMainMenu* menu = Installed<IMainMenu>::Get()) menu->FlashRedPlayerGold();
        return;
    }
    engine::SaveFile::Batch purchase;
    BuyTheItem(*button, price);
    RecordPurchase(*button);
    if (!purchase.Commit()) engine::LogError("Customisation: the purchase could not be saved");
    AnalyticsManager* analytics = AnalyticsManager::instance.Get();
    if (!analytics) return;
    if (button->GetItemType() == Item_Type::Item_Hat)
        analytics->SendEvent_ItemBuyHat(button->GetItemHat());
    else
        analytics->SendEvent_ItemBuyNecklace(button->GetItemNecklace());
}

void CustomisationManager::BuyTheItem(ButtonItem& button, std::int32_t Price) {
    if (AudioManager* audio = Audio(); audio && audio->Buy) audio->Buy->PlayDelayed(0.1f);
    button.SetItemIsBought();
    button.SetIsEnabledCheckmarkEquipped(true);
    if (Price >= 1) {
        if (CurrencyManager* currency = CurrencyManager::instance.Get()) currency->SpendGold(Price);
    }
    Update_Button_Buy_Interaction(false);
}

void CustomisationManager::RecordPurchase(ButtonItem& button) {
    const Item_Type type = button.GetItemType();
    const int value = ValueOf(button);
    SetPossessedValue(type, value);
    MenuKind kind = Kind(type);
    if (ButtonItem* equipped = kind.equipped->Get(); equipped && equipped != &button)
        equipped->SetIsEnabledCheckmarkEquipped(false);
    *kind.equipped = &button;
    SetEquippedValue(type, value);
    SavePlayerData();
}

// ---- adverts -----------------------------------------------------------------------------------

void CustomisationManager::ShowRewardADToUnlock() {
    ButtonItem* button = Current_ButtonItem_Color_Selected.Get();
    if (!button || IsPossessed(button->GetItemColor())) return;
    // A second press while its advert is on screen is not a missing advert.
    if (services::Advertising::IsShowingAdvert()) return;
    if (!services::Advertising::IsRewardedReady()) {
        ShowPopupError_RewardVideo_NoInternetConnection();
        return;
    }
    const Item_Color color = button->GetItemColor();
    services::Advertising::ShowRewarded([self = engine::Ref<CustomisationManager>(this), color](bool watchedToEnd) {
        if (self) self->onRewardVideoCompleteMethod(watchedToEnd, color);
    });
}

void CustomisationManager::onRewardVideoCompleteMethod(bool completed, Item_Color colorOfTheAdvert) {
    if (!completed) return;
    if (IsPossessed(colorOfTheAdvert)) return;  // unlocked meanwhile by another advert
    if (std::int32_t* counter = AdvertCounter(colorOfTheAdvert)) {
        ButtonItem* button = ColorButton(colorOfTheAdvert);
        const CustomisationItem* entry = FindColorItem(colorOfTheAdvert);
        const std::int32_t needed = button ? button->GetNumADToUnlock() : entry ? entry->NumRewardAD_ToUnlock : 1;
        if (*counter < std::numeric_limits<std::int32_t>::max()) ++*counter;
        // A stored count may already be past the number (an old save, a catalogue
        // that asks for fewer now): reaching or passing it unlocks.
        if (*counter < needed) {
            if (button) ShowAdvertProgressOnButton(*button);
            if (IsCustomisationMenuOpen() && Current_ButtonItem_Color_Selected.Get() == button)
                ShowAdvertProgress(colorOfTheAdvert, needed);
            const char* key = colorOfTheAdvert == Item_Color::Gold ? Key_CurrentNumADToUnlocked_Gold
                                                                   : Key_CurrentNumADToUnlocked_Silver;
            if (!engine::SaveFile::Save(key, *counter))
                engine::LogError(std::string("Customisation: ") + key + " could not be saved");
            return;
        }
    }
    UnlockColor(colorOfTheAdvert);
}

// Earned whatever the menu shows now. It is equipped only while the menu is open on
// that colour's button; otherwise it is owned and waits for the player to choose it.
void CustomisationManager::UnlockColor(Item_Color color) {
    ButtonItem* button = ColorButton(color);
    const bool stillChosen = button && IsCustomisationMenuOpen() && Current_ButtonItem_Color_Selected.Get() == button;
    if (stillChosen) {
        BuyTheItem(*button, 0);
        RecordPurchase(*button);
    } else {
        if (AudioManager* audio = Audio(); audio && audio->Buy) audio->Buy->PlayDelayed(0.1f);
        if (button) button->SetItemIsBought();
        Dictionary_ItemColors_IsPossessed[color] = true;
        SavePlayerData();
    }
    // The Buy button belongs to the tab on show, which may be another kind by now.
    if (IsCustomisationMenuOpen())
        Update_Button_Buy_Interaction(!IsPossessedValue(Current_Tab_ItemType, SelectedValue(Current_Tab_ItemType)));
    if (AnalyticsManager* analytics = AnalyticsManager::instance.Get()) analytics->SendEvent_ItemBuyColor(color);
}

void CustomisationManager::ShowPopupError_RewardVideo_NoInternetConnection() {
    if (AudioManager* audio = Audio()) audio->Play_PopupShow();
    Show(Popup_ErrorRewardVideoNoInternet, true);
}

void CustomisationManager::OnClick_Button_OK_RewardVideoErrorConnection() {
    if (AudioManager* audio = Audio()) audio->Play_Click_Confirm();
    Show(Popup_ErrorRewardVideoNoInternet, false);
}

}  // namespace game
