/*
 * Watches the running interface and, once a screen has stood still long enough, logs its faults,
 * its elements or both. Start registers Tick to run after late update; Tick compares a text
 * signature of the screen with that of the tick before and acts when it has held for
 * kSettleFrames. All state sits in one Watch behind W(), which Stop puts back to its defaults. The
 * faults come from ScreenCheck; the timing and the dropping of repeated lines happen here.
 */
#include "engine/ui/ScreenWatch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/localisation/Localization.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScreenCheck.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMeasure.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UIPointer.h"

namespace engine {
namespace {

constexpr int kSettleFrames = 30;  // the same screen this many frames running: settled

// signature is the screen as of the last tick, checked the one last acted on, and earlier the
// languages shown before. A systemId of 0 means Tick is not registered.
struct Watch {
    std::unique_ptr<TextMeasure> text;
    bool checking = true;
    bool elements = false;
    int systemId = 0;
    std::string shownLanguage;
    std::vector<std::string> earlier;
    std::string signature, checked;
    int stableFrames = 0;
    std::set<std::string> logged;
    int faults = 0;
};

Watch& W() {
    static Watch w;
    return w;
}

// How opaque it is drawn: its groups' opacity times its picture's or label's.
float Opacity(const UIElement& e) {
    float a = e.alpha;
    // The picture wins when an object has both: a label's colour counts only if there is no
    // enabled Image.
    if (const Image* image = e.object->GetComponent<Image>(); image && image->enabled())
        a *= image->color().a;
    else if (const Text* text = e.object->GetComponent<Text>(); text && text->enabled())
        a *= text->color().a;
    return a;
}

// What makes a screen: the drawn elements a person works, the shown labels and pictures
// (an overlay fading out, a selection mark), with their places, opacity and whether
// touches reach them, and the words in force.
std::string Signature(Vector2 screen) {
    std::string s = Localization::CurrentLanguage() + "|" + std::to_string(static_cast<int>(screen.x)) + "x" +
                    std::to_string(static_cast<int>(screen.y));
    for (const UIElement& e : UILayout::DrawList(screen)) {
        const Text* text = e.object->GetComponent<Text>();
        const Image* image = e.object->GetComponent<Image>();
        if (!UILayout::Catches(*e.object) && !(image && image->enabled()) &&
            !(text && text->enabled() && !text->text().empty()))
            continue;
        // Places go in as whole pixels and opacity in tenths, so 0.52 and 0.54 both give 5 and a
        // tiny change does not restart the count, while a longer fade does.
        s += "|" + e.object->name() + "@" + std::to_string(std::lround(e.screen.x)) + "," +
             std::to_string(std::lround(e.screen.y)) + "," + std::to_string(std::lround(e.screen.width)) + "," +
             std::to_string(std::lround(e.screen.height)) + "a" + std::to_string(std::lround(Opacity(e) * 10)) +
             (CanvasGroup::AllowsRaycasts(*e.object) ? "t" : "n");
    }
    return s;
}

std::string Number(float v, const char* format = "%.1f") {
    char buf[32];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

// Starts at the object itself, unlike a search for ancestors, so an element's own picture counts
// as part of it.
bool Inside(const GameObject& d, const GameObject& go) {
    for (const Transform* t = &d.transform(); t; t = t->parent())
        if (&t->gameObject() == &go) return true;
    return false;
}

std::string Rgba(Color k, float alpha) {
    return Number(k.r, "%.3f") + "," + Number(k.g, "%.3f") + "," + Number(k.b, "%.3f") + "," +
           Number(k.a * alpha, "%.3f");
}

// What a person sees of the element: at its centre the topmost of its own pictures that
// is more opaque than not (picture=...), and every picture and label it is drawn with
// (looks=colour,sprite,button;... labels=colour;...).
std::string Looks(const std::vector<UIElement>& drawn, const GameObject& go, Vector2 c) {
    // Points into drawn. The loop overwrites it, so the last match in draw order, the topmost,
    // wins.
    const UIElement* top = nullptr;
    std::string looks, labels;
    for (const UIElement& d : drawn) {
        if (!Inside(*d.object, go) || d.screen.width < 1 || d.screen.height < 1) continue;
        if (const Image* image = d.object->GetComponent<Image>(); image && image->enabled()) {
            const float a = image->color().a * d.alpha;
            if (a >= 0.5f && UILayout::Contains(d.screen, c)) top = &d;
            if (a >= 0.05f)
                looks += (looks.empty() ? "" : ";") + Rgba(image->color(), d.alpha) + "," + image->sprite() + "," +
                         (d.object == &go ? "1" : "0");
        }
        if (const Text* text = d.object->GetComponent<Text>(); text && text->enabled() && !text->text().empty())
            labels += (labels.empty() ? "" : ";") + Rgba(text->color(), d.alpha);
    }
    std::string out;
    if (top) {
        const Image* image = top->object->GetComponent<Image>();
        out += " picture=" + top->object->name() + " colour=" + Rgba(image->color(), top->alpha) +
               " sprite=" + image->sprite() + " button=" + (top->object == &go ? "1" : "0");
    }
    if (!looks.empty()) out += " looks=" + looks;
    if (!labels.empty()) out += " labels=" + labels;
    return out;
}

void ListElements(Vector2 screen) {
    const std::vector<UIElement> drawn = UILayout::DrawList(screen);
    const std::vector<UIElement> interactive = ScreenCheck::Interactive(screen);
    Log("Screen: " + std::to_string(interactive.size()) + " elements on " + Number(screen.x, "%.0f") + "x" +
        Number(screen.y, "%.0f"));
    for (const UIElement& e : interactive) {
        const Rect& r = e.screen;
        const Vector2 c{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        std::string line = "Screen element: name=" + e.object->name() + " x=" + Number(r.x) + " y=" + Number(r.y) +
                           " w=" + Number(r.width) + " h=" + Number(r.height) + Looks(drawn, *e.object, c);
        const std::string why = UIPointer::Obstacle(*e.object, screen);
        line += why.empty() ? " pressable=1" : " pressable=0 why=" + why;
        Log(line);
    }
}

void Tick() {
    Watch& w = W();
    const Vector2 screen = UILayout::Screen();
    const std::string& language = Localization::CurrentLanguage();
    // Nothing is stored while shownLanguage is still empty, so the first language does not count
    // as a change. After English, Thai, English the list holds both; ScreenCheck passes over the
    // current one.
    if (language != w.shownLanguage) {
        if (!w.shownLanguage.empty() &&
            std::find(w.earlier.begin(), w.earlier.end(), w.shownLanguage) == w.earlier.end())
            w.earlier.push_back(w.shownLanguage);
        w.shownLanguage = language;
    }
    std::string sig = Signature(screen);
    if (sig != w.signature) {
        w.signature = std::move(sig);
        w.stableFrames = 1;
    } else {
        ++w.stableFrames;
    }
    // Testing for equality makes this fire on one tick only, at a count of 30 and not at 31. A
    // screen that returns before another one has settled still equals checked and is not done
    // again.
    if (w.stableFrames != kSettleFrames || w.signature == w.checked) return;
    w.checked = w.signature;
    if (w.elements) ListElements(screen);
    if (!w.checking) return;
    for (const ScreenFault& f : ScreenCheck::Run(screen, w.text.get(), w.earlier)) {
        std::string line = f.Line(screen);
        // The line includes the screen size, so a fault is logged once for each size it shows up
        // at.
        if (!w.logged.insert(line).second) continue;
        ++w.faults;
        LogWarning(line);
    }
}

}  // namespace

void ScreenWatch::Start(std::unique_ptr<TextMeasure> text, bool faults, bool elements) {
    Watch& w = W();
    w.text = std::move(text);
    w.checking = faults;
    w.elements = elements;
    // A second call while running replaces the measure and the switches but keeps the history, so
    // a screen already checked waits for a change.
    if (w.systemId) return;
    w.systemId = Runtime::AddSystem(FramePhase::AfterLateUpdate, "screen check", Tick);
}

void ScreenWatch::Stop() {
    Watch& w = W();
    // Must come before the reset, which clears the id. The reset also drops the fault count, so
    // read FaultsLogged before stopping.
    if (w.systemId) Runtime::RemoveSystem(w.systemId);
    w = Watch{};
}

int ScreenWatch::FaultsLogged() { return W().faults; }

}  // namespace engine
