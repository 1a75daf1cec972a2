#pragma once
// The fixture of the window tests: the game's own window under an Xvfb of the suite's
// (Mesa's software renderer), a fresh save folder, and SDL events pushed as a player's.
// Skipped (with the reason) where Xvfb cannot start, and in the sanitizer build, whose
// instrumented process cannot load Mesa and the X libraries cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include <SDL.h>

#include "content/Content.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/save/SaveFile.h"
#include "engine/ui/UILayout.h"
#include "game/shell/GameManager.h"
#include "game/state/GlobalVariablesManager.h"
#include "platform/Frontend.h"
#include "platform/Picture.h"
#include "tests/platform/XvfbServer.h"
#include "tests/support/TestFolder.h"

namespace window_testing {

using namespace engine;
using GVM = game::GlobalVariablesManager;

constexpr int kWidth = 640, kHeight = 360;

inline std::string& SkipReason() {
    static std::string why;
    return why;
}
inline platform::testing::XvfbServer& Server() {
    static platform::testing::XvfbServer server;
    return server;
}

// A pixel reads as a colour under some light: a shade of it, not another hue.
inline bool IsShadeOf(int r, int g, int b, Color c) {
    float cr = c.r * 255, cg = c.g * 255, cb = c.b * 255;
    float k = (r * cr + g * cg + b * cb) / std::max(1.0f, cr * cr + cg * cg + cb * cb);
    if (k < 0.3f || k > 1.5f) return false;
    float dr = r - k * cr, dg = g - k * cg, db = b - k * cb;
    return std::sqrt(dr * dr + dg * dg + db * db) < 30;
}

// The pixels of the box that show the colour; all (when given): the pixels looked at.
inline int CountShades(const platform::Picture& pic, Rect box, Color c, int* all = nullptr) {
    int n = 0, seen = 0;
    for (int y = static_cast<int>(box.y); y < box.y + box.height; ++y)
        for (int x = static_cast<int>(box.x); x < box.x + box.width; ++x, ++seen) {
            int r, g, b;
            pic.At(x, y, &r, &g, &b);
            n += IsShadeOf(r, g, b, c);
        }
    if (all) *all = seen;
    return n;
}

class WindowFixture : public ::testing::Test {
protected:
    // The window's size; the X server holds the largest a test opens.
    explicit WindowFixture(int width = kWidth, int height = kHeight) : width(width), height(height) {}

    static void SetUpTestSuite() {
#ifdef SAURIA_SANITIZED
        SkipReason() = "window tests do not run in the sanitizer build (Mesa and X are not instrumented)";
        return;
#endif
        std::string why;
        if (!Server().Start(1280, 768, &why)) SkipReason() = "no X server for window tests: " + why;
    }
    static void TearDownTestSuite() { Server().Stop(); }

    void SetUp() override {
        if (!SkipReason().empty()) GTEST_SKIP() << SkipReason();
        dir = FreshTestFolder("sauria-window");
        Runtime::Reset();
        Application::SetPersistentDataPath(dir.string());
        SaveFile::Reload();
        GVM::ResetForTests();
        content::RegisterAll();
        window = std::make_unique<platform::Frontend>();
        std::string error;
        ASSERT_TRUE(window->Open({width, height, false, content::ContentDir()}, &error)) << error;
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
        ASSERT_TRUE(window->Run({window->stats().gameFrames + frames, -1, false, std::move(screenshot)}, &error))
            << error;
    }
    Rect RectOf(const GameObject* go, const char* name) {
        Rect r;
        EXPECT_TRUE(go && UILayout::ScreenRect(*go, window->ScreenSize(), &r)) << name << " is not on screen";
        return r;
    }
    Rect RectOf(const char* name) { return RectOf(GameObject::Find(name), name); }
    Rect RectOf(const GameObject& go) { return RectOf(&go, go.name().c_str()); }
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
    void Finger(Rect r, bool down) const {
        SDL_Event e{};
        e.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
        e.tfinger.fingerId = 7;
        e.tfinger.x = (r.x + r.width / 2) / width;
        e.tfinger.y = (r.y + r.height / 2) / height;
        Push(e);
    }

    const int width, height;
    std::filesystem::path dir;
    std::unique_ptr<platform::Frontend> window;
};

}  // namespace window_testing
