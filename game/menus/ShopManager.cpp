#include "game/menus/ShopManager.h"

#include "engine/ui/RectTransform.h"
#include "game/managers/AudioManager.h"
#include "game/managers/CustomisationManager.h"
#include "game/managers/GlobalVariablesManager.h"
#include "game/managers/ManagerInstance.h"
#include "game/managers/MenuManager.h"

namespace game {

void ShopManager::Awake() { ClaimInstance(instance, *this, DuplicateRemoval::WholeObject, false); }

void ShopManager::Start() {
    if (engine::GameObject* shop = ShopMenu.Get()) shop->SetActive(false);
}

void ShopManager::OpenCloseShopMenu(bool isOpen, bool isOpeningFromCustomisation) {
    if (engine::GameObject* shop = ShopMenu.Get()) shop->SetActive(isOpen);
    if (isOpen) {
        GlobalVariablesManager::AMenuIsAlreadyOpen = true;
        if (engine::RectTransform* panel = PanelScroll.Get())
            panel->SetAnchoredPosition({isOpeningFromCustomisation ? PanelFromCustomisationX : 0.0f, 0});
        if (isOpeningFromCustomisation)
            if (CustomisationManager* customisation = CustomisationManager::instance.Get())
                customisation->HideUnderShop();
        return;
    }
    // The main menu clears the lock and goes back to the customisation when the shop came from there.
    if (MenuManager* menu = MenuManager::instance.Get()) menu->GoToMainMenu();
}

void ShopManager::OnClick_Button_Back() {
    if (AudioManager* audio = AudioManager::instance.Get()) audio->Play_Click_BackCancel();
    OpenCloseShopMenu(false, false);
}

}  // namespace game
