/*
 * Draws texts as white SDL surfaces, with one face per text picked by the script of its letters.
 * Render and Covers both go from the text to a face index and from there to an open font, which is
 * cached by face and pixel size and owned here until destruction. Open has to succeed first, since
 * it starts SDL_ttf and fills the face list.
 */
#include "platform/FontBook.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/core/Log.h"

namespace platform {
namespace {

// Next code point of a UTF-8 text; malformed bytes read as themselves.
uint32_t NextCodePoint(const std::string& s, size_t& i) {
    // The mask keeps the lead byte's payload bits. E0 B8 81 has two extra bytes: the lead leaves
    // 0, then 0x38 and 0x01 give 0x0E01, a Thai letter. The caller keeps i inside s; a sequence
    // cut off by the end of the text stops early.
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    ++i;
    for (int k = 0; k < extra && i < s.size(); ++k, ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    return cp;
}

const char* HarfBuzzScript(const std::string& script) {
    if (script == "Devanagari") return "Deva";
    if (script == "Thai") return "Thai";
    if (script == "Hangul") return "Hang";
    return "Latn";
}

}  // namespace

std::string FontBook::ScriptOf(const std::string& utf8) {
    for (size_t i = 0; i < utf8.size();) {
        // The first letter from a listed block decides, so Latin letters before a Thai one still
        // give Thai.
        uint32_t cp = NextCodePoint(utf8, i);
        if (cp >= 0x0900 && cp <= 0x097F) return "Devanagari";
        if (cp >= 0x0E00 && cp <= 0x0E7F) return "Thai";
        if ((cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x3130 && cp <= 0x318F))
            return "Hangul";
    }
    return "Latin";
}

FontBook::~FontBook() {
    // Fonts have to be closed while the library is still running.
    for (auto& [key, f] : fonts_) TTF_CloseFont(f);
    if (ttfStarted_) TTF_Quit();
}

bool FontBook::Open(const std::vector<FontFace>& fonts, std::string* error) {
    if (!ttfStarted_) {
        if (TTF_Init() != 0) {
            *error = std::string("cannot start the font library: ") + TTF_GetError();
            return false;
        }
        ttfStarted_ = true;
    }
    faces_ = fonts;
    // Opens each face at the size Covers uses, so a bad file is reported here and not at the first
    // draw.
    for (size_t i = 0; i < faces_.size(); ++i)
        if (!Font(i, 24)) {
            *error = "cannot open the font " + faces_[i].file + " (" + faces_[i].script + "): " + TTF_GetError();
            return false;
        }
    return true;
}

TTF_Font* FontBook::Font(size_t face, int size) {
    auto key = std::make_pair(face, size);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(faces_[face].file.c_str(), size);
    if (!f) return nullptr;
    TTF_SetFontScriptName(f, HarfBuzzScript(faces_[face].script));
    TTF_SetFontWrappedAlign(f, TTF_WRAPPED_ALIGN_CENTER);
    fonts_[key] = f;
    return f;
}

size_t FontBook::FaceFor(const std::string& text) const {
    std::string script = ScriptOf(text);
    for (size_t i = 0; i < faces_.size(); ++i)
        if (faces_[i].script == script) return i;
    // Also the answer for an empty list, so callers check for faces before they index with it.
    return 0;
}

bool FontBook::Covers(const std::string& text) {
    if (faces_.empty()) return false;
    TTF_Font* font = Font(FaceFor(text), 24);
    if (!font) return false;
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = NextCodePoint(text, i);
        if (cp < 0x20 || cp == 0x200B || cp == 0x200C || cp == 0x200D) continue;  // controls, joiners
        if (!TTF_GlyphIsProvided32(font, cp)) return false;
    }
    return true;
}

SDL_Surface* FontBook::Render(const std::string& text, int pixelSize) {
    if (text.empty() || faces_.empty()) return nullptr;
    TTF_Font* font = Font(FaceFor(text), pixelSize);
    if (!font) return nullptr;
    // A wrap width of 0 breaks lines at newlines only.
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (!glyphs) engine::LogWarning(std::string("window: cannot draw a text: ") + TTF_GetError());
    return glyphs;
}

}  // namespace platform
