/*
 * Walks client text one UTF-8 sequence at a time. Sequence decodes and Shown judges the code
 * point; the three public functions share both and differ in what they do with a bad one: refuse
 * the whole text, put '?' in its place, or write its bytes as hex.
 */
#include "net/server/ClientText.h"

#include <cstdint>
#include <cstdio>

namespace net::server {
namespace {

// The length of the well-formed UTF-8 sequence at text[i] and its code point; 0 when
// it is broken (truncated, overlong, a surrogate, past U+10FFFF).
std::size_t Sequence(std::string_view text, std::size_t i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    std::size_t length;
    char32_t min;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        // min is the smallest code point that needs this length: C0 80 decodes to 0, below 0x80,
        // and is refused as overlong.
        length = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // Has to come before the loop, which reads up to text[i + length - 1].
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC gives 2, then 0x82, then 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

bool Shown(char32_t cp) {
    if (cp < 0x20 || cp == 0x7F) return false;       // C0 controls, DEL
    if (cp >= 0x80 && cp <= 0x9F) return false;      // C1 controls
    if (cp >= 0x202A && cp <= 0x202E) return false;  // bidi embeddings, overrides
    if (cp >= 0x2066 && cp <= 0x2069) return false;  // bidi isolates
    return true;
}

}  // namespace

bool IsCleanText(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp;
        std::size_t n = Sequence(text, i, cp);
        if (n == 0 || !Shown(cp)) return false;
        i += n;
    }
    return true;
}

std::string CleanText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp;
        std::size_t n = Sequence(text, i, cp);
        if (n == 0) {
            out += '?';
            // Only one byte is skipped, so a good character right after a broken byte is kept: FF
            // 41 becomes "?A".
            ++i;
        } else {
            if (Shown(cp))
                out.append(text.substr(i, n));
            else
                out += '?';
            i += n;
        }
    }
    return out;
}

std::string ForLog(std::string_view text) {
    std::string out = "'";
    auto hex = [&](unsigned char b) {
        char buf[5];
        std::snprintf(buf, sizeof buf, "\\x%02X", b);
        out += buf;
    };
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp;
        std::size_t n = Sequence(text, i, cp);
        if (n == 1 && (cp == '\'' || cp == '\\')) {
            out += '\\';
            out += static_cast<char>(cp);
        } else if (n != 0 && Shown(cp)) {
            out.append(text.substr(i, n));
        } else {
            // A hidden character is written whole, U+202E as \xE2\x80\xAE; of a broken sequence
            // only the first byte goes, and decoding resumes at the next.
            for (std::size_t k = 0; k < (n == 0 ? 1 : n); ++k) hex(static_cast<unsigned char>(text[i + k]));
        }
        i += n == 0 ? 1 : n;
    }
    out += "'";
    return out;
}

}  // namespace net::server
