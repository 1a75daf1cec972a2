/*
 * Checks how the CustomisationManager builds its ownership maps, equipped choices and advert
 * counters from the save file, and how it writes them back. Most tests follow one path: put keys
 * into SaveFile, start a manager, then read its public state. The stored keys have to be in place
 * before NewManager() is called. A test that plays a second run calls Runtime::Reset() between its
 * two managers, because a manager that finds another one alive is removed together with its
 * object.
 */
#include <map>

#include "ItemsFixture.h"
#include "engine/core/Log.h"

using namespace engine;
using namespace game;
using itemstest::ItemsFixture;

namespace {

using ColorMap = std::map<Item_Color, bool>;
using HatMap = std::map<Item_Hat, bool>;
using NecklaceMap = std::map<Item_Necklace, bool>;

// Gives these tests their own suite name; the set-up and NewManager() come from the shared
// fixture.
class Ownership : public ItemsFixture {};

TEST_F(Ownership, FirstRunOwnsOnlyTheNoneValues) {
    CustomisationManager* m = NewManager();
    ASSERT_EQ(CustomisationManager::instance.Get(), m);
    // None is the value 0, so each of these loops expects true once and false for the rest. The
    // streamed v names the value that failed.
    for (int v = 0; v < Item_ColorCount; ++v) EXPECT_EQ(m->IsPossessed(static_cast<Item_Color>(v)), v == 0) << v;
    for (int v = 0; v < Item_HatCount; ++v) EXPECT_EQ(m->IsPossessed(static_cast<Item_Hat>(v)), v == 0) << v;
    for (int v = 0; v < Item_NecklaceCount; ++v) EXPECT_EQ(m->IsPossessed(static_cast<Item_Necklace>(v)), v == 0) << v;
    EXPECT_EQ(m->Current_ItemColorType_Equipped, Item_Color::None);
    EXPECT_EQ(m->Current_ItemHatType_Equipped, Item_Hat::None);
    EXPECT_EQ(m->Current_ItemNecklaceType_Equipped, Item_Necklace::None);
    EXPECT_EQ(m->CurrentNumADToUnlocked_Silver, 0);
    EXPECT_EQ(m->CurrentNumADToUnlocked_Gold, 0);
}

// The counts are those of the enumerations: the computer opponent draws from them.
TEST_F(Ownership, CountsAreEnumerationValuesWhateverTheCatalogueHolds) {
    // Built by hand rather than through NewManager(), so that the catalogue list is filled before
    // Runtime::Step() runs the first frame.
    GameObject* go = GameObject::Create("Customisation");
    auto* m = go->AddComponent<CustomisationManager>();
    CustomisationItem red;
    red.ItemColor = Item_Color::Red;
    m->CustomisationItemsList_Colors = {red, red, red};  // duplicates, most values missing
    Runtime::Step();
    // A count taken from the catalogue would be 3 with its duplicates or 1 without them, so 10 can
    // only come from the enumeration. The same holds for the size of the map below.
    EXPECT_EQ(m->GetDictionaryItems_Color_Count(), 10);
    EXPECT_EQ(m->GetDictionaryItems_Hats_Count(), 5);
    EXPECT_EQ(m->GetDictionaryItems_Necklaces_Count(), 4);
    EXPECT_EQ(m->Dictionary_ItemColors_IsPossessed.size(), 10u);
    EXPECT_FALSE(m->IsPossessed(Item_Color::Gold));  // no entry, still a record
}

TEST_F(Ownership, StoredMapChangesOnlyTheValuesItLists) {
    // The stored map lists two of the ten colours and says nothing about the other eight, which is
    // what a file holding only part of the values looks like.
    SaveFile::Save(CustomisationManager::Key_Dictionary_ItemColors_IsPossessed,
                   ColorMap{{Item_Color::Blue, true}, {Item_Color::Gold, true}});
    SaveFile::Save(CustomisationManager::Key_Dictionary_ItemHat_IsPossessed, HatMap{{Item_Hat::Cap_Hat, true}});
    // A raw map: a key the enumeration lacks, and None stored as not owned.
    SaveFile::SaveBoolDictionary(CustomisationManager::Key_Dictionary_ItemNecklaces_IsPossessed,
                                 {{0, false}, {2, true}, {42, true}});
    CustomisationManager* m = NewManager();
    for (int v = 0; v < Item_ColorCount; ++v) {
        auto c = static_cast<Item_Color>(v);
        // Three colours come out owned: Blue and Gold from the file, and None by rule. The seven
        // others are left out of the stored map and must read as not owned.
        EXPECT_EQ(m->IsPossessed(c), c == Item_Color::None || c == Item_Color::Blue || c == Item_Color::Gold) << v;
    }
    for (int v = 0; v < Item_HatCount; ++v) {
        auto h = static_cast<Item_Hat>(v);
        EXPECT_EQ(m->IsPossessed(h), h == Item_Hat::None || h == Item_Hat::Cap_Hat) << v;
    }
    // The file says false for key 0, so this passes only if the rule for None wins over the stored
    // value.
    EXPECT_TRUE(m->IsPossessed(Item_Necklace::None));  // always owned
    // This is raw key 2 of the map stored above, so ownership is matched by the numeric value of
    // the enumeration. Renumbering the values would hand players other items.
    EXPECT_TRUE(m->IsPossessed(Item_Necklace::Pendant_DollarSign));
    EXPECT_FALSE(m->IsPossessed(Item_Necklace::CubanChain_Gold));
    EXPECT_EQ(m->Dictionary_ItemNecklaces_IsPossessed.size(), 4u);  // 42 ignored
}

TEST_F(Ownership, SaveWritesWholeMapsAndChoicesThatLoadBack) {
    CustomisationManager* m = NewManager();
    // Each item is marked as owned and equipped together. An equipped value without its ownership
    // would come back as None on the next load.
    m->Dictionary_ItemHat_IsPossessed[Item_Hat::Propeller_Hat] = true;
    m->Current_ItemHatType_Equipped = Item_Hat::Propeller_Hat;
    m->Dictionary_ItemColors_IsPossessed[Item_Color::Gold] = true;
    m->Current_ItemColorType_Equipped = Item_Color::Gold;
    m->Dictionary_ItemNecklaces_IsPossessed[Item_Necklace::Pendant_DogTags] = true;
    m->Current_ItemNecklaceType_Equipped = Item_Necklace::Pendant_DogTags;
    m->SavePlayerData();

    SaveFile::Reload();  // from disk
    auto colors = SaveFile::TryLoad<ColorMap>(CustomisationManager::Key_Dictionary_ItemColors_IsPossessed);
    auto hats = SaveFile::TryLoad<HatMap>(CustomisationManager::Key_Dictionary_ItemHat_IsPossessed);
    auto necklaces = SaveFile::TryLoad<NecklaceMap>(CustomisationManager::Key_Dictionary_ItemNecklaces_IsPossessed);
    // Asserted rather than expected, because the lines below dereference all three results.
    ASSERT_TRUE(colors && hats && necklaces);
    // The whole map is written, with false for what is not owned, and not just the owned entries.
    // That is why at(Item_Color::Red) below finds a key instead of throwing.
    EXPECT_EQ(colors->size(), 10u);
    EXPECT_EQ(hats->size(), 5u);
    EXPECT_EQ(necklaces->size(), 4u);
    EXPECT_FALSE(colors->at(Item_Color::Red));
    EXPECT_TRUE(colors->at(Item_Color::Gold));
    EXPECT_EQ(SaveFile::Load(CustomisationManager::Key_Current_ItemHatType_Equipped, Item_Hat::None),
              Item_Hat::Propeller_Hat);
    // Advert counters are the advert road's to write, not this save's.
    EXPECT_FALSE(SaveFile::HasKey(CustomisationManager::Key_CurrentNumADToUnlocked_Gold));

    // The next run sees the same.
    Runtime::Reset();
    SaveFile::Reload();
    content::RegisterItemTemplates();
    // The pointer m belongs to the run that the reset ended, so from here on the state is read
    // through the new manager only.
    CustomisationManager* again = NewManager();
    EXPECT_TRUE(again->IsPossessed(Item_Hat::Propeller_Hat));
    EXPECT_EQ(again->Current_ItemHatType_Equipped, Item_Hat::Propeller_Hat);
    EXPECT_EQ(again->Current_ItemColorType_Equipped, Item_Color::Gold);
    EXPECT_EQ(again->Current_ItemNecklaceType_Equipped, Item_Necklace::Pendant_DogTags);
}

// The six values reach the disk in one write: a purchase is never half saved.
TEST_F(Ownership, SaveIsOneWrite) {
    CustomisationManager* m = NewManager();
    m->Dictionary_ItemHat_IsPossessed[Item_Hat::Cap_Hat] = true;
    m->Current_ItemHatType_Equipped = Item_Hat::Cap_Hat;
    const auto file = std::filesystem::path(SaveFile::FilePath());
    // With the file gone, its mere existence later tells whether a write has happened.
    std::filesystem::remove(file);
    {
        // The braces set the life of the batch: it commits when outer is destroyed at the closing
        // one. The save must join this outer batch, so the file is still missing inside the block
        // and present right after it.
        SaveFile::Batch outer;  // nothing reaches the disk until it commits
        m->SavePlayerData();
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    EXPECT_TRUE(std::filesystem::exists(file));
}

// An equipped value out of its enumeration, or one never bought, loads as None.
TEST_F(Ownership, EquippedItemsThatAreNotOwnedLoadAsNone) {
    // One equipped key and a number that must not survive loading. The wide integer lets a row
    // hold numbers that are no enumeration value, such as -1.
    struct Case {
        const char* key;
        long long stored;
    };
    // Two kinds of row are mixed here. 42, -1, hat 5 and necklace 4 lie outside their
    // enumerations; the last two are just past the end, since 5 hats and 4 necklaces count from 0.
    // Gold, Party_Hat and CubanChain_Gold are real values with no ownership stored for them.
    const Case cases[] = {
        {CustomisationManager::Key_Current_ItemColorType_Equipped, 42},
        {CustomisationManager::Key_Current_ItemColorType_Equipped, -1},
        {CustomisationManager::Key_Current_ItemColorType_Equipped, static_cast<long long>(Item_Color::Gold)},
        {CustomisationManager::Key_Current_ItemHatType_Equipped, 5},
        {CustomisationManager::Key_Current_ItemHatType_Equipped, static_cast<long long>(Item_Hat::Party_Hat)},
        {CustomisationManager::Key_Current_ItemNecklaceType_Equipped, 4},
        {CustomisationManager::Key_Current_ItemNecklaceType_Equipped,
         static_cast<long long>(Item_Necklace::CubanChain_Gold)},
    };
    for (const Case& k : cases) {
        Runtime::Reset();
        // Each case starts without a file, so the one key saved next is the only stored value and
        // no ownership map exists.
        SaveFile::DeleteFile();
        SaveFile::SaveInt(k.key, k.stored);
        CustomisationManager* m = NewManager();
        EXPECT_EQ(m->Current_ItemColorType_Equipped, Item_Color::None) << k.key << " " << k.stored;
        EXPECT_EQ(m->Current_ItemHatType_Equipped, Item_Hat::None) << k.key << " " << k.stored;
        EXPECT_EQ(m->Current_ItemNecklaceType_Equipped, Item_Necklace::None) << k.key << " " << k.stored;
        // With None equipped there is no hat to show, so the lookup gives null and callers have to
        // expect that.
        EXPECT_EQ(m->GetWornModel(Item_Type::Item_Hat, false), nullptr);
    }
    // Owned, it is worn.
    Runtime::Reset();
    // The same hat was refused in the table above; the ownership entry is the only thing that
    // makes the difference.
    SaveFile::Save(CustomisationManager::Key_Dictionary_ItemHat_IsPossessed, HatMap{{Item_Hat::Party_Hat, true}});
    SaveFile::Save(CustomisationManager::Key_Current_ItemHatType_Equipped, Item_Hat::Party_Hat);
    EXPECT_EQ(NewManager()->Current_ItemHatType_Equipped, Item_Hat::Party_Hat);
}

TEST_F(Ownership, AdvertCountersLoadAndNeverBelowZero) {
    SaveFile::Save<std::int32_t>(CustomisationManager::Key_CurrentNumADToUnlocked_Silver, 1);
    // A negative counter is raised to 0, while the valid 1 for silver is kept as it is.
    SaveFile::Save<std::int32_t>(CustomisationManager::Key_CurrentNumADToUnlocked_Gold, -3);
    CustomisationManager* m = NewManager();
    EXPECT_EQ(m->CurrentNumADToUnlocked_Silver, 1);
    EXPECT_EQ(m->CurrentNumADToUnlocked_Gold, 0);
}

TEST_F(Ownership, DeletingTheSaveFileMakesTheNextStartAFirstRun) {
    SaveFile::Save(CustomisationManager::Key_Dictionary_ItemHat_IsPossessed, HatMap{{Item_Hat::Cap_Hat, true}});
    SaveFile::Save(CustomisationManager::Key_Current_ItemHatType_Equipped, Item_Hat::Cap_Hat);
    SaveFile::Save<std::int32_t>(CustomisationManager::Key_CurrentNumADToUnlocked_Gold, 2);
    SaveFile::Save("CurrentPlayerGold", std::int32_t{500});  // another subsystem's key goes too
    CustomisationManager* m = NewManager();
    LogCapture log;
    m->DeleteES3File();
    EXPECT_TRUE(log.Contains("Save file has been deleted!"));
    // The key is gone at once, without a reload, so the deletion also clears the values held in
    // memory.
    EXPECT_FALSE(SaveFile::HasKey("CurrentPlayerGold"));

    Runtime::Reset();
    // Reading from disk again shows that the old values are gone there too, and not just from
    // memory.
    SaveFile::Reload();
    CustomisationManager* next = NewManager();
    EXPECT_FALSE(next->IsPossessed(Item_Hat::Cap_Hat));
    EXPECT_EQ(next->Current_ItemHatType_Equipped, Item_Hat::None);
    EXPECT_EQ(next->CurrentNumADToUnlocked_Gold, 0);
}

TEST_F(Ownership, ASecondManagerRemovesItsWholeObject) {
    CustomisationManager* first = NewManager();
    // The Ref turns false once its object is destroyed; a plain pointer could not be tested after
    // the step.
    Ref<GameObject> second = Instantiate("CustomisationManager");
    Runtime::Step();
    EXPECT_FALSE(second);
    EXPECT_EQ(CustomisationManager::instance.Get(), first);
    // The surviving manager sits in the keep-alive scene, so loading another scene does not take
    // it away.
    EXPECT_EQ(first->gameObject().sceneHandle(), Runtime::KeepAliveSceneHandle());
}

}  // namespace
