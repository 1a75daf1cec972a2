// The road a person takes, played on the real game executable in a window under Xvfb with
// real X mouse and key events (xdotool): from the start screen to the main menu, the
// fight-mode menu, a quick fight fought with the keyboard, its rewards and back, then the
// customisation, where every item of a tab must be drawn and reachable. Each button is
// clicked at its pixel only after the drawn frame shows that button there: its own
// colour or its label, not a picture over it. The game says where its buttons are with
// --list-screens. Skipped where Xvfb or xdotool is missing and in the sanitizer build.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "content/Content.h"
#include "engine/core/Math.h"
#include "platform/ArtBook.h"
#include "tests/platform/XvfbServer.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TestFolder.h"

// Last: Xlib's macros (None, Bool, Status) would rename the engine's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1280, kHeight = 720;

struct Look {
    engine::Color colour = engine::Color::White();
    std::string sprite;
    bool own = false;  // the element's own picture, not one inside it
};

// One "Screen element:" line of the game's --list-screens.
struct Element {
    std::string name;
    float x = 0, y = 0, w = 0, h = 0;
    std::vector<Look> looks;
    std::vector<engine::Color> labels;
    bool pressable = false;
    std::string why;
    int cx() const { return static_cast<int>(x + w / 2); }
    int cy() const { return static_cast<int>(y + h / 2); }
};

engine::Color ParseColour(std::istringstream& parts) {
    float c[4] = {1, 1, 1, 1};
    std::string part;
    for (int i = 0; i < 4 && std::getline(parts, part, ','); ++i) c[i] = std::stof(part);
    return {c[0], c[1], c[2], c[3]};
}

std::vector<std::string> Split(const std::string& s, char by) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string part; std::getline(in, part, by);) out.push_back(part);
    return out;
}

std::optional<Element> ParseElement(const std::string& line) {
    const std::string head = "Screen element: ";
    const size_t at = line.find(head);
    if (at == std::string::npos) return std::nullopt;
    Element e;
    std::istringstream words(line.substr(at + head.size()));
    for (std::string word; words >> word;) {
        const size_t eq = word.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
        if (key == "name") {
            e.name = value;
        } else if (key == "x" || key == "y" || key == "w" || key == "h") {
            (key == "x" ? e.x : key == "y" ? e.y : key == "w" ? e.w : e.h) = std::stof(value);
        } else if (key == "pressable") {
            e.pressable = value == "1";
        } else if (key == "looks") {
            for (const std::string& entry : Split(value, ';')) {
                std::istringstream parts(entry);
                Look look;
                look.colour = ParseColour(parts);
                std::string own;
                std::getline(parts, look.sprite, ',');
                std::getline(parts, own, ',');
                look.own = own == "1";
                e.looks.push_back(look);
            }
        } else if (key == "labels") {
            for (const std::string& entry : Split(value, ';')) {
                std::istringstream parts(entry);
                e.labels.push_back(ParseColour(parts));
            }
        } else if (key == "why") {
            std::string rest;
            std::getline(words, rest);
            e.why = value + rest;
        }
    }
    return e;
}

// The game, started in its window, its log in a file.
class Game {
public:
    bool Start(const fs::path& dir, std::vector<std::string> args) {
        log_ = dir / "game.log";
        args.insert(args.begin(), SAURIA_BINARY_DIR "/app/sauria");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t io;
        posix_spawn_file_actions_init(&io);
        posix_spawn_file_actions_addopen(&io, 1, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&io, 1, 2);
        const int rc = posix_spawn(&pid_, argv[0], &io, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&io);
        return rc == 0;
    }
    ~Game() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        std::ifstream in(log_);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    bool Running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }
    // The latest listing of that element after line `from`, once it is pressable; the last
    // one seen (or nothing) when the time runs out.
    std::optional<Element> WaitPressable(const std::string& name, size_t from, double seconds, Element* last) const {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end && Running()) {
            const std::vector<std::string> lines = Lines();
            for (size_t i = lines.size(); i-- > from;)
                if (auto e = ParseElement(lines[i]); e && e->name == name) {
                    if (e->pressable) return e;
                    if (last) *last = *e;
                    break;
                }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return std::nullopt;
    }
    // The elements of the last screen listed after line `from` that names `first`.
    std::vector<Element> ScreenWith(const std::string& first, size_t from) const {
        const std::vector<std::string> lines = Lines();
        std::vector<Element> found;
        for (size_t i = from; i < lines.size(); ++i) {
            if (lines[i].rfind("Screen: ", 0) != 0) continue;
            std::vector<Element> listing;
            for (size_t j = i + 1; j < lines.size(); ++j) {
                auto e = ParseElement(lines[j]);
                if (!e) break;
                listing.push_back(*e);
            }
            for (const Element& e : listing)
                if (e.name == first) found = listing;
        }
        return found;
    }
    size_t LineCount() const { return Lines().size(); }
    std::string Tail(size_t n = 60) const {
        std::vector<std::string> lines = Lines();
        std::string out;
        for (size_t i = lines.size() > n ? lines.size() - n : 0; i < lines.size(); ++i) out += lines[i] + "\n";
        return out;
    }

private:
    pid_t pid_ = -1;
    fs::path log_;
};

// The X server's screen, read back as a person would see it.
class XScreen {
public:
    ~XScreen() {
        if (display_) XCloseDisplay(display_);
    }
    bool Open() { return (display_ = XOpenDisplay(nullptr)) != nullptr; }
    struct Frame {
        std::vector<unsigned char> rgb;
        int width = 0, height = 0;
        void At(int x, int y, int* r, int* g, int* b) const {
            const size_t i = (static_cast<size_t>(y) * width + x) * 3;
            *r = rgb[i], *g = rgb[i + 1], *b = rgb[i + 2];
        }
    };
    Frame Capture() {
        Frame f;
        Window root = DefaultRootWindow(display_);
        XImage* image = XGetImage(display_, root, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
        if (!image) return f;
        f.width = kWidth;
        f.height = kHeight;
        f.rgb.resize(static_cast<size_t>(kWidth) * kHeight * 3);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                unsigned long p = XGetPixel(image, x, y);
                unsigned char* o = &f.rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
                o[0] = static_cast<unsigned char>((p & image->red_mask) >> 16);
                o[1] = static_cast<unsigned char>((p & image->green_mask) >> 8);
                o[2] = static_cast<unsigned char>(p & image->blue_mask);
            }
        XDestroyImage(image);
        return f;
    }

private:
    Display* display_ = nullptr;
};

// A pixel reads as that colour under some light: a shade of it, not another hue.
bool IsShadeOf(int r, int g, int b, engine::Color c) {
    const float cr = c.r * 255, cg = c.g * 255, cb = c.b * 255;
    const float k = (r * cr + g * cg + b * cb) / std::max(1.0f, cr * cr + cg * cg + cb * cb);
    if (k < 0.3f || k > 1.5f) return false;
    const float dr = r - k * cr, dg = g - k * cg, db = b - k * cb;
    return std::sqrt(dr * dr + dg * dg + db * db) < 30;
}

// Whether the middle of the element shows it: its own pictures' colours (a third of it at
// least) and its labels (their colour, or light letters with a dark shadow), little of
// anything else.
std::string ShowsItself(const XScreen::Frame& f, const Element& e, const platform::InterfaceArt& art) {
    std::vector<engine::Color> own, label = e.labels;
    for (const Look& look : e.looks)
        if (look.colour.a >= 0.5f) own.push_back(art.ImageLook(look.colour, look.sprite, look.own));
    if (own.empty()) return "nothing of its own is drawn";
    auto shadeOfAny = [](int r, int g, int b, const std::vector<engine::Color>& colours) {
        for (const engine::Color& c : colours)
            if (IsShadeOf(r, g, b, c)) return true;
        return false;
    };
    int mine = 0, letters = 0, other = 0;
    for (int y = static_cast<int>(e.y + e.h * 0.25f); y < e.y + e.h * 0.75f; ++y)
        for (int x = static_cast<int>(e.x + e.w * 0.25f); x < e.x + e.w * 0.75f; ++x) {
            if (x < 0 || y < 0 || x >= f.width || y >= f.height) continue;
            int r, g, b;
            f.At(x, y, &r, &g, &b);
            if (shadeOfAny(r, g, b, own))
                ++mine;
            else if (shadeOfAny(r, g, b, label) || (r > 170 && g > 170 && b > 170) || (r < 90 && g < 90 && b < 90))
                ++letters;
            else
                ++other;
        }
    const int all = std::max(1, mine + letters + other);
    // Letters drawn smooth over the picture blend the two at their edges.
    if (mine * 10 >= all * 3 && other * 10 <= all * 2) return {};
    int r, g, b;
    f.At(std::clamp(e.cx(), 0, f.width - 1), std::clamp(e.cy(), 0, f.height - 1), &r, &g, &b);
    return "its middle shows " + std::to_string(mine * 100 / all) + "% of its own pictures' colours, " +
           std::to_string(other * 100 / all) + "% of something else; the centre pixel is " + std::to_string(r) + ", " +
           std::to_string(g) + ", " + std::to_string(b);
}

bool Xdotool(const fs::path& dir, std::vector<std::string> args) {
    return RunProgram("/usr/bin/xdotool", std::move(args), dir).exitCode == 0;
}

class PixelRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef SAURIA_SANITIZED
        GTEST_SKIP() << "window tests do not run in the sanitizer build (Mesa and X are not instrumented)";
#endif
        if (!fs::exists("/usr/bin/xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/install-deps.sh)";
        std::string why;
        if (!server.Start(kWidth, kHeight, &why)) GTEST_SKIP() << "no X server for window tests: " << why;
        std::string error;
        auto text = platform::ReadArtFile(content::ContentDir() + "/art/Interface.json", &error);
        ASSERT_TRUE(text) << error;
        auto parsed = platform::InterfaceArt::Parse(*text, &error);
        ASSERT_TRUE(parsed) << error;
        art = *parsed;
        dir = FreshTestFolder("sauria-pixel-road");
        ASSERT_TRUE(screen.Open()) << "cannot read the X server's screen";
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }

    // Waits until the game lists the button as pressable, checks that the drawn frame
    // shows it at its place, then clicks its pixel with the X mouse.
    void Click(const std::string& name, double seconds = 20) {
        Element last;
        last.why = "never listed";
        auto e = game.WaitPressable(name, mark, seconds, &last);
        ASSERT_TRUE(e) << name << " cannot be pressed: " << last.why << "\n" << game.Tail();
        ExpectDrawn(*e);
        mark = game.LineCount();
        ASSERT_TRUE(
            Xdotool(dir, {"mousemove", "--sync", std::to_string(e->cx()), std::to_string(e->cy()), "click", "1"}));
    }
    void ExpectDrawn(const Element& e) {
        // A frame or two after the listing, so that the settled screen is what is shown.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const std::string why = ShowsItself(screen.Capture(), e, art);
        EXPECT_EQ(why, "") << e.name << " at " << e.cx() << ", " << e.cy() << " is not what is drawn there";
    }

    platform::testing::XvfbServer server;
    XScreen screen;
    platform::InterfaceArt art;
    fs::path dir;
    Game game;
    size_t mark = 0;  // log lines before the last click: what follows is the new screen
};

TEST_F(PixelRoadTest, APersonWithAMouseAndKeysPlaysTheRoadAndReachesEveryItemOfATab) {
    ASSERT_TRUE(game.Start(
        dir, {"--width", std::to_string(kWidth), "--height", std::to_string(kHeight), "--save-dir",
              (dir / "save").string(), "--seed", "7", "--language", "English", "--list-screens", "--seconds", "400"}));
    // The start screen leads to the main menu by itself; then the fight-mode menu.
    ASSERT_NO_FATAL_FAILURE(Click("Button_FIGHT", 30));
    ASSERT_NO_FATAL_FAILURE(Click("Button_QuickFight"));

    // The fight, with the keyboard: forward (W) into the opponent, biting (J), until the
    // rewards show (a knock-out or the end of the timer).
    Element last;
    ASSERT_TRUE(game.WaitPressable("Button_Pause", mark, 30, &last)) << "the fight never started\n" << game.Tail();
    ASSERT_TRUE(Xdotool(dir, {"keydown", "w"}));
    const auto end = Clock::now() + std::chrono::seconds(150);
    std::optional<Element> reward;
    while (Clock::now() < end && !reward) {
        Xdotool(dir, {"key", "j"});
        reward = game.WaitPressable("Button_Reward_NormalGold", mark, 0.3, nullptr);
    }
    Xdotool(dir, {"keyup", "w"});
    ASSERT_TRUE(reward) << "the fight did not end with its rewards\n" << game.Tail();
    ASSERT_NO_FATAL_FAILURE(Click("Button_Reward_NormalGold"));

    // Back in the main menu: the customisation, its hats tab, and every hat in it.
    ASSERT_NO_FATAL_FAILURE(Click("Button_Customize", 30));
    ASSERT_NO_FATAL_FAILURE(Click("Button_Tab_Hats"));
    ASSERT_TRUE(game.WaitPressable("ButtonItem_Cowboy_Hat", mark, 20, &last)) << last.why << "\n" << game.Tail();
    std::vector<Element> items;
    for (const Element& e : game.ScreenWith("ButtonItem_Cowboy_Hat", mark))
        if (e.name.rfind("ButtonItem_", 0) == 0) items.push_back(e);
    std::vector<std::string> names;
    for (const Element& e : items) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"ButtonItem_None", "ButtonItem_Cowboy_Hat", "ButtonItem_Cap_Hat",
                                               "ButtonItem_Propeller_Hat", "ButtonItem_Party_Hat"}))
        << "every hat, None included, is on the tab";
    // From the last to the first, so that each click changes what is selected: the screen
    // the game lists next is its answer.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const Element& item = *it;
        EXPECT_TRUE(item.pressable) << item.name << ": " << item.why;
        ExpectDrawn(item);
        const size_t before = game.LineCount();
        ASSERT_TRUE(
            Xdotool(dir, {"mousemove", "--sync", std::to_string(item.cx()), std::to_string(item.cy()), "click", "1"}));
        bool answered = false;
        for (int i = 0; i < 50 && !answered; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const std::vector<std::string> lines = game.Lines();
            for (size_t j = before; j < lines.size() && !answered; ++j) answered = lines[j].rfind("Screen: ", 0) == 0;
        }
        EXPECT_TRUE(answered) << "a click on " << item.name << " changed nothing on the screen\n" << game.Tail(20);
    }
}

}  // namespace
