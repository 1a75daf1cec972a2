// Dressing the dinosaurs: colours into the shared materials, hat and necklace models
// under attach points, the finished-loading counters that the fight start waits on,
// and the player properties that carry the equipped items to the other device.
//
// Each side holds its own load of each model it wears, so two fighters in the same
// hat hold the asset twice and taking one hat off leaves the other loaded.
#include <string>
#include <utility>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/items/MenuDinosaur.h"
#include "game/items/CustomisationManager.h"
#include "game/match/protocol/MatchProtocol.h"
#include "net/client/NetworkClient.h"

namespace game {

const int CustomisationManager::Grolk_Mat_ColorID = engine::Material::PropertyToID("_Color");
const int CustomisationManager::Grolk_Mat_ColorMultiplierID = engine::Material::PropertyToID("_ColorMultiplier");
const int CustomisationManager::Grolk_Mat_isMetallicModeID = engine::Material::PropertyToID("_isMetallicMode");

namespace {

// The menu dinosaur is dressed in this order.
constexpr Item_Type kMenuDressingOrder[] = {Item_Type::Item_Color, Item_Type::Item_Hat, Item_Type::Item_Necklaces};

const char* SideName(bool isOtherPlayer) { return isOtherPlayer ? "the other side" : "the local side"; }

template <class E>
E InRange(E value, int count, const char* what) {
    const auto v = static_cast<long long>(value);
    if (v >= 0 && v < count) return value;
    engine::LogWarning(std::string("Customisation: ") + what + " " + std::to_string(v) + " is no item; None is used");
    return E::None;
}

// The hold of a load that is not yet worn: let go when the routine ends without
// handing it over (the item was dropped, or the routine was stopped mid-load).
class PendingHold {
public:
    explicit PendingHold(engine::AssetHandle handle) : handle_(std::move(handle)) {}
    ~PendingHold() {
        if (handle_.IsValid()) engine::Assets::Release(handle_);
    }
    PendingHold(const PendingHold&) = delete;
    PendingHold& operator=(const PendingHold&) = delete;
    const engine::AssetHandle& Get() const { return handle_; }
    engine::AssetHandle Take() { return std::exchange(handle_, engine::AssetHandle{}); }

private:
    engine::AssetHandle handle_;
};

}  // namespace

// ---- slots and counters -----------------------------------------------------------------

CustomisationManager::ItemSlot* CustomisationManager::Slot(Item_Type type, bool isOtherPlayer) {
    return const_cast<ItemSlot*>(std::as_const(*this).Slot(type, isOtherPlayer));
}

const CustomisationManager::ItemSlot* CustomisationManager::Slot(Item_Type type, bool isOtherPlayer) const {
    switch (type) {
        case Item_Type::Item_Hat: return isOtherPlayer ? &Current_ItemHat_OtherPlayer : &Current_ItemHat_PlayerLocal;
        case Item_Type::Item_Necklaces:
            return isOtherPlayer ? &Current_ItemNecklace_OtherPlayer : &Current_ItemNecklace_PlayerLocal;
        case Item_Type::Item_Color: break;
    }
    return nullptr;
}

void CustomisationManager::TakeOff(ItemSlot& slot) {
    if (engine::GameObject* model = slot.Instance.Get()) engine::Destroy(model);
    slot.Instance.Reset();
    if (slot.Handle.IsValid()) engine::Assets::Release(slot.Handle);
    slot.Handle = {};
}

engine::GameObject* CustomisationManager::GetWornModel(Item_Type type, bool isOtherPlayer) const {
    const ItemSlot* slot = Slot(type, isOtherPlayer);
    return slot ? slot->Instance.Get() : nullptr;
}

const engine::AssetHandle* CustomisationManager::GetWornModelHandle(Item_Type type, bool isOtherPlayer) const {
    const ItemSlot* slot = Slot(type, isOtherPlayer);
    return slot ? &slot->Handle : nullptr;
}

engine::AssetReference* CustomisationManager::ModelReference(Item_Hat hat) {
    switch (hat) {
        case Item_Hat::Cowboy_Hat: return &CowBoy_Hat_Ref;
        case Item_Hat::Cap_Hat: return &Cap_Hat_Ref;
        case Item_Hat::Propeller_Hat: return &Propeller_Hat_Ref;
        case Item_Hat::Party_Hat: return &Party_Hat_Ref;
        case Item_Hat::None: break;
    }
    return nullptr;
}

engine::AssetReference* CustomisationManager::ModelReference(Item_Necklace necklace) {
    switch (necklace) {
        case Item_Necklace::CubanChain_Gold: return &CubanChain_Gold_Ref;
        case Item_Necklace::Pendant_DollarSign: return &Pendant_DollarSign_Ref;
        case Item_Necklace::Pendant_DogTags: return &Pendant_DogTags_Ref;
        case Item_Necklace::None: break;
    }
    return nullptr;
}

std::uint64_t CustomisationManager::LoadingGeneration(bool isOtherPlayer) const {
    return isOtherPlayer ? LoadingGeneration_OtherPlayer : LoadingGeneration_LocalPlayer;
}

void CustomisationManager::ResetCountItemsFinishedLoadingItems_LocalPlayer() {
    CountItemsFinishedLoadingItems_LocalPlayer = 0;
    ++LoadingGeneration_LocalPlayer;
}

void CustomisationManager::ResetCountItemsFinishedLoadingItems_OtherPlayer() {
    CountItemsFinishedLoadingItems_OtherPlayer = 0;
    ++LoadingGeneration_OtherPlayer;
}

void CustomisationManager::CountFinishedLoad(bool isOtherPlayer, std::uint64_t generation) {
    if (generation != LoadingGeneration(isOtherPlayer)) return;  // begun before the last reset
    ++(isOtherPlayer ? CountItemsFinishedLoadingItems_OtherPlayer : CountItemsFinishedLoadingItems_LocalPlayer);
}

// ---- loading and removing -----------------------------------------------------------------

engine::Routine CustomisationManager::LoadItemPlayers(Item_Type ItemTypeToLoad, bool isOtherPlayer,
                                                      Item_Color ItemColorToLoad, Item_Hat ItemHatToLoad,
                                                      engine::Ref<engine::GameObject> Attach_Item_Hat_ToAttachTo,
                                                      Item_Necklace ItemNecklaceToLoad,
                                                      engine::Ref<engine::GameObject> Attach_Item_Necklace_ToAttachTo) {
    // Values may come from another device's player properties.
    ItemLoad load;
    load.type = ItemTypeToLoad;
    load.isOtherPlayer = isOtherPlayer;
    // Outside the menu only fighters are dressed; the menu dinosaur's start-up dressing
    // comes through MenuDressing whatever the state.
    load.onFighter = GlobalVariablesManager::CurrentGameState != GameState::Menu;
    if (const auto kind = static_cast<long long>(ItemTypeToLoad); kind < 0 || kind >= Item_TypeCount) {
        engine::LogWarning("Customisation: item kind " + std::to_string(kind) + " is unknown; nothing is put on");
        load.type = Item_Type::Item_Hat;  // hat None: nothing to wear, and it still counts
        return LoadItem(std::move(load), LoadingGeneration(isOtherPlayer));
    }
    switch (load.type) {
        case Item_Type::Item_Color: load.color = InRange(ItemColorToLoad, Item_ColorCount, "colour"); break;
        case Item_Type::Item_Hat:
            load.hat = InRange(ItemHatToLoad, Item_HatCount, "hat");
            load.attachTo = std::move(Attach_Item_Hat_ToAttachTo);
            break;
        case Item_Type::Item_Necklaces:
            load.necklace = InRange(ItemNecklaceToLoad, Item_NecklaceCount, "necklace");
            load.attachTo = std::move(Attach_Item_Necklace_ToAttachTo);
            break;
    }
    // The generation is taken now, when the dressing step is asked for.
    return LoadItem(std::move(load), LoadingGeneration(isOtherPlayer));
}

engine::Routine CustomisationManager::LoadItem(ItemLoad load, std::uint64_t generation) {
    engine::Ref<CustomisationManager> self(this);
    if (GlobalVariablesManager::CurrentGameState == GameState::Menu) {
        co_await RemoveCurrentItemPlayers(load.type, load.isOtherPlayer);
        if (!self) co_return;
    }
    co_await engine::NextFrame();
    if (!self) co_return;
    if (load.type == Item_Type::Item_Color) {
        ApplyColor(load.color, load.isOtherPlayer);
    } else {
        co_await PutOnModel(load);
        if (!self) co_return;
    }
    // Fighters only: the menu's previews would fill the log.
    if (load.onFighter) LogDressed(load);
    CountFinishedLoad(load.isOtherPlayer, generation);
}

void CustomisationManager::LogDressed(const ItemLoad& load) const {
    std::string what;
    switch (load.type) {
        case Item_Type::Item_Color: what = std::string("colour ") + ToString(load.color); break;
        case Item_Type::Item_Hat:
            what = GetWornModel(load.type, load.isOtherPlayer) ? std::string("hat ") + ToString(load.hat) : "no hat";
            break;
        case Item_Type::Item_Necklaces:
            what = GetWornModel(load.type, load.isOtherPlayer) ? std::string("necklace ") + ToString(load.necklace)
                                                               : "no necklace";
            break;
    }
    engine::Log(std::string("Customisation: ") + SideName(load.isOtherPlayer) + " wears " + what);
}

void CustomisationManager::ApplyColor(Item_Color color, bool isOtherPlayer) {
    const CustomisationItem* item = FindColorItem(color);
    if (!item) return;  // no entry for it: the material keeps its colour
    const engine::MaterialPtr& material = isOtherPlayer ? Grolk_OtherPlayer_Mat : Grolk_LocalPlayer_Mat;
    if (!material) {
        engine::LogWarning(std::string("Customisation: no dinosaur material for ") + SideName(isOtherPlayer));
        return;
    }
    material->SetColor(Grolk_Mat_ColorID, item->ItemColorValue);
    material->SetFloat(Grolk_Mat_ColorMultiplierID, item->ColorMultiplier);
    material->SetFloat(Grolk_Mat_isMetallicModeID, item->isMetallicMode);
}

// Ends without a model when the value is None, the load fails, there is no attach point
// or a later load or removal of the same slot overtook this one; the caller counts it
// all the same, so the fight start never waits for a model that will not come.
engine::Routine CustomisationManager::PutOnModel(ItemLoad load) {
    engine::AssetReference* ref =
        load.type == Item_Type::Item_Hat ? ModelReference(load.hat) : ModelReference(load.necklace);
    if (!ref) co_return;  // None: nothing to wear
    if (!ref->IsSet()) {
        engine::LogWarning(std::string("Customisation: no model reference for ") +
                           (load.type == Item_Type::Item_Hat ? ToString(load.hat) : ToString(load.necklace)));
        co_return;
    }
    // No menu dinosaur yet (the manager starts on the start screen): it is dressed
    // when it appears.
    if (!load.onFighter && !load.attachTo) co_return;
    engine::Ref<CustomisationManager> self(this);
    const std::uint64_t request = ++Slot(load.type, load.isOtherPlayer)->Request;
    PendingHold hold(engine::Assets::LoadAsync(*ref));
    co_await hold.Get();
    if (!self) co_return;
    ItemSlot& slot = *Slot(load.type, load.isOtherPlayer);
    const std::string& key = ref->Key();
    if (slot.Request != request) {
        engine::Log("Customisation: '" + key + "' arrived after a newer change for " + SideName(load.isOtherPlayer) +
                    "; not worn");
        co_return;
    }
    if (hold.Get().Failed() || hold.Get().TemplateName().empty()) {
        engine::LogWarning("Customisation: '" + key + "' did not load; " + SideName(load.isOtherPlayer) +
                           " goes without it");
        co_return;
    }
    engine::GameObject* attachTo = load.attachTo.Get();
    if (!attachTo) {
        engine::LogWarning("Customisation: nowhere to attach '" + key + "' on " + SideName(load.isOtherPlayer));
        co_return;
    }
    engine::GameObject* model = engine::Instantiate(hold.Get().TemplateName(), &attachTo->transform());
    if (!model) co_return;  // logged by Instantiate
    TakeOff(slot);          // a side wears one model of each kind
    slot.Instance = model;
    slot.Handle = hold.Take();
}

engine::Routine CustomisationManager::RemoveCurrentItemPlayers(Item_Type ItemTypeToRemove, bool isOtherPlayer) {
    ItemSlot* slot = Slot(ItemTypeToRemove, isOtherPlayer);
    if (!slot) co_return;  // colours are never taken off
    ++slot->Request;       // a load of this slot still under way is not worn
    if (engine::GameObject* model = slot->Instance.Get()) engine::Destroy(model);
    slot->Instance.Reset();
    if (!slot->Handle.IsValid()) co_return;
    engine::Assets::Release(slot->Handle);
    slot->Handle = {};
    co_await engine::NextFrame();
}

// ---- whole dressings ----------------------------------------------------------------------

engine::Routine CustomisationManager::SetCorrectItemsOnPlayer() { return MenuDressing(LoadingGeneration_LocalPlayer); }

void CustomisationManager::DressMenuDinosaur(MenuDinosaur& dinosaur) {
    MenuDinosaur_InMenu = &dinosaur;
    Attach_Item_Hat_InMenu = dinosaur.Attach_Item_Hat;
    Attach_Item_Necklace_InMenu = dinosaur.Attach_Item_Necklace;
    StartCoroutine(SetCorrectItemsOnPlayer());
}

void CustomisationManager::ShowMenuDinosaur(std::uint64_t request) {
    if (request != MenuDressingRequest) return;  // a newer dressing shows it
    if (MenuDinosaur* dinosaur = MenuDinosaur_InMenu.Get()) dinosaur->ShowDressed();
}

engine::Routine CustomisationManager::MenuDressing(std::uint64_t generation) {
    engine::Ref<CustomisationManager> self(this);
    const std::uint64_t request = ++MenuDressingRequest;
    // A match that zeroed the local counter has taken the local side over; the
    // dinosaur is shown all the same.
    auto abandoned = [&] {
        if (!self) return true;
        if (generation == LoadingGeneration_LocalPlayer) return false;
        ShowMenuDinosaur(request);
        return true;
    };
    co_await RemoveCurrentItemPlayers(Item_Type::Item_Hat, false);
    if (abandoned()) co_return;
    co_await RemoveCurrentItemPlayers(Item_Type::Item_Necklaces, false);
    if (abandoned()) co_return;
    co_await engine::NextFrame();
    if (abandoned()) co_return;
    FindByTag_AttachObjects_OnGrolk_InMenu();
    for (Item_Type type : kMenuDressingOrder) {
        // A named step: braced temporaries inside co_await are destroyed twice by GCC 12.
        engine::Routine step = LoadItem(EquippedInMenu(type), generation);
        co_await step;
        if (abandoned()) co_return;
    }
    ShowMenuDinosaur(request);
}

CustomisationManager::ItemLoad CustomisationManager::EquippedInMenu(Item_Type type) const {
    ItemLoad load;
    load.type = type;
    switch (type) {
        case Item_Type::Item_Color: load.color = Current_ItemColorType_Equipped; break;
        case Item_Type::Item_Hat:
            load.hat = Current_ItemHatType_Equipped;
            load.attachTo = Attach_Item_Hat_InMenu;
            break;
        case Item_Type::Item_Necklaces:
            load.necklace = Current_ItemNecklaceType_Equipped;
            load.attachTo = Attach_Item_Necklace_InMenu;
            break;
    }
    return load;
}

engine::Routine CustomisationManager::ClearItemsLoaded_OnPlayers_AfterGame() {
    engine::Ref<CustomisationManager> self(this);
    co_await RemoveCurrentItemPlayers(Item_Type::Item_Hat, false);
    if (!self) co_return;
    co_await RemoveCurrentItemPlayers(Item_Type::Item_Necklaces, false);
    if (!self) co_return;
    co_await RemoveCurrentItemPlayers(Item_Type::Item_Hat, true);
    if (!self) co_return;
    co_await RemoveCurrentItemPlayers(Item_Type::Item_Necklaces, true);
    if (!self) co_return;
    co_await engine::NextFrame();
    if (!self) co_return;
    LoadPlayerData();
}

// The menu dinosaur belongs to the menu scene; fighters, whose attach points may carry
// the same tags, are kept alive across scenes and are never the menu's.
void CustomisationManager::FindByTag_AttachObjects_OnGrolk_InMenu() {
    auto find = [](const char* tag) -> engine::GameObject* {
        for (engine::GameObject* go : engine::GameObject::FindGameObjectsWithTag(tag))
            if (go->sceneHandle() != engine::Runtime::KeepAliveSceneHandle()) return go;
        return nullptr;
    };
    if (!Attach_Item_Hat_InMenu) Attach_Item_Hat_InMenu = find(Tag_Attach_ItemHat);
    if (!Attach_Item_Necklace_InMenu) Attach_Item_Necklace_InMenu = find(Tag_Attach_ItemNecklace);
}

// ---- player properties ----------------------------------------------------------------------

void CustomisationManager::SaveCustomisationIntoPlayerProperties() {
    SaveCustomisationIntoPlayerProperties(net::NetworkClient::Default());
}

void CustomisationManager::SaveCustomisationIntoPlayerProperties(net::NetworkClient& client) {
    match::EquippedItems items{Current_ItemColorType_Equipped, Current_ItemHatType_Equipped,
                               Current_ItemNecklaceType_Equipped};
    if (!client.SetLocalPlayerProperties(match::ItemProperties(items)))
        engine::LogWarning("Customisation: the equipped items could not be set on the network player");
}

}  // namespace game
