// The screens' building pieces: captions that follow the language, pictures that
// say whether they take clicks, and the cells of rows and grids.
#include <gtest/gtest.h>

#include <vector>

#include "content/ui/UiKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/localisation/Localization.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UILayout.h"

using namespace engine;
namespace ui = content::ui;

namespace {

// Each term reads differently in the two languages, so a caption that missed a language change is
// caught by its text.
constexpr const char* kTable = "Term,English,French\n"
                               "Menu_PLAY,PLAY,JOUER\n"
                               "Menu_SHOP,SHOP,BOUTIQUE\n";

class UiKitTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        Localization::Reset();
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs with
        // captions that have no table behind them.
        ASSERT_TRUE(Localization::LoadFromString(kTable));
        ASSERT_TRUE(Localization::SetCurrentLanguage("English"));
        root = GameObject::Create("Canvas");
        root->AddComponent<Canvas>();
    }
    void TearDown() override {
        Runtime::Reset();
        Localization::Reset();
    }
    GameObject* root = nullptr;
};

TEST_F(UiKitTest, CaptionsFollowALanguageChangeShownOrHiddenAndStopWhenDestroyed) {
    Text* shown = ui::Caption(*root, "Shown", "Menu_PLAY", {}, {300, 80});
    // The last argument makes the page start inactive, so its caption is built while hidden.
    GameObject* page = ui::Element(*root, "Page", {}, ui::kFullScreen, false);
    Text* hidden = ui::Caption(*page, "Hidden", "Menu_SHOP", {}, {300, 80});
    Text* gone = ui::Caption(*root, "Gone", "Menu_SHOP", {}, {300, 80});
    EXPECT_EQ(shown->text(), "PLAY");
    // The caption is destroyed and a frame is run before the language changes, so a caption that
    // still listened for changes after its end would be reached here.
    Destroy(&gone->gameObject());
    Runtime::Step();

    ASSERT_TRUE(Localization::SetCurrentLanguage("French"));
    EXPECT_EQ(shown->text(), "JOUER");
    // No frame runs between showing the page and reading its caption, so the text must be right as
    // soon as the page is active.
    page->SetActive(true);
    EXPECT_EQ(hidden->text(), "BOUTIQUE") << "a page built before the change and shown after it";
}

TEST_F(UiKitTest, DecorationLetsClicksThroughAndButtonsAndBackdropsTakeThem) {
    int clicks = 0;
    ui::ActionButton(*root, "Button_Play", "Menu_PLAY", {}, {400, 200}, [&] { ++clicks; });
    // Added after the button and larger than it, at the same place, so the picture covers the
    // button's centre. A picture that took clicks would be the hit.
    GameObject* art = ui::Element(*root, "Decoration", {}, {800, 400});
    ui::Picture(*art, {1, 1, 1, 1});
    Vector2 screen{1920, 1080}, centre{960, 540};
    GameObject* hit = UILayout::HitTest(centre, screen);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->name(), "Button_Play") << "a picture drawn over the button is only decoration";

    ui::Backdrop(*root, "Popup", {0, 0, 0, 0.8f});
    hit = UILayout::HitTest(centre, screen);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->name(), "Popup") << "a modal page keeps clicks from the screen under it";
}

TEST(UiKitGridTest, CellsAreCentredAndFilledRowByRow) {
    // Worked case: 5 cells in 2 columns with pitch 200 by 100 make 3 rows. The columns sit at -100
    // and 100, the rows at 100, 0 and -100, and the lone last cell stays in the left column. With
    // 2 cells and 4 columns only the 2 used columns are centred, giving 50 - 50 and 50 + 50. No
    // cells or no columns give an empty list.
    struct Case {
        int count, columns;
        Vector2 pitch, center;
        std::vector<Vector2> cells;
    } cases[] = {
        {3, 3, {100, 0}, {}, {{-100, 0}, {0, 0}, {100, 0}}},
        {2, 4, {100, 0}, {50, 10}, {{0, 10}, {100, 10}}},
        {5, 2, {200, 100}, {}, {{-100, 100}, {100, 100}, {-100, 0}, {100, 0}, {-100, -100}}},
        {3, 1, {0, 50}, {}, {{0, 50}, {0, 0}, {0, -50}}},
        {0, 3, {100, 100}, {}, {}},
        {4, 0, {100, 100}, {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<Vector2> got = ui::Grid(c.count, c.columns, c.pitch, c.center);
        // The sizes must agree before the loop, which indexes the expected cells by the length of
        // the result.
        ASSERT_EQ(got.size(), c.cells.size()) << c.count << " in rows of " << c.columns;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_FLOAT_EQ(got[i].x, c.cells[i].x) << c.count << "/" << c.columns << " cell " << i;
            EXPECT_FLOAT_EQ(got[i].y, c.cells[i].y) << c.count << "/" << c.columns << " cell " << i;
        }
    }
}

}  // namespace
