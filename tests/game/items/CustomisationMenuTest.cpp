// The customisation menu: opening and closing, equipping, previews and the camera.
#include <cmath>
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "engine/input/TouchPad.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace game;
using itemstest::MenuFixture;
using GVM = game::GlobalVariablesManager;

namespace {

constexpr Item_Type kColor = Item_Type::Item_Color;
constexpr Item_Type kHat = Item_Type::Item_Hat;
constexpr Item_Type kNecklace = Item_Type::Item_Necklaces;

class CustomisationMenuTest : public MenuFixture {
protected:
    // The hat model the menu dinosaur wears, by its template's name ("" for none).
    std::string WornHat() const {
        // Models already marked for destruction are skipped, as they can still hang under the
        // attach point. All the remaining ones are collected, not just the first, so that two hats
        // worn at once fail the test.
        std::vector<std::string> hats;
        for (Transform* child : menuHat->transform().children())
            if (!child->gameObject().pendingDestroy()) hats.push_back(child->gameObject().name());
        EXPECT_LE(hats.size(), 1u) << "the dinosaur wears one hat at most";
        return hats.empty() ? "" : hats.front();
    }
    // A null button counts as not highlighted, so a lookup that finds nothing fails an EXPECT_TRUE
    // instead of crashing the test.
    static bool Highlighted(const ButtonItem* b) { return b && Shown(b->SelectedHighlight); }
    static bool Checked(const ButtonItem* b) { return b && Shown(b->CheckmarkEquipped); }
    // Counts over a whole group, so a checkmark left behind on another button shows up. Zero is
    // the expected count while None is equipped.
    static int CheckedIn(const std::vector<Ref<ButtonItem>>& buttons) {
        int n = 0;
        for (const auto& b : buttons) n += Checked(b.Get()) ? 1 : 0;
        return n;
    }
};

TEST_F(CustomisationMenuTest, OpeningShowsTheEquippedItemsAndTheCustomisationCamera) {
    // Ownership and the equipped hat are both written before NewMenu, so that the manager finds
    // them saved when it starts.
    SaveFile::Save(CustomisationManager::Key_Dictionary_ItemHat_IsPossessed,
                   std::map<Item_Hat, bool>{{Item_Hat::Cap_Hat, true}});
    SaveFile::Save(CustomisationManager::Key_Current_ItemHatType_Equipped, Item_Hat::Cap_Hat);
    auto* m = NewMenu();
    EXPECT_FALSE(m->IsCustomisationMenuOpen());
    EXPECT_FALSE(Shown(m->Canvas_TouchPad_ControlCam));
    EXPECT_EQ(m->Current_Tab_ItemType, kColor) << "the first opening shows the colours";

    Open();
    EXPECT_TRUE(m->IsCustomisationMenuOpen());
    EXPECT_TRUE(GVM::AMenuIsAlreadyOpen);
    EXPECT_TRUE(Shown(m->Canvas_TouchPad_ControlCam));
    EXPECT_TRUE(rig->activeSelf());
    // The two camera parents change places: the customisation rig is on while the menu is open and
    // the main menu's parent is off. Back has to swap them again, which is checked at the end.
    EXPECT_FALSE(menuCamera->ParentCameraMenu->activeSelf());
    EXPECT_FALSE(Shown(menu->BottomMenuGrp));
    EXPECT_FALSE(Shown(m->Button_Buy)) << "what is equipped is owned";

    ButtonItem* cap = Button("Cap_Hat", kHat);
    EXPECT_TRUE(Highlighted(cap));
    EXPECT_TRUE(Checked(cap));
    EXPECT_FALSE(Shown(cap->LockIcon));
    EXPECT_EQ(m->Current_ButtonItem_Hat_Equipped.Get(), cap);
    ButtonItem* baseColour = Button("None", kColor);
    EXPECT_TRUE(Highlighted(baseColour));
    EXPECT_FALSE(Checked(baseColour)) << "None never carries the checkmark";
    EXPECT_EQ(CheckedIn(m->List_ButtonItem_Colors), 0);
    EXPECT_EQ(WornHat(), "ItemModel_Cap_Hat");

    EXPECT_FALSE(Press("Button_Customize")) << "the main menu's buttons are gone while the menu is open";
    ASSERT_TRUE(Press("Button_Back"));
    EXPECT_FALSE(m->IsCustomisationMenuOpen());
    EXPECT_FALSE(GVM::AMenuIsAlreadyOpen);
    EXPECT_FALSE(Shown(m->Canvas_TouchPad_ControlCam));
    EXPECT_FALSE(rig->activeSelf());
    EXPECT_TRUE(menuCamera->ParentCameraMenu->activeSelf());
    EXPECT_TRUE(Shown(menu->BottomMenuGrp));
}

TEST_F(CustomisationMenuTest, TheCustomiseButtonWaitsWhileAnotherScreenIsOpen) {
    auto* m = NewMenu();
    // Only the shared flag is set; no other screen is needed, because the flag alone has to hold
    // the button back.
    GVM::SetAMenuIsAlreadyOpen(true);  // the shop, say
    const int clicks = Plays("Click_Select");
    // The press itself succeeds, as the button is still up. It is the menu that ignores it,
    // without opening or playing the click.
    ASSERT_TRUE(Press("Button_Customize"));
    EXPECT_FALSE(m->IsCustomisationMenuOpen());
    EXPECT_EQ(Plays("Click_Select"), clicks) << "no sound either";
    EXPECT_TRUE(Shown(menu->BottomMenuGrp));
    GVM::SetAMenuIsAlreadyOpen(false);
    Open();
    EXPECT_TRUE(m->IsCustomisationMenuOpen());
}

TEST_F(CustomisationMenuTest, AnItemNotOwnedIsPreviewedWithBuyAndNothingMoves) {
    auto* m = NewMenu();
    Open();
    ASSERT_TRUE(Press("Button_Tab_Hats"));
    // Checked before an item is picked: the wording on the buy button follows the tab, with hats
    // bought for gold and colours unlocked by adverts.
    EXPECT_TRUE(Shown(m->ButtonBuy_BuyText_Go));
    EXPECT_FALSE(Shown(m->ButtonBuy_WatchAdText_Go));
    ASSERT_TRUE(Press("ButtonItem_Cowboy_Hat"));
    ButtonItem* cowboy = Button("Cowboy_Hat", kHat);
    EXPECT_EQ(WornHat(), "ItemModel_Cowboy_Hat") << "shown on the dinosaur though not owned";
    EXPECT_TRUE(Shown(m->Button_Buy));
    EXPECT_TRUE(Highlighted(cowboy));
    EXPECT_FALSE(Checked(cowboy));
    EXPECT_FALSE(Highlighted(Button("None", kHat)));
    // Selected and equipped part here: the preview moves the selection to the cowboy hat while the
    // equipped hat stays None.
    EXPECT_EQ(m->Current_ItemHatType_Equipped, Item_Hat::None);
    EXPECT_EQ(m->Current_ItemHatType_Selected, Item_Hat::Cowboy_Hat);

    // Back takes the preview off again and keeps it unowned.
    ASSERT_TRUE(Press("Button_Back"));
    // None was equipped throughout, so returning to the equipped hat means a bare head.
    EXPECT_EQ(WornHat(), "");
    EXPECT_FALSE(m->IsPossessed(Item_Hat::Cowboy_Hat));
}

TEST_F(CustomisationMenuTest, AnOwnedItemIsEquippedAtOnceAndSavedByBack) {
    SaveFile::Save(CustomisationManager::Key_Dictionary_ItemNecklaces_IsPossessed,
                   std::map<Item_Necklace, bool>{{Item_Necklace::Pendant_DogTags, true}});
    auto* m = NewMenu();
    Open();
    ASSERT_TRUE(Press("Button_Tab_Necklaces"));
    ASSERT_TRUE(Press("ButtonItem_Pendant_DogTags"));
    ButtonItem* tags = Button("Pendant_DogTags", kNecklace);
    EXPECT_EQ(m->Current_ItemNecklaceType_Equipped, Item_Necklace::Pendant_DogTags);
    EXPECT_TRUE(Checked(tags));
    EXPECT_FALSE(Shown(m->Button_Buy));
    // Nothing has been saved under this key in the test, so reading None shows that the equip
    // above has not been written.
    EXPECT_EQ(OnDisk(CustomisationManager::Key_Current_ItemNecklaceType_Equipped, Item_Necklace::None),
              Item_Necklace::None)
        << "equipping alone does not save";

    // None is always owned: it equips and leaves no checkmark in the group.
    ASSERT_TRUE(Press("ButtonItem_None"));
    EXPECT_EQ(m->Current_ItemNecklaceType_Equipped, Item_Necklace::None);
    EXPECT_EQ(CheckedIn(m->List_ButtonItem_Necklaces), 0);
    // The tags go back on so that Back has something other than None to save. Otherwise the read
    // below could not tell a saved value from the None passed to it.
    ASSERT_TRUE(Press("ButtonItem_Pendant_DogTags"));

    ASSERT_TRUE(Press("Button_Back"));
    EXPECT_EQ(OnDisk(CustomisationManager::Key_Current_ItemNecklaceType_Equipped, Item_Necklace::None),
              Item_Necklace::Pendant_DogTags);
    EXPECT_EQ(m->GetWornModel(kNecklace, false)->name(), "ItemModel_Pendant_DogTags");
}

TEST_F(CustomisationMenuTest, PressingTheHighlightedButtonAgainOnlyClicks) {
    auto* m = NewMenu();
    Open();
    ASSERT_TRUE(Press("Button_Tab_Hats"));
    ASSERT_TRUE(Press("ButtonItem_Party_Hat"));
    // The pointer is kept to compare identity: a model loaded again would have the same name but
    // be another object.
    GameObject* worn = m->GetWornModel(kHat, false);
    ASSERT_NE(worn, nullptr);
    const int clicks = Plays("Click_Select");
    // Taken after the first preview has been counted, so a second load of the same hat would show
    // as a higher number.
    const int loaded = m->GetCountItemsFinishedLoadingItems_LocalPlayer();
    ASSERT_TRUE(Press("ButtonItem_Party_Hat"));
    EXPECT_EQ(Plays("Click_Select"), clicks + 1);
    EXPECT_EQ(m->GetWornModel(kHat, false), worn) << "no new preview";
    EXPECT_EQ(m->GetCountItemsFinishedLoadingItems_LocalPlayer(), loaded);
    EXPECT_EQ(m->Current_ButtonItem_Hat_Selected.Get(), Button("Party_Hat", kHat));
}

TEST_F(CustomisationMenuTest, TheAdvertLabelShowsTheColoursProgress) {
    // Progress is kept under a key for each colour. Red and Black get none here and so have to
    // start from 0.
    SaveFile::Save(CustomisationManager::Key_CurrentNumADToUnlocked_Gold, 2);
    SaveFile::Save(CustomisationManager::Key_CurrentNumADToUnlocked_Silver, 1);
    auto* m = NewMenu();
    Open();
    EXPECT_TRUE(Shown(m->ButtonBuy_WatchAdText_Go));
    EXPECT_FALSE(Shown(m->ButtonBuy_BuyText_Go));
    // The label reads adverts watched, then adverts needed: Gold has 2 saved and needs 3, so "2 /
    // 3". The order also makes the label change from colour to colour, so one that is not
    // refreshed is caught.
    const std::pair<const char*, const char*> cases[] = {
        {"Gold", "2 / 3"}, {"Silver", "1 / 2"}, {"Red", "0 / 1"}, {"Black", "0 / 1"}};
    for (const auto& [colour, label] : cases) {
        ASSERT_TRUE(Press(std::string("ButtonItem_") + colour));
        EXPECT_EQ(m->WatchAdCount_Text->text(), label) << colour;
        EXPECT_TRUE(Shown(m->Button_Buy)) << colour;
    }
}

TEST_F(CustomisationMenuTest, ReopeningKeepsTheTabAndMovesTheHighlightToTheEquippedItem) {
    auto* m = NewMenu();
    Open();
    ASSERT_TRUE(Press("Button_Tab_Hats"));
    ASSERT_TRUE(Press("ButtonItem_Cap_Hat"));  // a preview, not owned
    ASSERT_TRUE(Press("Button_Back"));
    Open();
    // The tab outlives closing, but the selection does not: the cap that was only previewed loses
    // its highlight to None, the equipped value.
    EXPECT_EQ(m->Current_Tab_ItemType, kHat);
    EXPECT_TRUE(Shown(m->Grp_Item_Hats_Buttons));
    EXPECT_FALSE(Shown(m->Grp_Item_Colors_Buttons));
    EXPECT_TRUE(Highlighted(Button("None", kHat)));
    EXPECT_FALSE(Highlighted(Button("Cap_Hat", kHat)));
    // None is highlighted, yet no button is recorded as selected; the reference is null while the
    // selected type is None.
    EXPECT_EQ(m->Current_ButtonItem_Hat_Selected.Get(), nullptr);
    EXPECT_EQ(m->Current_ItemHatType_Selected, Item_Hat::None);
    EXPECT_FALSE(Shown(m->Button_Buy));
}

TEST_F(CustomisationMenuTest, TheTouchpadTurnsTheRigFromYawMinus30WithinThePitchLimits) {
    auto* m = NewMenu();
    Open();
    auto yaw = [&] { return rig->transform().eulerAngles().y; };
    // Euler angles are read here as 0 to 360, so a tilt below zero is brought back to a negative
    // number for comparing with the limits: 350 becomes -10. Yaw is left as read, which is why -30
    // appears as 330.
    auto pitch = [&] {
        float z = rig->transform().eulerAngles().z;
        return z > 180 ? z - 360 : z;
    };
    EXPECT_NEAR(yaw(), 330, 0.01f) << "-30 degrees";
    EXPECT_NEAR(pitch(), 0, 0.01f);
    TouchPad* pad = TouchPad::Find(CustomisationManager::Name_TouchPad_Customisation);
    ASSERT_NE(pad, nullptr);

    pad->SetDrag(60, 0);  // 60 degrees a second
    // At 60 degrees a second these 30 frames count as half a second, a turn of 30 degrees, which
    // takes the yaw from -30 to 0. The tolerance of 1.5 allows for about one frame's turn.
    Runtime::Run(30);
    EXPECT_NEAR(yaw(), 0, 1.5f);
    // A negative vertical drag raises the pitch. At ten times the speed used for the yaw, a second
    // of it runs far past the limit, so the result rests on the clamp and not on the timing.
    pad->SetDrag(0, -600);  // down hard: the pitch stops at its upper limit
    Runtime::Run(60);
    EXPECT_NEAR(pitch(), m->CameraPitchMax, 0.01f);
    pad->SetDrag(0, 600);
    Runtime::Run(60);
    EXPECT_NEAR(pitch(), m->CameraPitchMin, 0.01f);
    pad->Release();

    ASSERT_TRUE(Press("Button_Back"));
    const Quaternion closed = rig->transform().rotation();
    Runtime::Run(10);
    EXPECT_EQ(rig->transform().rotation(), closed) << "no camera routine while closed";
    // The rig was left with its pitch at the minimum and its yaw turned away from the start, so
    // both values below have to come from a reset on opening.
    Open();
    EXPECT_NEAR(yaw(), 330, 0.01f) << "each opening starts again";
    EXPECT_NEAR(pitch(), 0, 0.01f);
}

// Two previews in quick succession, the first still loading when the second starts:
// only the second is worn, and nothing of the first stays loaded.
TEST_F(CustomisationMenuTest, QuickPreviewsLeaveNoOrphanedModel) {
    auto* m = NewMenu();
    Open();
    ASSERT_TRUE(Press("Button_Tab_Hats"));
    // UI::PressButton is used here instead of the fixture's Press, with no Settle between the
    // presses, so that the previews overlap.
    ASSERT_TRUE(UI::PressButton("ButtonItem_Cowboy_Hat"));
    ASSERT_TRUE(UI::PressButton("ButtonItem_Cap_Hat"));  // same frame
    // Just two frames pass, enough for loading to get under way but not to finish, so the third
    // press also lands on unfinished work.
    Runtime::Step();
    Runtime::Step();
    ASSERT_TRUE(UI::PressButton("ButtonItem_Propeller_Hat"));  // while the others load
    Settle();
    EXPECT_EQ(WornHat(), "ItemModel_Propeller_Hat");
    // A preview that was overtaken has to give its model back even if the load completes later, so
    // both counts return to 0. The worn hat keeps exactly one reference.
    EXPECT_EQ(Assets::RefCount(*m->ModelReference(Item_Hat::Cowboy_Hat)), 0);
    EXPECT_EQ(Assets::RefCount(*m->ModelReference(Item_Hat::Cap_Hat)), 0);
    EXPECT_EQ(Assets::RefCount(*m->ModelReference(Item_Hat::Propeller_Hat)), 1);
    // And Back, with a preview still loading, leaves the dinosaur bare.
    ASSERT_TRUE(UI::PressButton("ButtonItem_Party_Hat"));
    // Back is pressed in the same frame as the preview, so the party hat's load is overtaken by
    // closing the menu and not by another hat. Its reference still has to drop to 0.
    ASSERT_TRUE(UI::PressButton("Button_Back"));
    Settle();
    EXPECT_EQ(WornHat(), "");
    EXPECT_EQ(Assets::RefCount(*m->ModelReference(Item_Hat::Party_Hat)), 0);
}

}  // namespace
