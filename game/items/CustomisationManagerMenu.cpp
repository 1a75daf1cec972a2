// The customisation menu: opening and closing, the tabs, the item buttons and what
// pressing one does (equip or preview), and the touchpad camera around the dinosaur.
#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/TouchPad.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/items/ButtonItem.h"
#include "game/items/ButtonItemGrid.h"
#include "game/items/Button_Customisation_Tab.h"
#include "game/managers/AudioManager.h"
#include "game/items/CustomisationManager.h"
#include "game/interfaces/IMainMenu.h"
#include "game/interfaces/Installed.h"

namespace game {
namespace {

using GVM = GlobalVariablesManager;

// The loops that must treat colours, hats and necklaces alike walk this list; a kind left out
// would get no grid layout, no reset on opening and no hiding of its tab.
constexpr Item_Type kKinds[] = {Item_Type::Item_Color, Item_Type::Item_Hat, Item_Type::Item_Necklaces};

// A reference that yields no object is skipped, so callers pass their scene references without
// checking them first.
void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* go = object.Get()) go->SetActive(shown);
}

void PlayClickSelect() {
    if (AudioManager* audio = AudioManager::instance.Get()) audio->Play_Click_Select();
}

}  // namespace

// ---- one road for the three kinds --------------------------------------------------------------

CustomisationManager::MenuKind CustomisationManager::Kind(Item_Type type) {
    // Hands out the addresses of this manager's own members, not copies, so a write through the
    // result, such as to `*kind.equipped`, changes the manager itself. The lists are positional:
    // the three button references in the middle must keep the same order in each case, or one kind
    // would mix up its pressed, highlighted and equipped buttons.
    switch (type) {
        case Item_Type::Item_Hat:
            return {&List_ButtonItem_Hats,
                    &LastButton_ItemHat_Selected,
                    &Current_ButtonItem_Hat_Selected,
                    &Current_ButtonItem_Hat_Equipped,
                    &Button_Tab_Hats,
                    &Grp_Item_Hats_Buttons,
                    &Scroll_Grp_Item_Hats_Buttons};
        case Item_Type::Item_Necklaces:
            return {&List_ButtonItem_Necklaces,
                    &LastButton_ItemNecklace_Selected,
                    &Current_ButtonItem_Necklace_Selected,
                    &Current_ButtonItem_Necklace_Equipped,
                    &Button_Tab_Necklaces,
                    &Grp_Item_Necklaces_Buttons,
                    &Scroll_Grp_Item_Necklaces_Buttons};
        case Item_Type::Item_Color: break;
    }
    return {&List_ButtonItem_Colors,
            &LastButton_ItemColor_Selected,
            &Current_ButtonItem_Color_Selected,
            &Current_ButtonItem_Color_Equipped,
            &Button_Tab_Color,
            &Grp_Item_Colors_Buttons,
            &Scroll_Grp_Item_Colors_Buttons};
}

// Flattens the button's enumeration to an int so that one piece of code serves all three kinds.
// The number means something only together with its Item_Type: hat 2 and colour 2 are different
// items. 0 stands for None in each kind.
int CustomisationManager::ValueOf(const ButtonItem& button) {
    switch (button.GetItemType()) {
        case Item_Type::Item_Hat: return static_cast<int>(button.GetItemHat());
        case Item_Type::Item_Necklaces: return static_cast<int>(button.GetItemNecklace());
        case Item_Type::Item_Color: break;
    }
    return static_cast<int>(button.GetItemColor());
}

int CustomisationManager::EquippedValue(Item_Type type) const {
    switch (type) {
        case Item_Type::Item_Hat: return static_cast<int>(Current_ItemHatType_Equipped);
        case Item_Type::Item_Necklaces: return static_cast<int>(Current_ItemNecklaceType_Equipped);
        case Item_Type::Item_Color: break;
    }
    return static_cast<int>(Current_ItemColorType_Equipped);
}

// Stores the choice and nothing more. Moving the checkmark, checking ownership and saving are left
// to the caller, and the cast does not check the range, so the value should come from ValueOf for
// the same kind.
void CustomisationManager::SetEquippedValue(Item_Type type, int value) {
    switch (type) {
        case Item_Type::Item_Hat: Current_ItemHatType_Equipped = static_cast<Item_Hat>(value); return;
        case Item_Type::Item_Necklaces: Current_ItemNecklaceType_Equipped = static_cast<Item_Necklace>(value); return;
        case Item_Type::Item_Color: Current_ItemColorType_Equipped = static_cast<Item_Color>(value); return;
    }
}

int CustomisationManager::SelectedValue(Item_Type type) const {
    switch (type) {
        case Item_Type::Item_Hat: return static_cast<int>(Current_ItemHatType_Selected);
        case Item_Type::Item_Necklaces: return static_cast<int>(Current_ItemNecklaceType_Selected);
        case Item_Type::Item_Color: break;
    }
    return static_cast<int>(Current_ItemColorType_Selected);
}

// The selected value is the item last tried on, owned or not, and is kept apart from the equipped
// one. ShowTab and UnlockColor read it to decide whether the Buy button is shown.
void CustomisationManager::SetSelectedValue(Item_Type type, int value) {
    switch (type) {
        case Item_Type::Item_Hat: Current_ItemHatType_Selected = static_cast<Item_Hat>(value); return;
        case Item_Type::Item_Necklaces: Current_ItemNecklaceType_Selected = static_cast<Item_Necklace>(value); return;
        case Item_Type::Item_Color: Current_ItemColorType_Selected = static_cast<Item_Color>(value); return;
    }
}

// The cast picks the IsPossessed overload, and with it the enumeration the value is looked up as.
bool CustomisationManager::IsPossessedValue(Item_Type type, int value) const {
    switch (type) {
        case Item_Type::Item_Hat: return IsPossessed(static_cast<Item_Hat>(value));
        case Item_Type::Item_Necklaces: return IsPossessed(static_cast<Item_Necklace>(value));
        case Item_Type::Item_Color: break;
    }
    return IsPossessed(static_cast<Item_Color>(value));
}

// Ownership is only ever granted here, never taken back. The index operator also adds an entry for
// a value the map does not hold yet. Nothing reaches the save file until SavePlayerData runs.
void CustomisationManager::SetPossessedValue(Item_Type type, int value) {
    switch (type) {
        case Item_Type::Item_Hat: Dictionary_ItemHat_IsPossessed[static_cast<Item_Hat>(value)] = true; return;
        case Item_Type::Item_Necklaces:
            Dictionary_ItemNecklaces_IsPossessed[static_cast<Item_Necklace>(value)] = true;
            return;
        case Item_Type::Item_Color: Dictionary_ItemColors_IsPossessed[static_cast<Item_Color>(value)] = true; return;
    }
}

// ---- item buttons ----------------------------------------------------------------------------------

void CustomisationManager::SpawnButtonsItem() {
    // Fills the lists that InitializeCustomization and ColorButton search, so it has to run before
    // the menu is first opened. Each call appends, so a second one would add another set of
    // buttons.
    for (const CustomisationItem& item : CustomisationItemsList_Colors)
        SpawnAndConfigure_ButtonItem(item, Grp_Item_Colors_Buttons.Get(), List_ButtonItem_Colors);
    for (const CustomisationItem& item : CustomisationItemsList_Hats)
        SpawnAndConfigure_ButtonItem(item, Grp_Item_Hats_Buttons.Get(), List_ButtonItem_Hats);
    for (const CustomisationItem& item : CustomisationItemsList_Necklaces)
        SpawnAndConfigure_ButtonItem(item, Grp_Item_Necklaces_Buttons.Get(), List_ButtonItem_Necklaces);
    // The grids are arranged only after the loops above, once every button they have to place
    // exists.
    for (Item_Type type : kKinds)
        if (engine::GameObject* group = Kind(type).group->Get())
            if (auto* grid = group->GetComponent<ButtonItemGrid>()) grid->Arrange();
}

void CustomisationManager::SpawnAndConfigure_ButtonItem(const CustomisationItem& item, engine::GameObject* parent,
                                                        std::vector<engine::Ref<ButtonItem>>& list) {
    // Tested before the copy is made, because the parent's transform is needed to make it.
    if (!parent) {
        engine::LogWarning("Customisation: no button group for " + std::string(ToString(item.ItemType)) +
                           "; its buttons are not made");
        return;
    }
    engine::GameObject* copy = engine::Instantiate(ButtonItemTemplate, &parent->transform());
    if (!copy) return;  // logged by Instantiate
    auto* button = copy->GetComponent<ButtonItem>();
    if (!button) {
        engine::LogWarning("Customisation: the template '" + ButtonItemTemplate + "' carries no ButtonItem");
        // The copy already hangs under the group, so it would stay there as a stray child if it
        // were merely forgotten.
        engine::Destroy(copy);
        return;
    }
    // Configured before it is listed, so that whatever walks the list can already ask the button
    // for its type and value.
    button->ConfigureButtonItem(item);
    list.emplace_back(button);
}

// Returns null when no live button shows the colour. UnlockColor copes with that by granting the
// ownership without touching a button.
ButtonItem* CustomisationManager::ColorButton(Item_Color color) const {
    for (const auto& ref : List_ButtonItem_Colors)
        if (ButtonItem* button = ref.Get(); button && button->GetItemColor() == color) return button;
    return nullptr;
}

// ---- opening and closing -------------------------------------------------------------------------

bool CustomisationManager::IsCustomisationMenuOpen() const {
    // Open means that the canvas is enabled. HideUnderShop disables it, so an advert that ends
    // while the menu is hidden that way grants its colour without equipping it.
    engine::Canvas* canvas = CanvasComponent_CustomisationMenu.Get();
    return canvas && canvas->enabled();
}

void CustomisationManager::OpenCloseCustomisationMenu(bool isOpen) {
    if (engine::Canvas* canvas = CanvasComponent_CustomisationMenu.Get()) canvas->SetEnabled(isOpen);
    IMainMenu* menu = Installed<IMainMenu>::Get();
    if (menu) menu->SetToCameraCustomisation(isOpen);
    if (isOpen) {
        GVM::SetAMenuIsAlreadyOpen(true);
        InitializeCustomization();
        Show(Canvas_TouchPad_ControlCam, true);
        // Searched by name on the first opening, and again if the reference no longer holds.
        if (!Parent_Camera_Customisation)
            Parent_Camera_Customisation = engine::GameObject::Find(Name_Parent_Camera_Customisation);
        PlaceCameraOnRig();
        // Stopping first matters when the menu is opened twice without a close between: two loops
        // would each keep their own angles and both write the rig's rotation.
        StopCoroutine(Coroutine_ControlTouchPad);
        Coroutine_ControlTouchPad = StartCoroutine(ControlTouchPadUpdate());
    } else {
        Show(Canvas_TouchPad_ControlCam, false);
        if (menu)
            menu->GoToMainMenu();
        else
            GVM::SetAMenuIsAlreadyOpen(false);  // nothing else would clear it
        StopCoroutine(Coroutine_ControlTouchPad);
    }
    // Runs on closing as well as on opening, since a pressed item may have left a preview on the
    // player that was never bought.
    StartCoroutine(SetCorrectItemsOnPlayer());
}

// Unlike a full close, this neither returns to the main menu, nor switches the camera back, nor
// clears the flag that a menu is open, nor dresses the player again.
void CustomisationManager::HideUnderShop() {
    if (engine::Canvas* canvas = CanvasComponent_CustomisationMenu.Get()) canvas->SetEnabled(false);
    Show(Canvas_TouchPad_ControlCam, false);
    StopCoroutine(Coroutine_ControlTouchPad);
}

void CustomisationManager::OnClick_Button_Back() {
    if (AudioManager* audio = AudioManager::instance.Get()) audio->Play_Click_BackCancel();
    OpenCloseCustomisationMenu(false);
    // Choosing an owned item changes the equipped value in memory only; this is where that choice
    // gets written. Purchases save themselves.
    SavePlayerData();
}

void CustomisationManager::InitializeCustomization() {
    for (Item_Type type : kKinds) {
        MenuKind kind = Kind(type);
        const int equipped = EquippedValue(type);
        for (const auto& ref : *kind.buttons) {
            ButtonItem* button = ref.Get();
            if (!button) continue;
            const int value = ValueOf(*button);
            if (IsPossessedValue(type, value))
                button->SetItemIsBought();
            else if (type == Item_Type::Item_Color)
                ShowAdvertProgressOnButton(*button);
            if (value == equipped) {
                // The old highlight goes off before the new one comes on. On a reopening both can
                // be the same button, and the other order would leave it unmarked.
                if (ButtonItem* highlighted = kind.highlighted->Get()) {
                    highlighted->SetIsEnabledCheckmarkEquipped(false);
                    highlighted->SetIsEnabledSelectedHighlighted(false);
                }
                button->SetIsEnabledSelectedHighlighted(true);
                Update_Button_Buy_Interaction(!IsPossessedValue(type, equipped));
                // None can be highlighted but gets no checkmark, hence the test against 0.
                button->SetIsEnabledCheckmarkEquipped(value != 0);
                *kind.highlighted = button;
                *kind.equipped = button;
            } else {
                button->SetIsEnabledCheckmarkEquipped(false);
            }
        }
    }
    // Forgets what was pressed last time. With no pressed button a purchase does nothing, and with
    // the selection at None, which counts as owned, ShowTab keeps the Buy button hidden until an
    // item is pressed.
    for (Item_Type type : kKinds) {
        Kind(type).pressed->Reset();
        SetSelectedValue(type, 0);
    }
}

// ---- tabs ------------------------------------------------------------------------------------------

void CustomisationManager::ResetTabsButtons() {
    for (Item_Type type : kKinds) {
        MenuKind kind = Kind(type);
        if (Button_Customisation_Tab* tab = kind.tab->Get()) tab->EnableDisableButton(false);
        Show(*kind.group, false);
        Show(*kind.scroll, false);
    }
}

void CustomisationManager::ShowTab(Item_Type type, bool playSound) {
    if (playSound) PlayClickSelect();
    // Everything is switched off first, so whichever tab was on show, just the requested one
    // remains.
    ResetTabsButtons();
    MenuKind kind = Kind(type);
    Show(*kind.group, true);
    Show(*kind.scroll, true);
    if (Button_Customisation_Tab* tab = kind.tab->Get()) tab->EnableDisableButton(true);
    // Hats and necklaces cost gold while colours are unlocked by adverts, so the one Buy button
    // carries two labels and shows one of them.
    const bool forGold = type != Item_Type::Item_Color;
    Show(ButtonBuy_BuyText_Go, forGold);
    Show(ButtonBuy_WatchAdText_Go, !forGold);
    if (engine::GameObject* group = kind.group->Get())
        if (auto* rect = group->GetComponent<engine::RectTransform>()) rect->SetAnchoredPosition({0, 0});
    // OnClick_Button_Buy goes by this value to choose between paying gold and showing an advert.
    Current_Tab_ItemType = type;
    // Each kind keeps its own selection, so coming back to a tab with an unowned hat selected
    // brings the Buy button back.
    Update_Button_Buy_Interaction(!IsPossessedValue(type, SelectedValue(type)));
}

// The start-up's call comes while the canvas is disabled: no sound then.
void CustomisationManager::OnClick_Button_Tab_Color() { ShowTab(Item_Type::Item_Color, IsCustomisationMenuOpen()); }
void CustomisationManager::OnClick_Button_Tab_Hats() { ShowTab(Item_Type::Item_Hat, true); }
void CustomisationManager::OnClick_Button_Tab_Necklaces() { ShowTab(Item_Type::Item_Necklaces, true); }

// Shows or hides the button altogether, whatever the parameter's name suggests.
void CustomisationManager::Update_Button_Buy_Interaction(bool isInteractable) { Show(Button_Buy, isInteractable); }

// ---- pressing an item ------------------------------------------------------------------------------

void CustomisationManager::OnClick_Button_SelectItem(ButtonItem& button) {
    PlayClickSelect();
    const Item_Type type = button.GetItemType();
    MenuKind kind = Kind(type);
    *kind.pressed = &button;
    // The highlighted button is already worn or previewed, so only the pressed reference above
    // needed setting. It also guarantees that the highlight removed further down belongs to a
    // different button.
    if (kind.highlighted->Get() == &button) return;

    const int value = ValueOf(button);
    SetSelectedValue(type, value);
    button.SetIsEnabledSelectedHighlighted(true);
    if (type == Item_Type::Item_Color) ShowAdvertProgress(button.GetItemColor(), button.GetNumADToUnlock());
    if (ButtonItem* highlighted = kind.highlighted->Get()) highlighted->SetIsEnabledSelectedHighlighted(false);
    const bool owned = IsPossessedValue(type, value);
    Update_Button_Buy_Interaction(!owned);
    // An owned item is equipped at once. Pressing unowned hat 3 while hat 1 is worn makes the
    // selected value 3 and shows the Buy button, but the equipped value and the checkmark stay
    // with hat 1.
    if (owned) {
        // Cleared before the new mark is set, because the pressed button may be the equipped one,
        // chosen again after a preview of another.
        if (ButtonItem* equipped = kind.equipped->Get()) equipped->SetIsEnabledCheckmarkEquipped(false);
        button.SetIsEnabledCheckmarkEquipped(value != 0);
        *kind.equipped = &button;
        SetEquippedValue(type, value);
    }
    *kind.highlighted = &button;
    // Shown whether or not it is owned; a newer preview or dressing replaces it.
    StartCoroutine(LoadItemPlayers(type, false, button.GetItemColor(), button.GetItemHat(), Attach_Item_Hat_InMenu,
                                   button.GetItemNecklace(), Attach_Item_Necklace_InMenu));
}

void CustomisationManager::ShowAdvertProgressOnButton(ButtonItem& button) {
    const std::int32_t* counter = AdvertCounter(button.GetItemColor());
    // A colour without a counter is shown as 0 of 1.
    button.SetAdvertProgress(counter ? *counter : 0, counter ? button.GetNumADToUnlock() : 1);
}

// Only Silver and Gold keep a count; every other colour needs its one advert.
void CustomisationManager::ShowAdvertProgress(Item_Color color, std::int32_t needed) {
    engine::Text* label = WatchAdCount_Text.Get();
    if (!label) return;
    const std::int32_t* counter = AdvertCounter(color);
    if (!counter) {
        label->SetText("0 / 1");
        return;
    }
    // With 2 adverts watched out of 5 the label reads "2 / 5".
    label->SetText(std::to_string(*counter) + " / " + std::to_string(needed));
}

// ---- the camera ------------------------------------------------------------------------------------

void CustomisationManager::PlaceCameraOnRig() {
    engine::GameObject* rig = Parent_Camera_Customisation.Get();
    engine::Camera* camera = rig ? rig->GetComponentInChildren<engine::Camera>(true) : nullptr;
    // A camera sitting on the rig itself is left alone: offsetting it would move the pivot instead
    // of placing the camera at a distance from it.
    if (!camera || &camera->gameObject() == rig) return;
    engine::Transform& t = camera->transform();
    // The placement is local to the rig, so turning the rig later swings the camera around it.
    t.SetLocalPosition(CameraOnRig);
    // Looking along the rig's -x: its right is the rig's z, the axis the pitch turns about.
    t.SetLocalRotation(engine::Quaternion::Euler(CameraLookDown, -90, 0));
}

engine::Routine CustomisationManager::ControlTouchPadUpdate() {
    // The angles live in the routine, so each opening starts again from the same view.
    float yaw = CameraStartYaw;
    float pitch = 0;
    for (;;) {
        if (!Touchpad_CamCustomisation) Touchpad_CamCustomisation = engine::TouchPad::Find(Name_TouchPad_Customisation);
        const float dt = engine::Time::DeltaTime();
        if (engine::TouchPad* pad = Touchpad_CamCustomisation.Get()) {
            // Scaled by the frame time, so the speed does not depend on the frame rate: a reading
            // of 30 over 0.02 s turns the rig by 0.6 degrees. Yaw may grow without limit, while
            // pitch is clamped after every step.
            yaw += pad->Horizontal() * dt;
            pitch = std::clamp(pitch - pad->Vertical() * dt, CameraPitchMin, CameraPitchMax);
        }
        if (engine::GameObject* rig = Parent_Camera_Customisation.Get())
            rig->transform().SetRotation(engine::Quaternion::Euler(0, yaw, pitch));
        // The loop has no exit of its own; it gives way here once a frame and ends when the menu
        // stops the coroutine.
        co_await engine::NextFrame();
    }
}

}  // namespace game
