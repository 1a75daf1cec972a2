#pragma once
// Owner of the dinosaur's customisation: the item catalogue, what the player owns
// and wears, how that is saved, and the dressing of both sides with colours, hats
// and necklaces.
//
// Two sides are dressed: the local side (the menu dinosaur and the device's own
// fighter, drawn with Grolk_LocalPlayer_Mat) and the other side (the computer
// opponent or the remote player's copy, drawn with Grolk_OtherPlayer_Mat).
// Every dressing operation takes isOtherPlayer to choose the side.
//
// The manager's object also carries the customisation menu (its canvas, tabs, item
// buttons and camera touchpad), so the menu lives as long as the manager.
//
// Files: CustomisationManager.cpp (life, catalogue, ownership),
// CustomisationManagerPersistence.cpp (save file), CustomisationManagerDressing.cpp
// (materials, item models, loading counters, player properties),
// CustomisationManagerMenu.cpp (the menu, its tabs, item buttons, preview and camera),
// CustomisationManagerShop.cpp (buying with gold, unlocking colours by adverts).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/AssetHandle.h"
#include "engine/assets/AssetReference.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/render/Material.h"
#include "engine/save/SaveArchive.h"
#include "game/interfaces/IItemDressing.h"
#include "game/items/CustomisationItem.h"
#include "game/state/GlobalVariablesManager.h"

namespace engine {
class Canvas;
class Text;
class TouchPad;
}  // namespace engine

namespace net {
class NetworkClient;
}

namespace game {

class ButtonItem;
class Button_Customisation_Tab;
class MenuDinosaur;

class CustomisationManager : public engine::Component, public IItemDressing {
public:
    static inline engine::Ref<CustomisationManager> instance;

    // ---- save keys ----------------------------------------------------------------------
    static constexpr const char* Key_Dictionary_ItemColors_IsPossessed = "Dictionary_ItemColors_IsPossessed";
    static constexpr const char* Key_Current_ItemColorType_Equipped = "Current_ItemColorType_Equipped";
    static constexpr const char* Key_Dictionary_ItemHat_IsPossessed = "Dictionary_ItemHat_IsPossessed";
    static constexpr const char* Key_Current_ItemHatType_Equipped = "Current_ItemHatType_Equipped";
    static constexpr const char* Key_Dictionary_ItemNecklaces_IsPossessed = "Dictionary_ItemNecklaces_IsPossessed";
    static constexpr const char* Key_Current_ItemNecklaceType_Equipped = "Current_ItemNecklaceType_Equipped";
    static constexpr const char* Key_CurrentNumADToUnlocked_Silver = "CurrentNumADToUnlocked_Silver";
    static constexpr const char* Key_CurrentNumADToUnlocked_Gold = "CurrentNumADToUnlocked_Gold";

    // Tags of the menu dinosaur's attach points.
    static constexpr const char* Tag_Attach_ItemHat = "Attach_ItemHat";
    static constexpr const char* Tag_Attach_ItemNecklace = "Attach_ItemNecklace";

    // Shader property ids of "_Color", "_ColorMultiplier" and "_isMetallicMode".
    static const int Grolk_Mat_ColorID;
    static const int Grolk_Mat_ColorMultiplierID;
    static const int Grolk_Mat_isMetallicModeID;

    // ---- catalogue (template data; list order is button order) ----------------------------
    std::vector<CustomisationItem> CustomisationItemsList_Colors;
    std::vector<CustomisationItem> CustomisationItemsList_Hats;
    std::vector<CustomisationItem> CustomisationItemsList_Necklaces;

    // ---- ownership and choices ----------------------------------------------------------
    std::map<Item_Color, bool> Dictionary_ItemColors_IsPossessed;
    std::map<Item_Hat, bool> Dictionary_ItemHat_IsPossessed;
    std::map<Item_Necklace, bool> Dictionary_ItemNecklaces_IsPossessed;
    std::int32_t Dictionary_ItemsColors_Count = 0;
    std::int32_t Dictionary_ItemsHats_Count = 0;
    std::int32_t Dictionary_ItemsNecklaces_Count = 0;
    Item_Color Current_ItemColorType_Equipped = Item_Color::None;
    Item_Hat Current_ItemHatType_Equipped = Item_Hat::None;
    Item_Necklace Current_ItemNecklaceType_Equipped = Item_Necklace::None;
    // Completed adverts counted towards the two colours that need several.
    std::int32_t CurrentNumADToUnlocked_Silver = 0;
    std::int32_t CurrentNumADToUnlocked_Gold = 0;

    // ---- dressing (template data) -------------------------------------------------------
    engine::MaterialPtr Grolk_LocalPlayer_Mat;
    engine::MaterialPtr Grolk_OtherPlayer_Mat;
    engine::AssetReference CowBoy_Hat_Ref, Cap_Hat_Ref, Propeller_Hat_Ref, Party_Hat_Ref;
    engine::AssetReference CubanChain_Gold_Ref, Pendant_DollarSign_Ref, Pendant_DogTags_Ref;
    // Found by tag or given by the menu dinosaur; they die with the menu scene and are
    // found again.
    engine::Ref<engine::GameObject> Attach_Item_Hat_InMenu;
    engine::Ref<engine::GameObject> Attach_Item_Necklace_InMenu;
    // The menu scene's dinosaur once it has asked to be dressed; shown by its dressing.
    engine::Ref<MenuDinosaur> MenuDinosaur_InMenu;

    // ---- the menu (template data unless said otherwise) ----------------------------------
    engine::Ref<engine::Canvas> CanvasComponent_CustomisationMenu;  // enabled while the menu is open
    engine::Ref<engine::GameObject> Canvas_TouchPad_ControlCam;     // active while the menu is open
    engine::Ref<engine::TouchPad> Touchpad_CamCustomisation;        // found by name
    // The camera rig the touchpad turns; found by name when the menu opens and it is unset.
    engine::Ref<engine::GameObject> Parent_Camera_Customisation;
    engine::RoutineHandle Coroutine_ControlTouchPad;
    engine::Ref<engine::GameObject> Button_Buy;
    engine::Ref<engine::GameObject> ButtonBuy_BuyText_Go;      // the Buy label for gold
    engine::Ref<engine::GameObject> ButtonBuy_WatchAdText_Go;  // the Buy label for adverts
    engine::Ref<engine::Text> WatchAdCount_Text;               // "watched / needed" of the selected colour
    engine::Ref<engine::GameObject> Grp_Item_Colors_Buttons, Grp_Item_Hats_Buttons, Grp_Item_Necklaces_Buttons;
    engine::Ref<engine::GameObject> Scroll_Grp_Item_Colors_Buttons, Scroll_Grp_Item_Hats_Buttons,
        Scroll_Grp_Item_Necklaces_Buttons;
    engine::Ref<Button_Customisation_Tab> Button_Tab_Color, Button_Tab_Hats, Button_Tab_Necklaces;
    engine::Ref<engine::GameObject> Popup_ErrorRewardVideoNoInternet;  // no rewarded advert to show
    std::string ButtonItemTemplate = "ButtonItem";                     // carries a ButtonItem
    // The touchpad camera: where each opening starts and how far it may tilt (degrees).
    float CameraStartYaw = -30;
    float CameraPitchMin = -10;
    float CameraPitchMax = 25;
    // Where the camera sits on the rig, placed when the menu opens: on the side of the
    // rig's x axis and looking along it (a few degrees down), so that the pitch about z
    // tilts the view instead of rolling it; z moves it to its right, which puts the
    // dinosaur left of the items.
    engine::Vector3 CameraOnRig{7, 2.5f, 2.7f};
    float CameraLookDown = 5;

    static constexpr const char* Name_TouchPad_Customisation = "TouchPad_Customisation";
    static constexpr const char* Name_Parent_Camera_Customisation = "Parent Camera CUSTOMISATION";

    // ---- the menu's state -----------------------------------------------------------------
    // Spawned item buttons, in catalogue order; made once at start-up.
    std::vector<engine::Ref<ButtonItem>> List_ButtonItem_Colors;
    std::vector<engine::Ref<ButtonItem>> List_ButtonItem_Hats;
    std::vector<engine::Ref<ButtonItem>> List_ButtonItem_Necklaces;
    Item_Type Current_Tab_ItemType = Item_Type::Item_Color;  // the tab on show; decides what Buy does
    // Per kind: the highlighted button, the one pressed since the menu opened, the
    // selected value and the equipped button.
    engine::Ref<ButtonItem> LastButton_ItemColor_Selected, LastButton_ItemHat_Selected,
        LastButton_ItemNecklace_Selected;
    engine::Ref<ButtonItem> Current_ButtonItem_Color_Selected, Current_ButtonItem_Hat_Selected,
        Current_ButtonItem_Necklace_Selected;
    Item_Color Current_ItemColorType_Selected = Item_Color::None;
    Item_Hat Current_ItemHatType_Selected = Item_Hat::None;
    Item_Necklace Current_ItemNecklaceType_Selected = Item_Necklace::None;
    engine::Ref<ButtonItem> Current_ButtonItem_Color_Equipped, Current_ButtonItem_Hat_Equipped,
        Current_ButtonItem_Necklace_Equipped;

    // ---- life ---------------------------------------------------------------------------
    void Awake() override;
    void Start() override;

    // ---- the menu -------------------------------------------------------------------------
    // Opening (again, too) marks owned items, moves the highlight and checkmark to the
    // equipped items and starts the camera; closing goes back to the main menu. Both
    // dress the menu dinosaur in the equipped items, so previews come off.
    void OpenCloseCustomisationMenu(bool isOpen);
    bool IsCustomisationMenuOpen() const;
    // The shop opened from the menu covers it: the menu and its touchpad are hidden and
    // the camera holds still, until closing the shop opens the menu again.
    void HideUnderShop();
    // Closes the menu, then saves ownership and the equipped items.
    void OnClick_Button_Back();
    void OnClick_Button_Tab_Color();
    void OnClick_Button_Tab_Hats();
    void OnClick_Button_Tab_Necklaces();
    // An owned item is equipped at once (in memory); any item is previewed.
    void OnClick_Button_SelectItem(ButtonItem& button);
    void Update_Button_Buy_Interaction(bool isInteractable);
    void InitializeCustomization();
    void ResetTabsButtons();
    // One frame per step until stopped: the touchpad turns the camera rig.
    engine::Routine ControlTouchPadUpdate();
    // Puts the rig's camera where CameraOnRig says.
    void PlaceCameraOnRig();
    // One item button per catalogue entry, in list order, under its kind's group.
    void SpawnButtonsItem();
    void SpawnAndConfigure_ButtonItem(const CustomisationItem& item, engine::GameObject* parent,
                                      std::vector<engine::Ref<ButtonItem>>& list);

    // ---- buying and unlocking -------------------------------------------------------------
    // Hats and necklaces for gold; colours by rewarded adverts.
    void OnClick_Button_Buy();
    // Bought mark, checkmark and gold; the purchase's save is the caller's.
    void BuyTheItem(ButtonItem& button, std::int32_t Price);
    // Shows a rewarded advert for the pressed colour, or the no-advert popup.
    void ShowRewardADToUnlock();
    // The advert's end, for the colour whose advert it was (whatever is pressed now, and
    // whether or not the menu is still open).
    void onRewardVideoCompleteMethod(bool completed, Item_Color colorOfTheAdvert);
    void ShowPopupError_RewardVideo_NoInternetConnection();
    void OnClick_Button_OK_RewardVideoErrorConnection();

    // ---- catalogue and ownership --------------------------------------------------------
    // Every enumeration value not owned, then None owned; the counts are the value counts.
    void InitializeItemDictionaries();
    std::int32_t GetDictionaryItems_Color_Count() const override { return Dictionary_ItemsColors_Count; }
    std::int32_t GetDictionaryItems_Hats_Count() const { return Dictionary_ItemsHats_Count; }
    std::int32_t GetDictionaryItems_Necklaces_Count() const override { return Dictionary_ItemsNecklaces_Count; }
    bool IsPossessed(Item_Color item) const;
    bool IsPossessed(Item_Hat item) const;
    bool IsPossessed(Item_Necklace item) const;
    // The first colour entry of that value (it supplies the material values); null when none.
    const CustomisationItem* FindColorItem(Item_Color color) const;

    // ---- persistence --------------------------------------------------------------------
    // Reads ownership, equipped choices and advert counters, then starts dressing the
    // menu dinosaur. An equipped value that is not owned loads as None.
    void LoadPlayerData();
    // Writes the three ownership maps (whole) and the three equipped choices, together.
    void SavePlayerData();
    // Deletes the whole save file (every subsystem's keys). Developer control only.
    void DeleteES3File();

    // ---- dressing -----------------------------------------------------------------------
    // Puts one item of ItemTypeToLoad on a side; only that kind's arguments matter. Ends
    // after the side's loading counter has gone up by one, also when nothing was loaded,
    // the model failed to load or there was nowhere to attach it. In the menu the old
    // model of that kind is taken off first. Values outside their enumeration count as None.
    engine::Routine LoadItemPlayers(Item_Type ItemTypeToLoad, bool isOtherPlayer, Item_Color ItemColorToLoad,
                                    Item_Hat ItemHatToLoad, engine::Ref<engine::GameObject> Attach_Item_Hat_ToAttachTo,
                                    Item_Necklace ItemNecklaceToLoad,
                                    engine::Ref<engine::GameObject> Attach_Item_Necklace_ToAttachTo) override;
    // Takes a side's hat or necklace off and lets its load go; nothing for colours. A load
    // of that kind still under way for the side is dropped when it arrives.
    engine::Routine RemoveCurrentItemPlayers(Item_Type ItemTypeToRemove, bool isOtherPlayer) override;
    // The menu dinosaur in the equipped items (adds 3 to the local counter). Abandoned
    // when the match manager zeroes the local counter while it runs.
    engine::Routine SetCorrectItemsOnPlayer();
    // Every model off both sides, then the saved choices back on the menu dinosaur.
    engine::Routine ClearItemsLoaded_OnPlayers_AfterGame();
    // A menu dinosaur has appeared (the menu scene is built after the manager's start,
    // and again after every fight): its attach points become the menu's and it is
    // dressed in the equipped items. The last dressing asked for shows it when it ends.
    void DressMenuDinosaur(MenuDinosaur& dinosaur);
    // Finds each menu attach point that is unset or gone by its tag.
    void FindByTag_AttachObjects_OnGrolk_InMenu();
    // "ItemColor", "ItemHat" and "ItemNecklace" of the local network player, in one call.
    void SaveCustomisationIntoPlayerProperties();
    void SaveCustomisationIntoPlayerProperties(net::NetworkClient& client);

    // Finished item loads of each side since the last reset. Resetting also disowns
    // every load started before it, so a dressing for an earlier fight cannot count
    // towards the next one.
    std::int32_t GetCountItemsFinishedLoadingItems_LocalPlayer() const {
        return CountItemsFinishedLoadingItems_LocalPlayer;
    }
    std::int32_t GetCountItemsFinishedLoadingItems_OtherPlayer() const {
        return CountItemsFinishedLoadingItems_OtherPlayer;
    }
    void ResetCountItemsFinishedLoadingItems_LocalPlayer();
    void ResetCountItemsFinishedLoadingItems_OtherPlayer();

    // The model reference of a hat or necklace value; null for None and out-of-range values.
    engine::AssetReference* ModelReference(Item_Hat hat);
    engine::AssetReference* ModelReference(Item_Necklace necklace);
    // The hat or necklace model a side wears (null when none) and the load it came from.
    engine::GameObject* GetWornModel(Item_Type type, bool isOtherPlayer) const;
    const engine::AssetHandle* GetWornModelHandle(Item_Type type, bool isOtherPlayer) const;

private:
    // One side's worn hat or necklace.
    struct ItemSlot {
        engine::Ref<engine::GameObject> Instance;  // the model under the attach point
        engine::AssetHandle Handle;                // this side's own hold on the model's asset
        std::uint64_t Request = 0;                 // bumped by every load and removal of this slot
    };
    // What one LoadItemPlayers puts on, checked.
    struct ItemLoad {
        Item_Type type = Item_Type::Item_Color;
        bool isOtherPlayer = false;
        Item_Color color = Item_Color::None;
        Item_Hat hat = Item_Hat::None;
        Item_Necklace necklace = Item_Necklace::None;
        engine::Ref<engine::GameObject> attachTo;  // the hat's or the necklace's point
        bool onFighter = false;                    // not the menu dinosaur (its previews and dressings)
    };

    // One kind's part of the menu state (CustomisationManagerMenu.cpp).
    struct MenuKind {
        std::vector<engine::Ref<ButtonItem>>* buttons;
        engine::Ref<ButtonItem>* highlighted;
        engine::Ref<ButtonItem>* pressed;
        engine::Ref<ButtonItem>* equipped;
        engine::Ref<Button_Customisation_Tab>* tab;
        engine::Ref<engine::GameObject>* group;
        engine::Ref<engine::GameObject>* scroll;
    };
    MenuKind Kind(Item_Type type);
    // Item values of any kind as integers, so that one road serves the three kinds.
    static int ValueOf(const ButtonItem& button);
    int EquippedValue(Item_Type type) const;
    void SetEquippedValue(Item_Type type, int value);
    int SelectedValue(Item_Type type) const;
    void SetSelectedValue(Item_Type type, int value);
    bool IsPossessedValue(Item_Type type, int value) const;
    void SetPossessedValue(Item_Type type, int value);
    void ShowTab(Item_Type type, bool playSound);
    void ShowAdvertProgress(Item_Color color, std::int32_t needed);
    // The count on a colour's own button.
    void ShowAdvertProgressOnButton(ButtonItem& button);
    // The first button of that colour; null when the catalogue has none.
    ButtonItem* ColorButton(Item_Color color) const;
    // The purchase's ending: owned, equipped (moving the checkmark), saved with the gold.
    void RecordPurchase(ButtonItem& button);
    void BuyWithGold(ButtonItem* button);
    void UnlockColor(Item_Color color);
    std::int32_t* AdvertCounter(Item_Color color);

    // Load and save describe the same fields (CustomisationManagerPersistence.cpp).
    void PersistItemChoices(engine::SaveArchive& archive);
    void DropEquippedItemsNotPossessed();

    // Dressing (CustomisationManagerDressing.cpp).
    engine::Routine LoadItem(ItemLoad load, std::uint64_t generation);
    engine::Routine PutOnModel(ItemLoad load);
    engine::Routine MenuDressing(std::uint64_t generation);
    // The equipped item of that kind, for the menu dinosaur.
    ItemLoad EquippedInMenu(Item_Type type) const;
    // Shows the menu dinosaur when `request` is the last dressing asked for.
    void ShowMenuDinosaur(std::uint64_t request);
    void ApplyColor(Item_Color color, bool isOtherPlayer);
    // "Customisation: the local side wears hat Cowboy_Hat", once per finished step on a fighter.
    void LogDressed(const ItemLoad& load) const;
    void CountFinishedLoad(bool isOtherPlayer, std::uint64_t generation);
    std::uint64_t LoadingGeneration(bool isOtherPlayer) const;
    ItemSlot* Slot(Item_Type type, bool isOtherPlayer);
    const ItemSlot* Slot(Item_Type type, bool isOtherPlayer) const;
    static void TakeOff(ItemSlot& slot);

    ItemSlot Current_ItemHat_PlayerLocal;
    ItemSlot Current_ItemHat_OtherPlayer;
    ItemSlot Current_ItemNecklace_PlayerLocal;
    ItemSlot Current_ItemNecklace_OtherPlayer;
    std::int32_t CountItemsFinishedLoadingItems_LocalPlayer = 0;
    std::int32_t CountItemsFinishedLoadingItems_OtherPlayer = 0;
    // Bumped by each counter reset; a load counts only towards the generation it began in.
    std::uint64_t LoadingGeneration_LocalPlayer = 0;
    std::uint64_t LoadingGeneration_OtherPlayer = 0;
    // Bumped by every dressing of the menu dinosaur.
    std::uint64_t MenuDressingRequest = 0;
};

}  // namespace game
