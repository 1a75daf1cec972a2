#pragma once
// The window's text sizes without a window: the fonts of content/art/Interface.json
// at the sizes the renderer draws them, for the screen check.
#include <map>
#include <memory>
#include <string>

#include "engine/ui/TextMeasure.h"
#include "platform/FontBook.h"

namespace platform {

class FontMetrics final : public engine::TextMeasure {
public:
    // Null with *error when the art file or a font cannot be read.
    static std::unique_ptr<FontMetrics> Open(const std::string& contentDir, std::string* error);

    bool Measure(const std::string& text, int pixelSize, engine::Vector2* size) override;

private:
    FontBook fonts_;
    std::map<std::pair<std::string, int>, engine::Vector2> sizes_;
};

}  // namespace platform
