/*
 * Runs the screen watch frame by frame and reads what it writes to the log. The watch waits until
 * the screen has stayed unchanged for 30 frames, then either logs faults or lists the elements,
 * depending on how it was started. Tests change the canvas, step the runtime and count or compare
 * the captured lines, so the numbers of frames are part of what is tested. Watch, language and
 * screen size are global and are set up anew for a test.
 */
#include <gtest/gtest.h>

#include "tests/engine/ui/CanvasFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/localisation/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenWatch.h"
#include "engine/ui/TextMeasure.h"
#include "engine/ui/Text.h"
#include "engine/ui/UILayout.h"

using namespace engine;
using engine::testing::CanvasTest;
using engine::testing::Element;

namespace {

class ScreenWatchTest : public CanvasTest {
protected:
    // Language and screen size are in place before the watch starts. At 1280x720 one reference
    // unit is two thirds of a pixel.
    void SetUp() override {
        CanvasTest::SetUp();
        Localization::Reset();
        ASSERT_TRUE(Localization::LoadFromString("Term,English,Portuguese\nMenu_PLAY,PLAY,JOGAR\n"));
        Localization::SetCurrentLanguage("English");
        UILayout::SetScreen({1280, 720});
        ScreenWatch::Start(nullptr);
    }
    // The watch stops first, while the canvas it looks at still exists.
    void TearDown() override {
        ScreenWatch::Stop();
        CanvasTest::TearDown();
        Localization::Reset();
    }
};

// A screen is checked once it has settled, its faults logged once however long it
// stays or however often it comes back; a fade over it is waited out.
TEST_F(ScreenWatchTest, ChecksEachScreenOnceItSettlesAndLogsAFaultOnce) {
    LogCapture log;
    // Its right edge is at 960 + 900 + 100 = 1960 of 1920 units, about 1307 px on a screen 1280
    // wide.
    GameObject* off = Element(*canvas, "Button_Off", {900, 0}, {200, 100});
    off->AddComponent<Button>();
    GameObject* fade = Element(*canvas, "FadeNoir", {}, {1920, 1080});
    Image* black = fade->AddComponent<Image>();
    black->SetColor({0, 0, 0, 1});
    // Forty steps are more than the 30 a still screen needs, so an empty log shows that the
    // changing alpha held the check back. The last alpha is 1 - 39 / 40 = 0.025, still not gone.
    for (int i = 0; i < 40; ++i) {
        black->SetAlpha(1 - i / 40.0f);  // fading out: never settled
        Runtime::Step();
    }
    EXPECT_EQ(log.Count("Screen check:"), 0);
    fade->SetActive(false);
    // Hiding the fade is the last change, so the count starts here: 29 frames are one too few and
    // the next step brings the check.
    Runtime::Run(29);
    EXPECT_EQ(log.Count("Screen check:"), 0) << "not settled for half a second yet";
    Runtime::Step();
    EXPECT_EQ(log.Count("Screen check:"), 1);
    EXPECT_TRUE(log.Contains("Screen check: 1280x720: Button_Off reaches off screen")) << log.Lines().back();

    // Both waits of 60 frames are long enough to settle, so the screen without the button and the
    // one with it again are both due for a check.
    off->SetActive(false);
    Runtime::Run(60);
    off->SetActive(true);
    Runtime::Run(60);
    EXPECT_EQ(log.Count("Screen check:"), 1) << "the same fault again is not logged again";
    EXPECT_EQ(ScreenWatch::FaultsLogged(), 1);
}

TEST_F(ScreenWatchTest, ALanguageChangeChecksAgainForWordsLeftInTheOldOne) {
    LogCapture log;
    Text* label = Element(*canvas, "Title", {0, 200}, {600, 80})->AddComponent<Text>();
    label->SetText("PLAY");
    // The screen has to settle in English first, so that the watch has seen the language whose
    // words may be left over.
    Runtime::Run(60);
    EXPECT_EQ(log.Count("Screen check:"), 0);
    // Nothing on the canvas changes, so the new language alone must bring about another check.
    Localization::SetCurrentLanguage("Portuguese");
    Runtime::Run(60);
    EXPECT_TRUE(log.Contains("Screen check: 1280x720: Title still reads \"PLAY\" (English) in Portuguese"));
}

// --list-screens: where each settled screen's buttons are, what is drawn at their centre
// and whether a click there works them, for tests that click from outside.
TEST_F(ScreenWatchTest, ListsEachSettledScreensElementsWithTheirPlaces) {
    // Starts the watch again in place of the one from SetUp, this time to list elements without
    // logging faults.
    ScreenWatch::Start(nullptr, false, true);
    // Capturing begins after the start, so the comparison at the end holds only what the frames
    // log.
    LogCapture log;
    // 300 x 150 units become 200 x 100 px around the centre (640, 360), hence x=540 and y=310.
    GameObject* play = Element(*canvas, "Button_Play", {0, 0}, {300, 150});
    play->AddComponent<Image>()->SetColor({0.25f, 0.5f, 1, 1});
    play->AddComponent<Button>();
    GameObject* band = Element(*play, "Band", {}, {300, 60});
    band->AddComponent<Image>()->SetColor({0, 0, 0, 0.4f});  // too faint to be what is seen on top
    Text* caption = Element(*play, "Caption", {}, {300, 60})->AddComponent<Text>();
    caption->SetText("PLAY");
    caption->SetColor({1, 0.9f, 0.2f, 1});
    GameObject* shop = Element(*canvas, "Button_Shop", {0, -300}, {300, 150});
    shop->AddComponent<Button>();
    // Drawn after the shop button and larger than it, so it takes the click at the centre. It has
    // no control and gets no entry, only a mention as the reason.
    Element(*canvas, "Veil", {0, -300}, {400, 200})->AddComponent<Image>()->SetSprite("Fond_Sky");
    Runtime::Run(30);
    const std::vector<std::string> expected = {
        "Screen: 2 elements on 1280x720",
        "Screen element: name=Button_Play x=540.0 y=310.0 w=200.0 h=100.0 picture=Button_Play "
        "colour=0.250,0.500,1.000,1.000 sprite= button=1 looks=0.250,0.500,1.000,1.000,,1;0.000,0.000,0.000,0.400,,0 "
        "labels=1.000,0.900,0.200,1.000 pressable=1",
        "Screen element: name=Button_Shop x=540.0 y=510.0 w=200.0 h=100.0 pressable=0 why=it is covered by Veil",
    };
    EXPECT_EQ(log.Lines(), expected);
    EXPECT_EQ(ScreenWatch::FaultsLogged(), 0) << "listing only";
}

}  // namespace
