/*
 * Builds small screens out of real UI objects and compares the fault lines the checker produces
 * with exact text, so a change of wording, rounding or order fails here. A test places elements on
 * the fixture's canvas, then runs the check for a given screen size with a fake text measure whose
 * widths can be worked out by hand. Later elements are drawn over earlier siblings, so the order
 * of creation decides what covers what. Localization is global state: it is loaded before a test
 * and reset after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/ui/CanvasFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/TouchButton.h"
#include "engine/input/TouchPad.h"
#include "engine/localisation/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LabelLayout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenCheck.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMeasure.h"

using namespace engine;
using engine::testing::CanvasTest;
using engine::testing::Element;

namespace {

// The size the positions below are written for: one unit is one pixel, with the origin at the
// centre and y pointing up, while fault lines count pixels down from the top left.
constexpr Vector2 kScreen{1920, 1080};

// Every letter as wide as half the pixel size, every line 1.2 times it high.
class FixedMeasure : public TextMeasure {
public:
    // "PLAY" at 48 px measures 4 * 48 * 0.5 = 96 wide and 57.6 high. It reports success for empty
    // text too, with a width of 0.
    bool Measure(const std::string& text, int px, Vector2* size) override {
        *size = {static_cast<float>(text.size()) * px * 0.5f, px * 1.2f};
        return true;
    }
};

class ScreenCheckTest : public CanvasTest {
protected:
    // The table must be loaded before a language in it is chosen. Both terms matter later: PLAY
    // differs between the languages, OK does not.
    void SetUp() override {
        CanvasTest::SetUp();
        Localization::Reset();
        ASSERT_TRUE(Localization::LoadFromString("Term,English,Portuguese\n"
                                                 "Menu_PLAY,PLAY,JOGAR\n"
                                                 "Interface_OK,OK,OK\n"));
        Localization::SetCurrentLanguage("English");
    }
    void TearDown() override {
        CanvasTest::TearDown();
        Localization::Reset();
    }
    // The caption is a child as wide as the button and 80 high, so text that is too long is the
    // label's fault and not a misplaced box. Without a caption no Text is made, which keeps label
    // faults out of tests about position.
    GameObject* MakeButton(const char* name, Vector2 pos, const char* caption = nullptr, Vector2 size = {300, 100}) {
        GameObject* go = Element(*canvas, name, pos, size);
        go->AddComponent<Image>();
        go->AddComponent<Button>();
        if (caption) {
            Text* t = Element(*go, (std::string(name) + "_Caption").c_str(), {}, {size.x, 80})->AddComponent<Text>();
            t->SetText(caption);
            t->SetFontSize(30);
        }
        return go;
    }
    // Gives the faults as printed lines, in the order the check returns them. The languages in
    // earlier are those whose words may have been left behind; with none given, a label is not
    // compared with an old language.
    std::vector<std::string> Faults(Vector2 screen = kScreen, const std::vector<std::string>& earlier = {}) {
        std::vector<std::string> out;
        for (const ScreenFault& f : ScreenCheck::Run(screen, &measure, earlier)) out.push_back(f.Line(screen));
        return out;
    }
    FixedMeasure measure;
};

TEST_F(ScreenCheckTest, ALaidOutScreenHasNoFault) {
    GameObject* pad = Element(*canvas, "TouchPad_Camera", {}, {1920, 1080});
    pad->AddComponent<TouchPad>();
    MakeButton("Button_FIGHT", {0, 100}, "PLAY");
    MakeButton("Button_Options", {0, -100}, "OK");
    Element(*canvas, "Button_Guard", {700, -350}, {160, 160})->AddComponent<TouchButton>();
    EXPECT_EQ(Faults(), std::vector<std::string>{}) << "a drag area under the controls is by design";
    // The same layout at two thirds of the size: positions, boxes and letter sizes shrink
    // together, so nothing new may go wrong.
    EXPECT_EQ(Faults({1280, 720}), std::vector<std::string>{});
}

TEST_F(ScreenCheckTest, EachFaultIsOneLineSayingWhoAndWhat) {
    // Centred 560 below the middle: 540 + 560 = 1100 px down, and 50 px either way gives y 1050 to
    // 1150 on a screen 1080 high.
    MakeButton("Button_Language_Korean", {0, -560});
    MakeButton("Button_QuickFight", {-500, 0});
    // Added after Button_QuickFight at the same place, so it lies on top and takes the click.
    Element(*canvas, "Fond_ModeSelection", {-500, 0}, {400, 400})->AddComponent<Image>();
    MakeButton("Button_Mission", {500, 0});
    Image* veil = Element(*canvas, "Veil", {500, 0}, {100, 100})->AddComponent<Image>();
    // Touches now pass through, so the button still works but its centre cannot be seen. That is a
    // fault of its own, with other words than a covered button.
    veil->SetRaycastTarget(false);
    MakeButton("Button_A", {0, 300});
    // The centres are 250 apart and both buttons are 300 wide, which leaves a shared strip of 50
    // by the full height of 100.
    MakeButton("Button_B", {250, 300});
    // Shop_GOLD is not in the loaded table, so only its shape can give it away as a key.
    Element(*canvas, "Title", {0, 450}, {400, 60})->AddComponent<Text>()->SetText("Shop_GOLD");

    // Vectors compare in order, so the sequence of the faults is part of what is checked, not just
    // their presence.
    const std::vector<std::string> expected = {
        "Screen check: 1920x1080: Button_Language_Korean reaches off screen: x 810 to 1110, y 1050 to 1150",
        "Screen check: 1920x1080: Button_QuickFight is not the hit at its centre: covered by Fond_ModeSelection",
        "Screen check: 1920x1080: Button_Mission is hidden at its centre by the picture Veil (which lets touches "
        "through to it)",
        "Screen check: 1920x1080: Button_A overlaps Button_B (50 x 100 px)",
        "Screen check: 1920x1080: Title shows the raw key \"Shop_GOLD\"",
    };
    EXPECT_EQ(Faults(), expected);
}

// A modal screen (full-screen, with controls of its own) puts what lies under it out of
// reach by design; a page's own full-screen picture drawn over its buttons does not.
TEST_F(ScreenCheckTest, WhatLiesUnderAModalScreenWaitsForItToClose) {
    MakeButton("Button_FIGHT", {0, 100});
    MakeButton("Button_Shop", {0, -100});
    GameObject* languages = Element(*canvas, "LanguageSelectionScreen", {}, {1920, 1080});
    languages->AddComponent<Image>()->SetColor({0, 0, 0, 0.8f});
    GameObject* english = Element(*languages, "Button_Language_English", {0, 100}, {300, 100});
    english->AddComponent<Image>();
    english->AddComponent<Button>();
    EXPECT_EQ(Faults(), std::vector<std::string>{}) << "the menu under the language screen is not at fault";

    // The picture stays but its only control is gone, so the screen no longer counts as modal and
    // the two buttons beneath become faults again.
    english->SetActive(false);
    const std::vector<std::string> expected = {
        "Screen check: 1920x1080: Button_FIGHT is not the hit at its centre: covered by LanguageSelectionScreen",
        "Screen check: 1920x1080: Button_Shop is not the hit at its centre: covered by LanguageSelectionScreen",
    };
    EXPECT_EQ(Faults(), expected) << "a full-screen picture with nothing to press is no modal screen";
}

TEST_F(ScreenCheckTest, ALabelMustFitItsBoxAtTheSizeItIsDrawn) {
    // 30 at 1920 x 1080 is drawn at max(30, 0.6 * 80) = 48 px: 24 px a letter here,
    // 276 px of room in a 300 px caption (92 %).
    MakeButton("Button_Short", {0, 200}, "ELEVEN CHAR");
    // Twelve letters need 12 * 24 = 288 px, over the 276 available, while the eleven above need
    // 264 and fit. The height of 57.6 is printed as 58.
    MakeButton("Button_Long", {0, -200}, "TWELVE CHARS");
    const std::vector<std::string> expected = {
        "Screen check: 1920x1080: Button_Long_Caption text \"TWELVE CHARS\" does not fit: it needs 288 x 58 px at 48 "
        "px, its box gives 276 x 80"};
    EXPECT_EQ(Faults(), expected);
    // A caption wider than its button is measured against the button.
    GameObject* narrow = MakeButton("Button_Narrow", {600, 0}, nullptr, {200, 100});
    Text* t = Element(*narrow, "Wide_Caption", {}, {600, 80})->AddComponent<Text>();
    t->SetText("ELEVEN CHAR");
    EXPECT_EQ(Faults().size(), 2u);
    EXPECT_EQ(ScreenCheck::Run(kScreen, nullptr).size(), 0u) << "without a measure, texts are not measured";
}

TEST_F(ScreenCheckTest, AfterALanguageChangeNoLabelKeepsTheOldWords) {
    Text* play = Element(*canvas, "Label_Play", {0, 0}, {400, 80})->AddComponent<Text>();
    play->SetText("PLAY");
    Text* ok = Element(*canvas, "Label_OK", {0, 200}, {400, 80})->AddComponent<Text>();
    ok->SetText("OK");
    // Text set directly on a label does not follow the language, so both labels keep their English
    // words.
    Localization::SetCurrentLanguage("Portuguese");
    const std::vector<std::string> expected = {
        "Screen check: 1920x1080: Label_Play still reads \"PLAY\" (English) in Portuguese"};
    EXPECT_EQ(Faults(kScreen, {"English"}), expected) << "OK reads the same in both";
    play->SetText("JOGAR");
    EXPECT_EQ(Faults(kScreen, {"English"}), std::vector<std::string>{});
}

// A key has a word before the underscore and capitals after it, as the refused cases show one by
// one: digits alone, small letters, an empty side, or spaces around it. Capitals without an
// underscore are ordinary words.
TEST_F(ScreenCheckTest, RawKeysAreTermsOrShapedLikeThem) {
    const struct {
        const char* text;
        bool key;
    } cases[] = {
        {"Menu_PLAY", true},         {"GDPR_PRIVACY", true},    {"Options_GRAPHICS_BALANCED", true},
        {"Shop_GOLD2", true},        {"PLAY", false},           {"CPU", false},
        {"Player_1234", false},      {"Rex_the_Mighty", false}, {"100 GOLD", false},
        {"GDPR_Text", false},        {"_PLAY", false},          {"Menu_", false},
        {"Level 3 - XP_MAX", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ScreenCheck::LooksLikeKey(c.text), c.key) << c.text;
}

TEST_F(ScreenCheckTest, LabelLayoutSizesAndPlacesAsTheWindowDraws) {
    // The box decides here: 0.6 * 80 = 48 is more than the 30 asked for.
    EXPECT_EQ(LabelLayout::PixelSize(30, 1.0f, 80), 48);
    EXPECT_EQ(LabelLayout::PixelSize(40, 0.6667f, 20), 26) << "even sizes, rounded up";
    EXPECT_EQ(LabelLayout::PixelSize(2, 0.5f, 4), 6) << "never below 6";
    const Rect box{100, 100, 200, 50};
    const Rect placed = LabelLayout::Place({100, 40}, box);
    // Text that fits is centred at its own size: 100 + (200 - 100) / 2 = 150 across and 100 + (50
    // - 40) / 2 = 105 down.
    EXPECT_EQ(placed, (Rect{150, 105, 100, 40}));
    // Only 92 % of the box's width may be used: 200 * 0.92 = 184. The text is twice that, so both
    // sides are halved and it keeps its proportions.
    const Rect shrunk = LabelLayout::Place({368, 40}, box);
    EXPECT_FLOAT_EQ(shrunk.width, 184);
    EXPECT_FLOAT_EQ(shrunk.height, 20);
    Rect button{150, 90, 100, 70};
    // The box runs from 100 to 300 and the button from 150 to 250, so the label is cut to the
    // button's width.
    EXPECT_EQ(LabelLayout::Box(box, &button), (Rect{150, 100, 100, 50}));
}

}  // namespace
