/*
 * Turns CSV text into a table with one row of cells per term and one cell per language. The header
 * fixes the language order, and that index is what the lookups take. Bad CSV or a header without
 * languages rejects the whole text, while trouble in a single row or column is only logged.
 * Lookups build on each other: Translation asks Cell, which asks Row, and MatchLanguage turns a
 * name or locale code into the index they need.
 */
#include "engine/localisation/TermTable.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/core/Log.h"
#include "engine/localisation/CsvReader.h"

namespace engine {
namespace {

// Strips only spaces and tabs, not line breaks. The result is a view into the argument and lives
// no longer than that text.
std::string_view Trim(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// Changes ASCII letters only and leaves the bytes of accented letters alone, whatever the locale.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Devices often report a locale code rather than a language name.
constexpr std::array<std::pair<std::string_view, std::string_view>, 20> kLanguageCodes{{
    {"en", "english"},    {"pt", "portuguese"}, {"fr", "french"},  {"hi", "hindi"},   {"th", "thai"},
    {"id", "indonesian"}, {"in", "indonesian"}, {"ko", "korean"},  {"es", "spanish"}, {"de", "german"},
    {"it", "italian"},    {"ja", "japanese"},   {"zh", "chinese"}, {"ru", "russian"}, {"ar", "arabic"},
    {"tr", "turkish"},    {"vi", "vietnamese"}, {"nl", "dutch"},   {"pl", "polish"},  {"ms", "malay"},
}};

}  // namespace

// Cuts at the first space, bracket, hyphen or underscore, then maps a known code to its language:
// "fr-CA" gives "fr" and then "french", "French (Canada)" gives "french" directly. Trimming comes
// first because a leading space would otherwise cut the name down to nothing.
std::string TermTable::BaseLanguageName(std::string_view name) {
    name = Trim(name);
    const size_t cut = name.find_first_of(" (-_");
    std::string base = Lower(Trim(name.substr(0, cut)));
    for (const auto& [code, language] : kLanguageCodes)
        if (base == code) return std::string(language);
    return base;
}

std::optional<TermTable> TermTable::FromCsv(std::string_view text, std::string_view sourceName, std::string* error) {
    const std::string source(sourceName);
    // The caller may pass no error string, so the reason is stored only when there is a place for
    // it.
    auto fail = [error](std::string why) -> std::optional<TermTable> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    std::string csvError;
    auto records = CsvReader::Parse(text, &csvError);
    if (!records) return fail(csvError);
    if (records->empty()) return fail("the file is empty");

    TermTable table;
    const CsvRecord& header = records->front();
    if (header.fields.size() < 2) return fail("the header names no language");
    if (Trim(header.fields[0]) != "Term")
        LogWarning(source + ": the first header cell is \"" + header.fields[0] + "\", expected \"Term\"");
    // For the header Term,English,,French this becomes -1, 0, -1, 1, so field 3 of a row lands in
    // cell 1. An entry is pushed for ignored columns too, to keep it in step with the fields.
    std::vector<int> columnOf;  // field index -> language index, -1 for a skipped column
    columnOf.push_back(-1);
    for (size_t f = 1; f < header.fields.size(); ++f) {
        const std::string name(Trim(header.fields[f]));
        // Names are compared exactly after trimming, so "French" and "french" count as two
        // languages.
        const bool duplicate =
            std::find(table.languages_.begin(), table.languages_.end(), name) != table.languages_.end();
        if (name.empty() || duplicate) {
            LogWarning(source + ": header column " + std::to_string(f + 1) + " (\"" + name + "\") is " +
                       (name.empty() ? "unnamed" : "a duplicate") + " and is ignored");
            columnOf.push_back(-1);
            continue;
        }
        columnOf.push_back(static_cast<int>(table.languages_.size()));
        table.languages_.push_back(name);
    }
    if (table.languages_.empty()) return fail("the header names no language");
    // Only the exact name "English" is taken as the fallback; without it the first language
    // serves.
    const auto english = std::find(table.languages_.begin(), table.languages_.end(), "English");
    table.fallback_ = english == table.languages_.end() ? 0 : static_cast<int>(english - table.languages_.begin());

    std::vector<int> emptyCells(table.languages_.size(), 0);
    for (size_t r = 1; r < records->size(); ++r) {
        const CsvRecord& record = (*records)[r];
        const std::string term(Trim(record.fields[0]));
        // An empty line arrives as a single empty field and is skipped silently, whereas a row
        // such as ",Hello" has text without a term and is worth a warning.
        const bool blankLine = record.fields.size() == 1 && term.empty();
        if (blankLine) continue;
        const std::string where = source + " line " + std::to_string(record.line);
        if (term.empty()) {
            LogWarning(where + ": a row without a term is ignored");
            continue;
        }
        if (table.rows_.count(term)) {
            LogWarning(where + ": term " + term + " is listed again; the first row is kept");
            continue;
        }
        if (record.fields.size() > header.fields.size())
            LogWarning(where + ": " + std::to_string(record.fields.size() - header.fields.size()) +
                       " cells beyond the last language are ignored");
        // Sized by language, so a short row leaves its last cells empty and they are counted
        // below. Cell text is stored untrimmed, unlike terms and language names, so a cell holding
        // one space is not empty and does not fall back.
        std::vector<std::string> cells(table.languages_.size());
        for (size_t f = 1; f < record.fields.size() && f < columnOf.size(); ++f)
            if (columnOf[f] >= 0) cells[static_cast<size_t>(columnOf[f])] = record.fields[f];
        for (size_t l = 0; l < cells.size(); ++l)
            if (cells[l].empty()) ++emptyCells[l];
        // The term goes into both containers together, after the checks above, so neither holds a
        // term the other lacks.
        table.terms_.push_back(term);
        table.rows_.emplace(term, std::move(cells));
    }
    // Gaps in the fallback language are left out, as it has no other column to be shown in.
    for (size_t l = 0; l < emptyCells.size(); ++l)
        if (emptyCells[l] > 0 && static_cast<int>(l) != table.fallback_)
            LogWarning(source + ": " + table.languages_[l] + " has " + std::to_string(emptyCells[l]) +
                       " empty cells, shown in " + table.languages_[static_cast<size_t>(table.fallback_)]);
    return table;
}

// The pointer is into this table and is good only while the table is neither replaced nor
// destroyed.
const std::vector<std::string>* TermTable::Row(std::string_view term) const {
    auto it = rows_.find(term);
    return it == rows_.end() ? nullptr : &it->second;
}

// An exact name wins, so "Portuguese (Brazil)" finds its own column even when "Portuguese" stands
// before it. Failing that, the shortened request is compared with whole column names: "pt-BR"
// finds "Portuguese", but a column "Portuguese (Brazil)" is reached by its exact name only.
int TermTable::MatchLanguage(std::string_view name) const {
    for (size_t l = 0; l < languages_.size(); ++l)
        if (languages_[l] == name) return static_cast<int>(l);
    const std::string base = BaseLanguageName(name);
    // A blank name, or one that starts with a separator, shortens to nothing and matches no
    // column.
    if (base.empty()) return -1;
    for (size_t l = 0; l < languages_.size(); ++l)
        if (Lower(languages_[l]) == base) return static_cast<int>(l);
    return -1;
}

// Null means an unknown term or an index out of range; a cell that exists but is empty comes back
// as a pointer to an empty string.
const std::string* TermTable::Cell(std::string_view term, int language) const {
    const auto* row = Row(term);
    if (!row || language < 0 || static_cast<size_t>(language) >= row->size()) return nullptr;
    return &(*row)[static_cast<size_t>(language)];
}

// An index of -1 yields no cell and so goes straight to the fallback. Null covers both an unknown
// term and one empty in both columns, which callers tell apart with HasTerm.
const std::string* TermTable::Translation(std::string_view term, int language) const {
    const std::string* cell = Cell(term, language);
    if (cell && !cell->empty()) return cell;
    const std::string* fallback = Cell(term, fallback_);
    if (fallback && !fallback->empty()) return fallback;
    return nullptr;
}

}  // namespace engine
