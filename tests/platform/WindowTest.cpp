// The game in a real window under Xvfb and Mesa's software renderer: what a player
// must see, and mouse, touch and keys reaching the controls. Skipped (with the
// reason) where Xvfb cannot start, and in the sanitizer build, whose instrumented
// process cannot load Mesa and the X libraries cleanly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <SDL.h>

#include "content/Content.h"
#include "content/templates/ItemTemplates.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/Joystick.h"
#include "engine/input/TouchButton.h"
#include "engine/render/Material.h"
#include "engine/save/SaveFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"
#include "engine/ui/UILayout.h"
#include "game/managers/GameManager.h"
#include "game/managers/GlobalVariablesManager.h"
#include "platform/Frontend.h"
#include "platform/Screenshot.h"
#include "tests/platform/XvfbServer.h"

using namespace engine;
using GVM = game::GlobalVariablesManager;

namespace {

constexpr int kWidth = 640, kHeight = 360;

std::string& SkipReason() {
    static std::string why;
    return why;
}
platform::testing::XvfbServer& Server() {
    static platform::testing::XvfbServer server;
    return server;
}

// A pixel reads as a colour under some light: a shade of it, not another hue.
bool IsShadeOf(int r, int g, int b, Color c) {
    float cr = c.r * 255, cg = c.g * 255, cb = c.b * 255;
    float k = (r * cr + g * cg + b * cb) / std::max(1.0f, cr * cr + cg * cg + cb * cb);
    if (k < 0.3f || k > 1.5f) return false;
    float dr = r - k * cr, dg = g - k * cg, db = b - k * cb;
    return std::sqrt(dr * dr + dg * dg + db * db) < 30;
}

int CountShades(const platform::Picture& pic, Rect box, Color c) {
    int n = 0;
    for (int y = static_cast<int>(box.y); y < box.y + box.height; ++y)
        for (int x = static_cast<int>(box.x); x < box.x + box.width; ++x) {
            int r, g, b;
            pic.At(x, y, &r, &g, &b);
            n += IsShadeOf(r, g, b, c);
        }
    return n;
}

class WindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
#ifdef SAURIA_SANITIZED
        SkipReason() = "window tests do not run in the sanitizer build (Mesa and X are not instrumented)";
        return;
#endif
        std::string why;
        if (!Server().Start(1024, 768, &why)) SkipReason() = "no X server for window tests: " + why;
    }
    static void TearDownTestSuite() { Server().Stop(); }

    void SetUp() override {
        if (!SkipReason().empty()) GTEST_SKIP() << SkipReason();
        dir = std::filesystem::temp_directory_path() /
              (std::string("sauria-window-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Runtime::Reset();
        Application::SetPersistentDataPath(dir.string());
        SaveFile::Reload();
        GVM::ResetForTests();
        content::RegisterAll();
        window = std::make_unique<platform::Frontend>();
        std::string error;
        ASSERT_TRUE(window->Open({kWidth, kHeight, false, content::ContentDir()}, &error)) << error;
    }
    void TearDown() override {
        window.reset();
        game::DevStartSettings::Clear();
        Runtime::Reset();
        GVM::ResetForTests();
        std::filesystem::remove_all(dir);
    }
    // Runs until `frames` more game frames have run, one a drawn frame.
    void RunFrames(long frames, std::string screenshot = {}) {
        std::string error;
        ASSERT_TRUE(window->Run({window->stats().gameFrames + frames, -1, false, std::move(screenshot)}, &error)) << error;
    }
    Rect RectOf(const char* name) {
        GameObject* go = GameObject::Find(name);
        Rect r;
        EXPECT_TRUE(go && UILayout::ScreenRect(*go, window->ScreenSize(), &r)) << name << " is not on screen";
        return r;
    }
    static void Push(SDL_Event e) { SDL_PushEvent(&e); }
    static void Click(Rect r) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.x = static_cast<int>(r.x + r.width / 2);
        e.button.y = static_cast<int>(r.y + r.height / 2);
        Push(e);
        e.type = SDL_MOUSEBUTTONUP;
        e.button.state = SDL_RELEASED;
        Push(e);
    }
    static void Key(SDL_Keycode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        Push(e);
    }
    static void Finger(Rect r, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
        e.tfinger.fingerId = 7;
        e.tfinger.x = (r.x + r.width / 2) / kWidth;
        e.tfinger.y = (r.y + r.height / 2) / kHeight;
        Push(e);
    }

    std::filesystem::path dir;
    std::unique_ptr<platform::Frontend> window;
};

TEST_F(WindowTest, AFightShowsBothFightersInTheirColoursTheHealthBarsAndTheTimer) {
    game::DevStartSettings::DebugGameState = game::GameState::VS_AI_InGame;
    game::DevStartSettings::DebugDecor = game::Decor::Decor_Desert;
    SceneManager::LoadScene("BaseScene");
    RunFrames(300);
    // The player wears red and the computer blue, as the customisation would dress them.
    const Color red{0.86f, 0.16f, 0.13f, 1}, blue{0.2f, 0.45f, 0.9f, 1};
    content::GrolkMaterial(false)->SetColor("_Color", red);
    content::GrolkMaterial(true)->SetColor("_Color", blue);
    for (bool other : {false, true}) {
        content::GrolkMaterial(other)->SetFloat("_ColorMultiplier", 1);
        content::GrolkMaterial(other)->SetFloat("_isMetallicMode", 0);
    }
    std::string shot = (dir / "fight.png").string();
    RunFrames(90, shot);

    platform::Picture pic;
    std::string error;
    ASSERT_TRUE(platform::ReadPng(shot, &pic, &error)) << error;
    ASSERT_EQ(pic.width, kWidth);
    ASSERT_EQ(pic.height, kHeight);

    GameObject* player = GVM::LocalPlayerInstance.Get();
    GameObject* opponent = GVM::OpponentPlayerInstance.Get();
    ASSERT_TRUE(player && opponent) << "the fight has started";
    for (auto [fighter, colour] : {std::pair{player, red}, std::pair{opponent, blue}}) {
        Vector2 at;
        ASSERT_TRUE(window->ProjectToScreen(fighter->transform().position() + Vector3{0, 1.8f, 0}, &at)) << fighter->name();
        int seen = CountShades(pic, {at.x - 40, at.y - 40, 80, 80}, colour);
        EXPECT_GT(seen, 40) << fighter->name() << "'s body colour near (" << at.x << ", " << at.y << ")";
    }

    // The bars: the left one is the player's, both filled in their fill colour.
    Rect left = RectOf("HealthBarFill_Player1"), right = RectOf("HealthBarFill_Player2");
    EXPECT_LT(left.x + left.width, kWidth / 2);
    EXPECT_GT(right.x, kWidth / 2);
    Color fill = GameObject::Find("HealthBarFill_Player1")->GetComponent<Image>()->color();
    for (Rect bar : {left, right}) {
        Rect middle{bar.x + bar.width * 0.1f, bar.y + bar.height * 0.3f, bar.width * 0.2f, bar.height * 0.4f};
        EXPECT_GT(CountShades(pic, middle, fill), middle.width * middle.height * 0.9f) << "a health bar at " << bar.x;
    }

    // The timer's digits: light text over the sky, where the layout puts it.
    Rect timer = RectOf("TimerInGame_Text");
    int light = 0;
    for (int y = static_cast<int>(timer.y); y < timer.y + timer.height; ++y)
        for (int x = static_cast<int>(timer.x); x < timer.x + timer.width; ++x) {
            int r, g, b;
            pic.At(x, y, &r, &g, &b);
            light += r > 200 && g > 200 && b > 200;
        }
    EXPECT_GT(light, 30) << "the timer text is drawn";
}

TEST_F(WindowTest, TheMenuButtonsAreDrawnWhereTheInterfacePutsThem) {
    SceneManager::LoadScene("StartScreen");
    RunFrames(240);
    platform::Picture pic = window->Capture();
    int checked = 0;
    for (const UIElement& e : UILayout::DrawList(window->ScreenSize())) {
        auto* button = e.object->GetComponent<Button>();
        auto* image = e.object->GetComponent<Image>();
        if (!button || !image || !button->IsPressable() || e.alpha < 0.99f || image->color().a < 0.99f) continue;
        // Beside the caption, inside the button.
        Rect probe{e.screen.x + e.screen.width * 0.05f, e.screen.y + e.screen.height * 0.3f, e.screen.width * 0.08f,
                   e.screen.height * 0.4f};
        EXPECT_GT(CountShades(pic, probe, image->color()), probe.width * probe.height * 0.8f) << e.object->name();
        ++checked;
    }
    if (checked == 0) GTEST_SKIP() << "no menu button is on screen: the start screen leads to no menu yet";
}

// A small screen of buttons and touch controls of the game's kinds.
void BuildControlsScene() {
    SceneManager::RegisterScene("WindowTest_Controls", [] {
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        auto element = [](GameObject& parent, const char* name, Vector2 pos, Vector2 size) {
            GameObject* go = parent.CreateChild(name);
            go->AddComponent<RectTransform>()->SetAnchoredPosition(pos);
            go->GetComponent<RectTransform>()->SetSizeDelta(size);
            return go;
        };
        for (auto [name, x] : {std::pair{"Button_Play", -500.0f}, std::pair{"Button_Shop", 0.0f},
                               std::pair{"Button_Options", 500.0f}}) {
            GameObject* b = element(*canvas, name, {x, 200}, {400, 160});
            b->AddComponent<Image>()->SetColor({0.95f, 0.7f, 0.15f, 1});
            b->AddComponent<Button>()->SetInteractable(std::string(name) != "Button_Shop");
        }
        // A popup above Button_Options catches its touches.
        GameObject* popup = GameObject::Create("Popup");
        popup->AddComponent<Canvas>()->SetSortingOrder(10);
        element(*popup, "Popup_Panel", {500, 200}, {600, 400})->AddComponent<Image>();
        element(*canvas, "Button_Attack_Combo", {700, -300}, {160, 160})->AddComponent<TouchButton>();
        element(*canvas, "JoystickMovement", {-700, -280}, {320, 320})->AddComponent<Joystick>();
    });
}

TEST_F(WindowTest, AClickOnAButtonsRectanglePressesThatButtonAsAScriptedPressWould) {
    BuildControlsScene();
    SceneManager::LoadScene("WindowTest_Controls");
    std::map<std::string, int> clicks;
    for (const char* name : {"Button_Play", "Button_Shop", "Button_Options"})
        GameObject::Find(name)->GetComponent<Button>()->AddListener([&clicks, name] { ++clicks[name]; });
    RunFrames(2);

    Click(RectOf("Button_Play"));
    Click(RectOf("Button_Shop"));     // not interactable
    Click(RectOf("Button_Options"));  // under the popup
    RunFrames(2);
    EXPECT_EQ(clicks["Button_Play"], 1);
    EXPECT_EQ(clicks["Button_Shop"], 0);
    EXPECT_EQ(clicks["Button_Options"], 0);
    // The same object answers the scripted press by name.
    EXPECT_TRUE(UI::PressButton("Button_Play"));
    EXPECT_EQ(clicks["Button_Play"], 2);

    // Pressed on the button, let go elsewhere: no click.
    Rect play = RectOf("Button_Play");
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(play.x + 5);
    e.button.y = static_cast<int>(play.y + 5);
    Push(e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.x = 2;
    e.button.y = kHeight - 2;
    Push(e);
    RunFrames(2);
    EXPECT_EQ(clicks["Button_Play"], 2);
}

TEST_F(WindowTest, TouchesAndKeysHoldTheTouchControls) {
    BuildControlsScene();
    SceneManager::LoadScene("WindowTest_Controls");
    RunFrames(2);
    TouchButton* combo = TouchButton::Find("Button_Attack_Combo");
    Joystick* stick = Joystick::Find("JoystickMovement");
    ASSERT_TRUE(combo && stick);
    int presses = 0;
    combo->AddPressListener([&] { ++presses; });

    Finger(RectOf("Button_Attack_Combo"), true);
    RunFrames(1);
    EXPECT_TRUE(combo->isPressed()) << "a finger on it holds it";
    Finger(RectOf("Button_Attack_Combo"), false);
    RunFrames(1);
    EXPECT_FALSE(combo->isPressed());

    Key(SDLK_j, true);
    Key(SDLK_w, true);
    Key(SDLK_d, true);
    RunFrames(1);
    EXPECT_TRUE(combo->isPressed()) << "J is the combo button";
    EXPECT_NEAR(stick->Vertical(), 0.7071f, 1e-3f) << "W and D push the stick up and right";
    EXPECT_NEAR(stick->Horizontal(), 0.7071f, 1e-3f);
    Key(SDLK_j, false);
    Key(SDLK_w, false);
    Key(SDLK_d, false);
    RunFrames(1);
    EXPECT_FALSE(combo->isPressed());
    EXPECT_FALSE(stick->isTouched()) << "let go of every key, the stick is released";
    EXPECT_EQ(presses, 2);
}

TEST_F(WindowTest, ClosingTheWindowEndsTheLoop) {
    SceneManager::LoadScene("StartScreen");
    SDL_Event e{};
    e.type = SDL_QUIT;
    Push(e);
    std::string error;
    ASSERT_TRUE(window->Run({}, &error)) << error;
    EXPECT_TRUE(window->ClosedByPlayer());
}

}  // namespace
