/*
 * Turns strings into GL textures and keeps them for reuse. Get picks a face from the script of the
 * text, opens that face at the wanted size through Font, rasterises the string in white and
 * uploads it, storing the result by text and size. EndFrame advances the frame counter that Get
 * stamps on each entry and drops entries left unused too long. Open must have supplied the faces
 * first, and a GL context must be current for Get, EndFrame and the destructor.
 */
#include "platform/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <epoxy/gl.h>

#include "engine/core/Log.h"

namespace platform {
namespace {

constexpr long kKeepFrames = 300;

// Next code point of a UTF-8 text; malformed bytes read as themselves.
uint32_t NextCodePoint(const std::string& s, size_t& i) {
    // The lead byte tells how many bytes follow and the mask keeps its payload bits. E0 B8 81 has
    // two more bytes and gives 0, then 0x38, then 0x0E01, a Thai letter. A sequence cut off by the
    // end of the string stops there, and i always moves on by at least one.
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    ++i;
    for (int k = 0; k < extra && i < s.size(); ++k, ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    return cp;
}

// Four-letter script tags as HarfBuzz expects them for shaping; a name not listed is shaped as
// Latin.
const char* HarfBuzzScript(const std::string& script) {
    if (script == "Devanagari") return "Deva";
    if (script == "Thai") return "Thai";
    if (script == "Hangul") return "Hang";
    return "Latn";
}

}  // namespace

std::string TextCache::ScriptOf(const std::string& utf8) {
    // The first letter from a listed range decides for the whole text, so digits or Latin letters
    // before a Hangul word still give "Hangul".
    for (size_t i = 0; i < utf8.size();) {
        uint32_t cp = NextCodePoint(utf8, i);
        if (cp >= 0x0900 && cp <= 0x097F) return "Devanagari";
        if (cp >= 0x0E00 && cp <= 0x0E7F) return "Thai";
        if ((cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x3130 && cp <= 0x318F))
            return "Hangul";
    }
    return "Latin";
}

TextCache::~TextCache() {
    for (auto& [key, t] : textures_) glDeleteTextures(1, &t.id);
    // Fonts must be closed while the library is still running, hence before TTF_Quit.
    for (auto& [key, f] : fonts_) TTF_CloseFont(f);
    if (ttfStarted_) TTF_Quit();
}

bool TextCache::Open(const std::vector<FontFace>& fonts, std::string* error) {
    if (!ttfStarted_) {
        if (TTF_Init() != 0) {
            *error = std::string("cannot start the font library: ") + TTF_GetError();
            return false;
        }
        ttfStarted_ = true;
    }
    faces_ = fonts;
    // Opening each face at one size shows a bad file at startup. Covers asks for the same size 24
    // and so finds these fonts already open.
    for (size_t i = 0; i < faces_.size(); ++i)
        if (!Font(i, 24)) {
            *error = "cannot open the font " + faces_[i].file + " (" + faces_[i].script + "): " + TTF_GetError();
            return false;
        }
    return true;
}

TTF_Font* TextCache::Font(size_t face, int size) {
    auto key = std::make_pair(face, size);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(faces_[face].file.c_str(), size);
    if (!f) return nullptr;
    TTF_SetFontScriptName(f, HarfBuzzScript(faces_[face].script));
    TTF_SetFontWrappedAlign(f, TTF_WRAPPED_ALIGN_CENTER);
    fonts_[key] = f;
    return f;
}

// Falls back to the first face when none is listed for the script. The index is only valid if
// faces_ is not empty, which Covers and Get check beforehand.
size_t TextCache::FaceFor(const std::string& text) const {
    std::string script = ScriptOf(text);
    for (size_t i = 0; i < faces_.size(); ++i)
        if (faces_[i].script == script) return i;
    return 0;
}

bool TextCache::Covers(const std::string& text) {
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

const TextCache::Texture* TextCache::Get(const std::string& text, int pixelSize) {
    if (text.empty() || faces_.empty()) return nullptr;
    // Rounds up to an even size of at least 6, so 17 and 18 share one texture and a slowly
    // changing scale makes fewer of them.
    pixelSize = std::max(6, (pixelSize + 1) / 2 * 2);
    auto key = std::make_pair(text, pixelSize);
    if (auto it = textures_.find(key); it != textures_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    TTF_Font* font = Font(FaceFor(text), pixelSize);
    if (!font) return nullptr;
    // Wrap width 0 breaks lines only at newlines. White glyphs let the caller choose the colour
    // when drawing.
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (!glyphs) {
        engine::LogWarning(std::string("window: cannot draw a text: ") + TTF_GetError());
        // Remembers the failure with id 0, so the same text is not tried and logged again each
        // frame. Callers must therefore check the id as well as the pointer.
        textures_[key] = Texture{0, 0, 0, frame_};
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(glyphs);
    if (!rgba) return nullptr;
    Texture t{0, rgba->w, rgba->h, frame_};
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    // Surface rows may be padded, so GL is told their real length in pixels. The setting is global
    // and is put back to 0 after the upload.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Without mipmaps the default minifying filter would leave the texture incomplete, so it must
    // be set.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    SDL_FreeSurface(rgba);
    // The pointer stays valid while other texts are added, until EndFrame drops this entry.
    return &(textures_[key] = t);
}

void TextCache::EndFrame() {
    ++frame_;
    for (auto it = textures_.begin(); it != textures_.end();) {
        // An entry last used at frame 10 survives through frame 310 and goes at 311.
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            if (it->second.id) glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace platform
