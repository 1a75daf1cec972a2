#pragma once
// Clip lengths. A clip is known by its name; its length (seconds) comes from the
// table <content>/audio/clips.json, {"name": seconds, ...}. A clip that
// is not in the table lasts DefaultLength.
#include <string>
#include <string_view>

namespace engine {

using AudioClip = std::string;

class AudioClips {
public:
    static constexpr float DefaultLength = 1.0f;

    // Seconds; loads the content table on first use.
    static float Length(std::string_view clip);
    static bool Has(std::string_view clip);
    // Code-side entry (tests, generated content); replaces a table entry.
    static void SetLength(std::string clip, float seconds);

    // Adds the entries of a JSON object to the table. A malformed text adds
    // nothing and returns false; a bad entry is skipped. Both are logged with `source`.
    static bool LoadText(std::string_view json, std::string_view source);
    // A missing, unreadable or malformed file is logged and leaves the lengths as they are.
    static bool LoadFile(const std::string& path);
    // <content dir>/audio/clips.json: SAURIA_CONTENT_DIR, else the build's content folder.
    static std::string DefaultPath();

    // Forgets every entry; the content table is read again on next use.
    static void Clear();
};

}  // namespace engine
