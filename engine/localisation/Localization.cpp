/*
 * Keeps one process-wide state: the term table, the current language by name and by column, and
 * the subscribers. A load parses into a separate table first and swaps it in only on success.
 * Loading and choosing a language both end in UseColumn, the one place that sets the current
 * column and sends the notice. Lookups then read the table through that column.
 */
#include "engine/localisation/Localization.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <utility>

#include "engine/core/Log.h"
#include "engine/localisation/TermTable.h"

namespace engine {
namespace {

// currentColumn is an index into the table held now, while currentLanguage outlives a swap of
// tables. Whatever replaces the table must therefore call UseColumn before the next lookup.
struct State {
    std::optional<TermTable> table;
    std::string currentLanguage;
    int currentColumn = -1;
    std::vector<std::pair<int, Localization::LanguageChanged>> subscribers;
    int nextSubscriberId = 1;
    std::set<std::string, std::less<>> reportedTerms;
};

State& S() {
    static State state;
    return state;
}

const std::vector<std::string>& NoLanguages() {
    static const std::vector<std::string> none;
    return none;
}

// Snapshot of the ids so that subscribers may come and go during the notice.
void NotifyLanguageChanged() {
    std::vector<int> ids;
    for (const auto& entry : S().subscribers) ids.push_back(entry.first);
    for (int id : ids) {
        Localization::LanguageChanged callback;
        // Searches the live list again for each id, so a subscriber removed earlier in this notice
        // is not called. The callback is copied because one that unsubscribes itself would
        // otherwise destroy the function while it runs.
        for (const auto& [subscriberId, fn] : S().subscribers)
            if (subscriberId == id) callback = fn;
        if (callback) callback();
    }
}

// The column must be valid for the current table, or negative for no language.
void UseColumn(int column) {
    State& s = S();
    const std::string name = column >= 0 ? s.table->Languages()[static_cast<size_t>(column)] : std::string();
    // Set before the name is compared, since a new table may hold the same language elsewhere: if
    // French moves from column 1 to 2, the column changes but no notice goes out. The name is also
    // stored before the notice, so callbacks already read the new language.
    s.currentColumn = column;
    if (name == s.currentLanguage) return;
    s.currentLanguage = name;
    NotifyLanguageChanged();
}

}  // namespace

bool Localization::LoadFromString(std::string_view csv, std::string_view sourceName) {
    std::string error;
    auto table = TermTable::FromCsv(csv, sourceName, &error);
    if (!table) {
        LogError("Translations " + std::string(sourceName) + " not loaded: " + error +
                 (S().table ? "; the previous table stays" : "; terms are shown untranslated"));
        return false;
    }
    State& s = S();
    s.table = std::move(*table);
    // Terms the old table lacked may be reported once more against the new one.
    s.reportedTerms.clear();
    // The match may be looser than the exact name: "Portuguese (Brazil)" carries over to a column
    // "Portuguese", which changes the name and so notifies. Column 0 exists because FromCsv
    // refuses a header without languages.
    const int kept = s.currentLanguage.empty() ? -1 : s.table->MatchLanguage(s.currentLanguage);
    UseColumn(kept >= 0 ? kept : 0);
    return true;
}

bool Localization::LoadFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    // Some platforms let a directory be opened as a stream, so it is ruled out here; the
    // error_code overload keeps the check from throwing.
    if (!in || std::filesystem::is_directory(path, ec)) {
        LogError("Translations not loaded: cannot open " + path +
                 (S().table ? "; the previous table stays" : "; terms are shown untranslated"));
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return LoadFromString(text.str(), path);
}

std::string Localization::ContentDir() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("SAURIA_CONTENT_DIR"); env && *env) return env;
#if defined(SAURIA_DEFAULT_CONTENT_DIR)
    return SAURIA_DEFAULT_CONTENT_DIR;
#elif defined(SAURIA_SOURCE_DIR)
    return std::string(SAURIA_SOURCE_DIR) + "/content";
#else
    return "content";
#endif
}

bool Localization::LoadDefault(const std::string& contentDir) {
    const std::filesystem::path dir = contentDir.empty() ? ContentDir() : contentDir;
    return LoadFromFile((dir / "localisation" / "Translations.csv").string());
}

bool Localization::IsLoaded() { return S().table.has_value(); }

std::string Localization::GetTranslation(std::string_view term) {
    State& s = S();
    if (s.table) {
        if (const std::string* text = s.table->Translation(term, s.currentColumn)) return *text;
        if (s.table->HasTerm(term)) return std::string(term);  // every cell empty; counted at load
    }
    // emplace reports true only on first insertion, so a missing term asked for every frame logs
    // one line until the next load clears the set.
    if (s.reportedTerms.emplace(term).second)
        LogWarning("No translation for term \"" + std::string(term) + "\"" +
                   (s.table ? "" : " (no translation table loaded)") + "; showing the term");
    return std::string(term);
}

bool Localization::HasTerm(std::string_view term) { return S().table && S().table->HasTerm(term); }

const std::string& Localization::CurrentLanguage() { return S().currentLanguage; }

bool Localization::SetCurrentLanguage(std::string_view name) {
    State& s = S();
    // Without a table every name is refused, so a language can be chosen only after a load.
    const int column = s.table ? s.table->MatchLanguage(name) : -1;
    if (column < 0) {
        LogWarning("Language \"" + std::string(name) + "\" refused: the translations " +
                   (s.table ? "have no such column" : "are not loaded") + "; staying in " +
                   (s.currentLanguage.empty() ? std::string("no language") : s.currentLanguage));
        return false;
    }
    UseColumn(column);
    return true;
}

bool Localization::HasLanguage(std::string_view name) { return S().table && S().table->MatchLanguage(name) >= 0; }

std::string Localization::FindLanguage(std::string_view name) {
    const int column = S().table ? S().table->MatchLanguage(name) : -1;
    return column < 0 ? std::string() : S().table->Languages()[static_cast<size_t>(column)];
}

const std::vector<std::string>& Localization::Languages() { return S().table ? S().table->Languages() : NoLanguages(); }

// Points into the shared state: a later load changes what it shows and Reset ends its life, so
// fetch it again rather than keep it.
const TermTable* Localization::Table() { return S().table ? &*S().table : nullptr; }

int Localization::Subscribe(LanguageChanged callback) {
    const int id = S().nextSubscriberId++;
    S().subscribers.emplace_back(id, std::move(callback));
    return id;
}

// An unknown id removes nothing.
void Localization::Unsubscribe(int id) {
    auto& subscribers = S().subscribers;
    std::erase_if(subscribers, [id](const auto& entry) { return entry.first == id; });
}

// Sends no notice. Ids start at 1 again, so one handed out before must not be used afterwards.
void Localization::Reset() { S() = State{}; }

}  // namespace engine
