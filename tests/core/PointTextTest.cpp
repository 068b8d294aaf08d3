/*
 * Checks the text forms of history points. Times are written in one fixed form with milliseconds,
 * and values in a form with a point that reads back exactly. Times are read in the fixed form or a
 * day.month.year form, numbers with a point or a comma, and integers, indices and Unix seconds
 * each have their own reader. Each reader returns an empty optional for text it rejects.
 */
#include "core/DataFile/PointText.h"

#include <gtest/gtest.h>

#include <QString>

#include <cmath>
#include <limits>

TEST(PointText, TimesAreWrittenInOneFixedFormWithMilliseconds)
{
    TPointTextBuffer buffer;
    EXPECT_EQ(FormatPointTime(EncodeDateTime(2024, 5, 1, 9, 5, 3, 250), buffer), "2024-05-01T09:05:03.250");
    // Day 0 is 1899-12-30 at midnight.
    EXPECT_EQ(FormatPointTime(0, buffer), "1899-12-30T00:00:00.000");
    // 999 ms stays on its own day: only a time within half a millisecond of midnight goes on to
    // the next day.
    EXPECT_EQ(FormatPointTime(EncodeDateTime(2023, 12, 31, 23, 59, 59, 999), buffer), "2023-12-31T23:59:59.999");
    // Within half a millisecond of midnight: the next day.
    EXPECT_EQ(FormatPointTime(EncodeDate(2024, 3, 1) - 0.0004 / 86400, buffer), "2024-03-01T00:00:00.000");
}

TEST(PointText, ValuesAreWrittenWithAPointInTheShortestExactForm)
{
    TPointTextBuffer buffer;
    // 0.1 + 0.2, 1/3 and 70.00000000000001 need every significant digit, so a shorter form would
    // not read back as the same double.
    const double values[] = {12.5, -0.1, 0, 1e-7, 123456.789, -999, 0.1 + 0.2, 1.0 / 3, 70.00000000000001};
    for (double v : values) {
        const std::string_view text = FormatPointValue(v, buffer);
        EXPECT_EQ(text.find(','), std::string_view::npos) << text;
        // Each written value must hold no comma and must read back to exactly the same double.
        EXPECT_EQ(ParsePointValue(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()))), v) << text;
    }
    EXPECT_EQ(FormatPointValue(12.5, buffer), "12.5");
    EXPECT_EQ(FormatInteger(-1714554303, buffer), "-1714554303");
}

TEST(PointText, ReadsTimesInTheFixedAndTheRussianForms)
{
    // The fixed form takes fewer than three fraction digits and surrounding spaces. The
    // day.month.year form takes one-digit parts, a missing seconds field or a date alone.
    // Impossible dates, a space in place of T, four fraction digits, a two-digit year and trailing
    // text all read as none.
    const struct {
        const char* text;
        std::optional<TDateTime> time;
    } cases[] = {
        {"2024-05-01T09:05:03.250", EncodeDateTime(2024, 5, 1, 9, 5, 3, 250)},
        {"2024-05-01T09:05:03.5", EncodeDateTime(2024, 5, 1, 9, 5, 3, 500)},
        {"2024-05-01T09:05:03", EncodeDateTime(2024, 5, 1, 9, 5, 3, 0)},
        {" 2024-05-01T09:05:03.000 ", EncodeDateTime(2024, 5, 1, 9, 5, 3, 0)},
        {"01.05.2024 9:05:03", EncodeDateTime(2024, 5, 1, 9, 5, 3, 0)},
        {"1.5.2024 19:05", EncodeDateTime(2024, 5, 1, 19, 5, 0, 0)},
        {"01.05.2024", EncodeDate(2024, 5, 1)},
        {"29.02.2024 0:00:01", EncodeDateTime(2024, 2, 29, 0, 0, 1, 0)},
        {"29.02.2023 0:00:01", std::nullopt},
        {"2024-13-01T00:00:00", std::nullopt},
        {"2024-05-01 09:05:03", std::nullopt},
        {"2024-05-01T25:00:00", std::nullopt},
        {"2024-05-01T09:05:03.1234", std::nullopt},
        {"01.05.24 9:05:03", std::nullopt},
        {"5/1/2024 9:05:03 AM", std::nullopt},
        {"01.05.2024 9:05:03 x", std::nullopt},
        {"", std::nullopt},
        {"01.05.2024 9:05:03 ещё", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParsePointTime(QString::fromUtf8(c.text)), c.time) << c.text;
}

TEST(PointText, ReadsNumbersWithAPointOrAComma)
{
    // A comma reads as the decimal point. Two separators, an inner space and a 0x prefix are
    // rejected.
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"12.5", 12.5}, {"12,5", 12.5},  {"-0,25", -0.25}, {" 7 ", 7.0},     {"1,5E-3", 1.5e-3}, {"1e20", 1e20},
        {"1.5.3", {}},  {"1,5,3", {}},   {"1.5,3", {}},    {"", {}},         {"abc", {}},       {"12 5", {}},
        {"0x10", {}},   {"١٢", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParsePointValue(QString::fromUtf8(c.text)), c.value) << c.text;
    // NaN never equals itself, so it is checked apart from the table.
    EXPECT_TRUE(std::isnan(*ParsePointValue(u"nan")));
}

TEST(PointText, ReadsIntegers)
{
    const struct {
        const char* text;
        std::optional<int64_t> value;
    } cases[] = {
        {"0", 0}, {" 12 ", 12}, {"+3", 3}, {"-7", -7}, {"1714554303", 1714554303},
        {"", {}}, {"1.0", {}},  {"x", {}}, {"+-1", {}}, {"99999999999999999999", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseInteger(QString::fromUtf8(c.text)), c.value) << c.text;
}

// Both forms of the text read the same: the stream reader hands the one, expat the other.
TEST(PointText, ReadsIndicesOutOfRangeAsNone)
{
    // Any negative number, or one beyond int's range, reads as -1, while text that is no integer
    // reads as none. For example, 2147483647 is kept and 2147483648 becomes -1.
    const struct {
        const char* text;
        std::optional<int> index;
    } cases[] = {
        {"5", 5},           {" 0 ", 0},        {"2147483647", 2147483647}, {"2147483648", -1},
        {"-1", -1},         {"-2147483649", -1}, {"x", {}},               {"", {}},
        {"1.0", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseIndex(QString::fromUtf8(c.text)), c.index) << c.text;
        // The QString and string_view readers must agree on every case.
        EXPECT_EQ(ParseIndex(std::string_view(c.text)), c.index) << c.text;
    }
}

// 1970-01-01 is day 25569; the years run from 0001 to 9999: day -693594 (0001-01-01) and day
// 2958466 (10000-01-01) are the first beyond them, (25569 + 693594) × 86400 = 62135683200 s
// before 1970 and (2958466 − 25569) × 86400 = 253402300800 s after it.
TEST(PointText, ReadsUnixTimesWithinTheYearsTheProgramEncodes)
{
    const struct {
        const char* text;
        std::optional<TDateTime> time;
    } cases[] = {
        {"0", 25569.0},  {" 86400 ", 25570.0}, {"-43200", 25568.5}, {"253402300800", {}},
        {"-62135683200", {}}, {"12.5", {}}, {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseUnixPointTime(QString::fromUtf8(c.text)), c.time) << c.text;
        EXPECT_EQ(ParseUnixPointTime(std::string_view(c.text)), c.time) << c.text;
    }
    // A second within the years on either side is still read.
    for (const char* text : {"253402300799", "-62135683199"}) {
        EXPECT_TRUE(ParseUnixPointTime(QString::fromUtf8(text)).has_value()) << text;
        EXPECT_TRUE(ParseUnixPointTime(std::string_view(text)).has_value()) << text;
    }
}
