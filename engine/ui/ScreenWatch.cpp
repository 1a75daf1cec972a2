#include "engine/ui/ScreenWatch.h"

#include <algorithm>
#include <cmath>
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

namespace engine {
namespace {

constexpr int kSettleFrames = 30;  // the same screen this many frames running: settled

struct Watch {
    std::unique_ptr<TextMeasure> text;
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
    if (const Image* image = e.object->GetComponent<Image>(); image && image->enabled()) a *= image->color().a;
    else if (const Text* text = e.object->GetComponent<Text>(); text && text->enabled()) a *= text->color().a;
    return a;
}

// What makes a screen: the drawn elements a person works, the shown labels and the
// pictures that catch touches (an overlay fading out), with their places, opacity and
// whether touches reach them, and the words in force.
std::string Signature(Vector2 screen) {
    std::string s = Localization::CurrentLanguage() + "|" + std::to_string(static_cast<int>(screen.x)) + "x" +
                    std::to_string(static_cast<int>(screen.y));
    for (const UIElement& e : UILayout::DrawList(screen)) {
        const Text* text = e.object->GetComponent<Text>();
        if (!UILayout::Catches(*e.object) && !(text && text->enabled() && !text->text().empty())) continue;
        s += "|" + e.object->name() + "@" + std::to_string(std::lround(e.screen.x)) + "," +
             std::to_string(std::lround(e.screen.y)) + "," + std::to_string(std::lround(e.screen.width)) + "," +
             std::to_string(std::lround(e.screen.height)) + "a" + std::to_string(std::lround(Opacity(e) * 10)) +
             (CanvasGroup::AllowsRaycasts(*e.object) ? "t" : "n");
    }
    return s;
}

void Tick() {
    Watch& w = W();
    const Vector2 screen = UILayout::Screen();
    const std::string& language = Localization::CurrentLanguage();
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
    if (w.stableFrames != kSettleFrames || w.signature == w.checked) return;
    w.checked = w.signature;
    for (const ScreenFault& f : ScreenCheck::Run(screen, w.text.get(), w.earlier)) {
        std::string line = f.Line(screen);
        if (!w.logged.insert(line).second) continue;
        ++w.faults;
        LogWarning(line);
    }
}

}  // namespace

void ScreenWatch::Start(std::unique_ptr<TextMeasure> text) {
    Watch& w = W();
    w.text = std::move(text);
    if (w.systemId) return;
    w.systemId = Runtime::AddSystem(FramePhase::AfterLateUpdate, "screen check", Tick);
}

void ScreenWatch::Stop() {
    Watch& w = W();
    if (w.systemId) Runtime::RemoveSystem(w.systemId);
    w = Watch{};
}

int ScreenWatch::FaultsLogged() { return W().faults; }

}  // namespace engine
