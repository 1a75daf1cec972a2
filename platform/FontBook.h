#pragma once
// The interface's fonts with SDL2_ttf: one file per script of the translation table
// (Latin, Devanagari, Thai, Hangul), picked by the letters of each text, opened once
// per pixel size. Needs no window: the screen check measures with it headless.
#include <map>
#include <string>
#include <vector>

#include "platform/ArtBook.h"

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

namespace platform {

class FontBook {
public:
    FontBook() = default;
    FontBook(const FontBook&) = delete;
    FontBook& operator=(const FontBook&) = delete;
    ~FontBook();

    // Opens every font once; false with *error naming a file that is missing or unreadable.
    bool Open(const std::vector<FontFace>& fonts, std::string* error);
    // The text drawn white on clear at that pixel size (one line per '\n'), as the window
    // shows it; null for empty text or text that cannot be drawn. The caller frees it.
    SDL_Surface* Render(const std::string& text, int pixelSize);
    // Whether the face chosen for this text has a glyph for each of its letters.
    bool Covers(const std::string& text);
    // The script a text is written in: "Devanagari", "Thai", "Hangul", else "Latin".
    static std::string ScriptOf(const std::string& utf8);

private:
    TTF_Font* Font(size_t face, int size);
    size_t FaceFor(const std::string& text) const;

    std::vector<FontFace> faces_;
    std::map<std::pair<size_t, int>, TTF_Font*> fonts_;
    bool ttfStarted_ = false;
};

}  // namespace platform
