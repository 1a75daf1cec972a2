/*
 * Checks that CSV text is split into records of fields, that each record knows its starting line,
 * and that malformed text is refused with a message naming the line. The well-formed cases go
 * through Fields, which keeps just the cell text; the line numbers and errors are checked on
 * CsvReader::Parse directly.
 */
#include "engine/localisation/CsvReader.h"

#include <gtest/gtest.h>

namespace {

using engine::CsvReader;
using Rows = std::vector<std::vector<std::string>>;

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. A refused text
// therefore gives no rows, and the caller's comparison fails as well.
Rows Fields(std::string_view text) {
    std::string error;
    auto records = CsvReader::Parse(text, &error);
    EXPECT_TRUE(records.has_value()) << error;
    Rows rows;
    if (records)
        for (auto& r : *records) rows.push_back(r.fields);
    return rows;
}

struct CsvCase {
    const char* name;
    std::string text;
    Rows expected;
};

class CsvParseTest : public ::testing::TestWithParam<CsvCase> {};

TEST_P(CsvParseTest, ReadsFields) { EXPECT_EQ(Fields(GetParam().text), GetParam().expected); }

// The less obvious rules: a final line break adds no record, a blank line is a record with one
// empty field, and a trailing comma adds an empty field, so A,,"", has four. Quotes have a meaning
// only when they open a field.
INSTANTIATE_TEST_SUITE_P(
    Rfc4180, CsvParseTest,
    ::testing::Values(
        CsvCase{"Plain", "Term,English\nA,b\n", {{"Term", "English"}, {"A", "b"}}},
        CsvCase{"NoFinalLineBreak", "A,b", {{"A", "b"}}},
        CsvCase{"CrLfAndLoneCr", "A,b\r\nC,d\rE,f\r\n", {{"A", "b"}, {"C", "d"}, {"E", "f"}}},
        CsvCase{"QuotedComma", "A,\"one, two\",c\n", {{"A", "one, two", "c"}}},
        CsvCase{"DoubledQuotes", "A,\"say \"\"hi\"\"\"\n", {{"A", "say \"hi\""}}},
        CsvCase{"LineBreakInQuotes", "A,\"first\nsecond\"\nB,x\n", {{"A", "first\nsecond"}, {"B", "x"}}},
        CsvCase{"CrLfInQuotesBecomesLf", "A,\"first\r\nsecond\"\r\n", {{"A", "first\nsecond"}}},
        CsvCase{"EmptyFields", "A,,\"\",\n", {{"A", "", "", ""}}},
        CsvCase{"BlankLineKept", "A\n\nB\n", {{"A"}, {""}, {"B"}}},
        CsvCase{"ByteOrderMarkSkipped", "\xEF\xBB\xBFTerm,English\n", {{"Term", "English"}}},
        CsvCase{"Utf8", "T,\"로딩 중...\",कनेक्ट,กำลังโหลด,ÉTÉ\n", {{"T", "로딩 중...", "कनेक्ट", "กำลังโหลด", "ÉTÉ"}}},
        CsvCase{"QuoteInsideUnquotedFieldKeptAsIs", "A,5\" screen\n", {{"A", "5\" screen"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CsvReaderTest, RecordsKnowTheLineTheyStartOn) {
    auto records = CsvReader::Parse("A,\"x\ny\"\nB,z\n\nC\n");
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 4u);
    EXPECT_EQ((*records)[0].line, 1);
    EXPECT_EQ((*records)[1].line, 3);
    EXPECT_EQ((*records)[3].line, 5);
}

TEST(CsvReaderTest, MalformedTextIsRefusedWithTheLine) {
    struct Bad {
        std::string text;
        std::string error;
    };
    for (const Bad& bad :
         {Bad{"A,b\nC,\"never closed\n\n", "line 2: unterminated quoted field"},
          Bad{"A,\"x\"y\n", "line 1: text after the closing quote of a field"},
          Bad{"A,b\nC,\xff\n", "line 2: invalid UTF-8"}, Bad{"A,\xc0\xaf\n", "line 1: invalid UTF-8"},  // overlong '/'
          Bad{"A,\xed\xa0\x80\n", "line 1: invalid UTF-8"},                                             // surrogate
          Bad{"A,\xe2\x82\n", "line 1: invalid UTF-8"}}) {                                              // cut short
        std::string error;
        EXPECT_FALSE(CsvReader::Parse(bad.text, &error)) << bad.text;
        EXPECT_EQ(error, bad.error) << bad.text;
    }
}

}  // namespace
