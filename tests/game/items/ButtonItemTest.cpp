// Item buttons and tabs as the menu makes and shows them.
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/Image.h"
#include "game/items/Button_Customisation_Tab.h"

using namespace engine;
using namespace game;
using itemstest::MenuFixture;

namespace {

class ButtonItemTest : public MenuFixture {};

// One catalogue entry and how its button has to look once configured with it. The what text only
// labels a failure.
struct ConfigureCase {
    const char* what;
    CustomisationItem item;
    const char* name;
    bool priceShown;
    // Compared even when priceShown is false: Gold's text is still filled in as "500" while its
    // object stays hidden.
    const char* priceText;
    bool lockShown;
    float pictureScale;
};

// The defaults describe the plain case of one advert and no price. Each colour made here carries
// the same tint, so the picture's colour can be compared with the entry whatever the value is.
CustomisationItem Colour(Item_Color c, std::int32_t ads = 1, std::int32_t price = 0) {
    CustomisationItem item;
    item.ItemType = Item_Type::Item_Color;
    item.ItemColor = c;
    item.ItemColorValue = Color(0.2f, 0.4f, 0.6f, 1);
    item.NumRewardAD_ToUnlock = ads;
    item.Price = price;
    item.ItemImage = "Item_Color";
    return item;
}
// The advert count is left at the entry's own default, and the test compares the button with that.
CustomisationItem Hat(Item_Hat h, std::int32_t price) {
    CustomisationItem item;
    item.ItemType = Item_Type::Item_Hat;
    item.ItemHat = h;
    item.Price = price;
    item.ItemImage = "Item_Hat";
    return item;
}
// ItemImage is not set, so for a necklace the sprite is compared with whatever an entry holds by
// default.
CustomisationItem Necklace(Item_Necklace n, std::int32_t price) {
    CustomisationItem item;
    item.ItemType = Item_Type::Item_Necklaces;
    item.ItemNecklace = n;
    item.Price = price;
    return item;
}

TEST_F(ButtonItemTest, ConfigureShowsPriceLockAndPictureByKind) {
    // The cases pin the rules by kind. None has neither lock nor price in the kinds tried here;
    // another colour is locked, drawn at 0.75 and hides its price even when it has one; a hat or
    // necklace with a price shows it, is locked and keeps full scale.
    const std::vector<ConfigureCase> cases = {
        {"the base colour", Colour(Item_Color::None), "ButtonItem_None", false, "0", false, 1.0f},
        {"a colour", Colour(Item_Color::Red), "ButtonItem_Red", false, "0", true, 0.75f},
        {"a colour with a price never shows it", Colour(Item_Color::Gold, 3, 500), "ButtonItem_Gold", false, "500",
         true, 0.75f},
        {"no hat", Hat(Item_Hat::None, 0), "ButtonItem_None", false, "0", false, 1.0f},
        {"a hat", Hat(Item_Hat::Cowboy_Hat, 1234), "ButtonItem_Cowboy_Hat", true, "1234", true, 1.0f},
        {"a necklace", Necklace(Item_Necklace::Pendant_DogTags, 250), "ButtonItem_Pendant_DogTags", true, "250", true,
         1.0f},
    };
    // The button is instantiated by template name below, so the templates are registered before
    // the loop.
    content::RegisterItemTemplates();
    GameObject* group = GameObject::Create("Group");
    for (const ConfigureCase& c : cases) {
        GameObject* go = Instantiate("ButtonItem", &group->transform());
        auto* b = go->GetComponent<ButtonItem>();
        b->ConfigureButtonItem(c.item);
        // Configuring also renames the object to "ButtonItem_" plus the value's name, and the menu
        // tests press buttons by that name.
        EXPECT_EQ(go->name(), c.name) << c.what;
        EXPECT_EQ(Shown(&b->PriceText->gameObject()), c.priceShown) << c.what;
        EXPECT_EQ(b->PriceText->text(), c.priceText) << c.what;
        EXPECT_EQ(Shown(b->LockIcon), c.lockShown) << c.what;
        EXPECT_FLOAT_EQ(b->ItemImage->transform().localScale().x, c.pictureScale) << c.what;
        EXPECT_EQ(b->ItemImage->sprite(), c.item.ItemImage) << c.what;
        // Highlight and checkmark stay hidden for None too: configuring a button neither selects
        // nor equips its item.
        EXPECT_FALSE(Shown(b->SelectedHighlight)) << c.what;
        EXPECT_FALSE(Shown(b->CheckmarkEquipped)) << c.what;
        EXPECT_EQ(b->GetPrice(), c.item.Price) << c.what;
        EXPECT_EQ(b->GetNumADToUnlock(), c.item.NumRewardAD_ToUnlock) << c.what;
        if (c.item.ItemType == Item_Type::Item_Color)
            EXPECT_EQ(b->ItemImage->color(), c.item.ItemColorValue) << c.what << ": the picture takes the colour";
    }
}

TEST_F(ButtonItemTest, OneButtonPerEntryInCatalogueOrderUnderItsGroup) {
    // The callback replaces only the colour list. Hats and necklaces keep the entries the manager
    // comes with, which is why they are compared with the manager's own lists further down.
    auto* m = NewMenu(0, [](CustomisationManager& cm) {
        // Two entries of one colour both get buttons; a value without an entry gets none.
        cm.CustomisationItemsList_Colors = {Colour(Item_Color::None), Colour(Item_Color::Blue), Colour(Item_Color::Red),
                                            Colour(Item_Color::Blue)};
    });
    std::vector<std::string> colours;
    for (const auto& b : m->List_ButtonItem_Colors) {
        colours.push_back(b->gameObject().name());
        EXPECT_EQ(b->transform().parent(), &m->Grp_Item_Colors_Buttons->transform());
    }
    EXPECT_EQ(colours,
              (std::vector<std::string>{"ButtonItem_None", "ButtonItem_Blue", "ButtonItem_Red", "ButtonItem_Blue"}));
    // This has to stop the test on a mismatch, because the loop indexes both lists with the same
    // i.
    ASSERT_EQ(m->List_ButtonItem_Hats.size(), m->CustomisationItemsList_Hats.size());
    for (size_t i = 0; i < m->List_ButtonItem_Hats.size(); ++i) {
        EXPECT_EQ(m->List_ButtonItem_Hats[i]->GetItemHat(), m->CustomisationItemsList_Hats[i].ItemHat);
        EXPECT_EQ(m->List_ButtonItem_Hats[i]->transform().parent(), &m->Grp_Item_Hats_Buttons->transform());
    }
    EXPECT_EQ(m->List_ButtonItem_Necklaces.size(), m->CustomisationItemsList_Necklaces.size());
    // The catalogue above has four entries with three different values, yet ownership holds ten,
    // so a colour without a button still has its ownership entry.
    EXPECT_EQ(m->Dictionary_ItemColors_IsPossessed.size(), 10u) << "ownership counts values, not entries";
}

TEST_F(ButtonItemTest, PressingAButtonSelectsItsItem) {
    auto* m = NewMenu();
    Open();
    ASSERT_TRUE(Press("ButtonItem_Orange"));
    EXPECT_EQ(m->Current_ItemColorType_Selected, Item_Color::Orange);
    // The lookup takes the item type as well as the value name, since names repeat between groups:
    // each group can have a "ButtonItem_None".
    EXPECT_EQ(m->Current_ButtonItem_Color_Selected.Get(), Button("Orange", Item_Type::Item_Color));
}

TEST_F(ButtonItemTest, TheTabOnShowIsBrightAndFullSizeTheOthersDimmed) {
    auto* m = NewMenu();
    Open();
    struct TabCase {
        const char* press;
        Button_Customisation_Tab* onShow;
    };
    // Colour comes last because it is the tab on show at the first opening; pressing it after the
    // others makes it a real change of tab.
    const TabCase cases[] = {{"Button_Tab_Hats", m->Button_Tab_Hats.Get()},
                             {"Button_Tab_Necklaces", m->Button_Tab_Necklaces.Get()},
                             {"Button_Tab_Color", m->Button_Tab_Color.Get()}};
    for (const TabCase& c : cases) {
        ASSERT_TRUE(Press(c.press));
        // All three tabs are checked after each press, so the tab that was on show before has to
        // be dimmed and scaled again as well.
        for (Button_Customisation_Tab* tab :
             {m->Button_Tab_Color.Get(), m->Button_Tab_Hats.Get(), m->Button_Tab_Necklaces.Get()}) {
            const bool onShow = tab == c.onShow;
            const Color expected = onShow ? Color::White() : tab->DisabledColor;
            EXPECT_EQ(tab->ButtonTab->color(), expected) << c.press << " " << tab->gameObject().name();
            EXPECT_EQ(tab->ButtonTabIcon->color(), expected) << c.press << " " << tab->gameObject().name();
            auto* tween = tab->GetComponent<TweenAnimation>();
            ASSERT_NE(tween, nullptr);
            // The scale is read straight after the press, so the tween has to have reached its end
            // by the time Press returns. The tab on show rests at the tween's start, the others at
            // its end value.
            const float scale = tab->transform().localScale().x;
            if (onShow)
                EXPECT_FLOAT_EQ(scale, 1.0f) << c.press << ": played backwards to its start";
            else
                EXPECT_FLOAT_EQ(scale, tween->endValueV3.x) << c.press << ": played forwards to its end";
        }
    }
}

}  // namespace
