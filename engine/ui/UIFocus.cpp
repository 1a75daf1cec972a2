#include "engine/ui/UIFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UI.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UIPointer.h"

namespace engine {
namespace {

Vector2 Centre(const Rect& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }

bool IsControl(const GameObject& go) {
    return go.GetComponent<Button>() || go.GetComponent<Slider>() || go.GetComponent<InputField>();
}

// A control a player could use now, wherever it is.
bool Usable(const GameObject& go) {
    return go.activeInHierarchy() && !go.pendingDestroy() && IsControl(go) && UIPointer::Usable(go);
}

// A control usable now, drawn at `r`, whose centre is on screen and takes the click
// there through the one hit test.
bool InReach(const GameObject& go, const Rect& r, Vector2 screen) {
    if (!Usable(go) || !UI::CanBeTouched(go)) return false;
    const Vector2 c = Centre(r);
    if (c.x < 0 || c.y < 0 || c.x >= screen.x || c.y >= screen.y) return false;
    return UIPointer::At(c, screen).object == &go;
}

Vector2 Step(UIFocus::Direction d) {
    switch (d) {
        case UIFocus::Direction::Up: return {0, -1};  // screen pixels grow downwards
        case UIFocus::Direction::Down: return {0, 1};
        case UIFocus::Direction::Left: return {-1, 0};
        case UIFocus::Direction::Right: return {1, 0};
    }
    return {};
}

// The gap between two intervals, 0 when they overlap.
float Gap(float a0, float a1, float b0, float b1) { return std::max({0.0f, b0 - a1, a0 - b1}); }

}  // namespace

bool UIFocus::Reachable(const GameObject& object, Vector2 screen, Rect* where) const {
    Rect r;
    if (!UILayout::ScreenRect(object, screen, &r) || !InReach(object, r, screen)) return false;
    if (where) *where = r;
    return true;
}

std::vector<FocusTarget> UIFocus::Targets(Vector2 screen) const {
    std::vector<FocusTarget> out;
    for (const UIElement& e : UILayout::DrawList(screen))
        if (InReach(*e.object, e.screen, screen)) out.push_back({e.object, e.screen});
    // Reading order: by the top of each row, a row being the controls whose centres lie
    // within half a control's height of the row's first one; each row from the left.
    std::stable_sort(out.begin(), out.end(), [](const FocusTarget& a, const FocusTarget& b) {
        return Centre(a.screen).y < Centre(b.screen).y;
    });
    size_t rowStart = 0;
    for (size_t i = 1; i <= out.size(); ++i) {
        bool newRow = i == out.size();
        if (!newRow) {
            const Rect& first = out[rowStart].screen;
            float tolerance = 0.5f * std::min(first.height, out[i].screen.height);
            newRow = Centre(out[i].screen).y - Centre(first).y > tolerance;
        }
        if (!newRow) continue;
        std::stable_sort(out.begin() + static_cast<long>(rowStart), out.begin() + static_cast<long>(i),
                         [](const FocusTarget& a, const FocusTarget& b) { return a.screen.x < b.screen.x; });
        rowStart = i;
    }
    return out;
}

bool UIFocus::MarkRect(Vector2 screen, Rect* out) const {
    GameObject* go = current_.Get();
    return shown_ && go && Reachable(*go, screen, out);
}

void UIFocus::Take(const FocusTarget& target) {
    current_ = target.object;
    lastCentre_ = Centre(target.screen);
}

// A control covered by something (a popup over it, a button made unusable for a while)
// hands the focus to the nearest control in reach and gets it back when that one goes;
// a screen that was left hands it to the first control of the next one.
bool UIFocus::Regain(Vector2 screen) {
    GameObject* lost = current_.Get();
    if (GameObject* covered = coveredFocus_.Get(); covered && covered != lost && Reachable(*covered, screen)) {
        Rect r;
        Reachable(*covered, screen, &r);
        coveredFocus_.Reset();
        Take({covered, r});
        return true;
    }
    std::vector<FocusTarget> targets = Targets(screen);
    if (targets.empty()) return false;
    const FocusTarget* pick = &targets.front();
    if (lost && lost->activeInHierarchy() && !lost->pendingDestroy()) {
        float best = std::numeric_limits<float>::max();
        for (const FocusTarget& t : targets) {
            float d = (Centre(t.screen) - lastCentre_).Magnitude();
            if (d < best) best = d, pick = &t;
        }
        coveredFocus_ = lost;
    }
    Take(*pick);
    return true;
}

void UIFocus::Move(Direction direction, Vector2 screen) {
    GameObject* go = current_.Get();
    Rect from;
    bool inReach = go && Reachable(*go, screen, &from);
    if (!shown_ || !inReach) {
        shown_ = true;
        if (!inReach) Regain(screen);
        return;
    }
    bool horizontal = direction == Direction::Left || direction == Direction::Right;
    if (Slider* slider = go->GetComponent<Slider>(); slider && horizontal) {
        float step = (slider->maxValue() - slider->minValue()) * SliderStep;
        if (slider->wholeNumbers()) step = std::max(1.0f, std::round(step));
        slider->SetValue(slider->value() + (direction == Direction::Right ? step : -step));
        return;
    }
    // The nearest control that way: one in the same row (or column) first, then the
    // least distance along the direction plus twice the gap across it, so that the
    // control straight ahead wins over a closer one to the side.
    Vector2 d = Step(direction);
    Vector2 c = Centre(from);
    const FocusTarget* best = nullptr;
    bool bestInLine = false;
    float bestScore = std::numeric_limits<float>::max();
    std::vector<FocusTarget> targets = Targets(screen);
    for (const FocusTarget& t : targets) {
        if (t.object == go) continue;
        Vector2 v = Centre(t.screen) - c;
        float along = v.x * d.x + v.y * d.y;
        if (along < 1) continue;
        const Rect& r = t.screen;
        float across = horizontal ? Gap(from.y, from.y + from.height, r.y, r.y + r.height)
                                  : Gap(from.x, from.x + from.width, r.x, r.x + r.width);
        bool inLine = across <= 0;
        float score = along + 2 * across;
        if ((inLine && !bestInLine) || (inLine == bestInLine && score < bestScore)) {
            best = &t;
            bestInLine = inLine;
            bestScore = score;
        }
    }
    if (best) Take(*best);
}

GameObject* UIFocus::Press(Vector2 screen) {
    GameObject* go = current_.Get();
    bool inReach = go && Reachable(*go, screen);
    if (!shown_ || !inReach) {
        shown_ = true;
        if (!inReach) Regain(screen);
        return nullptr;
    }
    if (Button* b = go->GetComponent<Button>()) {
        b->Press();
        return go;
    }
    return go;  // a slider or a text field: the caller's
}

bool UIFocus::PressIfReachable(GameObject& object, Vector2 screen) const {
    Button* b = object.GetComponent<Button>();
    return b && Reachable(object, screen) && b->Press();
}

void UIFocus::Refresh(Vector2 screen) {
    if (!shown_) return;
    GameObject* go = current_.Get();
    Rect r;
    if (go && Reachable(*go, screen, &r)) {
        lastCentre_ = Centre(r);
        return;
    }
    Regain(screen);
}

void UIFocus::Clear() {
    current_.Reset();
    coveredFocus_.Reset();
    shown_ = false;
}

}  // namespace engine
