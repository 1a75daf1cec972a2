/*
 * Measures texts by drawing them with the interface's own fonts and reading the size of the
 * resulting surface. Open loads the font list from the art file, and Measure keeps each size it
 * finds, so a repeated text is drawn once.
 */
#include "platform/FontMetrics.h"

#include <SDL.h>

#include "platform/ArtBook.h"

namespace platform {

std::unique_ptr<FontMetrics> FontMetrics::Open(const std::string& contentDir, std::string* error) {
    const std::string path = contentDir + "/art/Interface.json";
    std::optional<std::string> text = ReadArtFile(path, error);
    if (!text) return nullptr;
    std::string why;
    std::optional<InterfaceArt> art = InterfaceArt::Parse(*text, &why);
    if (!art) {
        *error = "art file " + path + ": " + why;
        return nullptr;
    }
    auto metrics = std::make_unique<FontMetrics>();
    if (!metrics->fonts_.Open(art->fonts, error)) return nullptr;
    return metrics;
}

bool FontMetrics::Measure(const std::string& text, int pixelSize, engine::Vector2* size) {
    auto key = std::make_pair(text, pixelSize);
    if (auto it = sizes_.find(key); it != sizes_.end()) {
        *size = it->second;
        return true;
    }
    // Drawn as the window draws it, so that line breaks and shaping count the same.
    SDL_Surface* glyphs = fonts_.Render(text, pixelSize);
    // Empty or undrawable text leaves *size as it was and is not remembered, so the next call
    // tries again.
    if (!glyphs) return false;
    *size = sizes_[key] = {static_cast<float>(glyphs->w), static_cast<float>(glyphs->h)};
    SDL_FreeSurface(glyphs);
    return true;
}

}  // namespace platform
