/*
 * Holds a label's string, colour and font size as state read back through getters.
 */
#pragma once
// A label.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Text : public Component {
public:
    const std::string& text() const { return text_; }
    void SetText(std::string t) { text_ = std::move(t); }
    Color color() const { return color_; }
    void SetColor(Color c);
    // Keeps red, green and blue; a non-finite opacity leaves the whole colour as it was.
    void SetAlpha(float a);
    int fontSize() const { return fontSize_; }
    // At least 1.
    void SetFontSize(int size) { fontSize_ = size < 1 ? 1 : size; }

private:
    std::string text_;
    Color color_ = Color::White();
    int fontSize_ = 14;
};

}  // namespace engine
