#pragma once
// Labels turned into textures with SDL2_ttf: one font file per script of the
// translation table (Latin, Devanagari, Thai, Hangul), picked by the letters of
// each text; a texture is kept while it is drawn and dropped a while after.
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/ArtBook.h"

typedef struct _TTF_Font TTF_Font;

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
    TTF_Font* Font(size_t face, int size);
    size_t FaceFor(const std::string& text) const;

    std::vector<FontFace> faces_;
    std::map<std::pair<size_t, int>, TTF_Font*> fonts_;
    std::map<std::pair<std::string, int>, Texture> textures_;
    long frame_ = 0;
    bool ttfStarted_ = false;
};

}  // namespace platform
