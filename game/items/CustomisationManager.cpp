#include "game/items/CustomisationManager.h"

#include "engine/input/TouchPad.h"
#include "engine/ui/Canvas.h"
#include "game/interfaces/Installed.h"
#include "game/managers/ManagerInstance.h"

namespace game {
namespace {

// Every value of the enumeration, not owned, then None owned; returns the entry count.
template <class E>
std::int32_t InitializeOwnership(std::map<E, bool>& possessed, int valueCount) {
    possessed.clear();
    for (int v = 0; v < valueCount; ++v) possessed[static_cast<E>(v)] = false;
    possessed[E::None] = true;
    return static_cast<std::int32_t>(possessed.size());
}

template <class E>
bool Possessed(const std::map<E, bool>& possessed, E item) {
    auto it = possessed.find(item);
    return it != possessed.end() && it->second;
}

}  // namespace

void CustomisationManager::Awake() {
    if (ClaimInstance(instance, *this, DuplicateRemoval::WholeObject, true))
        Installed<IItemDressing>::Install(*this, *this);
}

// The start-up order matters: the ownership maps exist before the buttons and the
// saved data, and the saved data before the first dressing.
void CustomisationManager::Start() {
    // The menu is hidden, but its contents exist (buttons can be made and found).
    if (engine::Canvas* canvas = CanvasComponent_CustomisationMenu.Get()) {
        canvas->gameObject().SetActive(true);
        canvas->SetEnabled(false);
    }
    if (engine::GameObject* touchpadCanvas = Canvas_TouchPad_ControlCam.Get()) touchpadCanvas->SetActive(false);
    FindByTag_AttachObjects_OnGrolk_InMenu();
    // Hidden with its canvas now; looked up again when the camera routine starts.
    if (!Touchpad_CamCustomisation) Touchpad_CamCustomisation = engine::TouchPad::Find(Name_TouchPad_Customisation);
    InitializeItemDictionaries();
    SpawnButtonsItem();
    LoadPlayerData();
    OnClick_Button_Tab_Color();  // silent: the menu canvas is disabled
}

void CustomisationManager::InitializeItemDictionaries() {
    Dictionary_ItemsColors_Count = InitializeOwnership(Dictionary_ItemColors_IsPossessed, Item_ColorCount);
    Dictionary_ItemsHats_Count = InitializeOwnership(Dictionary_ItemHat_IsPossessed, Item_HatCount);
    Dictionary_ItemsNecklaces_Count = InitializeOwnership(Dictionary_ItemNecklaces_IsPossessed, Item_NecklaceCount);
}

bool CustomisationManager::IsPossessed(Item_Color item) const {
    return Possessed(Dictionary_ItemColors_IsPossessed, item);
}
bool CustomisationManager::IsPossessed(Item_Hat item) const { return Possessed(Dictionary_ItemHat_IsPossessed, item); }
bool CustomisationManager::IsPossessed(Item_Necklace item) const {
    return Possessed(Dictionary_ItemNecklaces_IsPossessed, item);
}

const CustomisationItem* CustomisationManager::FindColorItem(Item_Color color) const {
    for (const CustomisationItem& item : CustomisationItemsList_Colors)
        if (item.ItemColor == color) return &item;
    return nullptr;
}

}  // namespace game
