/*
 * Judges the interface at a given screen size and returns a list of faults. Run builds the draw
 * list once, filters it down to the elements a pointer works, then gives both lists to the
 * placement checks and the draw list alone to the label checks; both append to the same result.
 * The placement checks rely on draw order, since a later element lies above an earlier one, and
 * they ask UIPointer where a touch lands. The label checks take box and pixel size from
 * LabelLayout. Nothing is kept between calls.
 */
#include "engine/ui/ScreenCheck.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/localisation/Localization.h"
#include "engine/localisation/TermTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LabelLayout.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMeasure.h"
#include "engine/ui/UIPointer.h"

namespace engine {
namespace {

constexpr float kSeen = 0.02f;          // below this opacity nothing is seen
constexpr float kSlack = 0.5f;          // pixels: rectangles are not whole pixels
constexpr float kBackdropShare = 0.9f;  // an element this much of the screen is a backdrop

std::string Px(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
}

std::string Size(float w, float h) { return Px(w) + " x " + Px(h); }

// Starts at the parent, so an object does not count as its own ancestor.
bool IsAncestor(const GameObject& maybeAncestor, const GameObject& go) {
    for (const Transform* t = go.transform().parent(); t; t = t->parent())
        if (&t->gameObject() == &maybeAncestor) return true;
    return false;
}

// Drag areas lie under the controls on them, and a backdrop under its popup, by design.
bool LiesUnderOthers(const UIElement& e, Vector2 screen) {
    if (auto* h = e.object->GetComponent<PointerHandler>(); h && h->IsDragArea()) return true;
    // Compares areas, not sides: on 1280 x 720 the limit is 829440 square pixels, so 1280 x 700
    // (896000) is a backdrop and 1280 x 600 (768000) is not.
    return e.screen.width * e.screen.height >= screen.x * screen.y * kBackdropShare;
}

bool Inside(const Rect& r, Vector2 screen) {
    return r.x >= -kSlack && r.y >= -kSlack && r.x + r.width <= screen.x + kSlack &&
           r.y + r.height <= screen.y + kSlack;
}

// Searches the children at every depth but does not test the object itself. An inactive child is
// passed over with its whole subtree.
bool HasInteractiveBelow(const GameObject& go) {
    for (const Transform* child : go.transform().children()) {
        const GameObject& c = child->gameObject();
        if (!c.activeInHierarchy()) continue;
        if (UIPointer::HandlerOf(c) || HasInteractiveBelow(c)) return true;
    }
    return false;
}

// The modal screen over the element that took the touch at `hit`: a full-screen element
// with controls of its own, drawn over a screen it is not part of. What lies under one is
// out of reach by design until it closes; a page's own picture over its buttons is not.
const GameObject* ModalOver(const GameObject* hit, const GameObject& element, Vector2 screen,
                            const std::unordered_map<const GameObject*, Rect>& rects) {
    // Climbs from the hit towards the root; without a hit there is nothing to climb and the answer
    // is null.
    for (const Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
        const GameObject& go = t->gameObject();
        // Once the climb reaches an object that also holds the element, both belong to the same
        // screen, so the cover is not a modal one.
        if (IsAncestor(go, element)) return nullptr;
        auto it = rects.find(&go);
        // An object that was not drawn or is too small does not end the search, since a small
        // panel may sit inside a full-screen popup.
        if (it == rects.end() || it->second.width * it->second.height < screen.x * screen.y * kBackdropShare) continue;
        if (HasInteractiveBelow(go)) return &go;
    }
    return nullptr;
}

// Works in three passes: drop what a modal screen covers, test each remaining element by itself,
// then compare the remaining ones in pairs. An element gets at most one Covered fault, because
// each branch that adds one leaves the iteration or the search.
void CheckPlacement(const std::vector<UIElement>& drawn, const std::vector<UIElement>& all, Vector2 screen,
                    std::vector<ScreenFault>& out) {
    // Position in the draw list, used later to find what is drawn above an element. Each element
    // of all must also be in drawn, because operator[] would give a missing one position 0.
    std::unordered_map<const GameObject*, size_t> order;
    std::unordered_map<const GameObject*, Rect> rects;
    for (size_t i = 0; i < drawn.size(); ++i) {
        order[drawn[i].object] = i;
        rects[drawn[i].object] = drawn[i].screen;
    }
    // What lies under a modal screen is left for when it closes. Each keeps where the
    // touch at its centre goes.
    std::vector<UIElement> interactive;
    // Filled in step with interactive, so index k reads the two as a pair.
    std::vector<PointerTarget> atCentre;
    for (const UIElement& e : all) {
        const Rect& r = e.screen;
        const Vector2 c{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        const PointerTarget at = UIPointer::At(c, screen);
        if (at.object != e.object && ModalOver(at.hit, *e.object, screen, rects)) continue;
        interactive.push_back(e);
        atCentre.push_back(at);
    }
    for (size_t k = 0; k < interactive.size(); ++k) {
        const UIElement& e = interactive[k];
        const GameObject& go = *e.object;
        const Rect& r = e.screen;
        if (!Inside(r, screen))
            out.push_back({ScreenFault::Kind::OffScreen, UIPointer::Describe(go),
                           "reaches off screen: x " + Px(r.x) + " to " + Px(r.x + r.width) + ", y " + Px(r.y) + " to " +
                               Px(r.y + r.height)});
        if (LiesUnderOthers(e, screen)) continue;
        const Vector2 c{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        if (c.x < 0 || c.y < 0 || c.x >= screen.x || c.y >= screen.y) continue;  // said above
        // Tested before the hit, so that the message names the canvas group as the cause and not
        // whatever lies behind the element.
        if (!CanvasGroup::AllowsRaycasts(go)) {
            out.push_back({ScreenFault::Kind::Covered, UIPointer::Describe(go),
                           "lets touches through (a canvas group above it does not block them)"});
            continue;
        }
        const PointerTarget& at = atCentre[k];
        // at.hit is what caught the touch and at.object is where it goes. When they differ, the
        // message names both.
        if (at.object != &go) {
            std::string why = !at.hit ? "nothing catches a touch there"
                              : at.object && at.object != at.hit
                                  ? "covered by " + UIPointer::Describe(*at.hit) + " (the touch goes to " +
                                        UIPointer::Describe(*at.object) + ")"
                                  : "covered by " + UIPointer::Describe(*at.hit);
            out.push_back(
                {ScreenFault::Kind::Covered, UIPointer::Describe(go), "is not the hit at its centre: " + why});
            continue;
        }
        // A picture that lets touches through still hides what it is drawn over.
        const size_t mine = order[&go];
        // Starts just after the element, so only things drawn over it are looked at. Its own
        // descendants are skipped because an icon on a button belongs to that button.
        for (size_t i = mine + 1; i < drawn.size(); ++i) {
            const UIElement& d = drawn[i];
            if (IsAncestor(go, *d.object) || !UILayout::Contains(d.screen, c)) continue;
            const Image* image = d.object->GetComponent<Image>();
            if (!image || !image->enabled() || image->raycastTarget() || d.alpha * image->color().a < kSeen) continue;
            out.push_back({ScreenFault::Kind::Covered, UIPointer::Describe(go),
                           "is hidden at its centre by the picture " + UIPointer::Describe(*d.object) +
                               " (which lets touches through to it)"});
            break;
        }
    }
    // One line an element, naming every later one it overlaps.
    for (size_t i = 0; i < interactive.size(); ++i) {
        if (LiesUnderOthers(interactive[i], screen)) continue;
        const GameObject& a = *interactive[i].object;
        std::string others;
        int count = 0;
        for (size_t j = i + 1; j < interactive.size(); ++j) {
            if (LiesUnderOthers(interactive[j], screen)) continue;
            const GameObject& b = *interactive[j].object;
            if (IsAncestor(a, b) || IsAncestor(b, a)) continue;
            const Rect& p = interactive[i].screen;
            const Rect& q = interactive[j].screen;
            // The width the two share: spans 0 to 100 and 90 to 190 give 100 - 90 = 10, while
            // spans that do not meet give a negative number.
            const float w = std::min(p.x + p.width, q.x + q.width) - std::max(p.x, q.x);
            const float h = std::min(p.y + p.height, q.y + q.height) - std::max(p.y, q.y);
            // They must share more than one pixel both ways, so buttons that merely touch edge to
            // edge pass.
            if (w <= kSlack * 2 || h <= kSlack * 2) continue;
            others += (count++ ? ", " : "") + UIPointer::Describe(b) + " (" + Size(w, h) + " px)";
        }
        if (count) out.push_back({ScreenFault::Kind::Overlap, UIPointer::Describe(a), "overlaps " + others});
    }
}

// The term whose text in an earlier language this is, when it is not also its text now.
std::string OldLanguageOf(const std::string& text, const std::vector<std::string>& earlier) {
    const TermTable* table = Localization::Table();
    if (!table) return {};
    const std::string& now = Localization::CurrentLanguage();
    for (const std::string& language : earlier) {
        if (language == now) continue;
        const int column = table->MatchLanguage(language);
        if (column < 0) continue;
        for (const std::string& term : table->Terms()) {
            const std::string* cell = table->Cell(term, column);
            if (cell && *cell == text && Localization::GetTranslation(term) != text) return language;
        }
    }
    return {};
}

// A raw key ends the checks of its label, while a label in an old language is still measured and
// may get a second fault.
void CheckTexts(const std::vector<UIElement>& drawn, Vector2 screen, TextMeasure* measure,
                const std::vector<std::string>& earlier, std::vector<ScreenFault>& out) {
    std::unordered_map<const GameObject*, Rect> rects;
    const float scale = UILayout::Scale(screen);
    for (const UIElement& e : drawn) {
        rects[e.object] = e.screen;
        const Text* text = e.object->GetComponent<Text>();
        if (!text || !text->enabled() || text->text().empty() || e.alpha * text->color().a < kSeen) continue;
        const std::string& s = text->text();
        const std::string who = UIPointer::Describe(*e.object);
        if (ScreenCheck::LooksLikeKey(s)) {
            out.push_back({ScreenFault::Kind::RawKey, who, "shows the raw key \"" + s + "\""});
            continue;
        }
        if (std::string old = OldLanguageOf(s, earlier); !old.empty())
            out.push_back({ScreenFault::Kind::OldLanguage, who,
                           "still reads \"" + s + "\" (" + old + ") in " + Localization::CurrentLanguage()});
        if (!measure) continue;
        const Rect* button = nullptr;
        // rects holds only what the loop has reached, so a button narrows its caption only if it
        // came earlier in the draw list. The pointer stays valid as the map grows, since
        // unordered_map does not move its elements.
        if (const Transform* p = e.object->transform().parent(); p && p->gameObject().GetComponent<Button>())
            if (auto it = rects.find(&p->gameObject()); it != rects.end()) button = &it->second;
        const Rect box = LabelLayout::Box(e.screen, button);
        if (box.width < 1 || box.height < 1) continue;  // flattened away: not seen
        const int px = LabelLayout::PixelSize(text->fontSize(), scale * e.scale, box.height);
        Vector2 size;
        // A text that cannot be measured is skipped, not reported as too big.
        if (!measure->Measure(s, px, &size)) continue;
        if (!LabelLayout::Fits(size, box))
            out.push_back({ScreenFault::Kind::TextTooBig, who,
                           "text \"" + s + "\" does not fit: it needs " + Size(size.x, size.y) + " px at " +
                               std::to_string(px) + " px, its box gives " +
                               Size(box.width * LabelLayout::kWidthShare, box.height)});
    }
}

// Only the element's own alpha counts here, not its picture's colour, so a button with a
// transparent image stays in. Draw order is kept.
std::vector<UIElement> InteractiveOf(const std::vector<UIElement>& drawn) {
    std::vector<UIElement> out;
    for (const UIElement& e : drawn)
        if (e.alpha >= kSeen && UIPointer::HandlerOf(*e.object)) out.push_back(e);
    return out;
}

// Plain ASCII ranges: no locale is involved, and the bytes of a multi-byte UTF-8 character never
// match.
bool Upper(char c) { return c >= 'A' && c <= 'Z'; }
bool Digit(char c) { return c >= '0' && c <= '9'; }
bool Letter(char c) { return Upper(c) || (c >= 'a' && c <= 'z'); }

}  // namespace

std::string ScreenFault::Line(Vector2 screen) const {
    return "Screen check: " + Px(screen.x) + "x" + Px(screen.y) + ": " + object + " " + detail;
}

// A known term passes at once; otherwise the shape decides. Shop_GOLD splits at its first
// underscore into Shop and GOLD and passes. Shop_Gold fails on the small o, and Level_12 fails
// because no capital follows the underscore.
bool ScreenCheck::LooksLikeKey(std::string_view s) {
    if (Localization::HasTerm(s)) return true;
    const size_t bar = s.find('_');
    // The order matters: s[0] is read only after an underscore was found past the start, so an
    // empty string never gets that far.
    if (bar == 0 || bar == std::string_view::npos || bar + 1 >= s.size() || !Letter(s[0])) return false;
    for (size_t i = 0; i < bar; ++i)
        if (!Letter(s[i]) && !Digit(s[i])) return false;
    bool capital = false;
    for (size_t i = bar + 1; i < s.size(); ++i) {
        if (!Upper(s[i]) && !Digit(s[i]) && s[i] != '_') return false;
        capital = capital || Upper(s[i]);
    }
    return capital;
}

std::vector<UIElement> ScreenCheck::Interactive(Vector2 screen) { return InteractiveOf(UILayout::DrawList(screen)); }

std::vector<ScreenFault> ScreenCheck::Run(Vector2 screen, TextMeasure* text, const std::vector<std::string>& earlier) {
    const std::vector<UIElement> drawn = UILayout::DrawList(screen);
    // Filtered from the same draw list, which guarantees CheckPlacement a position for each of
    // these elements.
    const std::vector<UIElement> interactive = InteractiveOf(drawn);
    std::vector<ScreenFault> out;
    CheckPlacement(drawn, interactive, screen, out);
    CheckTexts(drawn, screen, text, earlier, out);
    return out;
}

}  // namespace engine
