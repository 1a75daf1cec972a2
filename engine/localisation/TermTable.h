#pragma once
// A translation table: one row per term, one column per language, read from CSV
// whose header is "Term" followed by the language names.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class TermTable {
public:
    // Logs what it skips (duplicate terms, extra cells) under sourceName; empty
    // with a reason when the text cannot be a table.
    static std::optional<TermTable> FromCsv(std::string_view text, std::string_view sourceName,
                                            std::string* error = nullptr);

    const std::vector<std::string>& Languages() const { return languages_; }
    const std::vector<std::string>& Terms() const { return terms_; }
    bool HasTerm(std::string_view term) const { return Row(term) != nullptr; }
    // Column of a language: its exact name, or the same name ignoring case and a
    // region suffix ("French (Canada)", "fr-CA", "pt_BR"); -1 when none.
    int MatchLanguage(std::string_view name) const;
    // The cell, as written (possibly empty); null for an unknown term or column.
    const std::string* Cell(std::string_view term, int language) const;
    // The text to show: the cell, else the English cell (the first column when the
    // table has no English); null when both are empty or the term is unknown.
    const std::string* Translation(std::string_view term, int language) const;
    int FallbackLanguage() const { return fallback_; }

    // "French (Canada)" -> "french", "fr-CA" -> "french" (ISO 639-1 codes of common languages).
    static std::string BaseLanguageName(std::string_view name);

private:
    const std::vector<std::string>* Row(std::string_view term) const;

    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::vector<std::string> languages_;
    std::vector<std::string> terms_;  // in file order
    std::unordered_map<std::string, std::vector<std::string>, Hash, std::equal_to<>> rows_;
    int fallback_ = 0;
};

}  // namespace engine
