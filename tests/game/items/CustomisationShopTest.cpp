// Buying hats and necklaces with gold and unlocking colours by rewarded adverts.
#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "MenuFixture.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace game;
using itemstest::MenuFixture;
using GVM = game::GlobalVariablesManager;

namespace {

constexpr Item_Type kColor = Item_Type::Item_Color;
constexpr Item_Type kHat = Item_Type::Item_Hat;

// Shared steps for the tests below. The helpers return void because a fatal ASSERT needs that, and
// such a failure returns only from the helper, not from the test that called it.
class CustomisationShopTest : public MenuFixture {
protected:
    // Opens the menu on a tab with one item pressed.
    void Choose(const char* tab, const char* item) {
        // The menu opens first, then the tab, then the item, since each press needs its button to
        // be there. A test that switches item later presses ButtonItem_ directly, as the menu is
        // already open.
        Open();
        ASSERT_TRUE(Press(tab));
        ASSERT_TRUE(Press(std::string("ButtonItem_") + item));
    }
    void ChooseColour(const char* colour) { Choose("Button_Tab_Color", colour); }
    // Buy on a colour, with the advert watched to the end (or not).
    void WatchAdvertFor(bool toTheEnd = true) {
        // Set on each call because the settings are shared: a ClosedEarly left by an earlier call
        // would otherwise decide this advert too.
        services::ServicesSettings::Edit().ads.outcome =
            toTheEnd ? services::AdOutcome::WatchedToEnd : services::AdOutcome::ClosedEarly;
        // Readiness is checked before Buy, because a press with no advert to show leads to the
        // error popup instead. That path has its own test, which does not use this helper.
        ASSERT_TRUE(AdvertReady());
        ASSERT_TRUE(Press("Button_Buy"));
        WatchAdvert();
    }
};

// One purchase with gold. The gold field is the starting balance and also the item's price, so the
// purchase must end at 0. The value field is the item's enum number, which serves both as the key
// in the saved ownership map and as the saved equipped value.
struct GoldCase {
    const char* what;
    const char* tab;
    const char* item;
    std::int32_t gold;
    Item_Type type;
    const char* event;
    const char* ownedKey;
    const char* equippedKey;
    int value;
};

TEST_F(CustomisationShopTest, AnItemAtExactlyTheBalanceIsBoughtEquippedAndSaved) {
    const GoldCase cases[] = {
        {"a hat", "Button_Tab_Hats", "Cowboy_Hat", 300, kHat, "AA_Buy_itemHat",
         CustomisationManager::Key_Dictionary_ItemHat_IsPossessed,
         CustomisationManager::Key_Current_ItemHatType_Equipped, static_cast<int>(Item_Hat::Cowboy_Hat)},
        {"a necklace", "Button_Tab_Necklaces", "Pendant_DogTags", 250, Item_Type::Item_Necklaces, "AA_Buy_itemNecklace",
         CustomisationManager::Key_Dictionary_ItemNecklaces_IsPossessed,
         CustomisationManager::Key_Current_ItemNecklaceType_Equipped, static_cast<int>(Item_Necklace::Pendant_DogTags)},
    };
    for (const GoldCase& c : cases) {
        SCOPED_TRACE(c.what);
        // GoogleTest runs SetUp and TearDown once around the whole test, so the loop rebuilds the
        // fixture itself. Tearing down first keeps the calls paired, and the necklace case starts
        // without the hat's gold, save or events.
        TearDown();
        SetUp();
        auto* m = NewMenu(c.gold);
        Choose(c.tab, c.item);
        ButtonItem* bought = Button(c.item, c.type);
        // Sounds are compared with a count taken just before the press, so plays made while
        // opening the menu do not matter.
        const int buys = Plays("Buy");
        ASSERT_TRUE(Press("Button_Buy"));
        // A balance equal to the price is enough: 300 - 300 = 0 for the hat. A check for strictly
        // more gold than the price would refuse here.
        EXPECT_EQ(Gold(), 0);
        EXPECT_EQ(Plays("Buy"), buys + 1);
        EXPECT_FALSE(Shown(m->Button_Buy));
        EXPECT_FALSE(Shown(bought->LockIcon));
        EXPECT_FALSE(Shown(&bought->PriceText->gameObject()));
        EXPECT_TRUE(Shown(bought->CheckmarkEquipped));
        // Equipping moves the checkmark, so the None entry of the same type must lose it.
        EXPECT_FALSE(Shown(Button("None", c.type)->CheckmarkEquipped));
        EXPECT_EQ(EventsNamed(c.event, c.item), 1);
        // On disk at once, without Back.
        EXPECT_EQ(OnDisk<std::int32_t>(CurrencyManager::Key_CurrentPlayerGold, -1), 0);
        EXPECT_TRUE(OnDisk(c.ownedKey, std::map<std::int32_t, bool>{})[c.value]);
        EXPECT_EQ(OnDisk<std::int32_t>(c.equippedKey, 0), c.value);
    }
}

TEST_F(CustomisationShopTest, TooLittleGoldFlashesTheGoldAndChangesNothing) {
    // One less than the 300 that buys this hat in the test above, so the two tests pin both sides
    // of the price limit.
    auto* m = NewMenu(299);
    Choose("Button_Tab_Hats", "Cowboy_Hat");
    const std::string before = OnDisk<std::string>("__none__", "");
    const int errors = Plays("Click_Error");
    // Pressed through UI rather than the fixture's Press so that the red flash can be seen still
    // running; Settle() below then lets it finish.
    ASSERT_TRUE(UI::PressButton("Button_Buy"));
    EXPECT_EQ(Plays("Click_Error"), errors + 1);
    EXPECT_TRUE(menu->IsTextAlreadyFlashingRed());
    EXPECT_EQ(menu->CurrentPlayerGold->color(), Color::Red());
    Settle();
    EXPECT_FALSE(menu->IsTextAlreadyFlashingRed());
    EXPECT_EQ(menu->CurrentPlayerGold->color(), Color::White());
    EXPECT_EQ(Gold(), 299);
    EXPECT_FALSE(m->IsPossessed(Item_Hat::Cowboy_Hat));
    EXPECT_EQ(m->Current_ItemHatType_Equipped, Item_Hat::None);
    EXPECT_TRUE(Shown(m->Button_Buy));
    EXPECT_TRUE(Shown(Button("Cowboy_Hat", kHat)->LockIcon));
    // No key at all, which is stricter than an entry saying false: the refused purchase must not
    // write ownership.
    EXPECT_FALSE(SaveFile::HasKey(CustomisationManager::Key_Dictionary_ItemHat_IsPossessed));
    EXPECT_EQ(EventsNamed("AA_Buy_itemHat"), 0);
}

TEST_F(CustomisationShopTest, AFreeItemSpendsNoGold) {
    // The price is changed only in this test's catalogue. The balance of 40 is not zero, so a
    // wrong deduction would show.
    auto* m = NewMenu(40, [](CustomisationManager& cm) {
        for (CustomisationItem& hat : cm.CustomisationItemsList_Hats)
            if (hat.ItemHat == Item_Hat::Party_Hat) hat.Price = 0;
    });
    Choose("Button_Tab_Hats", "Party_Hat");
    ASSERT_TRUE(Press("Button_Buy"));
    EXPECT_TRUE(m->IsPossessed(Item_Hat::Party_Hat));
    EXPECT_EQ(m->Current_ItemHatType_Equipped, Item_Hat::Party_Hat);
    EXPECT_EQ(Gold(), 40);
}

// Gold and ownership reach the disk in one write: a crash between two writes would
// lose the gold without the item.
TEST_F(CustomisationShopTest, APurchaseIsOneWriteOfTheSaveFile) {
    auto* m = NewMenu(1000);
    Choose("Button_Tab_Hats", "Propeller_Hat");
    // Non-blocking, so the read loop below ends with an error result once the queue is empty
    // instead of waiting forever.
    const int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    // The folder is watched, not the file, because a rename puts a new file under the name and a
    // watch on the old one would miss later saves. Watching starts after Choose, so only writes
    // caused by the purchase are counted.
    ASSERT_GE(inotify_add_watch(watch, dir_.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE), 0);
    ASSERT_TRUE(UI::PressButton("Button_Buy"));
    int writes = 0;
    // The buffer is read through inotify_event pointers and so needs that type's alignment.
    alignas(inotify_event) char buffer[4096];
    // One read can return several records of different lengths, hence the inner loop.
    for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;)
        for (char* p = buffer; p < buffer + n;) {
            auto* e = reinterpret_cast<inotify_event*>(p);
            // A save counts when a file is renamed onto save.json; closing a file after writing
            // does not count. The name is present only when len is above 0.
            if ((e->mask & IN_MOVED_TO) && e->len > 0 && std::strcmp(e->name, "save.json") == 0) ++writes;
            // The next record starts after the header and the name field, whose len already
            // includes its padding.
            p += sizeof(inotify_event) + e->len;
        }
    ::close(watch);
    EXPECT_EQ(writes, 1);
    // The hat costs 400: 1000 - 400 = 600.
    EXPECT_EQ(OnDisk<std::int32_t>(CurrencyManager::Key_CurrentPlayerGold, -1), 600);
    EXPECT_EQ(OnDisk(CustomisationManager::Key_Current_ItemHatType_Equipped, Item_Hat::None), Item_Hat::Propeller_Hat);
    EXPECT_TRUE(m->IsPossessed(Item_Hat::Propeller_Hat));
}

TEST_F(CustomisationShopTest, APurchaseSurvivesLeavingWithoutBack) {
    NewMenu(500);
    Choose("Button_Tab_Hats", "Cap_Hat");
    ASSERT_TRUE(Press("Button_Buy"));
    // The next run, on the same save folder.
    Runtime::Reset();
    // The path comes before Reload, so that the save is read from the same folder. The manager and
    // the templates are then set up again before NewMenu builds on them.
    Application::SetPersistentDataPath(dir_.string());
    SaveFile::Reload();
    GVM::ResetForTests();
    content::RegisterItemTemplates();
    content::RegisterAppShellTemplates();
    auto* m = NewMenu(350);
    EXPECT_TRUE(m->IsPossessed(Item_Hat::Cap_Hat));
    EXPECT_EQ(m->Current_ItemHatType_Equipped, Item_Hat::Cap_Hat);
    // Checks that the saved choice is put on the player again, not merely loaded into a field.
    EXPECT_EQ(m->GetWornModel(kHat, false)->name(), "ItemModel_Cap_Hat");
}

TEST_F(CustomisationShopTest, GoldNeedsThreeAdvertsCountedAndSavedUntilTheThirdUnlocks) {
    auto* m = NewMenu();
    ChooseColour("Gold");
    WatchAdvertFor();
    EXPECT_EQ(m->WatchAdCount_Text->text(), "1 / 3");
    // Each advert short of the last saves its count at once, so progress does not depend on
    // leaving the menu.
    EXPECT_EQ(OnDisk<std::int32_t>(CustomisationManager::Key_CurrentNumADToUnlocked_Gold, 0), 1);
    EXPECT_FALSE(m->IsPossessed(Item_Color::Gold));
    EXPECT_TRUE(Shown(m->Button_Buy));
    WatchAdvertFor();
    EXPECT_EQ(m->WatchAdCount_Text->text(), "2 / 3");
    EXPECT_EQ(OnDisk<std::int32_t>(CustomisationManager::Key_CurrentNumADToUnlocked_Gold, 0), 2);
    EXPECT_FALSE(m->IsPossessed(Item_Color::Gold));
    EXPECT_EQ(EventsNamed("AA_Buy_itemColor"), 0);

    // The third advert brings 2 + 1 = 3, which meets the number needed, so the colour is unlocked
    // and equipped in the same step.
    WatchAdvertFor();
    EXPECT_TRUE(m->IsPossessed(Item_Color::Gold));
    EXPECT_EQ(m->Current_ItemColorType_Equipped, Item_Color::Gold);
    EXPECT_TRUE(Shown(Button("Gold", kColor)->CheckmarkEquipped));
    EXPECT_FALSE(Shown(m->Button_Buy));
    EXPECT_EQ(EventsNamed("AA_Buy_itemColor", "Gold"), 1);
    EXPECT_EQ(OnDisk(CustomisationManager::Key_Current_ItemColorType_Equipped, Item_Color::None), Item_Color::Gold);
    // The saved count stays at 2 after the unlock. Ownership must therefore be read from the
    // possession map, never worked out from the count.
    EXPECT_EQ(OnDisk<std::int32_t>(CustomisationManager::Key_CurrentNumADToUnlocked_Gold, 0), 2)
        << "the unlocking advert writes no count";
    EXPECT_EQ(m->CurrentNumADToUnlocked_Silver, 0) << "Silver counts apart";
}

TEST_F(CustomisationShopTest, SilverAndGoldCountApart) {
    auto* m = NewMenu();
    ChooseColour("Silver");
    WatchAdvertFor();
    EXPECT_EQ(m->CurrentNumADToUnlocked_Silver, 1);
    EXPECT_EQ(m->CurrentNumADToUnlocked_Gold, 0);
    ASSERT_TRUE(Press("ButtonItem_Gold"));
    // The label follows the pressed colour: Silver's one advert must not appear as Gold's.
    EXPECT_EQ(m->WatchAdCount_Text->text(), "0 / 3");
    WatchAdvertFor();
    EXPECT_EQ(m->CurrentNumADToUnlocked_Silver, 1);
    EXPECT_EQ(m->CurrentNumADToUnlocked_Gold, 1);
    ASSERT_TRUE(Press("ButtonItem_Silver"));
    WatchAdvertFor();
    // Silver reaches 1 + 1 = 2 and unlocks, while Gold stays at 1 of 3. With a shared counter,
    // Gold's advert would already have made it 2.
    EXPECT_TRUE(m->IsPossessed(Item_Color::Silver)) << "Silver needs 2";
    EXPECT_FALSE(m->IsPossessed(Item_Color::Gold));
}

TEST_F(CustomisationShopTest, AnyOtherColourUnlocksOnItsFirstAdvert) {
    auto* m = NewMenu(0, [](CustomisationManager& cm) {
        for (CustomisationItem& c : cm.CustomisationItemsList_Colors)
            if (c.ItemColor == Item_Color::Red) c.NumRewardAD_ToUnlock = 3;  // not read for Red
    });
    ChooseColour("Red");
    // The label shows 1 despite the 3 set above, so the catalogue's number does not apply to this
    // colour.
    EXPECT_EQ(m->WatchAdCount_Text->text(), "0 / 1");
    const int confirms = Plays("Click_Confirm");
    WatchAdvertFor();
    EXPECT_EQ(Plays("Click_Confirm"), confirms + 1);
    EXPECT_TRUE(m->IsPossessed(Item_Color::Red));
    EXPECT_EQ(m->Current_ItemColorType_Equipped, Item_Color::Red);
    EXPECT_EQ(EventsNamed("AA_Buy_itemColor", "Red"), 1);
    // Equipping also paints the player's material with the catalogue colour.
    EXPECT_EQ(m->Grolk_LocalPlayer_Mat->GetColor(CustomisationManager::Grolk_Mat_ColorID),
              m->FindColorItem(Item_Color::Red)->ItemColorValue);
}

TEST_F(CustomisationShopTest, AnAdvertClosedEarlyDoesNothing) {
    auto* m = NewMenu();
    ChooseColour("Gold");
    WatchAdvertFor(false);
    // Red is tried as well as Gold because it unlocks without a count, so both paths are shown to
    // ignore an unfinished advert.
    ASSERT_TRUE(Press("ButtonItem_Red"));
    WatchAdvertFor(false);
    EXPECT_EQ(m->CurrentNumADToUnlocked_Gold, 0);
    EXPECT_FALSE(m->IsPossessed(Item_Color::Red));
    // The popup is for an advert that could not be shown; closing one early is the player's choice
    // and raises no error.
    EXPECT_FALSE(Shown(m->Popup_ErrorRewardVideoNoInternet));
    EXPECT_FALSE(SaveFile::HasKey(CustomisationManager::Key_CurrentNumADToUnlocked_Gold));
}

// No advert to show: the popup, and nothing unlocked, the developer flag set or not
// (no build unlocks a colour for free).
TEST_F(CustomisationShopTest, WithoutAnAdvertThePopupShowsAndNothingUnlocks) {
    services::ServicesSettings::Edit().ads.fill = false;
    GVM::SetIsDebug(true);
    auto* m = NewMenu();
    ChooseColour("Red");
    const int popups = Plays("PopupShow");
    ASSERT_TRUE(Press("Button_Buy"));
    WatchAdvert();
    EXPECT_TRUE(Shown(m->Popup_ErrorRewardVideoNoInternet));
    EXPECT_EQ(Plays("PopupShow"), popups + 1);
    EXPECT_FALSE(m->IsPossessed(Item_Color::Red));
    const int confirms = Plays("Click_Confirm");
    ASSERT_TRUE(Press("Button_OK_RewardVideoErrorConnection"));
    EXPECT_FALSE(Shown(m->Popup_ErrorRewardVideoNoInternet));
    EXPECT_EQ(Plays("Click_Confirm"), confirms + 1);
}

// The advert's end belongs to the colour whose advert it was, not to whatever is pressed
// when it arrives.
TEST_F(CustomisationShopTest, AnAdvertUnlocksItsOwnColourAfterAnotherIsPressed) {
    auto* m = NewMenu();
    ChooseColour("Red");
    ASSERT_TRUE(AdvertReady());
    // Pressed and stepped by hand, as WatchAdvertFor would run the advert to its end and leave no
    // moment to press anything else.
    ASSERT_TRUE(UI::PressButton("Button_Buy"));
    Runtime::Step();
    ASSERT_TRUE(services::Advertising::IsShowingAdvert());
    // This extra press must not bring a second unlock; the single Red event checked below confirms
    // it.
    ASSERT_TRUE(UI::PressButton("Button_Buy")) << "pressed again while it plays";
    ASSERT_TRUE(UI::PressButton("ButtonItem_Orange"));
    WatchAdvert();
    EXPECT_TRUE(m->IsPossessed(Item_Color::Red));
    EXPECT_FALSE(m->IsPossessed(Item_Color::Orange));
    EXPECT_FALSE(Shown(Button("Red", kColor)->LockIcon));
    EXPECT_TRUE(Shown(Button("Orange", kColor)->LockIcon));
    EXPECT_TRUE(Shown(m->Button_Buy)) << "Orange, on show, is still to unlock";
    EXPECT_EQ(EventsNamed("AA_Buy_itemColor", "Red"), 1);
    EXPECT_FALSE(Shown(m->Popup_ErrorRewardVideoNoInternet));
    // The saved map is keyed by the colour's enum number, 1 for Red.
    EXPECT_TRUE(OnDisk(CustomisationManager::Key_Dictionary_ItemColors_IsPossessed, std::map<std::int32_t, bool>{})[1]);
}

TEST_F(CustomisationShopTest, AnAdvertThatEndsAfterTheMenuClosedStillCountsAndUnlocks) {
    // Stored before NewMenu so that the manager loads it. One more advert then makes 1 + 1 = 2,
    // enough for Silver.
    SaveFile::Save(CustomisationManager::Key_CurrentNumADToUnlocked_Silver, 1);
    auto* m = NewMenu();
    ChooseColour("Silver");
    ASSERT_TRUE(AdvertReady());
    ASSERT_TRUE(UI::PressButton("Button_Buy"));
    Runtime::Step();
    ASSERT_TRUE(services::Advertising::IsShowingAdvert());
    ASSERT_TRUE(UI::PressButton("Button_Back"));
    WatchAdvert();
    EXPECT_FALSE(m->IsCustomisationMenuOpen());
    EXPECT_TRUE(m->IsPossessed(Item_Color::Silver));
    // With the menu closed the unlock gives ownership only, unlike an unlock in the open menu,
    // which also equips the colour.
    EXPECT_EQ(m->Current_ItemColorType_Equipped, Item_Color::None) << "owned, left for the player to choose";
    EXPECT_TRUE(OnDisk(CustomisationManager::Key_Dictionary_ItemColors_IsPossessed, std::map<std::int32_t, bool>{})[8]);
    // Opening again must draw the lock from current ownership, since the unlock came while the
    // menu was closed.
    Open();
    EXPECT_FALSE(Shown(Button("Silver", kColor)->LockIcon));
}

// A stored count already past the number (an old save, or a catalogue that asks for
// fewer adverts now) unlocks on the next advert.
TEST_F(CustomisationShopTest, ACountPastTheNumberUnlocks) {
    // The next advert makes 6 against the 3 needed. The test for unlocking must be "at least",
    // because an equality check would never be met again.
    SaveFile::Save(CustomisationManager::Key_CurrentNumADToUnlocked_Gold, 5);
    auto* m = NewMenu();
    ChooseColour("Gold");
    WatchAdvertFor();
    EXPECT_TRUE(m->IsPossessed(Item_Color::Gold));
    EXPECT_EQ(m->Current_ItemColorType_Equipped, Item_Color::Gold);
}

}  // namespace
