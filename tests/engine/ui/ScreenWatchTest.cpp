#include <gtest/gtest.h>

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

namespace {

GameObject* Element(GameObject& parent, const char* name, Vector2 pos, Vector2 size) {
    GameObject* go = parent.CreateChild(name);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    return go;
}

class ScreenWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        Localization::Reset();
        ASSERT_TRUE(Localization::LoadFromString("Term,English,Portuguese\nMenu_PLAY,PLAY,JOGAR\n"));
        Localization::SetCurrentLanguage("English");
        UILayout::SetScreen({1280, 720});
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        ScreenWatch::Start(nullptr);
    }
    void TearDown() override {
        ScreenWatch::Stop();
        Runtime::Reset();
        Localization::Reset();
    }
    GameObject* canvas = nullptr;
};

// A screen is checked once it has settled, its faults logged once however long it
// stays or however often it comes back; a fade over it is waited out.
TEST_F(ScreenWatchTest, ChecksEachScreenOnceItSettlesAndLogsAFaultOnce) {
    LogCapture log;
    GameObject* off = Element(*canvas, "Button_Off", {900, 0}, {200, 100});
    off->AddComponent<Button>();
    GameObject* fade = Element(*canvas, "FadeNoir", {}, {1920, 1080});
    Image* black = fade->AddComponent<Image>();
    black->SetColor({0, 0, 0, 1});
    for (int i = 0; i < 40; ++i) {
        black->SetAlpha(1 - i / 40.0f);  // fading out: never settled
        Runtime::Step();
    }
    EXPECT_EQ(log.Count("Screen check:"), 0);
    fade->SetActive(false);
    Runtime::Run(29);
    EXPECT_EQ(log.Count("Screen check:"), 0) << "not settled for half a second yet";
    Runtime::Step();
    EXPECT_EQ(log.Count("Screen check:"), 1);
    EXPECT_TRUE(log.Contains("Screen check: 1280x720: Button_Off reaches off screen")) << log.Lines().back();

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
    Runtime::Run(60);
    EXPECT_EQ(log.Count("Screen check:"), 0);
    Localization::SetCurrentLanguage("Portuguese");
    Runtime::Run(60);
    EXPECT_TRUE(log.Contains("Screen check: 1280x720: Title still reads \"PLAY\" (English) in Portuguese"));
}

}  // namespace
