// The customisation as a person meets it in the real menu scene: what is drawn on the
// screen at the window sizes, clicked where it is drawn, in every language; the menu
// dinosaur dressed from its first shown frame; the camera turning without roll; the
// gold in view while buying; the shop opened from the customisation and back.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "content/Content.h"
#include "engine/animation/Animator.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/TouchPad.h"
#include "engine/localisation/Localization.h"
#include "engine/render/Camera.h"
#include "engine/save/SaveFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "engine/ui/UILayout.h"
#include "game/items/ButtonItem.h"
#include "game/items/MenuDinosaur.h"
#include "game/managers/CurrencyManager.h"
#include "game/items/CustomisationManager.h"
#include "game/state/GlobalVariablesManager.h"
#include "game/menus/MenuManager.h"
#include "game/match/MultiplayerManager.h"
#include "game/menus/MenuCamera.h"
#include "game/menus/ShopManager.h"
#include "services/Advertising.h"
#include "services/ServicesSettings.h"
#include "tests/support/TestFolder.h"
#include "tests/support/WaitFor.h"

using namespace engine;
using namespace game;
using GVM = GlobalVariablesManager;

namespace {

constexpr Vector2 kScreens[] = {{1280, 720}, {1920, 1080}, {2400, 1080}};
constexpr Vector2 kWindow{1280, 720};
const char* const kLanguages[] = {"English", "Portuguese", "French", "Hindi", "Thai", "Indonesian", "Korean"};

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

class CustomisationScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = FreshTestFolder("sauria-customisation-screen");
        Runtime::Reset();
        GVM::ResetForTests();
        Localization::Reset();
        content::RegisterAll();
        services::ServicesSettings::SetCurrent({});
        Application::SetPersistentDataPath(dir_.string());
        Application::SetSystemLanguage("English");
        SaveFile::Reload();
    }
    void TearDown() override {
        Runtime::Reset();
        GVM::ResetForTests();
        std::filesystem::remove_all(dir_);
    }

    template <class Pred>
    static int StepUntil(Pred pred, int maxFrames = 600) {
        return testsupport::FramesUntil(pred, maxFrames);
    }
    static bool MainMenuUp() {
        MenuManager* menu = MenuManager::instance.Get();
        return menu && menu->MainMenu && menu->MainMenu->activeInHierarchy() && !GVM::AMenuIsAlreadyOpen;
    }
    // The game started on the menu scene, its main menu up.
    void StartOnTheMenu() {
        SceneManager::LoadScene("Menu");
        ASSERT_GE(StepUntil(MainMenuUp), 0) << "the main menu never came up";
        Runtime::Run(30);
    }

    static GameObject* Live(const std::string& name) {
        for (GameObject* go : GameObject::AllLive())
            if (go->name() == name && go->activeInHierarchy() && !go->pendingDestroy()) return go;
        return nullptr;
    }
    static bool Drawn(const GameObject* go, Vector2 screen, Rect* rect) {
        return go && UILayout::ScreenRect(*go, screen, rect);
    }
    static Vector2 Centre(const Rect& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }
    // A click where the button is drawn: it has to be the topmost thing there.
    // Then the frames for the screen to settle.
    static void Click(const std::string& name, int frames = 20, Vector2 screen = kWindow) {
        GameObject* go = Live(name);
        Rect r;
        ASSERT_TRUE(Drawn(go, screen, &r)) << name << " is not drawn";
        GameObject* hit = UILayout::HitTest(Centre(r), screen);
        ASSERT_EQ(hit, go) << name << " is covered by " << (hit ? hit->name() : "nothing");
        ASSERT_TRUE(go->GetComponent<Button>()->Press()) << name;
        Runtime::Run(frames);
    }
    static bool Clickable(const std::string& name, Vector2 screen = kWindow) {
        GameObject* go = Live(name);
        Rect r;
        return Drawn(go, screen, &r) && UILayout::HitTest(Centre(r), screen) == go;
    }

    static CustomisationManager& Items() { return *CustomisationManager::instance.Get(); }
    static MenuDinosaur* Dinosaur() {
        for (GameObject* go : GameObject::AllLive())
            if (auto* d = go->GetComponent<MenuDinosaur>(); d && !go->pendingDestroy()) return d;
        return nullptr;
    }
    // The model under an attach point of the menu dinosaur ("" when bare).
    static std::string Worn(const Ref<GameObject>& attach) {
        if (!attach) return "?";
        for (Transform* child : attach->transform().children())
            if (!child->gameObject().pendingDestroy()) return child->gameObject().name();
        return "";
    }
    static std::vector<ButtonItem*> ItemsOf(const std::vector<Ref<ButtonItem>>& list) {
        std::vector<ButtonItem*> out;
        for (const auto& ref : list)
            if (ref) out.push_back(ref.Get());
        return out;
    }
    static void OwnAndWear(Item_Color color, Item_Hat hat, Item_Necklace necklace) {
        SaveFile::Save(CustomisationManager::Key_Dictionary_ItemColors_IsPossessed,
                       std::map<Item_Color, bool>{{color, true}});
        SaveFile::Save(CustomisationManager::Key_Current_ItemColorType_Equipped, color);
        SaveFile::Save(CustomisationManager::Key_Dictionary_ItemHat_IsPossessed, std::map<Item_Hat, bool>{{hat, true}});
        SaveFile::Save(CustomisationManager::Key_Current_ItemHatType_Equipped, hat);
        SaveFile::Save(CustomisationManager::Key_Dictionary_ItemNecklaces_IsPossessed,
                       std::map<Item_Necklace, bool>{{necklace, true}});
        SaveFile::Save(CustomisationManager::Key_Current_ItemNecklaceType_Equipped, necklace);
    }

    std::filesystem::path dir_;
};

// Every colour, hat and necklace, None included, at the three window sizes: drawn
// inside the screen, the topmost thing at its centre, clear of every other button.
TEST_F(CustomisationScreenTest, EveryItemOfEachTabIsDrawnWhereItIsClicked) {
    StartOnTheMenu();
    Click("Button_Customize");
    struct TabCase {
        const char* tab;
        const std::vector<Ref<ButtonItem>>* list;
        std::size_t count;
    };
    CustomisationManager& m = Items();
    const TabCase tabs[] = {{"Button_Tab_Color", &m.List_ButtonItem_Colors, 10},
                            {"Button_Tab_Hats", &m.List_ButtonItem_Hats, 5},
                            {"Button_Tab_Necklaces", &m.List_ButtonItem_Necklaces, 4}};
    for (const TabCase& tab : tabs) {
        Click(tab.tab);
        std::vector<ButtonItem*> buttons = ItemsOf(*tab.list);
        ASSERT_EQ(buttons.size(), tab.count) << tab.tab;
        EXPECT_EQ(buttons.front()->GetValueName(), std::string("None")) << tab.tab << ": None has its button";
        for (Vector2 screen : kScreens) {
            std::vector<std::pair<std::string, Rect>> pressable;
            for (const char* name : {"Button_Tab_Color", "Button_Tab_Hats", "Button_Tab_Necklaces", "Button_Back",
                                     "Button_OpenShopFromCustomization"}) {
                Rect r;
                ASSERT_TRUE(Drawn(Live(name), screen, &r)) << name;
                pressable.emplace_back(name, r);
            }
            for (ButtonItem* b : buttons) {
                const std::string name = b->gameObject().name();
                const std::string where = std::string(tab.tab) + " " + name + " at " +
                                          std::to_string(static_cast<int>(screen.x)) + "x" +
                                          std::to_string(static_cast<int>(screen.y));
                Rect r;
                ASSERT_TRUE(Drawn(&b->gameObject(), screen, &r)) << where;
                EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= screen.x && r.y + r.height <= screen.y) << where;
                EXPECT_EQ(UILayout::HitTest(Centre(r), screen), &b->gameObject()) << where;
                for (const auto& [other, o] : pressable) EXPECT_FALSE(Overlap(r, o)) << where << " overlaps " << other;
                pressable.emplace_back(name, r);
            }
        }
        // A click on each one reaches it: the last one pressed is the highlighted one.
        for (ButtonItem* b : buttons) {
            Click(b->gameObject().name());
            EXPECT_TRUE(b->SelectedHighlight->activeSelf()) << b->gameObject().name();
        }
    }
}

// None is a button like the others: pressing it takes the worn hat off and equips no
// hat, and Back saves that.
TEST_F(CustomisationScreenTest, NoneTakesTheHatOff) {
    OwnAndWear(Item_Color::None, Item_Hat::Cowboy_Hat, Item_Necklace::None);
    StartOnTheMenu();
    MenuDinosaur* dino = Dinosaur();
    ASSERT_NE(dino, nullptr);
    EXPECT_EQ(Worn(dino->Attach_Item_Hat), "ItemModel_Cowboy_Hat");
    Click("Button_Customize");
    Click("Button_Tab_Hats");
    Click("ButtonItem_None");
    EXPECT_EQ(Worn(dino->Attach_Item_Hat), "") << "the hat came off";
    EXPECT_EQ(Items().Current_ItemHatType_Equipped, Item_Hat::None);
    for (ButtonItem* b : ItemsOf(Items().List_ButtonItem_Hats))
        EXPECT_FALSE(b->CheckmarkEquipped->activeSelf()) << b->gameObject().name() << ": nothing is marked worn";
    Click("Button_Back");
    SaveFile::Reload();
    EXPECT_EQ(SaveFile::Load(CustomisationManager::Key_Current_ItemHatType_Equipped, Item_Hat::Cowboy_Hat),
              Item_Hat::None);
}

// The main menu's gold stays in view over the customisation: a purchase shows the new
// balance, and too little gold flashes it red where the player can see it.
TEST_F(CustomisationScreenTest, TheGoldInViewShowsAPurchaseAndTheRedFlash) {
    SaveFile::Save(CurrencyManager::Key_CurrentPlayerGold, 500);
    StartOnTheMenu();
    Text* gold = MenuManager::instance->CurrentPlayerGold.Get();
    ASSERT_NE(gold, nullptr);
    auto goldInView = [&](Vector2 screen) {
        Rect g;
        if (!Drawn(&gold->gameObject(), screen, &g)) return false;
        bool after = false;
        for (const UIElement& e : UILayout::DrawList(screen)) {
            if (e.object == &gold->gameObject()) {
                after = true;
                continue;
            }
            const bool paints = e.object->GetComponent<Image>() || e.object->GetComponent<Text>();
            if (after && paints && Overlap(e.screen, g)) {
                ADD_FAILURE() << e.object->name() << " is drawn over the gold";
                return false;
            }
        }
        return true;
    };
    Click("Button_Customize");
    Click("Button_Tab_Hats");
    for (Vector2 screen : kScreens) EXPECT_TRUE(goldInView(screen));
    EXPECT_EQ(gold->text(), "00500");

    Click("ButtonItem_Cowboy_Hat");  // 300
    Click("Button_Buy");
    EXPECT_EQ(gold->text(), "00200");
    EXPECT_TRUE(goldInView(kWindow));

    Click("ButtonItem_Propeller_Hat");  // 400: too dear
    Click("Button_Buy", 3);
    EXPECT_EQ(gold->text(), "00200");
    EXPECT_TRUE(MenuManager::instance->IsTextAlreadyFlashingRed());
    EXPECT_GT(gold->color().r, gold->color().g + 0.3f) << "red, in view";
    EXPECT_TRUE(goldInView(kWindow));
}

// The menu scene is built after the customisation manager has started (on the start
// screen) and again after every fight: from the first frame the dinosaur is shown it
// wears what was saved.
TEST_F(CustomisationScreenTest, TheMenuDinosaurIsDressedFromItsFirstShownFrame) {
    struct Road {
        const char* name;
        std::function<void()> start;
    };
    const Road roads[] = {
        {"from the start screen", [] { SceneManager::LoadScene("StartScreen"); }},
        {"started on the menu", [] { SceneManager::LoadScene("Menu"); }},
        {"back from a fight",
         [this] {
             StartOnTheMenu();
             ASSERT_TRUE(UI::PressButton("Button_FIGHT"));
             ASSERT_GE(StepUntil([] { return UI::PressButton("Button_QuickFight"); }, 120), 0);
             MultiplayerManager* mm = MultiplayerManager::instance.Get();
             ASSERT_GE(StepUntil([&] { return mm->Coroutine_DelayShowUIInGame.IsRunning(); }, 1200), 0);
             ASSERT_EQ(Dinosaur(), nullptr) << "the menu scene is away during the fight";
             mm->PlayerQuitFromPause();
         }},
    };
    for (const Road& road : roads) {
        SetUp();
        OwnAndWear(Item_Color::Red, Item_Hat::Cowboy_Hat, Item_Necklace::Pendant_DogTags);
        LogCapture log;
        road.start();
        int shownFrames = 0;
        for (int frame = 0; frame < 1200 && shownFrames < 30; ++frame) {
            Runtime::Step();
            MenuDinosaur* dino = Dinosaur();
            if (!dino || !dino->IsShown()) continue;
            ++shownFrames;
            ASSERT_EQ(Worn(dino->Attach_Item_Hat), "ItemModel_Cowboy_Hat")
                << road.name << ", shown frame " << shownFrames;
            ASSERT_EQ(Worn(dino->Attach_Item_Necklace), "ItemModel_Pendant_DogTags") << road.name;
            ASSERT_EQ(Items().Grolk_LocalPlayer_Mat->GetColor(CustomisationManager::Grolk_Mat_ColorID),
                      Items().FindColorItem(Item_Color::Red)->ItemColorValue)
                << road.name;
        }
        EXPECT_EQ(shownFrames, 30) << road.name << ": the dinosaur was never shown";
        EXPECT_FALSE(log.Contains("nowhere to attach")) << road.name;
        TearDown();
    }
}

// Where a point of the world shows on a screen through the main camera.
Vector2 OnScreen(const Vector3& world, Vector2 screen) {
    const Camera* camera = Camera::Main();
    const Transform& t = camera->transform();
    const Vector3 local = t.rotation().Inverse() * (world - t.position());
    const float half = std::tan(camera->fieldOfView * 0.5f * 3.14159265f / 180);
    const float x = local.x / (local.z * half * screen.x / screen.y);
    const float y = local.y / (local.z * half);
    return {screen.x * 0.5f * (1 + x), screen.y * 0.5f * (1 - y)};
}

// The whole dinosaur, hat on, is in the main menu's view and, in the customisation,
// beside the panel of items rather than behind it.
TEST_F(CustomisationScreenTest, TheDinosaurIsInViewAndBesideTheItems) {
    OwnAndWear(Item_Color::None, Item_Hat::Party_Hat, Item_Necklace::None);
    StartOnTheMenu();
    MenuDinosaur* dino = Dinosaur();
    ASSERT_NE(dino, nullptr);
    const Animator* animator = dino->Model->GetComponent<Animator>();
    ASSERT_TRUE(animator && animator->controller());
    EXPECT_EQ(animator->controller()->name(), "Dinosaur") << "posed and drawn as the fighters are";
    auto points = [&] {
        std::vector<std::pair<std::string, Vector3>> out;
        out.emplace_back("hat", dino->Attach_Item_Hat->transform().GetChild(0)->position() + Vector3{0, 0.6f, 0});
        out.emplace_back("feet", dino->transform().position());
        for (const char* node : {"Head", "Tail", "Leg_FrontLeft", "Leg_BackRight"})
            out.emplace_back(node, dino->transform().FindDeep(node)->position());
        return out;
    };
    for (Vector2 screen : kScreens)
        for (const auto& [what, p] : points()) {
            const Vector2 at = OnScreen(p, screen);
            EXPECT_TRUE(at.x > 0 && at.y > 0 && at.x < screen.x && at.y < screen.y)
                << "main menu " << screen.x << "x" << screen.y << ": the " << what << " is off screen";
        }
    Click("Button_Customize");
    for (Vector2 screen : kScreens) {
        Rect panel, back;
        ASSERT_TRUE(Drawn(Live("Panel_Customisation"), screen, &panel));
        ASSERT_TRUE(Drawn(Live("Button_Back"), screen, &back));
        for (const auto& [what, p] : points()) {
            const Vector2 at = OnScreen(p, screen);
            const std::string where =
                std::to_string(static_cast<int>(screen.x)) + "x" + std::to_string(static_cast<int>(screen.y));
            EXPECT_TRUE(at.x > 0 && at.x < panel.x) << where << ": the " << what << " is not left of the items";
            EXPECT_TRUE(at.y > back.y + back.height && at.y < screen.y)
                << where << ": the " << what << " is out of view";
        }
    }
}

// A vertical drag tilts the customisation camera over the dinosaur and a horizontal one
// turns it round; the horizon never leans.
TEST_F(CustomisationScreenTest, TheCameraTiltsAndTurnsWithoutRoll) {
    StartOnTheMenu();
    Click("Button_Customize");
    Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);
    ASSERT_EQ(camera->transform().parent()->gameObject().name(),
              CustomisationManager::Name_Parent_Camera_Customisation);
    TouchPad* pad = TouchPad::Find(CustomisationManager::Name_TouchPad_Customisation);
    ASSERT_NE(pad, nullptr);
    const Transform& t = camera->transform();
    auto roll = [&] { return t.right().y; };
    const float startDown = -t.forward().y;
    const Vector3 startPosition = t.position();
    struct Drag {
        Vector2 axes;
        const char* what;
    };
    for (const Drag drag :
         {Drag{{0, -600}, "down"}, Drag{{0, 600}, "up"}, Drag{{90, 0}, "sideways"}, Drag{{60, -300}, "both"}}) {
        pad->SetDrag(drag.axes.x, drag.axes.y);
        for (int i = 0; i < 60; ++i) {
            Runtime::Step();
            ASSERT_NEAR(roll(), 0, 1e-4f) << drag.what << ", frame " << i;
        }
        pad->Release();
    }
    // The drags moved it: pitch to its limits and back, yaw round.
    pad->SetDrag(0, -600);
    Runtime::Run(60);
    EXPECT_GT(-t.forward().y, startDown + 0.2f) << "dragged down, it looks down on the dinosaur";
    EXPECT_GT(t.position().y, startPosition.y);
    pad->Release();
    pad->SetDrag(0, 600);
    Runtime::Run(90);
    EXPECT_LT(-t.forward().y, startDown) << "dragged up, it looks up";
    pad->Release();
}

// The customisation's shop button opens the shop on its customisation offers, the shop
// covers the customisation, and closing it comes back to the customisation; the main
// menu's camera touchpad is away while the customisation is up and back with the menu.
TEST_F(CustomisationScreenTest, TheShopOpensFromTheCustomisationAndReturns) {
    StartOnTheMenu();
    MenuCamera* menuCamera = MenuCamera::instance.Get();
    ASSERT_NE(menuCamera, nullptr);
    GameObject* menuPad = menuCamera->Canvas_TouchPad_ControlCamMenu.Get();
    ASSERT_NE(menuPad, nullptr);
    EXPECT_TRUE(menuPad->activeInHierarchy());
    Click("Button_Customize");
    EXPECT_FALSE(menuPad->activeInHierarchy()) << "the menu's touchpad is away while customising";
    EXPECT_FALSE(menuCamera->IsOrbiting());

    Click("Button_OpenShopFromCustomization");
    ShopManager* shop = ShopManager::instance.Get();
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(shop->ShopMenu->activeInHierarchy());
    EXPECT_EQ(shop->PanelScroll->anchoredPosition().x, ShopManager::PanelFromCustomisationX);
    for (const char* covered : {"Button_Back", "Button_Tab_Hats", "ButtonItem_None"})
        EXPECT_FALSE(Clickable(covered)) << covered << " stays reachable under the shop";
    EXPECT_FALSE(menuPad->activeInHierarchy());

    Click("Button_Back_Shop");
    EXPECT_FALSE(shop->ShopMenu->activeInHierarchy());
    EXPECT_TRUE(Items().IsCustomisationMenuOpen()) << "back in the customisation";
    EXPECT_TRUE(GVM::AMenuIsAlreadyOpen);
    EXPECT_TRUE(Clickable("Button_Tab_Hats"));
    EXPECT_FALSE(menuPad->activeInHierarchy());

    Click("Button_Back");
    EXPECT_TRUE(MainMenuUp());
    EXPECT_TRUE(menuPad->activeInHierarchy()) << "the menu's touchpad is back with the menu";
    EXPECT_TRUE(menuCamera->IsOrbiting());
    EXPECT_TRUE(Clickable("Button_Shop"));
    Click("Button_Shop");
    EXPECT_EQ(shop->PanelScroll->anchoredPosition().x, 0) << "from the main menu, the first page";
}

// Every word of the customisation comes from the translation table in each language,
// and follows a language change made while it is built.
TEST_F(CustomisationScreenTest, EveryCaptionIsTranslatedAndFollowsTheLanguage) {
    StartOnTheMenu();
    Click("Button_Customize");
    GameObject* canvas = &Items().CanvasComponent_CustomisationMenu->gameObject();
    // The captions on show; a hidden one takes the language when it shows.
    auto shownCaptions = [&] {
        std::vector<LocalizedText*> captions;
        std::vector<GameObject*> stack{canvas};
        while (!stack.empty()) {
            GameObject* go = stack.back();
            stack.pop_back();
            if (!go->activeInHierarchy()) continue;
            if (auto* caption = go->GetComponent<LocalizedText>()) captions.push_back(caption);
            for (Transform* child : go->transform().children()) stack.push_back(&child->gameObject());
        }
        return captions;
    };
    std::size_t checked = 0;
    for (const char* language : kLanguages) {
        ASSERT_TRUE(Localization::SetCurrentLanguage(language));
        for (const char* tab : {"Button_Tab_Color", "Button_Tab_Hats", "Button_Tab_Necklaces"}) {
            Click(tab, 1);
            for (LocalizedText* caption : shownCaptions()) {
                ASSERT_TRUE(Localization::HasTerm(caption->term()))
                    << "'" << caption->term() << "' on " << caption->gameObject().name();
                const std::string shown = caption->GetComponent<Text>()->text();
                EXPECT_EQ(shown, Localization::GetTranslation(caption->term())) << language << " " << caption->term();
                EXPECT_FALSE(shown.empty() || shown == caption->term()) << language << " " << caption->term();
                ++checked;
            }
        }
    }
    // Three tabs, Back, the shop and an item name each (ten colours, five hats, four
    // necklaces), seven times.
    EXPECT_GE(checked, 7u * (3 * 5 + 10 + 5 + 4));
    ASSERT_TRUE(Localization::SetCurrentLanguage("Portuguese"));
    EXPECT_EQ(Live("Button_Tab_Hats_Caption")->GetComponent<Text>()->text(), "CHAPÉUS");
    EXPECT_EQ(Live("Button_OpenShopFromCustomization_Caption")->GetComponent<Text>()->text(), "LOJA");
}

}  // namespace
