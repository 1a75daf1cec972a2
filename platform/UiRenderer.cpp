/*
 * Draws the interface as blended quads in window pixels, with one shader and one unit square. Draw
 * sets the GL state, walks the layout's list in order and picks shapes by the components on each
 * object; Label and DrawFocusMark add text and the focus frame. Everything ends in Quad, which
 * relies on the program and vertex array that Draw has bound. With no depth test, later quads
 * cover earlier ones.
 */
#include "platform/UiRenderer.h"

#include <algorithm>
#include <unordered_map>

#include <epoxy/gl.h>

#include "engine/core/GameObject.h"
#include "engine/input/Joystick.h"
#include "engine/input/TouchButton.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LabelLayout.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UILayout.h"
#include "platform/InputRouter.h"

namespace platform {
namespace {

using engine::Color;
using engine::Rect;

// Stretches the unit square over uRect, given in pixels from the top left, and flips y for GL. On
// an 800 x 600 screen the point (400, 150) lands at (0, 0.5).
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
uniform vec4 uRect;
uniform vec2 uScreen;
out vec2 vCorner;
void main() {
    vCorner = aCorner;
    vec2 p = uRect.xy + aCorner * uRect.zw;
    gl_Position = vec4(p.x / uScreen.x * 2.0 - 1.0, 1.0 - p.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// The numbers tested here must match the Mode values that Quad passes. Mode 1 cuts a centred
// circle as wide as the shorter side, fading over its last pixel. Mode 2 takes only alpha from the
// texture, so one cached label can be drawn in any colour. Anything else fills the rectangle.
const char* kFragment = R"(#version 330 core
in vec2 vCorner;
uniform vec4 uColor;
uniform int uMode;
uniform sampler2D uTexture;
uniform vec2 uPixels;
out vec4 frag;
void main() {
    if (uMode == 1) {
        vec2 d = (vCorner - 0.5) * uPixels;
        float r = min(uPixels.x, uPixels.y) * 0.5;
        float edge = clamp(r - length(d), 0.0, 1.0);
        if (edge <= 0.0) discard;
        frag = vec4(uColor.rgb, uColor.a * edge);
    } else if (uMode == 2) {
        frag = vec4(uColor.rgb, uColor.a * texture(uTexture, vCorner).a);
    } else {
        frag = uColor;
    }
}
)";

Color Times(Color c, Color k) { return {c.r * k.r, c.g * k.g, c.b * k.b, c.a * k.a}; }
Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }
Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Trims a fraction of the size from each side: fx 0.3 on a width of 100 moves x by 30 and leaves
// 40. A fraction of 0.5 leaves nothing.
Rect Inset(const Rect& r, float fx, float fy) {
    return {r.x + r.width * fx, r.y + r.height * fy, r.width * (1 - 2 * fx), r.height * (1 - 2 * fy)};
}

}  // namespace

bool UiRenderer::Create(InterfaceArt art, std::string* error) {
    art_ = std::move(art);
    if (!text_.Open(art_.fonts, error)) return false;
    if (!program_.Build(kVertex, kFragment, error)) return false;
    // Two triangles covering the unit square, matching the six vertices drawn in Quad.
    const float corners[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
    quad_.Create(corners);
    return true;
}

void UiRenderer::Quad(const Rect& r, Color c, Mode mode, unsigned texture) {
    // Invisible or empty rectangles are dropped here, so callers can pass an empty slider fill or
    // a fully faded colour without checking.
    if (c.a <= 0.001f || r.width <= 0 || r.height <= 0) return;
    glUniform4f(program_.Uniform("uRect"), r.x, r.y, r.width, r.height);
    glUniform2f(program_.Uniform("uPixels"), r.width, r.height);
    glUniform4f(program_.Uniform("uColor"), c.r, c.g, c.b, c.a);
    glUniform1i(program_.Uniform("uMode"), mode);
    if (mode == Glyphs) glBindTexture(GL_TEXTURE_2D, texture);
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

// Sized and placed as LabelLayout says (the screen check measures the same).
void UiRenderer::Label(const std::string& text, int fontSize, const Rect& r, Color c, float scale) {
    // A box flattened to nothing (a dialog scaled shut) draws no text, though labels keep a least size.
    if (text.empty() || c.a <= 0.001f || r.width < 1 || r.height < 1) return;
    const int px = engine::LabelLayout::PixelSize(fontSize, scale, r.height);
    const TextCache::Texture* t = text_.Get(text, px);
    // Text that failed to render earlier comes back as an entry with id 0, not as null.
    if (!t || !t->id) return;
    const Rect at = engine::LabelLayout::Place({static_cast<float>(t->width), static_cast<float>(t->height)}, r);
    // A soft shadow keeps light text readable over a bright sky.
    float off = std::max(1.0f, static_cast<float>(px) * 0.06f);
    // The shadow goes first so that the label covers it. Both use the same texture, tinted
    // differently.
    Quad({at.x + off, at.y + off, at.width, at.height}, {0, 0, 0, c.a * 0.6f}, Glyphs, t->id);
    Quad(at, c, Glyphs, t->id);
}

void UiRenderer::Draw(int width, int height, const InputRouter* input) {
    width_ = width;
    height_ = height;
    engine::Vector2 screen{static_cast<float>(width), static_cast<float>(height)};
    float scale = engine::UILayout::Scale(screen);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    program_.Use();
    glUniform2f(program_.Uniform("uScreen"), screen.x, screen.y);
    glUniform1i(program_.Uniform("uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    quad_.Bind();

    // Holds the screen rectangles of elements already visited, so a caption can look up its parent
    // button. It is filled before any branch can skip the element.
    std::unordered_map<const engine::GameObject*, Rect> rects;
    for (const engine::UIElement& e : engine::UILayout::DrawList(screen)) {
        const engine::GameObject& go = *e.object;
        const Rect& r = e.screen;
        rects[&go] = r;
        bool held = input && input->IsHeld(go);

        if (auto* tb = go.GetComponent<engine::TouchButton>(); tb && tb->enabled()) {
            if (!tb->isShown()) continue;
            auto* image = go.GetComponent<engine::Image>();
            Color base = image ? image->color() : art_.controlColor;
            // A button that is cooling down keeps its normal colour although it cannot be pressed;
            // the cooldown disc marks it instead.
            if (!tb->IsPressable() && !tb->IsCoolingDown()) base = Times(base, art_.disabledTint);
            if (tb->isPressed() || held) base = Shade(base, art_.pressedTint);
            Quad(r, WithAlpha(base, e.alpha), Disc);
            if (tb->IsCoolingDown()) {
                float f = tb->CooldownFraction();
                // The disc's diameter is the fraction f of the button's: at f = 0.25 each side is
                // inset by 0.375, leaving a quarter, and at 0 nothing is drawn.
                Quad(Inset(r, 0.5f * (1 - f), 0.5f * (1 - f)), WithAlpha(art_.cooldownColor, e.alpha), Disc);
            }
            if (input) {
                std::string key = input->mapping().KeyCaption(go.name());
                if (!key.empty()) Label(key, 14, Inset(r, 0.25f, 0.3f), WithAlpha(art_.captionColor, e.alpha), scale);
            }
            // Skips the general part below, which would paint the button's Image again as a flat
            // rectangle.
            continue;
        }
        if (auto* stick = go.GetComponent<engine::Joystick>(); stick && stick->enabled()) {
            Quad(r, WithAlpha(art_.controlColor, e.alpha), Disc);
            engine::Vector2 d = stick->Direction();
            Rect knob = Inset(r, 0.3f, 0.3f);
            // The knob is 0.4 of the stick's width and moves by up to 0.3 for a direction of
            // length 1, so its rim just reaches the stick's edge. Vertically the sign flips,
            // because screen y grows downwards.
            knob.x += d.x * r.width * 0.3f;
            knob.y -= d.y * r.height * 0.3f;
            Quad(knob, WithAlpha(art_.knobColor, e.alpha), Disc);
            continue;
        }

        auto* button = go.GetComponent<engine::Button>();
        if (auto* image = go.GetComponent<engine::Image>(); image && image->enabled()) {
            Color c = art_.ImageLook(image->color(), image->sprite(), button != nullptr);
            // Unusable wins over held, so a greyed button does not also darken under a finger.
            if (button && !button->IsPressable())
                c = Times(c, art_.disabledTint);
            else if (button && held)
                c = Shade(c, art_.pressedTint);
            Quad(image->FilledPart(r), WithAlpha(c, e.alpha), Flat);
        }
        if (auto* slider = go.GetComponent<engine::Slider>(); slider && slider->enabled()) {
            // The track is the middle 30% of the height, while the knob takes the full height.
            Rect track = Inset(r, 0, 0.35f);
            Color on = slider->IsUsable() ? Color{0.95f, 0.7f, 0.15f, 1} : Color{0.5f, 0.5f, 0.5f, 1};
            Quad(track, WithAlpha({0.15f, 0.15f, 0.15f, 0.9f}, e.alpha), Flat);
            Rect fill = track;
            fill.width *= slider->normalizedValue();
            Quad(fill, WithAlpha(on, e.alpha), Flat);
            float knob = r.height;
            // Centred on the value, so it overhangs the track by half its width at either end.
            // With x 100, width 200, height 20 and value 0.25 it spans 140 to 160.
            Quad({r.x + r.width * slider->normalizedValue() - knob * 0.5f, r.y, knob, knob},
                 WithAlpha(held ? Shade(Color::White(), art_.pressedTint) : Color::White(), e.alpha), Disc);
        }
        if (auto* field = go.GetComponent<engine::InputField>(); field && field->enabled()) {
            bool focused = input && input->Focused() == field;
            // A field with an Image component had its background handled above; the pale box is
            // for fields without one.
            if (!go.GetComponent<engine::Image>()) Quad(r, WithAlpha({1, 1, 1, 0.9f}, e.alpha), Flat);
            // While focused, the field shows the router's typed text with a bar as caret, not its
            // own text.
            std::string shown = focused ? input->Typed() + "|" : field->text();
            Label(shown, 14, Inset(r, 0.05f, 0.15f), WithAlpha({0.1f, 0.1f, 0.1f, 1}, e.alpha), scale);
        }
        if (auto* text = go.GetComponent<engine::Text>(); text && text->enabled()) {
            Color c = text->color();
            Rect area = r;
            if (const engine::Transform* p = go.transform().parent())
                if (auto* b = p->gameObject().GetComponent<engine::Button>()) {
                    // A caption of an unusable button greys with it, and stays inside it.
                    if (!b->IsPressable()) c = Times(c, art_.disabledTint);
                    // This finds the button only if it came earlier in the draw list; otherwise
                    // the caption keeps its own rectangle.
                    if (auto it = rects.find(&p->gameObject()); it != rects.end())
                        area = engine::LabelLayout::Box(r, &it->second);
                }
            Label(text->text(), text->fontSize(), area, WithAlpha(c, e.alpha), scale * e.scale);
        }
    }
    // Comes after the loop so the frame lies on top, and before the vertex array is unbound, since
    // it draws through Quad too.
    if (input && input->FocusInUse()) DrawFocusMark(input->focus(), screen, scale);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    // Ages the label cache only after this frame's labels have been drawn and stamped as used.
    text_.EndFrame();
}

// A frame round the focused control, over everything (the control itself is in reach, so
// nothing covers its centre), with a dark edge that keeps it visible on light buttons.
void UiRenderer::DrawFocusMark(const engine::UIFocus& focus, engine::Vector2 screen, float scale) {
    Rect r;
    if (!focus.MarkRect(screen, &r)) return;
    // Thickness and gap scale with the interface but keep a least size, so the mark survives on
    // small windows. At scale 1 they are 8 and 4, so a 100 x 40 control gets a 124 x 64 outer
    // frame.
    float w = std::max(3.0f, 8 * scale), gap = std::max(2.0f, 4 * scale);
    Rect outer{r.x - gap - w, r.y - gap - w, r.width + 2 * (gap + w), r.height + 2 * (gap + w)};
    auto frame = [&](Rect o, float t, Color c) {
        Quad({o.x, o.y, o.width, t}, c, Flat);
        Quad({o.x, o.y + o.height - t, o.width, t}, c, Flat);
        // The side bars stop short of the top and bottom ones, so a translucent colour is not
        // blended twice at the corners.
        Quad({o.x, o.y + t, t, o.height - 2 * t}, c, Flat);
        Quad({o.x + o.width - t, o.y + t, t, o.height - 2 * t}, c, Flat);
    };
    // Starts one pixel further out and is two pixels thicker, so a dark line remains on both the
    // outer and the inner side once the coloured frame is drawn over it.
    frame({outer.x - 1, outer.y - 1, outer.width + 2, outer.height + 2}, w + 2, {0, 0, 0, 0.6f});
    frame(outer, w, art_.focusColor);
}

}  // namespace platform
