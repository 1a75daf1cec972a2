/*
 * Caches one GL texture per text and rounded pixel size, stamped with the frame of its last use.
 * Get answers from the map or renders and uploads; EndFrame advances the frame count and evicts
 * stale entries. A GL context must be current for all of this, including destruction.
 */
#include "platform/TextCache.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace platform {
namespace {

constexpr long kKeepFrames = 300;

}  // namespace

TextCache::~TextCache() {
    for (auto& [key, t] : textures_) glDeleteTextures(1, &t.id);
}

bool TextCache::Open(const std::vector<FontFace>& fonts, std::string* error) { return fonts_.Open(fonts, error); }

bool TextCache::Covers(const std::string& text) { return fonts_.Covers(text); }

std::string TextCache::ScriptOf(const std::string& utf8) { return FontBook::ScriptOf(utf8); }

const TextCache::Texture* TextCache::Get(const std::string& text, int pixelSize) {
    if (text.empty()) return nullptr;
    // Rounds odd sizes up to even, at least 6, so nearby sizes share a texture: 13 and 14 both
    // give 14.
    pixelSize = std::max(6, (pixelSize + 1) / 2 * 2);
    auto key = std::make_pair(text, pixelSize);
    if (auto it = textures_.find(key); it != textures_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    SDL_Surface* glyphs = fonts_.Render(text, pixelSize);
    if (!glyphs) {
        // Remembers the failure so it is not retried every frame. Later calls return this entry
        // with id 0, so callers check the id as well as the pointer.
        textures_[key] = Texture{0, 0, 0, frame_};
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(glyphs);
    if (!rgba) return nullptr;
    Texture t{0, rgba->w, rgba->h, frame_};
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    // Surface rows may be padded; the row length is in pixels, hence pitch / 4.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    SDL_FreeSurface(rgba);
    return &(textures_[key] = t);
}

void TextCache::EndFrame() {
    ++frame_;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            if (it->second.id) glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace platform
