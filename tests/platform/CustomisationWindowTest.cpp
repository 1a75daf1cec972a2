// The customisation in a real window under Xvfb, from the pixels: opened with a mouse
// click, every colour shows its own colour where its button is drawn, and a click on
// each item of each tab selects that item and draws its highlight (fixture:
// WindowFixture.h, in a larger window).
#include <vector>

#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "game/items/ButtonItem.h"
#include "game/items/CustomisationManager.h"
#include "tests/platform/WindowFixture.h"

using namespace window_testing;

namespace {

// The share of a box's pixels that show that colour.
float ShareOf(const platform::Picture& pic, Rect box, Color c) {
    int all = 0;
    const int n = CountShades(pic, box, c, &all);
    return all ? static_cast<float>(n) / static_cast<float>(all) : 0;
}

Rect Middle(Rect r, float share) {
    return {r.x + r.width * (1 - share) / 2, r.y + r.height * (1 - share) / 2, r.width * share, r.height * share};
}

class CustomisationWindowTest : public WindowFixture {
protected:
    CustomisationWindowTest() : WindowFixture(1280, 720) {}
    void SetUp() override {
        Application::SetSystemLanguage("English");
        WindowFixture::SetUp();
    }
    // A left click at the middle of the rectangle, then a few frames.
    void ClickAndSettle(Rect r) {
        Click(r);
        RunFrames(12);
    }
};

TEST_F(CustomisationWindowTest, EveryItemIsSeenAndClickedWhereItIsDrawn) {
    SceneManager::LoadScene("Menu");
    RunFrames(120);
    ClickAndSettle(RectOf("Button_Customize"));
    game::CustomisationManager* m = game::CustomisationManager::instance.Get();
    ASSERT_TRUE(m && m->IsCustomisationMenuOpen()) << "a click on CUSTOMISE opens it";

    platform::Picture pic = window->Capture();
    for (const auto& ref : m->List_ButtonItem_Colors) {
        Rect swatch = Middle(RectOf(ref->ItemImage->gameObject()), 0.5f);
        EXPECT_GT(ShareOf(pic, swatch, ref->GetItemColorValue()), 0.9f)
            << ref->gameObject().name() << " shows its colour";
    }

    const Color highlight = GameObject::Find("ButtonItem_None")
                                ->transform()
                                .FindDeep("SelectedHighlight")
                                ->gameObject()
                                .GetComponent<Image>()
                                ->color();
    struct Tab {
        const char* name;
        const std::vector<Ref<game::ButtonItem>>* items;
    };
    for (const Tab tab :
         {Tab{"Button_Tab_Color", &m->List_ButtonItem_Colors}, Tab{"Button_Tab_Hats", &m->List_ButtonItem_Hats},
          Tab{"Button_Tab_Necklaces", &m->List_ButtonItem_Necklaces}}) {
        ClickAndSettle(RectOf(tab.name));
        for (const auto& ref : *tab.items) {
            game::ButtonItem* item = ref.Get();
            const Rect r = RectOf(item->gameObject());
            ClickAndSettle(r);
            EXPECT_TRUE(item->SelectedHighlight->activeSelf())
                << tab.name << ": a click on " << item->gameObject().name();
            // Its frame is drawn in the highlight's colour: the top left corner, inside the frame.
            pic = window->Capture();
            EXPECT_GT(ShareOf(pic, {r.x + 1, r.y + 1, 3, 3}, highlight), 0.8f) << item->gameObject().name();
        }
    }
}

}  // namespace
