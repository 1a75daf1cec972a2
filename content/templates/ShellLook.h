#pragma once
// How the app shell's screens look, on top of the shared kit (content/ui/UiKit.h): a
// modal window over a dimmed screen, titles, buttons whose caption sits inside them at
// a reading size, and rows of a label and a value. Sizes are reference units (1920 x
// 1080); a label's letters are about 60 % of its box's height.
#include <string>
#include <string_view>

#include "content/ui/UiKit.h"

namespace content::shell {

using ui::Color;
using ui::GameObject;
using ui::Vector2;

constexpr Color kPrimary = ui::kButtonColor;         // the way forward
constexpr Color kSecondary{0.32f, 0.39f, 0.5f, 1};   // back, close, cancel, no
constexpr Color kDim{0.03f, 0.04f, 0.06f, 0.72f};    // over the screen under a modal
constexpr Color kPanel{0.12f, 0.15f, 0.21f, 0.97f};  // a window
constexpr Color kStripe{1, 1, 1, 0.06f};             // a row inside a window
constexpr Color kTitleColor{1, 0.86f, 0.5f, 1};
constexpr Color kGoldColor{1, 0.8f, 0.2f, 1};

constexpr float kTitleHeight = 84;      // a window's title
constexpr float kTextHeight = 50;       // a line of text
constexpr float kCaptionShare = 0.44f;  // a caption's height in its button's

// A modal page: a full-screen dim that takes every click meant for what lies beneath,
// and a window panel on it (named <name>_Panel). Returns the page.
GameObject* ModalPage(GameObject& parent, const std::string& name, Vector2 windowSize, bool shown = true);

// A title caption in the title colour.
engine::Text* Title(GameObject& parent, const std::string& name, std::string_view term, Vector2 position, float width);
// A line of translated text.
engine::Text* Line(GameObject& parent, const std::string& name, std::string_view term, Vector2 position, float width,
                   float height = kTextHeight);

// Sets the caption of a kit button to its reading size.
void FitCaption(GameObject& button, float captionHeight);

// A kit button with its caption at the reading size (kCaptionShare of its height
// unless given).
template <class T>
GameObject* Button(GameObject& parent, const std::string& name, std::string_view term, Vector2 position, Vector2 size,
                   T& target, void (T::*handler)(), Color color = kPrimary, float captionHeight = 0) {
    GameObject* go = ui::HandlerButton(parent, name, term, position, size, target, handler, color);
    FitCaption(*go, captionHeight > 0 ? captionHeight : size.y * kCaptionShare);
    return go;
}

}  // namespace content::shell
