// Ownership, equipped choices and advert counters in the save file.
#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/save/SaveFile.h"
#include "game/items/CustomisationManager.h"

namespace game {
namespace {

// Loading merges the stored map into the initialised one: a stored "owned" marks the
// value owned; values the file does not list, and stored "not owned", change nothing,
// since ownership once granted is never withdrawn and None is always owned. Saving
// writes the map whole.
template <class E>
void PersistOwnership(engine::SaveArchive& archive, const char* key, std::map<E, bool>& possessed) {
    if (!archive.IsLoading()) {
        archive.Field(key, possessed);
        return;
    }
    std::map<E, bool> stored;
    archive.Field(key, stored);
    for (const auto& [item, owned] : stored) {
        auto it = possessed.find(item);
        if (it != possessed.end() && owned) it->second = true;
    }
}

template <class E>
void DropIfNotPossessed(E& equipped, const std::map<E, bool>& possessed, const char* key) {
    auto it = possessed.find(equipped);
    if (it != possessed.end() && it->second) return;
    engine::LogWarning(std::string("Customisation: saved ") + key + " " + ToString(equipped) +
                       " is not owned; None is worn instead");
    equipped = E::None;
}

std::int32_t NotNegative(std::int32_t counter, const char* key) {
    if (counter >= 0) return counter;
    engine::LogWarning(std::string("Customisation: saved ") + key + " is negative; 0 is used");
    return 0;
}

}  // namespace

// Both ways in one list; the saving order is the one the file is written in (as one
// write, so a crash never leaves half of a purchase on disk).
void CustomisationManager::PersistItemChoices(engine::SaveArchive& archive) {
    PersistOwnership(archive, Key_Dictionary_ItemColors_IsPossessed, Dictionary_ItemColors_IsPossessed);
    archive.Field(Key_Current_ItemColorType_Equipped, Current_ItemColorType_Equipped, Item_Color::None);
    PersistOwnership(archive, Key_Dictionary_ItemHat_IsPossessed, Dictionary_ItemHat_IsPossessed);
    archive.Field(Key_Current_ItemHatType_Equipped, Current_ItemHatType_Equipped, Item_Hat::None);
    PersistOwnership(archive, Key_Dictionary_ItemNecklaces_IsPossessed, Dictionary_ItemNecklaces_IsPossessed);
    archive.Field(Key_Current_ItemNecklaceType_Equipped, Current_ItemNecklaceType_Equipped, Item_Necklace::None);
}

// A value out of its enumeration already loads as None (the save file checks the range);
// one that is in range but not owned would dress the player in an item never bought.
void CustomisationManager::DropEquippedItemsNotPossessed() {
    DropIfNotPossessed(Current_ItemColorType_Equipped, Dictionary_ItemColors_IsPossessed,
                       Key_Current_ItemColorType_Equipped);
    DropIfNotPossessed(Current_ItemHatType_Equipped, Dictionary_ItemHat_IsPossessed, Key_Current_ItemHatType_Equipped);
    DropIfNotPossessed(Current_ItemNecklaceType_Equipped, Dictionary_ItemNecklaces_IsPossessed,
                       Key_Current_ItemNecklaceType_Equipped);
}

void CustomisationManager::LoadPlayerData() {
    auto archive = engine::SaveArchive::Loading();
    PersistItemChoices(archive);
    DropEquippedItemsNotPossessed();
    CurrentNumADToUnlocked_Silver = NotNegative(
        engine::SaveFile::Load<std::int32_t>(Key_CurrentNumADToUnlocked_Silver, 0), Key_CurrentNumADToUnlocked_Silver);
    CurrentNumADToUnlocked_Gold = NotNegative(engine::SaveFile::Load<std::int32_t>(Key_CurrentNumADToUnlocked_Gold, 0),
                                              Key_CurrentNumADToUnlocked_Gold);
    StartCoroutine(SetCorrectItemsOnPlayer());
}

void CustomisationManager::SavePlayerData() {
    auto archive = engine::SaveArchive::Saving();
    PersistItemChoices(archive);
    if (!archive.Commit()) engine::LogError("Customisation: the items could not be saved");
}

void CustomisationManager::DeleteES3File() {
    engine::SaveFile::DeleteFile();
    engine::Log("Save file has been deleted!");
}

}  // namespace game
