/*
 * Turns CSV text into records of string fields in one pass, after the whole text has been checked
 * as UTF-8. The parser can then compare single bytes with quotes, commas and line breaks, since in
 * valid UTF-8 these do not occur inside a longer sequence. A line counter moves along with the
 * position, so records and errors carry line numbers. The first malformed spot ends the parse
 * without a partial result.
 */
#include "engine/localisation/CsvReader.h"

namespace engine {
namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the valid UTF-8 sequence at text[i], or 0.
size_t SequenceLength(std::string_view text, size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) return 1;
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
    // C0 and C1 could only start overlong two-byte forms, and 80 to BF are continuation bytes, so
    // neither may lead a sequence.
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0) low = 0xA0;   // no overlong forms
        if (c == 0xED) high = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    // Must come before the reads of later bytes; a sequence cut short by the end of the text is
    // invalid.
    if (i + length > text.size()) return 0;
    const auto second = static_cast<unsigned char>(text[i + 1]);
    if (second < low || second > high) return 0;
    for (size_t k = 2; k < length; ++k)
        if (!IsContinuation(static_cast<unsigned char>(text[i + k]))) return 0;
    return length;
}

bool EndsField(char c) { return c == ',' || c == '\n' || c == '\r'; }

}  // namespace

std::optional<int> CsvReader::FirstInvalidUtf8Line(std::string_view text) {
    int line = 1;
    for (size_t i = 0; i < text.size();) {
        const size_t length = SequenceLength(text, i);
        if (length == 0) return line;
        if (text[i] == '\n') ++line;
        i += length;
    }
    return std::nullopt;
}

std::optional<std::vector<CsvRecord>> CsvReader::Parse(std::string_view text, std::string* error) {
    auto fail = [error](int line, const char* why) -> std::optional<std::vector<CsvRecord>> {
        if (error) *error = "line " + std::to_string(line) + ": " + why;
        return std::nullopt;
    };
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    if (auto bad = FirstInvalidUtf8Line(text)) return fail(*bad, "invalid UTF-8");

    std::vector<CsvRecord> records;
    const size_t n = text.size();
    size_t i = 0;
    int line = 1;
    while (i < n) {
        CsvRecord record;
        record.line = line;
        // One pass per field. A comma leads to another pass even at the end of a line, so "a,"
        // gives two fields, the second empty, and a blank line gives one empty field.
        for (;;) {
            std::string field;
            if (i < n && text[i] == '"') {
                const int opened = line;
                ++i;
                for (;;) {
                    // The opening line is reported because the counter has by now run on to the
                    // end of the text.
                    if (i >= n) return fail(opened, "unterminated quoted field");
                    const char c = text[i];
                    if (c == '"') {
                        if (i + 1 < n && text[i + 1] == '"') {
                            field += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    // Line breaks inside a cell become plain '\n' whatever the file uses.
                    if (c == '\r') {
                        field += '\n';
                        ++line;
                        i += (i + 1 < n && text[i + 1] == '\n') ? 2 : 1;
                        continue;
                    }
                    if (c == '\n') ++line;
                    field += c;
                    ++i;
                }
                // Only a separator or the end of the text may follow the closing quote; even a
                // space before the comma is refused.
                if (i < n && !EndsField(text[i])) return fail(line, "text after the closing quote of a field");
            } else {
                while (i < n && !EndsField(text[i])) field += text[i++];
            }
            record.fields.push_back(std::move(field));
            if (i < n && text[i] == ',') {
                ++i;
                continue;
            }
            break;
        }
        // A final line break closes the last record without starting another, so "a" with or
        // without one gives a single record.
        if (i < n) {  // end of record: CRLF, LF or CR
            i += (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') ? 2 : 1;
            ++line;
        }
        records.push_back(std::move(record));
    }
    return records;
}

}  // namespace engine
