#pragma once
// Reads comma-separated text as RFC 4180 has it: fields in double quotes may hold
// commas, line breaks and doubled quotes; records end with CRLF, LF or CR. A
// leading UTF-8 byte-order mark is skipped and the text must be valid UTF-8.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct CsvRecord {
    int line = 0;  // where the record starts, from 1
    std::vector<std::string> fields;
};

class CsvReader {
public:
    // Empty with a reason ("line 4: unterminated quoted field") when the text is malformed.
    static std::optional<std::vector<CsvRecord>> Parse(std::string_view text, std::string* error = nullptr);
    // Empty when valid, else the line of the first invalid byte sequence.
    static std::optional<int> FirstInvalidUtf8Line(std::string_view text);
};

}  // namespace engine
