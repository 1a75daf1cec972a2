// The game in a real window under Xvfb and Mesa's software renderer: what a player
// must see, and mouse, touch and keys reaching the controls (fixture: WindowFixture.h).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <SDL.h>

#include "content/Content.h"
#include "content/templates/ItemTemplates.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Joystick.h"
#include "engine/input/TouchPad.h"
#include "engine/render/Camera.h"
#include "engine/input/TouchButton.h"
#include "engine/render/Material.h"
#include "engine/save/SaveFile.h"
#include "engine/save/SaveStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UI.h"
#include "engine/ui/UILayout.h"
#include "game/shell/GameManager.h"
#include "game/state/GlobalVariablesManager.h"
#include "game/match/protocol/MatchProtocol.h"
#include "platform/ArtBook.h"
#include "platform/Frontend.h"
#include "platform/Screenshot.h"
#include "tests/engine/ui/CanvasFixture.h"
#include "tests/platform/WindowFixture.h"
#include "tests/platform/XvfbServer.h"
#include "tests/support/TestFolder.h"

using namespace engine;
using namespace window_testing;
using GVM = game::GlobalVariablesManager;

namespace {

using engine::testing::Element;

// Adds nothing to the fixture; the name of its own gives these tests their own gtest suite.
class WindowTest : public WindowFixture {};

TEST_F(WindowTest, AFightShowsBothFightersInTheirColoursTheHealthBarsAndTheTimer) {
    // The debug settings are static and are written before BaseScene loads, so that the scene
    // starts straight in a fight against the computer.
    game::DevStartSettings::DebugGameState = game::GameState::VS_AI_InGame;
    game::DevStartSettings::DebugDecor = game::Decor::Decor_Desert;
    SceneManager::LoadScene("BaseScene");
    RunFrames(300);
    // The player wears red and the computer blue, as the customisation would dress them.
    const Color red{0.86f, 0.16f, 0.13f, 1}, blue{0.2f, 0.45f, 0.9f, 1};
    // The colours are set on the materials after the fight has had 300 frames to start, and 90
    // more frames pass before the picture is taken.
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
    // The picture must have the window's exact size, because the projected points and interface
    // rectangles below are used directly as pixel positions in it.
    ASSERT_EQ(pic.width, kWidth);
    ASSERT_EQ(pic.height, kHeight);

    GameObject* player = GVM::LocalPlayerInstance.Get();
    GameObject* opponent = GVM::OpponentPlayerInstance.Get();
    // Both handles are checked before the loop, which dereferences them without a further test.
    ASSERT_TRUE(player && opponent) << "the fight has started";
    for (auto [fighter, colour] : {std::pair{player, red}, std::pair{opponent, blue}}) {
        Vector2 at;
        ASSERT_TRUE(window->ProjectToScreen(fighter->transform().position() + Vector3{0, 1.8f, 0}, &at))
            << fighter->name();
        // Looks in a square of 80 by 80 pixels centred on a point 1.8 units above the fighter's
        // position. More than 40 of those 6400 pixels must match, a low bar that leaves room for
        // shading, other body parts and the pose.
        int seen = CountShades(pic, {at.x - 40, at.y - 40, 80, 80}, colour);
        EXPECT_GT(seen, 40) << fighter->name() << "'s body colour near (" << at.x << ", " << at.y << ")";
    }

    // The bars: the left one is the player's, both filled in their fill colour.
    Rect left = RectOf("HealthBarFill_Player1"), right = RectOf("HealthBarFill_Player2");
    EXPECT_LT(left.x + left.width, kWidth / 2);
    EXPECT_GT(right.x, kWidth / 2);
    // The colour is read from the left bar alone and used for both, so the right bar must share
    // it.
    Color fill = GameObject::Find("HealthBarFill_Player1")->GetComponent<Image>()->color();
    for (Rect bar : {left, right}) {
        // Samples from 10 to 30 percent of the width and 30 to 70 percent of the height, which
        // keeps clear of the borders. For a bar of 400 by 40 that is 80 by 16 pixels, and more
        // than 1152 of the 1280 must have the fill colour.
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
            // The condition adds 1 or 0, so light counts the pixels whose three channels are all
            // above 200.
            light += r > 200 && g > 200 && b > 200;
        }
    EXPECT_GT(light, 30) << "the timer text is drawn";
}

TEST_F(WindowTest, TheMenuButtonsAreDrawnWhereTheInterfacePutsThem) {
    SceneManager::LoadScene("StartScreen");
    RunFrames(400);  // the start screen, then the main menu
    std::string error;
    auto text = platform::ReadArtFile(content::ContentDir() + "/art/Interface.json", &error);
    // The expected looks come from the interface art description, so a change of art there does
    // not need new colours in this test.
    auto art = platform::InterfaceArt::Parse(text.value_or(""), &error);
    ASSERT_TRUE(art) << error;
    platform::Picture pic = window->Capture();
    int checked = 0;
    for (const UIElement& e : UILayout::DrawList(window->ScreenSize())) {
        auto* button = e.object->GetComponent<Button>();
        auto* image = e.object->GetComponent<Image>();
        // Skips whatever would not show its plain colour: elements that are no button or have no
        // image, buttons that cannot be pressed, and anything partly transparent, whose pixels
        // would mix with what lies behind.
        if (!button || !image || !button->IsPressable() || e.alpha < 0.99f || image->color().a < 0.99f) continue;
        // The button's top left corner, clear of its caption.
        Rect probe{e.screen.x + e.screen.width * 0.02f, e.screen.y + e.screen.height * 0.05f, e.screen.width * 0.06f,
                   e.screen.height * 0.12f};
        // The look is worked out from the image's colour and sprite together, since the colour
        // alone need not be what reaches the screen.
        Color look = art->ImageLook(image->color(), image->sprite(), true);
        EXPECT_GT(CountShades(pic, probe, look), probe.width * probe.height * 0.8f) << e.object->name();
        ++checked;
    }
    EXPECT_TRUE(GameObject::Find("Button_FIGHT")) << "the main menu is up";
    // Without this the test would pass when the loop had skipped every element. It is reported as
    // skipped instead.
    if (checked == 0) GTEST_SKIP() << "no menu button is on screen yet";
}

// A small screen of buttons and touch controls of the game's kinds.
void BuildControlsScene() {
    // Registers the scene without loading it; each test loads it by name and then runs frames
    // before it uses the controls.
    SceneManager::RegisterScene("WindowTest_Controls", [] {
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        for (auto [name, x] :
             {std::pair{"Button_Play", -500.0f}, std::pair{"Button_Shop", 0.0f}, std::pair{"Button_Options", 500.0f}}) {
            GameObject* b = Element(*canvas, name, {x, 200}, {400, 160});
            b->AddComponent<Image>()->SetColor({0.95f, 0.7f, 0.15f, 1});
            // The name is a plain character pointer, so it is made a string to compare the text
            // and not the address. Button_Shop alone starts out not interactable.
            b->AddComponent<Button>()->SetInteractable(std::string(name) != "Button_Shop");
        }
        // A popup above Button_Options catches its touches.
        GameObject* popup = GameObject::Create("Popup");
        popup->AddComponent<Canvas>()->SetSortingOrder(10);
        // Placed at the same point as Button_Options and larger, 600 by 400 against 400 by 160, so
        // it covers that button completely.
        Element(*popup, "Popup_Panel", {500, 200}, {600, 400})->AddComponent<Image>();
        Element(*canvas, "Button_Attack_Combo", {700, -300}, {160, 160})->AddComponent<TouchButton>();
        Element(*canvas, "Button_Guard", {500, -300}, {160, 160})->AddComponent<TouchButton>();
        Element(*canvas, "Slider_Volume", {0, -100}, {800, 60})->AddComponent<Slider>();
        Element(*canvas, "InputField_Name", {0, -250}, {600, 100})->AddComponent<InputField>();
        Element(*canvas, "TouchPadCam", {0, -450}, {600, 150})->AddComponent<TouchPad>();
        Element(*canvas, "JoystickMovement", {-700, -280}, {320, 320})->AddComponent<Joystick>();
    });
}

TEST_F(WindowTest, AClickOnAButtonsRectanglePressesThatButtonAsAScriptedPressWould) {
    BuildControlsScene();
    SceneManager::LoadScene("WindowTest_Controls");
    // Reading a missing key through the brackets creates it with the value 0, so a button that was
    // never clicked compares equal to 0.
    std::map<std::string, int> clicks;
    // The listener copies the name pointer, which points at a string literal and so stays valid
    // after the loop. The map is captured by reference and must outlive the clicks.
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
    // A decorative picture lets the click through to what it is drawn over.
    GameObject::Find("Popup_Panel")->GetComponent<Image>()->SetRaycastTarget(false);
    // Button_Options has had no click counted so far, so the 1 expected below can only come from
    // this one.
    Click(RectOf("Button_Options"));
    RunFrames(2);
    EXPECT_EQ(clicks["Button_Options"], 1);
    // The same object answers the scripted press by name.
    EXPECT_TRUE(UI::PressButton("Button_Play"));
    // No frame is run after the scripted press: the listener has already been called when
    // PressButton returns. The count is 2 with the earlier mouse click.
    EXPECT_EQ(clicks["Button_Play"], 2);

    // Pressed on the button, let go elsewhere: no click.
    Rect play = RectOf("Button_Play");
    // Press and release are pushed by hand because they need different places: 5 pixels inside the
    // button's top left corner, then near the bottom left corner of the window. The event is
    // reused, so the left button stays set for the release.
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
    // Still the two clicks from before.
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
    // Counts presses, whatever their source, so the test can tell one long hold from two presses
    // and notice a press that should not have happened.
    combo->AddPressListener([&] { ++presses; });

    Finger(RectOf("Button_Attack_Combo"), true);
    RunFrames(1);
    EXPECT_TRUE(combo->isPressed()) << "a finger on it holds it";
    Finger(RectOf("Button_Attack_Combo"), false);
    RunFrames(1);
    EXPECT_FALSE(combo->isPressed());
    // A hidden touch button is neither drawn nor touched.
    const Rect comboRect = RectOf("Button_Attack_Combo");
    combo->Hide();
    Finger(comboRect, true);
    RunFrames(1);
    Finger(comboRect, false);
    RunFrames(1);
    // The one press is the first finger's; the touch on the hidden button added none.
    EXPECT_EQ(presses, 1);
    combo->Show();

    Key(SDLK_j, true);
    Key(SDLK_w, true);
    Key(SDLK_d, true);
    RunFrames(1);
    EXPECT_TRUE(combo->isPressed()) << "J is the combo button";
    // Two keys at once give a direction of length 1, not 1 on each axis: 1 divided by the square
    // root of 2 is 0.7071. Moving diagonally is therefore no stronger than moving straight.
    EXPECT_NEAR(stick->Vertical(), 0.7071f, 1e-3f) << "W and D push the stick up and right";
    EXPECT_NEAR(stick->Horizontal(), 0.7071f, 1e-3f);
    Key(SDLK_j, false);
    Key(SDLK_w, false);
    Key(SDLK_d, false);
    RunFrames(1);
    EXPECT_FALSE(combo->isPressed());
    EXPECT_FALSE(stick->isTouched()) << "let go of every key, the stick is released";
    // One press from the finger and one from the J key.
    EXPECT_EQ(presses, 2);
}

// SDL's virtual game controller stands in for a real pad: same events, same mapping.
TEST_F(WindowTest, AGamepadMovesTheJoystickAndPressesTheTouchButtons) {
    BuildControlsScene();
    SceneManager::LoadScene("WindowTest_Controls");
    // Attached while the window is already open, so this also covers a controller plugged in
    // during play. The result is a device index, negative on failure.
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    // This handle is the test's own, needed to set the virtual buttons and axes. It is closed at
    // the end of the test.
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    ASSERT_TRUE(pad) << SDL_GetError();
    RunFrames(2);  // the controller is announced and taken
    TouchButton* combo = TouchButton::Find("Button_Attack_Combo");
    TouchButton* guard = TouchButton::Find("Button_Guard");
    Joystick* stick = Joystick::Find("JoystickMovement");
    ASSERT_TRUE(combo && guard && stick);

    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    // SDL's vertical axis is negative upwards, while the game's joystick is positive upwards, so
    // the sign has to be turned round on the way.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -32767);
    // The trigger is an axis in SDL, yet it has to act as a button here.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    RunFrames(2);
    EXPECT_TRUE(combo->isPressed()) << "A is the combo button";
    EXPECT_TRUE(guard->isPressed()) << "the left trigger guards";
    EXPECT_GT(stick->Vertical(), 0.95f) << "the left stick pushed up";

    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);
    // 1000 of 32767 is about 3 percent, the kind of small offset a stick at rest can report. It
    // must count as released and not as a slight push.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 1000);  // inside the dead zone
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
    RunFrames(2);
    EXPECT_FALSE(combo->isPressed());
    EXPECT_FALSE(guard->isPressed());
    EXPECT_FALSE(stick->isTouched());
    // The handle is closed before the device is detached. Detaching keeps the virtual pad from
    // being present in later tests of the same process.
    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(index);
}

// SDL's dummy audio device stands in for the speakers.
TEST_F(WindowTest, SoundsPlayWhileTheirSourcesPlay) {
    ASSERT_TRUE(window->SoundIsOn());
    SceneManager::LoadScene("StartScreen");
    auto* music = GameObject::Create("Music")->AddComponent<AudioSource>();
    music->clip = "MusicMenu";
    music->loop = true;
    music->Play();
    RunFrames(2);
    // soundsStarted is a running total and soundsPlaying the number sounding now. After two frames
    // the total is still 1, so a playing source is started once and not again each frame.
    EXPECT_EQ(window->stats().soundsStarted, 1);
    EXPECT_EQ(window->stats().soundsPlaying, 1);
    music->PlayOneShot("Click_Select");
    RunFrames(1);
    EXPECT_EQ(window->stats().soundsStarted, 2);
    EXPECT_EQ(window->stats().soundsPlaying, 2) << "the click over the music";
    // Stopping the source ends its one-shot click along with the music, which is why the count
    // falls from 2 to 0 and not to 1.
    music->Stop();
    RunFrames(1);
    EXPECT_EQ(window->stats().soundsPlaying, 0) << "a stopped source is silent at once";
}

TEST_F(WindowTest, DragsMoveSlidersAndTouchpadsAndAClickedFieldTakesTyping) {
    BuildControlsScene();
    SceneManager::LoadScene("WindowTest_Controls");
    RunFrames(2);
    auto* slider = GameObject::Find("Slider_Volume")->GetComponent<Slider>();
    auto* field = GameObject::Find("InputField_Name")->GetComponent<InputField>();
    TouchPad* pad = TouchPad::Find("TouchPadCam");
    std::string confirmed;
    field->AddEndEditListener([&](const std::string& t) { confirmed = t; });

    Rect track = RectOf("Slider_Volume");
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(track.x + track.width * 0.25f);
    e.button.y = static_cast<int>(track.y + track.height / 2);
    Push(e);
    RunFrames(1);
    // The press alone moves the slider, before any motion: a quarter of the way along the track
    // gives 0.25.
    EXPECT_NEAR(slider->value(), 0.25f, 0.01f);
    // SDL_Event is a union, so it is cleared before it becomes another kind of event; otherwise
    // bytes of the button event would be read as motion fields.
    e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<int>(track.x + track.width * 0.75f);
    e.motion.y = static_cast<int>(track.y + track.height / 2);
    Push(e);
    e = {};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    // The release carries no position, so it reads as 0, 0. The slider must keep the value of the
    // last motion and not jump to that point.
    Push(e);
    RunFrames(1);
    EXPECT_NEAR(slider->value(), 0.75f, 0.01f) << "the slider follows the drag";

    Rect area = RectOf("TouchPadCam");
    Finger(area, true);
    e = {};
    e.type = SDL_FINGERMOTION;
    e.tfinger.fingerId = 7;
    // SDL gives finger positions as fractions of the window from 0 to 1, so pixels are divided by
    // its size. The target is 20 pixels right of the pad's middle at the same height.
    e.tfinger.x = (area.x + area.width / 2 + 20) / kWidth;
    e.tfinger.y = (area.y + area.height / 2) / kHeight;
    Push(e);
    RunFrames(1);
    EXPECT_GT(pad->Horizontal(), 0) << "a drag to the right turns the camera";
    Finger(area, false);
    RunFrames(2);
    EXPECT_EQ(pad->Horizontal(), 0) << "no drag, no turn";

    Click(RectOf("InputField_Name"));
    RunFrames(1);
    e = {};
    e.type = SDL_TEXTINPUT;
    std::strcpy(e.text.text, "Rexy");
    Push(e);
    // Text and keys are queued together and handled in order within one frame: "Rexy" loses its
    // last letter to Backspace, then Return confirms "Rex".
    Key(SDLK_BACKSPACE, true);
    Key(SDLK_RETURN, true);
    RunFrames(1);
    EXPECT_EQ(field->text(), "Rex");
    EXPECT_EQ(confirmed, "Rex") << "Return ends the edit";
}

// A person types a name and clicks the button beside the field, without Return.
TEST_F(WindowTest, AClickAwayFromAFieldKeepsWhatWasTypedBeforeTheClickActs) {
    BuildControlsScene();
    SceneManager::LoadScene("WindowTest_Controls");
    RunFrames(2);
    auto* field = GameObject::Find("InputField_Name")->GetComponent<InputField>();
    field->SetTextWithoutNotify("Player");
    // Starts with a text that no typing here produces, so a button that never fired is told apart
    // from one that saw the wrong name.
    std::string seenByButton = "(not pressed)";
    // Reads the field at the moment of the click. The typed text must therefore be stored before
    // the button's listeners run, not merely by the end of the frame.
    GameObject::Find("Button_Play")->GetComponent<Button>()->AddListener([&] { seenByButton = field->text(); });
    // Queues one text event. SDL's text buffer in the event holds 32 bytes with the closing zero,
    // so only short strings may be passed.
    auto type = [&](const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::strcpy(e.text.text, text);
        Push(e);
    };

    Click(RectOf("InputField_Name"));
    RunFrames(1);
    type("Rex");
    Click(RectOf("InputField_Name"));  // a second click on the field goes on typing
    RunFrames(1);
    type("y");
    Click(RectOf("Button_Play"));
    RunFrames(2);
    // "Player" was there before, "Rex" came after the first click and "y" after the second. The
    // second click must neither clear the text nor select it for replacement.
    EXPECT_EQ(seenByButton, "PlayerRexy") << "the button acts on the typed name";
    EXPECT_EQ(field->text(), "PlayerRexy");

    // Escape still gives the typing up.
    Click(RectOf("InputField_Name"));
    RunFrames(1);
    type("!");
    // Escape comes before the click on the button, so the click has no edit left to store and the
    // "!" is lost.
    Key(SDLK_ESCAPE, true);
    Click(RectOf("Button_Play"));
    RunFrames(2);
    EXPECT_EQ(field->text(), "PlayerRexy");

    // Typing past the field's limit shows and keeps only what fits.
    field->SetCharacterLimit(12);
    Click(RectOf("InputField_Name"));
    RunFrames(1);
    // "PlayerRexy" has 10 characters, so with a limit of 12 only "Di" of "Dino" still fits.
    type("Dino");
    RunFrames(1);
    // Checks the text shown during the edit; the field's stored text is checked after the click
    // that ends it.
    EXPECT_EQ(window->Typing(), "PlayerRexyDi") << "the field shows more than it keeps";
    Click(RectOf("Button_Play"));
    RunFrames(2);
    EXPECT_EQ(field->text(), "PlayerRexyDi");
}

TEST_F(WindowTest, ClosingTheWindowEndsTheLoop) {
    SceneManager::LoadScene("StartScreen");
    SDL_Event e{};
    e.type = SDL_QUIT;
    Push(e);
    std::string error;
    // The quit event is already queued, so the loop meets it as soon as it reads events. Run
    // reports success, since closing the window is a normal end, and ClosedByPlayer tells why it
    // ended.
    ASSERT_TRUE(window->Run({}, &error)) << error;
    EXPECT_TRUE(window->ClosedByPlayer());
}

}  // namespace

namespace {

// Seen from the side, each move of the dinosaur has a shape of its own.
TEST_F(WindowTest, ABiteAHeadButtAGuardAHitAndADeathEachLookDifferent) {
    SceneManager::RegisterScene("WindowTest_Pose", [] {
        GameObject* cam = GameObject::Create("Side Camera");
        cam->AddComponent<Camera>();
        // The camera and its target share the same z, so the view runs along the x axis and shows
        // the fighter in profile.
        cam->transform().SetPosition({11, 2.2f, 0.5f});
        cam->transform().LookAt(Vector3{0, 1.6f, 0.5f});
    });
    SceneManager::LoadScene("WindowTest_Pose");
    GameObject* fighter = Instantiate(game::match::kPlayerTemplate);
    ASSERT_TRUE(fighter);
    auto* animator = fighter->GetComponentInChildren<Animator>();
    ASSERT_TRUE(animator);
    const Color sky = Camera::Main()->backgroundColor;

    struct Pose {
        const char* clip;
        float at;
        std::vector<bool> mask;  // pixels that are not sky
    };
    std::vector<Pose> poses = {{"Idle", 0.0f, {}},  {"Attack_Bite", 0.5f, {}}, {"Attack_Head", 0.5f, {}},
                               {"Guard", 0.5f, {}}, {"GetHit", 0.5f, {}},      {"Death", 1.0f, {}}};
    for (Pose& p : poses) {
        // The pose is set directly and captured without running a frame, so nothing else can move
        // the fighter in between.
        animator->Play(p.clip, p.at);
        platform::Picture pic = window->Capture();
        for (int y = 0; y < pic.height; ++y)
            for (int x = 0; x < pic.width; ++x) {
                int r, g, b;
                pic.At(x, y, &r, &g, &b);
                // Adds up the distance from the sky colour over the three channels, scaled from
                // 0..1 to 0..255. A pixel 10 levels off in each channel totals 30 and is still
                // sky; 11 in each makes 33 and belongs to the fighter.
                p.mask.push_back(std::abs(r - sky.r * 255) + std::abs(g - sky.g * 255) + std::abs(b - sky.b * 255) >
                                 30);
            }
    }
    // Compares every pair once: six poses make 15 pairs.
    for (size_t i = 0; i < poses.size(); ++i)
        for (size_t j = i + 1; j < poses.size(); ++j) {
            int differ = 0;
            // Counts pixels that are fighter in one pose and sky in the other. The masks line up
            // by index because all the pictures come from the same window and are read row by row.
            for (size_t k = 0; k < poses[i].mask.size(); ++k) differ += poses[i].mask[k] != poses[j].mask[k];
            EXPECT_GT(differ, 800) << poses[i].clip << " and " << poses[j].clip << " look alike";
        }
}

}  // namespace

namespace {

// The code starts at -1, which also stands for a run that did not exit normally.
struct Ran {
    int code = -1;
    std::string out, err;
};

// The game binary with these flags (and this environment prefix); its exit code and output.
Ran RunSauria(const std::filesystem::path& dir, const std::string& env, const std::string& flags) {
    // Output and errors go to separate files, so a test can examine the error text alone. Those
    // files and the save folder lie under the test's folder, so a run does not touch a player's
    // saves.
    std::string out = (dir / "out.txt").string(), err = (dir / "err.txt").string();
    std::string cmd = env + " '" SAURIA_BINARY_DIR "/app/sauria' " + flags + " --save-dir '" + (dir / "save").string() +
                      "' >'" + out + "' 2>'" + err + "'";
    Ran r;
    // Blocks until the game has ended, so both files are complete when they are read. The result
    // is a wait status, not the exit code, and has to be unpacked first.
    int status = std::system(cmd.c_str());
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    auto slurp = [](const std::string& path) {
        // A file that cannot be opened gives an empty string.
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

TEST_F(WindowTest, TheGameOpensItsWindowAndWritesTheLastFrameAsAPicture) {
    window.reset();  // the game's own window, not the test's
    std::string shot = (dir / "menu.png").string();
    Ran r = RunSauria(dir, "", "--quiet --width 320 --height 180 --frames 30 --screenshot '" + shot + "'");
    ASSERT_EQ(r.code, 0) << r.err;
    // The frame count is printed even with --quiet.
    EXPECT_NE(r.out.find("frames: 30"), std::string::npos) << r.out;
    platform::Picture pic;
    std::string error;
    ASSERT_TRUE(platform::ReadPng(shot, &pic, &error)) << error;
    EXPECT_EQ(pic.width, 320);
    EXPECT_EQ(pic.height, 180);
}

TEST_F(WindowTest, WithoutADisplayOrOpenGL33TheGameSaysSoInOneLineAndSuggestsHeadless) {
    window.reset();
    struct Case {
        const char* env;
        const char* says;
    } cases[] = {
        {"env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "no display"},
        {"env MESA_GL_VERSION_OVERRIDE=3.1", "OpenGL 3.3 is not available"},
    };
    for (const Case& c : cases) {
        Ran r = RunSauria(dir, c.env, "--frames 10");
        EXPECT_NE(r.code, 0) << c.env;
        // Counting line ends demands exactly one complete line, so extra messages from a library
        // or a second error would fail here too.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.env << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
        // The game must give up before it creates a save file in the folder that RunSauria passes
        // to it.
        EXPECT_FALSE(std::filesystem::exists(dir / "save" / engine::SaveStore::FileName()))
            << "nothing was loaded or saved";
    }
}

}  // namespace
