#pragma once
// The interface's words: a term table loaded from content, the current language,
// and a notice to subscribers when that language changes. Until a table is
// loaded (or when it lacks a term) a lookup returns the term itself.
// Main thread only.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class TermTable;

class Localization {
public:
    using LanguageChanged = std::function<void()>;

    // Replaces the table; a file that is missing or malformed is logged and the
    // table in use (if any) stays. Keeps the current language when the new table
    // has it, else switches to the first column.
    static bool LoadFromFile(const std::string& path);
    static bool LoadFromString(std::string_view csv, std::string_view sourceName = "translations");
    // <contentDir>/localisation/Translations.csv; contentDir defaults to ContentDir().
    static bool LoadDefault(const std::string& contentDir = {});
    // SAURIA_CONTENT_DIR, else the build's content folder when compiled in, else "content".
    static std::string ContentDir();
    static bool IsLoaded();

    // The term in the current language; an empty cell falls back to English, then
    // to the term. A missing term returns the term and is logged once.
    static std::string GetTranslation(std::string_view term);
    static bool HasTerm(std::string_view term);

    static const std::string& CurrentLanguage();
    // By the table's language name (case and a region suffix are ignored); an
    // unknown name is refused with a log line. Notifies when the language changes.
    static bool SetCurrentLanguage(std::string_view name);
    // Whether the table has the language, ignoring case and a region suffix
    // ("French (Canada)", "fr-CA").
    static bool HasLanguage(std::string_view name);
    // The table's name for such a language, or empty.
    static std::string FindLanguage(std::string_view name);
    static const std::vector<std::string>& Languages();
    // The loaded table (null before one is), for tools that read every language at once.
    static const TermTable* Table();

    // Returns an id for Unsubscribe. Subscribers may unsubscribe (themselves or
    // others) from inside the notice; one subscribed then is first called next time.
    static int Subscribe(LanguageChanged callback);
    static void Unsubscribe(int id);

    // No table, no language, no subscribers (tests).
    static void Reset();
};

}  // namespace engine
