#pragma once
// Labels turned into textures with the interface's fonts (FontBook); a texture is
// kept while it is drawn and dropped a while after.
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/ArtBook.h"
#include "platform/FontBook.h"

namespace platform {

class TextCache {
public:
    struct Texture {
        unsigned id = 0;
        int width = 0, height = 0;
        long lastUsed = 0;
    };

    TextCache() = default;
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;
    ~TextCache();

    // Opens every font once; false with *error naming a file that is missing or unreadable.
    bool Open(const std::vector<FontFace>& fonts, std::string* error);
    // Null for empty text or text that cannot be drawn. Sizes are in pixels.
    const Texture* Get(const std::string& text, int pixelSize);
    // Forgets textures not drawn for a few seconds.
    void EndFrame();

    // Whether the face chosen for this text has a glyph for each of its letters.
    bool Covers(const std::string& text);
    // The script a text is written in: "Devanagari", "Thai", "Hangul", else "Latin".
    static std::string ScriptOf(const std::string& utf8);

private:
    FontBook fonts_;
    std::map<std::pair<std::string, int>, Texture> textures_;
    long frame_ = 0;
};

}  // namespace platform
