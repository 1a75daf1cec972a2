#pragma once
// The pieces every screen is built from, so that screens look and behave alike:
// elements on the 1920 x 1080 reference screen (anchored positions from the centre
// of the parent, y up; see engine/ui/UILayout.h), captions that follow the
// language, pictures that say whether they catch clicks, buttons bound to a
// component's handler, and the arithmetic of rows and grids.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/Button.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace content::ui {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

constexpr Vector2 kFullScreen{1920, 1080};
constexpr Color kButtonColor{0.95f, 0.7f, 0.15f, 1};

// A child with a rect transform.
GameObject* Element(GameObject& parent, const std::string& name, Vector2 position, Vector2 size, bool shown = true);

// Whether a picture takes the clicks that land on it. Decoration lets them through
// to what lies beneath; a modal screen's backdrop blocks the screens under it.
enum class Clicks { PassThrough, Block };
engine::Image* Picture(GameObject& go, Color color, Clicks clicks = Clicks::PassThrough, std::string sprite = {});
// A plain coloured rectangle that lets clicks through (bands, tracks, frames, panels).
GameObject* Decoration(GameObject& parent, const std::string& name, Vector2 position, Vector2 size, Color color,
                       bool shown = true);

// A full-screen root canvas, drawn over those of lower sorting order.
GameObject* RootCanvas(GameObject& parent, const std::string& name, int sortingOrder = 0);

// A label showing a translation term, kept in the current language.
engine::Text* Caption(GameObject& parent, const std::string& name, std::string_view term, Vector2 position,
                      Vector2 size);
// A label whose text code writes (numbers, names, "CPU").
engine::Text* Label(GameObject& parent, const std::string& name, std::string text, Vector2 position, Vector2 size);

// A full-screen page with a backdrop that blocks clicks to the screens below.
GameObject* Backdrop(GameObject& parent, const std::string& name, Color color, bool shown = true);

// A button (picture, click, optional caption term as "<name>_Caption" filling it)
// whose click runs `onClick`.
GameObject* ActionButton(GameObject& parent, const std::string& name, std::string_view captionTerm, Vector2 position,
                         Vector2 size, std::function<void()> onClick, Color color = kButtonColor);

// The same, calling a handler of `target` while it still exists.
template <class T>
GameObject* HandlerButton(GameObject& parent, const std::string& name, std::string_view captionTerm, Vector2 position,
                          Vector2 size, T& target, void (T::*handler)(), Color color = kButtonColor) {
    engine::Ref<T> ref(&target);
    return ActionButton(
        parent, name, captionTerm, position, size,
        [ref, handler] {
            if (T* t = ref.Get()) (t->*handler)();
        },
        color);
}

// Centres of `count` cells in rows of `columns`, filled left to right and top to
// bottom, the whole block centred on `center`; `pitch` is the distance between
// neighbouring cells' centres.
std::vector<Vector2> Grid(int count, int columns, Vector2 pitch, Vector2 center = {});
// One row of `count` cells, centred on `center`.
inline std::vector<Vector2> Row(int count, float pitch, Vector2 center = {}) {
    return Grid(count, count, {pitch, 0}, center);
}
// One column of `count` cells from top to bottom, centred on `center`.
inline std::vector<Vector2> Column(int count, float pitch, Vector2 center = {}) {
    return Grid(count, 1, {0, pitch}, center);
}

}  // namespace content::ui
