// The customisation in a real window under Xvfb, from the pixels: opened with a mouse
// click, every colour shows its own colour where its button is drawn, and a click on
// each item of each tab selects that item and draws its highlight. Skipped (with the
// reason) where Xvfb cannot start, and in the sanitizer build (see WindowTest.cpp).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include <SDL.h>

#include "content/Content.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/save/SaveFile.h"
#include "engine/ui/Image.h"
#include "engine/ui/UILayout.h"
#include "game/items/ButtonItem.h"
#include "game/items/CustomisationManager.h"
#include "game/state/GlobalVariablesManager.h"
#include "platform/Frontend.h"
#include "tests/platform/XvfbServer.h"
#include "tests/support/TestFolder.h"

using namespace engine;
using GVM = game::GlobalVariablesManager;

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// A pixel reads as a colour under some light: a shade of it, not another hue.
bool IsShadeOf(int r, int g, int b, Color c) {
    float cr = c.r * 255, cg = c.g * 255, cb = c.b * 255;
    float k = (r * cr + g * cg + b * cb) / std::max(1.0f, cr * cr + cg * cg + cb * cb);
    if (k < 0.3f || k > 1.5f) return false;
    float dr = r - k * cr, dg = g - k * cg, db = b - k * cb;
    return std::sqrt(dr * dr + dg * dg + db * db) < 30;
}

// The share of a box's pixels that show that colour.
float ShareOf(const platform::Picture& pic, Rect box, Color c) {
    int n = 0, all = 0;
    for (int y = static_cast<int>(box.y); y < box.y + box.height; ++y)
        for (int x = static_cast<int>(box.x); x < box.x + box.width; ++x, ++all) {
            int r, g, b;
            pic.At(x, y, &r, &g, &b);
            n += IsShadeOf(r, g, b, c);
        }
    return all ? static_cast<float>(n) / static_cast<float>(all) : 0;
}

Rect Middle(Rect r, float share) {
    return {r.x + r.width * (1 - share) / 2, r.y + r.height * (1 - share) / 2, r.width * share, r.height * share};
}

class CustomisationWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef SAURIA_SANITIZED
        GTEST_SKIP() << "window tests do not run in the sanitizer build (Mesa and X are not instrumented)";
#endif
        std::string why;
        if (!server.Start(kWidth, kHeight, &why)) GTEST_SKIP() << "no X server for window tests: " << why;
        dir = FreshTestFolder("sauria-customisation-window");
        Runtime::Reset();
        Application::SetPersistentDataPath(dir.string());
        Application::SetSystemLanguage("English");
        SaveFile::Reload();
        GVM::ResetForTests();
        content::RegisterAll();
        window = std::make_unique<platform::Frontend>();
        std::string error;
        ASSERT_TRUE(window->Open({kWidth, kHeight, false, content::ContentDir()}, &error)) << error;
    }
    void TearDown() override {
        window.reset();
        Runtime::Reset();
        GVM::ResetForTests();
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    void RunFrames(long frames) {
        std::string error;
        ASSERT_TRUE(window->Run({window->stats().gameFrames + frames, -1, false, {}}, &error)) << error;
    }
    Rect RectOf(const GameObject* go) {
        Rect r;
        EXPECT_TRUE(go && UILayout::ScreenRect(*go, window->ScreenSize(), &r))
            << (go ? go->name() : "?") << " is not drawn";
        return r;
    }
    Rect RectOf(const char* name) { return RectOf(GameObject::Find(name)); }
    // A left click at the middle of the rectangle, then a few frames.
    void Click(Rect r) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.x = static_cast<int>(r.x + r.width / 2);
        e.button.y = static_cast<int>(r.y + r.height / 2);
        SDL_PushEvent(&e);
        e.type = SDL_MOUSEBUTTONUP;
        e.button.state = SDL_RELEASED;
        SDL_PushEvent(&e);
        RunFrames(12);
    }

    platform::testing::XvfbServer server;
    std::filesystem::path dir;
    std::unique_ptr<platform::Frontend> window;
};

TEST_F(CustomisationWindowTest, EveryItemIsSeenAndClickedWhereItIsDrawn) {
    SceneManager::LoadScene("Menu");
    RunFrames(120);
    Click(RectOf("Button_Customize"));
    game::CustomisationManager* m = game::CustomisationManager::instance.Get();
    ASSERT_TRUE(m && m->IsCustomisationMenuOpen()) << "a click on CUSTOMISE opens it";

    platform::Picture pic = window->Capture();
    for (const auto& ref : m->List_ButtonItem_Colors) {
        Rect swatch = Middle(RectOf(&ref->ItemImage->gameObject()), 0.5f);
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
        Click(RectOf(tab.name));
        for (const auto& ref : *tab.items) {
            game::ButtonItem* item = ref.Get();
            const Rect r = RectOf(&item->gameObject());
            Click(r);
            EXPECT_TRUE(item->SelectedHighlight->activeSelf())
                << tab.name << ": a click on " << item->gameObject().name();
            // Its frame is drawn in the highlight's colour: the top left corner, inside the frame.
            pic = window->Capture();
            EXPECT_GT(ShareOf(pic, {r.x + 1, r.y + 1, 3, 3}, highlight), 0.8f) << item->gameObject().name();
        }
    }
}

}  // namespace
