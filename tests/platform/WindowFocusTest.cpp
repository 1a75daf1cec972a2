// Keys and gamepads in the window: a visible focus moved between the buttons of the top
// screen and pressed through the click's own hit test, the back keys, a fight keeping its
// keys, and the game's own menus played with real key events from the X server.
#include <unistd.h>

#include <cstdlib>
#include <map>

#include "engine/input/Joystick.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIFocus.h"
#include "engine/ui/UIPointer.h"
#include "engine/core/Scene.h"
#include "game/state/GlobalVariablesManager.h"
#include "tests/engine/ui/CanvasFixture.h"
#include "tests/platform/WindowFixture.h"

using namespace window_testing;

namespace {

// Active or not.
GameObject* FindAny(const std::string& name) {
    for (GameObject* go : GameObject::AllLive())
        if (go->name() == name) return go;
    return nullptr;
}

using engine::testing::Element;

GameObject* MenuButton(GameObject& parent, const char* name, Vector2 pos, Vector2 size = {400, 160}) {
    GameObject* b = Element(parent, name, pos, size);
    b->AddComponent<Image>()->SetColor({0.95f, 0.7f, 0.15f, 1});
    b->AddComponent<Button>();
    return b;
}

// A row of three menu buttons and a back button; a popup (hidden) over the third one
// with a button of its own; a fade (hidden) over everything.
void BuildMenuScene() {
    SceneManager::RegisterScene("WindowFocusTest_Menu", [] {
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        MenuButton(*canvas, "Button_Play", {-500, 200});
        MenuButton(*canvas, "Button_Shop", {0, 200});
        MenuButton(*canvas, "Button_Options", {500, 200});
        MenuButton(*canvas, "Button_Back", {-700, -350});
        GameObject* popup = GameObject::Create("Popup");
        popup->AddComponent<Canvas>()->SetSortingOrder(10);
        Element(*popup, "Popup_Panel", {500, 150}, {700, 500})->AddComponent<Image>()->SetColor({0.2f, 0.2f, 0.3f, 1});
        MenuButton(*popup, "Button_Continue", {500, 100}, {300, 120});
        popup->SetActive(false);
        GameObject* fade = GameObject::Create("Fade");
        fade->AddComponent<Canvas>()->SetSortingOrder(100);
        Element(*fade, "FadeNoir", {}, {1920, 1080})->AddComponent<Image>()->SetColor({0, 0, 0, 0.5f});
        fade->SetActive(false);
    });
}

class WindowFocusTest : public WindowFixture {
protected:
    void LoadMenu() {
        BuildMenuScene();
        SceneManager::LoadScene("WindowFocusTest_Menu");
        for (const char* name : {"Button_Play", "Button_Shop", "Button_Options", "Button_Back", "Button_Continue"})
            FindAny(name)->GetComponent<Button>()->AddListener([this, name] { ++clicks[name]; });
        RunFrames(2);
    }
    void Tap(SDL_Keycode key) {
        Key(key, true);
        Key(key, false);
        RunFrames(1);
    }
    std::string Focused() const {
        const GameObject* go = window->Focus().Current();
        return go && window->Focus().shown() ? go->name() : std::string("(none)");
    }
    // The focus frame's colour (white) in the band just outside the button's top edge.
    int FramePixelsAbove(const char* name) {
        Rect r = RectOf(name);
        platform::Picture pic = window->Capture();
        int most = 0;
        for (int y = static_cast<int>(r.y) - 8; y < static_cast<int>(r.y); ++y) {
            int white = 0;
            for (int x = static_cast<int>(r.x); x < r.x + r.width; ++x) {
                int red, green, blue;
                pic.At(x, y, &red, &green, &blue);
                white += red > 230 && green > 230 && blue > 230;
            }
            most = std::max(most, white);
        }
        return most;
    }
    std::map<std::string, int> clicks;
};

TEST_F(WindowFocusTest, ArrowsMoveAVisibleFocusAndReturnPressesItAsAClickWould) {
    LoadMenu();
    const float width = RectOf("Button_Play").width;
    EXPECT_EQ(FramePixelsAbove("Button_Play"), 0) << "no focus drawn before a key";

    Tap(SDLK_RIGHT);
    EXPECT_EQ(Focused(), "Button_Play") << "the first key shows the focus on the first button";
    EXPECT_GT(FramePixelsAbove("Button_Play"), width * 0.9f) << "and it is drawn";
    Tap(SDLK_RIGHT);
    EXPECT_EQ(Focused(), "Button_Shop");
    EXPECT_EQ(FramePixelsAbove("Button_Play"), 0) << "the frame moved with the focus";
    Tap(SDLK_RETURN);
    EXPECT_EQ(clicks["Button_Shop"], 1);
    Tap(SDLK_DOWN);
    EXPECT_EQ(Focused(), "Button_Back");
    Tap(SDLK_UP);
    Tap(SDLK_RIGHT);
    Tap(SDLK_RIGHT);
    ASSERT_EQ(Focused(), "Button_Options");

    // A popup over the focused button: the focus goes into it, and what it covers is not
    // pressed, neither by Return nor by a back key.
    FindAny("Popup")->SetActive(true);
    RunFrames(1);
    EXPECT_EQ(Focused(), "Button_Continue");
    Tap(SDLK_RETURN);
    EXPECT_EQ(clicks["Button_Options"], 0);
    EXPECT_EQ(clicks["Button_Continue"], 1);
    Tap(SDLK_ESCAPE);
    EXPECT_EQ(clicks["Button_Continue"], 2) << "Escape: the popup's Continue comes first";
    EXPECT_EQ(clicks["Button_Back"], 0);
    FindAny("Popup")->SetActive(false);
    Tap(SDLK_ESCAPE);
    EXPECT_EQ(clicks["Button_Back"], 1) << "then the screen's back button";
    RunFrames(1);
    EXPECT_EQ(Focused(), "Button_Options") << "the focus is back where the popup took it from";

    // A fade over everything: nothing is pressed.
    FindAny("Fade")->SetActive(true);
    Tap(SDLK_ESCAPE);
    Tap(SDLK_RETURN);
    EXPECT_EQ(clicks["Button_Back"], 1);
    EXPECT_EQ(clicks["Button_Options"], 0);
    FindAny("Fade")->SetActive(false);

    // The pointer takes over: no frame until the next key.
    Click(RectOf("Button_Play"));
    RunFrames(1);
    EXPECT_EQ(clicks["Button_Play"], 1);
    EXPECT_EQ(Focused(), "(none)");
    EXPECT_EQ(FramePixelsAbove("Button_Options"), 0);
}

// SDL's virtual game controller stands in for a real pad.
TEST_F(WindowFocusTest, TheDpadMovesTheFocusAPressesAndBGoesBack) {
    LoadMenu();
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    ASSERT_TRUE(pad) << SDL_GetError();
    RunFrames(2);
    auto tap = [&](SDL_GameControllerButton b) {
        SDL_JoystickSetVirtualButton(pad, b, 1);
        RunFrames(2);
        SDL_JoystickSetVirtualButton(pad, b, 0);
        RunFrames(2);
    };
    tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(Focused(), "Button_Options");
    tap(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(clicks["Button_Options"], 1);
    tap(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(clicks["Button_Back"], 1);
    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(index);
}

TEST_F(WindowFocusTest, WhileTheFightControlsShowTheArrowsMoveTheFighterNotTheFocus) {
    SceneManager::RegisterScene("WindowFocusTest_Fight", [] {
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        MenuButton(*canvas, "Button_Pause", {800, 450}, {150, 150});
        GameObject* controls = canvas->CreateChild("CanvasPlayer");
        Element(*controls, "JoystickMovement", {-700, -280}, {320, 320})->AddComponent<Joystick>();
    });
    SceneManager::LoadScene("WindowFocusTest_Fight");
    int pauses = 0;
    GameObject::Find("Button_Pause")->GetComponent<Button>()->AddListener([&] { ++pauses; });
    RunFrames(2);
    Joystick* stick = Joystick::Find("JoystickMovement");
    ASSERT_TRUE(stick);

    Key(SDLK_RIGHT, true);
    RunFrames(1);
    EXPECT_FLOAT_EQ(stick->Horizontal(), 1) << "the arrow drives the fighter";
    Key(SDLK_RIGHT, false);
    Tap(SDLK_RETURN);
    EXPECT_EQ(Focused(), "(none)");
    EXPECT_EQ(pauses, 0) << "Return presses nothing in a fight";
    EXPECT_FALSE(stick->isTouched());

    // The controls hidden (the pause menu is up): the same keys move the focus.
    FindAny("CanvasPlayer")->SetActive(false);
    Tap(SDLK_RIGHT);
    EXPECT_EQ(Focused(), "Button_Pause");
    Tap(SDLK_RETURN);
    EXPECT_EQ(pauses, 1);
}

// Real key events: xdotool types into the window through the X server, and the keys
// alone take the game from its main menu to the fight-mode menu and back, steering the
// focus to each button the way a player would.
TEST_F(WindowFocusTest, TheMainMenuIsPlayedWithRealKeys) {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xdotool is not installed (scripts/install-deps.sh installs it)";
    SceneManager::LoadScene("StartScreen");
    auto touchable = [](const char* name) {
        GameObject* go = GameObject::Find(name);
        Button* b = go ? go->GetComponent<Button>() : nullptr;
        return b && b->IsPressable() && UI::CanBeTouched(*go);
    };
    for (int i = 0; i < 60 && !touchable("Button_FIGHT"); ++i) RunFrames(20);
    ASSERT_TRUE(touchable("Button_FIGHT")) << "the main menu is up";
    RunFrames(60);  // settled

    const std::string focusWindow = "xdotool search --pid " + std::to_string(getpid()) + " windowfocus";
    ASSERT_EQ(std::system(focusWindow.c_str()), 0);
    auto press = [&](const char* key) {
        const GameObject* from = window->Focus().Current();
        bool wasShown = window->Focus().shown();
        ASSERT_EQ(std::system(("xdotool key " + std::string(key)).c_str()), 0);
        // Until the key has come through the X server and changed something (or a while).
        for (int i = 0; i < 30 && window->Focus().Current() == from && window->Focus().shown() == wasShown; ++i)
            RunFrames(1);
        RunFrames(2);
    };
    // Towards the target's centre: along its row when it is in the focus's row, else up or down.
    auto steer = [&](const char* target) {
        for (int step = 0; step < 16; ++step) {
            const GameObject* at = window->Focus().Current();
            Rect a;
            if (!window->Focus().MarkRect(window->ScreenSize(), &a)) {
                press("Down");  // shows the focus on the screen's first button
                continue;
            }
            if (at->name() == target) return;
            Rect b = RectOf(target);
            float dx = (b.x + b.width / 2) - (a.x + a.width / 2), dy = (b.y + b.height / 2) - (a.y + a.height / 2);
            if (std::fabs(dy) < std::min(a.height, b.height) / 2)
                press(dx > 0 ? "Right" : "Left");
            else
                press(dy > 0 ? "Down" : "Up");
        }
        GameObject* go = GameObject::Find(target);
        ADD_FAILURE() << "the focus did not reach " << target << ": "
                      << (go ? UIPointer::Obstacle(*go, window->ScreenSize()) : std::string("it is not there"));
    };
    auto reachable = [&](const char* name) {
        GameObject* go = GameObject::Find(name);
        return go && window->Focus().Reachable(*go, window->ScreenSize());
    };
    auto waitFor = [&](const char* name) {
        for (int i = 0; i < 60 && !reachable(name); ++i) RunFrames(5);
        return reachable(name);
    };
    steer("Button_FIGHT");
    press("Return");
    ASSERT_TRUE(waitFor("Button_Back_ModeSelection")) << "Return on PLAY opened the fight-mode menu";
    press("Escape");
    ASSERT_TRUE(waitFor("Button_FIGHT")) << "Escape went back to the main menu";
    EXPECT_TRUE(window->Focus().shown()) << "the focus is shown on the main menu again";

    // And on into a quick fight, by keys alone.
    steer("Button_FIGHT");
    press("Return");
    ASSERT_TRUE(waitFor("Button_QuickFight")) << "the fight-mode menu's quick fight can be reached";
    steer("Button_QuickFight");
    press("Return");
    for (int i = 0; i < 120 && game::GlobalVariablesManager::CurrentGameState != game::GameState::VS_AI_InGame; ++i)
        RunFrames(5);
    EXPECT_EQ(game::GlobalVariablesManager::CurrentGameState, game::GameState::VS_AI_InGame)
        << "Return on QUICK FIGHT started the fight";
}

}  // namespace
