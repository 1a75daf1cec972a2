/*
 * Checks the item catalogue from two sides. The shipped file must load without a single log line
 * and hold a usable entry for each colour, hat and necklace, while short JSON texts show what the
 * loader does with good, bad and odd input. Text goes through FromJsonText or a path through
 * LoadFile, and both return a catalogue with three lists, which the tests compare with the
 * expected values. A LogCapture made before the load collects the messages, so a test can tell a
 * silent correction from a logged one.
 */
#include <gtest/gtest.h>

#include <set>

#include "content/templates/ItemTemplates.h"
#include "engine/core/Log.h"
#include "game/items/CustomisationCatalogue.h"

using namespace game;

namespace {

// The shipped catalogue: one entry per value of each kind, None included, as the
// menu makes one button per entry and the dressing takes colours from it.
TEST(ShippedCatalogue, HoldsEveryValueOnceWithItsData) {
    // Must exist before LoadFile, or the messages of the load would be missed.
    engine::LogCapture log;
    CustomisationCatalogue c = CustomisationCatalogue::LoadFile(content::ItemCatalogueFile());
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();

    // The size alone would accept a duplicate that hides a gap. With the set below having the same
    // size, each value must be there exactly once.
    ASSERT_EQ(c.Colors.size(), static_cast<size_t>(Item_ColorCount));
    std::set<Item_Color> colors;
    for (const CustomisationItem& item : c.Colors) {
        EXPECT_EQ(item.ItemType, Item_Type::Item_Color);
        colors.insert(item.ItemColor);
        EXPECT_GT(item.ItemColorValue.a, 0) << ToString(item.ItemColor) << " would be invisible";
        EXPECT_GE(item.NumRewardAD_ToUnlock, 1);
    }
    EXPECT_EQ(colors.size(), static_cast<size_t>(Item_ColorCount));
    // These two colours take several adverts, unlike the rest, so a number of 1 would make them as
    // cheap as Red.
    for (const CustomisationItem& item : c.Colors)
        if (item.ItemColor == Item_Color::Silver || item.ItemColor == Item_Color::Gold) {
            EXPECT_GT(item.NumRewardAD_ToUnlock, 1) << ToString(item.ItemColor);
        }

    ASSERT_EQ(c.Hats.size(), static_cast<size_t>(Item_HatCount));
    std::set<Item_Hat> hats;
    for (const CustomisationItem& item : c.Hats) {
        EXPECT_EQ(item.ItemType, Item_Type::Item_Hat);
        hats.insert(item.ItemHat);
        // None stands for wearing nothing, so it is excused from having a price.
        if (item.ItemHat != Item_Hat::None) {
            EXPECT_GT(item.Price, 0) << ToString(item.ItemHat);
        }
    }
    EXPECT_EQ(hats.size(), static_cast<size_t>(Item_HatCount));

    ASSERT_EQ(c.Necklaces.size(), static_cast<size_t>(Item_NecklaceCount));
    std::set<Item_Necklace> necklaces;
    for (const CustomisationItem& item : c.Necklaces) {
        EXPECT_EQ(item.ItemType, Item_Type::Item_Necklaces);
        necklaces.insert(item.ItemNecklace);
        if (item.ItemNecklace != Item_Necklace::None) {
            EXPECT_GT(item.Price, 0) << ToString(item.ItemNecklace);
        }
    }
    EXPECT_EQ(necklaces.size(), static_cast<size_t>(Item_NecklaceCount));
}

// Gold sets each of its colour fields to a value that is easy to recognise, while Red gives just
// its name to show the defaults. Hats lists Party_Hat before None to show that the order of the
// text is kept and not sorted.
TEST(CatalogueLoader, ReadsEveryFieldAndKeepsListOrder) {
    CustomisationCatalogue c = CustomisationCatalogue::FromJsonText(R"({
        "Colors": [{"ItemColor": "Gold", "ItemColorValue": [1, 0.5, 0.25], "ColorMultiplier": 1.5,
                    "isMetallicMode": 0.75, "NumRewardAD_ToUnlock": 3, "ItemImage": "gold"},
                   {"ItemColor": "Red"}],
        "Hats": [{"ItemHat": "Party_Hat", "Price": 12}, {"ItemHat": "None"}],
        "Necklaces": [{"ItemNecklace": "Pendant_DogTags", "Price": 7, "ItemImage": "tags"}]})");
    // ASSERT rather than EXPECT, as indexing a list that came out too short would be undefined
    // behaviour.
    ASSERT_EQ(c.Colors.size(), 2u);
    const CustomisationItem& gold = c.Colors[0];
    EXPECT_EQ(gold.ItemColor, Item_Color::Gold);
    EXPECT_EQ(gold.ItemColorValue, engine::Color(1, 0.5f, 0.25f, 1));  // alpha defaults to 1
    EXPECT_FLOAT_EQ(gold.ColorMultiplier, 1.5f);
    EXPECT_FLOAT_EQ(gold.isMetallicMode, 0.75f);
    EXPECT_EQ(gold.NumRewardAD_ToUnlock, 3);
    EXPECT_EQ(gold.ItemImage, "gold");
    // Fields left out keep the entry's defaults.
    CustomisationItem red;
    // The expected entry is a default one with just the colour set, so the comparison covers the
    // other fields without naming them.
    red.ItemColor = Item_Color::Red;
    EXPECT_EQ(c.Colors[1], red);
    ASSERT_EQ(c.Hats.size(), 2u);
    EXPECT_EQ(c.Hats[0].ItemHat, Item_Hat::Party_Hat);
    EXPECT_EQ(c.Hats[0].Price, 12);
    EXPECT_EQ(c.Hats[1].ItemHat, Item_Hat::None);
    ASSERT_EQ(c.Necklaces.size(), 1u);
    EXPECT_EQ(c.Necklaces[0].ItemType, Item_Type::Item_Necklaces);
    EXPECT_EQ(c.Necklaces[0].Price, 7);
}

// A bad entry is left out (logged); the rest of its list still loads.
TEST(CatalogueLoader, LeavesOutEntriesItCannotUse) {
    const char* bad[] = {
        R"({"ItemColor": "Pink"})",
        R"({"ItemColor": 3})",
        R"({"ItemColorValue": [1, 1, 1]})",
        R"({"ItemColor": "Red", "ItemColorValue": [1, "x", 1]})",
        R"({"ItemColor": "Red", "ItemColorValue": [1, 1]})",
        R"({"ItemColor": "Red", "ColorMultiplier": "bright"})",
        R"({"ItemColor": "Red", "NumRewardAD_ToUnlock": 1.5})",
        R"("Red")",
    };
    // Each bad entry is placed before a good Blue one. A list of one that holds Blue proves both
    // that the bad entry was dropped and that reading went on after it.
    for (const char* entry : bad) {
        engine::LogCapture log;
        std::string text =
            std::string(R"({"Colors": [)") + entry + R"(, {"ItemColor": "Blue"}], "Hats": [], "Necklaces": []})";
        CustomisationCatalogue c = CustomisationCatalogue::FromJsonText(text);
        ASSERT_EQ(c.Colors.size(), 1u) << entry;
        EXPECT_EQ(c.Colors[0].ItemColor, Item_Color::Blue) << entry;
        EXPECT_TRUE(log.Contains("left out")) << entry;
    }
}

// Numbers out of range are clamped (logged): a negative price would pay the buyer, no
// advert at all would make a colour impossible to unlock.
TEST(CatalogueLoader, ClampsNumbersOutOfRange) {
    // Five values here are out of range: 0 adverts becomes 1, metallic 4 becomes 1, red -1 becomes
    // 0, price -50 becomes 0 and price 99999999999 becomes 2147483647. The count of log lines at
    // the end must match, so adding a value here means changing that 5.
    engine::LogCapture log;
    CustomisationCatalogue c = CustomisationCatalogue::FromJsonText(R"({
        "Colors": [{"ItemColor": "Silver", "NumRewardAD_ToUnlock": 0, "isMetallicMode": 4,
                    "ItemColorValue": [-1, 0.5, 0.5, 1]}],
        "Hats": [{"ItemHat": "Cap_Hat", "Price": -50}],
        "Necklaces": [{"ItemNecklace": "CubanChain_Gold", "Price": 99999999999}]})");
    ASSERT_EQ(c.Colors.size(), 1u);
    EXPECT_EQ(c.Colors[0].NumRewardAD_ToUnlock, 1);
    EXPECT_FLOAT_EQ(c.Colors[0].isMetallicMode, 1);
    EXPECT_FLOAT_EQ(c.Colors[0].ItemColorValue.r, 0);
    ASSERT_EQ(c.Hats.size(), 1u);
    EXPECT_EQ(c.Hats[0].Price, 0);
    ASSERT_EQ(c.Necklaces.size(), 1u);
    // The largest 32-bit signed integer: a number too big for the field stops there and does not
    // wrap round to a wrong or negative price.
    EXPECT_EQ(c.Necklaces[0].Price, 2147483647);
    EXPECT_EQ(log.Count("out of range"), 5);
}

TEST(CatalogueLoader, UnreadableInputGivesEmptyListsAndAnErrorLine) {
    // One unusable text and a part of the message it must log.
    struct Case {
        const char* text;
        const char* logged;
    };
    const Case cases[] = {
        {"not json", "is not a JSON object"},
        {"[1, 2]", "is not a JSON object"},
        {R"({"Colors": {"ItemColor": "Red"}})", "is not a list"},
        {"{}", "no \"Colors\" list"},
    };
    // The third text has a good entry but in an object where a list is expected, so it gives
    // nothing. The fourth is valid JSON without any list, which is logged too and not taken as an
    // empty catalogue.
    for (const Case& k : cases) {
        engine::LogCapture log;
        CustomisationCatalogue c = CustomisationCatalogue::FromJsonText(k.text);
        EXPECT_TRUE(c.Colors.empty() && c.Hats.empty() && c.Necklaces.empty()) << k.text;
        EXPECT_TRUE(log.Contains(k.logged)) << k.text;
    }
    engine::LogCapture log;
    CustomisationCatalogue missing = CustomisationCatalogue::LoadFile("/nonexistent/Catalogue.json");
    EXPECT_TRUE(missing.Colors.empty());
    EXPECT_TRUE(log.Contains("cannot read the catalogue"));
}

TEST(CatalogueLoader, WarnsAboutUnknownFields) {
    engine::LogCapture log;
    CustomisationCatalogue c = CustomisationCatalogue::FromJsonText(
        R"({"Colors": [], "Hats": [{"ItemHat": "Cap_Hat", "Prize": 10}], "Necklaces": []})");
    ASSERT_EQ(c.Hats.size(), 1u);
    // The misspelt field costs the entry nothing but its value: the hat stays in the list with the
    // default price of 0, and the log line is what tells the catalogue's editor.
    EXPECT_EQ(c.Hats[0].Price, 0);
    EXPECT_TRUE(log.Contains("unknown field \"Prize\""));
}

}  // namespace
