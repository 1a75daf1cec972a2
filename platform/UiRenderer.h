#pragma once
// Draws the interface that the UI layer holds, in UILayout's order and places:
// images (sprites as placeholder colours, fill amounts from the left), texts,
// buttons with their pressed and disabled looks, sliders, text fields, the fades'
// overlays, the touch controls (round buttons with their cooldown and key, the
// joystick and its knob) and the frame of the key focus. It only reads the model.
#include <string>

#include "platform/ArtBook.h"
#include "platform/GlProgram.h"
#include "platform/TextCache.h"

namespace engine {
struct Color;
struct Rect;
class UIFocus;
struct Vector2;
}  // namespace engine

namespace platform {

class InputRouter;

class UiRenderer {
public:
    UiRenderer() = default;
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    bool Create(InterfaceArt art, std::string* error);
    void Draw(int width, int height, const InputRouter* input);

private:
    enum Mode { Flat = 0, Disc = 1, Glyphs = 2 };
    void Quad(const engine::Rect& r, engine::Color c, Mode mode, unsigned texture = 0);
    void Label(const std::string& text, int fontSize, const engine::Rect& r, engine::Color c, float scale);
    void DrawFocusMark(const engine::UIFocus& focus, engine::Vector2 screen, float scale);

    InterfaceArt art_;
    TextCache text_;
    GlProgram program_;
    GlQuad quad_;
    int width_ = 1, height_ = 1;
};

}  // namespace platform
