// What the options and the desktop do to the window's loop: the graphics level changes
// what is drawn, its frame rate paces the loop, the master volume is the sound device's,
// and a minimised or unfocused window is the application in the background.
#include <SDL_mixer.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/input/TouchButton.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/match/protocol/MatchProtocol.h"
#include "game/shell/OptionsManager.h"
#include "platform/SceneRenderer.h"
#include "tests/platform/WindowFixture.h"

using namespace window_testing;

namespace {

// A fighter, an effect and two flashes in front of a light grey sky.
void BuildStage() {
    SceneManager::RegisterScene("WindowLoopTest_Stage", [] {
        GameObject* cam = GameObject::Create("Camera");
        auto* camera = cam->AddComponent<Camera>();
        camera->backgroundColor = {0.8f, 0.8f, 0.8f, 1};
        cam->transform().SetPosition({0, 3, -9});
        cam->transform().LookAt(Vector3{0, 1.2f, 0});
        GameObject* puff = GameObject::Create("Puff");
        puff->transform().SetPosition({2, 1, 0});
        puff->AddComponent<Renderer>();
        puff->AddComponent<ParticleSystem>()->Play();
        // The two flashes are what the table below counts as pointLights: 2 from level 1 up, and 0
        // at level 0.
        for (float x : {-3.0f, 3.0f}) {
            GameObject* flash = GameObject::Create("Flash");
            flash->transform().SetPosition({x, 2, 0});
            flash->AddComponent<Light>()->range = 6;
        }
    });
    SceneManager::LoadScene("WindowLoopTest_Stage");
}

class WindowLoopTest : public WindowFixture {
protected:
    // Creates the options screen and returns its component, or null when the template is missing.
    // The check is an EXPECT because a gtest ASSERT cannot stand in a function that returns a
    // value, so each caller asserts on the pointer itself.
    game::OptionsManager* Options() {
        GameObject* root = Instantiate("OptionsManager");
        EXPECT_TRUE(root);
        RunFrames(2);  // its set-up: the saved (here default) settings applied
        return root ? root->GetComponent<game::OptionsManager>() : nullptr;
    }
    // The index is written first because UpdateQuality takes no argument and has to find the new
    // level in the component.
    static void SetLevel(game::OptionsManager& o, int level) {
        o.Current_QualityLevelIndex = level;
        o.UpdateQuality();
    }
    // The limit handed to Run is a running total, not a number of further frames: with 7 frames
    // already counted, RunPaced(2) asks for 9. The ASSERT only leaves this helper, so a calling
    // test goes on to its own checks after a failure.
    void RunPaced(long frames) {
        std::string error;
        ASSERT_TRUE(window->Run({window->stats().gameFrames + frames, -1, true, {}}, &error)) << error;
    }
    // Mean brightness of a corner and of the middle of the picture.
    static float Brightness(const platform::Picture& pic, int x0, int y0, int size) {
        long sum = 0;
        for (int y = y0; y < y0 + size; ++y)
            for (int x = x0; x < x0 + size; ++x) {
                int r, g, b;
                pic.At(x, y, &r, &g, &b);
                sum += r + g + b;
            }
        // The sum holds three channels for each of size * size pixels, so the mean lies between 0
        // and 255. For size 20 the divisor is 1200.
        return static_cast<float>(sum) / (3.0f * size * size);
    }
};

TEST_F(WindowLoopTest, TheGraphicsLevelChangesWhatIsDrawn) {
    BuildStage();
    ASSERT_TRUE(Instantiate(game::match::kPlayerTemplate));
    game::OptionsManager* o = Options();
    ASSERT_TRUE(o);
    EXPECT_EQ(o->Current_QualityLevelIndex, game::OptionsManager::DefaultQualityFor(SDL_GetSystemRAM(), 3))
        << "the default level follows the machine's memory";

    struct Expect {
        int level;
        int width, height;
        int shadows, lights;
        bool graded;
    };
    // The width and height are multiplied before they are divided, because 3 / 4 on its own is 0
    // in integer arithmetic. A side of 1280 would give 960 at level 1.
    const Expect table[] = {{0, kWidth / 2, kHeight / 2, 0, 0, false},
                            {1, kWidth * 3 / 4, kHeight * 3 / 4, 1, 2, false},
                            {2, kWidth, kHeight, 1, 2, true},
                            {3, kWidth, kHeight, 1, 2, true}};
    // Starts below zero so that level 0 passes even with no billboards drawn. After that each
    // level must draw strictly more than the one before it, so the table has to stay in rising
    // order.
    int billboards = -1;
    for (const Expect& e : table) {
        SetLevel(*o, e.level);
        RunFrames(1);
        const platform::SceneFrame& f = window->LastSceneFrame();
        EXPECT_EQ(f.width, e.width) << "level " << e.level;
        EXPECT_EQ(f.height, e.height) << "level " << e.level;
        EXPECT_EQ(f.fighterShadows, e.shadows) << "level " << e.level;
        EXPECT_EQ(f.pointLights, e.lights) << "level " << e.level;
        EXPECT_EQ(f.postProcessing > 0, e.graded) << "level " << e.level << ": the options' GlobalVolume";
        EXPECT_GT(f.billboards, billboards) << "level " << e.level << " draws more of the effect";
        billboards = f.billboards;
    }
    EXPECT_GT(window->LastSceneFrame().samples, 1) << "the best level is multisampled";

    // The grade, from the pixels: the corners fall off, the middle stays.
    SetLevel(*o, 2);
    RunFrames(1);
    platform::Picture graded = window->Capture();
    // No frame is run between the two captures, so the volume is the one thing the test changes
    // and the pictures can be compared directly.
    o->GlobalVolume->SetActive(false);
    platform::Picture plain = window->Capture();
    // The corner must lose more than 15 percent of its brightness. A plain corner of 200 needs a
    // graded one below 170.
    EXPECT_LT(Brightness(graded, 0, 0, 20), Brightness(plain, 0, 0, 20) * 0.85f) << "a darker corner";
    EXPECT_NEAR(Brightness(graded, kWidth / 2 - 10, kHeight / 8, 20),
                Brightness(plain, kWidth / 2 - 10, kHeight / 8, 20), 15)
        << "the sky above the middle keeps its light";
}

TEST_F(WindowLoopTest, TheTargetFrameRateOfTheGraphicsLevelPacesTheLoop) {
    game::OptionsManager* o = Options();
    ASSERT_TRUE(o);
    struct Case {
        int level, rate;
    };
    // Level 0 comes first and last, so the loop is seen to slow down again after running at 60 as
    // well as to speed up.
    for (Case c : {Case{0, 30}, Case{3, 60}, Case{1, 60}, Case{0, 30}}) {
        SetLevel(*o, c.level);
        RunPaced(2);
        EXPECT_EQ(window->stats().pacedFrameRate, c.rate) << "level " << c.level;
    }
    // No target (before the start screen sets one): the display's rate.
    EXPECT_DOUBLE_EQ(platform::FramePeriod(-1, 60), 1.0 / 60);
    // The longer of the two periods wins. A target of 30 on a 144 Hz display waits 33.3 ms rather
    // than 6.9, and a target of 60 on a 50 Hz display waits 20 ms rather than 16.7.
    EXPECT_DOUBLE_EQ(platform::FramePeriod(30, 144), 1.0 / 30);
    EXPECT_DOUBLE_EQ(platform::FramePeriod(60, 50), 1.0 / 50) << "never faster than the display";
}

TEST_F(WindowLoopTest, TheMasterVolumeIsTheSoundDevicesOwn) {
    ASSERT_TRUE(window->SoundIsOn());
    game::OptionsManager* o = Options();
    ASSERT_TRUE(o);
    struct Case {
        float decibels;
        int volume;  // of MIX_MAX_VOLUME (128)
    };
    // The expected volume is 128 * 10^(dB / 20), rounded. At -6.0206 dB the factor is 0.5, giving
    // 64; at -20 dB it is 0.1, giving 12.8 and so 13; at -80 dB it is 0.0001, which rounds to 0.
    for (Case c : {Case{-80, 0}, Case{-6.0206f, 64}, Case{0, 128}, Case{-20, 13}}) {
        o->Slider_Volume->SetValue(c.decibels);
        RunFrames(1);
        // Passing -1 asks SDL_mixer for the master volume without changing it.
        EXPECT_EQ(Mix_MasterVolume(-1), c.volume) << c.decibels << " dB";
    }
}

// Records what the application tells its components.
class PauseRecorder : public Component {
public:
    void Update() override { ++updates; }
    void OnApplicationPause(bool paused) override {
        heard.push_back(std::string(paused ? "pause" : "resume") + " after " + std::to_string(updates) + " updates");
        // Mix_Paused(-1) returns the number of paused channels. It is read inside the callback, so
        // the sound must already be held when the components hear of the pause.
        if (paused) channelsHeld = Mix_Paused(-1);
    }
    int updates = 0;
    // Stays -1 until a pause is heard, which cannot pass for a count of held channels.
    int channelsHeld = -1;
    std::vector<std::string> heard;
};

// Has the signature of an SDL timer callback, so it can be called directly or handed to
// SDL_AddTimer. The window event's code travels inside the pointer argument. Returning 0 makes a
// timer fire once instead of repeating.
Uint32 PushWindowEvent(Uint32, void* event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(reinterpret_cast<uintptr_t>(event));
    SDL_PushEvent(&e);
    return 0;
}

TEST_F(WindowLoopTest, AMinimisedOrUnfocusedWindowPausesTheGameUntilItIsBack) {
    struct Case {
        const char* what;
        SDL_WindowEventID away, back;
    } cases[] = {{"minimised", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
                 {"unfocused", SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}};
    SceneManager::RegisterScene("WindowLoopTest_Controls", [] {
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* combo = canvas->CreateChild("Button_Attack_Combo");
        combo->AddComponent<RectTransform>()->SetSizeDelta({160, 160});
        combo->AddComponent<TouchButton>();
    });
    SceneManager::LoadScene("WindowLoopTest_Controls");
    auto* recorder = GameObject::Create("Recorder")->AddComponent<PauseRecorder>();
    auto* music = GameObject::Create("Music")->AddComponent<AudioSource>();
    music->clip = "MusicMenu";
    music->loop = true;
    music->Play();
    RunFrames(2);
    TouchButton* combo = TouchButton::Find("Button_Attack_Combo");
    ASSERT_TRUE(combo);
    // Grows with each case because backgroundPauses is a total for the window: 1 after the first
    // case, 2 after the second.
    int pauses = 0;
    for (const Case& c : cases) {
        recorder->heard.clear();
        Key(SDLK_j, true);  // held as the window goes: no release will come for it
        RunFrames(1);
        ASSERT_TRUE(combo->isPressed());
        const long frames = window->stats().gameFrames;
        const int updates = recorder->updates;
        // Queued before the loop starts, so the window is already away when the run begins.
        PushWindowEvent(0, reinterpret_cast<void*>(static_cast<uintptr_t>(c.away)));
        // The loop runs on this thread and the test cannot act until it returns, so the event that
        // brings the window back has to come from a timer, 300 ms later.
        SDL_AddTimer(300, PushWindowEvent, reinterpret_cast<void*>(static_cast<uintptr_t>(c.back)));
        RunPaced(5);
        ++pauses;
        const std::string at = " after " + std::to_string(updates) + " updates";
        // Both messages carry the same update count, for example "pause after 3 updates" and
        // "resume after 3 updates". An Update between them would make the second number larger.
        EXPECT_EQ(recorder->heard, (std::vector<std::string>{"pause" + at, "resume" + at}))
            << c.what << ": told once each way, and no frame ran in between";
        EXPECT_EQ(window->stats().gameFrames, frames + 5) << c.what;
        EXPECT_EQ(window->stats().backgroundPauses, pauses) << c.what;
        EXPECT_GE(recorder->channelsHeld, 1) << c.what << ": the music waits";
        EXPECT_EQ(Mix_Paused(-1), 0) << c.what << ": and goes on";
        EXPECT_FALSE(combo->isPressed()) << c.what << ": what was held is let go";
        EXPECT_FALSE(Application::IsPaused());
        // Ends the key press on the keyboard's side too, so that the next case starts with a fresh
        // one.
        Key(SDLK_j, false);
        RunFrames(1);
    }
}

}  // namespace
