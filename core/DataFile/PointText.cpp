/*
 * Converts a point's time, temperature and integers between their values and the data file's
 * texts, with one entry point for QStringView and one for UTF-8 text. Formatting writes into the
 * caller's 40-octet TPointTextBuffer and returns a view into it, valid only until that buffer is
 * reused. Reading first copies the text, trimmed and checked to be ASCII, into such a buffer.
 * Small parsers then consume it through a string_view cursor, and a result is given only when the
 * whole text was used.
 */
#include "core/DataFile/PointText.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>

namespace {

// The text as ASCII without the blanks around it; nothing when it holds any other character or
// does not fit (no number or date the file holds is that long).
std::optional<std::string_view> Ascii(QStringView text, TPointTextBuffer& buffer)
{
    // Trimming comes first, so blanks beyond ASCII, which QChar::isSpace knows, are removed rather
    // than refused. A text still longer than 40 characters gives nothing.
    text = text.trimmed();
    if (text.size() > static_cast<qsizetype>(buffer.size()))
        return std::nullopt;
    size_t n = 0;
    for (QChar c : text) {
        if (c.unicode() > 0x7F)
            return std::nullopt;
        buffer[n++] = static_cast<char>(c.unicode());
    }
    return std::string_view(buffer.data(), n);
}

// The same for UTF-8 text; a character beyond ASCII gives nothing.
std::optional<std::string_view> Ascii(std::string_view text, TPointTextBuffer& buffer)
{
    // Checked before trimming, so a UTF-8 blank such as a no-break space around the number gives
    // nothing here; the QStringView form would trim it.
    for (char c : text)
        if (static_cast<unsigned char>(c) > 0x7F)
            return std::nullopt;
    // The blanks QChar::isSpace knows within ASCII.
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    if (text.size() > buffer.size())
        return std::nullopt;
    std::copy(text.begin(), text.end(), buffer.begin());
    return std::string_view(buffer.data(), text.size());
}

// Reads 'min'..'max' digits at the cursor.
bool Digits(std::string_view& s, size_t min, size_t max, int& value)
{
    size_t n = 0;
    value = 0;
    // Reading stops at max digits. With max 2, "2024" gives "20" and leaves "24", and the next
    // expected character then fails. No call here asks for more than four digits, so value cannot
    // overflow.
    while (n < s.size() && n < max && s[n] >= '0' && s[n] <= '9')
        value = value * 10 + (s[n++] - '0');
    if (n < min)
        return false;
    s.remove_prefix(n);
    return true;
}

bool Char(std::string_view& s, char c)
{
    if (s.empty() || s.front() != c)
        return false;
    s.remove_prefix(1);
    return true;
}

// ".zzz" with one to three digits, read as a fraction of a second.
bool Milliseconds(std::string_view& s, int& msec)
{
    msec = 0;
    if (!Char(s, '.'))
        return true;
    const size_t before = s.size();
    int digits = 0;
    if (!Digits(s, 1, 3, digits))
        return false;
    // Pads to milliseconds by the digits consumed: ".5" reads 5 from one digit and is multiplied
    // twice to 500, ".05" gives 50, and ".123" stays 123.
    for (size_t n = before - s.size(); n < 3; ++n)
        digits *= 10;
    msec = digits;
    return true;
}

std::optional<TDateTime> Encode(const DateTimeParts& parts)
{
    TDateTime result = 0;
    if (!TryEncodeDateTime(parts, result))
        return std::nullopt;
    return result;
}

std::optional<TDateTime> ParseFixed(std::string_view s)
{
    DateTimeParts p;
    if (!Digits(s, 4, 4, p.year) || !Char(s, '-') || !Digits(s, 2, 2, p.month) || !Char(s, '-') ||
        !Digits(s, 2, 2, p.day) || !Char(s, 'T') || !Digits(s, 2, 2, p.hour) || !Char(s, ':') ||
        !Digits(s, 2, 2, p.minute) || !Char(s, ':') || !Digits(s, 2, 2, p.second) || !Milliseconds(s, p.msec) ||
        !s.empty())
        return std::nullopt;
    return Encode(p);
}

// The Russian locale's date and long time; the time is left out at midnight.
std::optional<TDateTime> ParseDotted(std::string_view s)
{
    DateTimeParts p;
    if (!Digits(s, 1, 2, p.day) || !Char(s, '.') || !Digits(s, 1, 2, p.month) || !Char(s, '.') ||
        !Digits(s, 4, 4, p.year))
        return std::nullopt;
    if (!s.empty()) {
        if (!Char(s, ' '))
            return std::nullopt;
        // Extra spaces between date and time are passed over, so "1.5.2024   9:05" reads as 9:05.
        while (Char(s, ' ')) {
        }
        if (!Digits(s, 1, 2, p.hour) || !Char(s, ':') || !Digits(s, 2, 2, p.minute))
            return std::nullopt;
        // Seconds are optional, and milliseconds are read only after seconds: in "9:05.5" the ".5"
        // is left over and the text fails.
        if (Char(s, ':') && (!Digits(s, 2, 2, p.second) || !Milliseconds(s, p.msec)))
            return std::nullopt;
        if (!s.empty())
            return std::nullopt;
    }
    return Encode(p);
}

} // namespace

std::string_view FormatPointTime(TDateTime time, TPointTextBuffer& buffer)
{
    const DateTimeParts p = DecodeDateTime(time);
    // Each field is zero-padded to its width, so a four-digit year gives a 23-character text in
    // the fixed form that ParseFixed reads back.
    const int n = std::snprintf(buffer.data(), buffer.size(), "%04d-%02d-%02dT%02d:%02d:%02d.%03d", p.year, p.month,
                                p.day, p.hour, p.minute, p.second, p.msec);
    return std::string_view(buffer.data(), static_cast<size_t>(n));
}

std::string_view FormatPointValue(double value, TPointTextBuffer& buffer)
{
    // to_chars without a format gives the shortest text that reads back to the same double, with a
    // point and no locale: 12.5 gives "12.5".
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string_view(buffer.data(), static_cast<size_t>(result.ptr - buffer.data()));
}

std::string_view FormatInteger(int64_t value, TPointTextBuffer& buffer)
{
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string_view(buffer.data(), static_cast<size_t>(result.ptr - buffer.data()));
}

namespace {

template <typename Text>
std::optional<TDateTime> PointTime(Text text)
{
    TPointTextBuffer buffer;
    const auto s = Ascii(text, buffer);
    if (!s)
        return std::nullopt;
    // The fixed form is tried first. A text it refuses, such as "01.05.2024 9:05:03", is tried as
    // the Russian locale's form.
    if (auto fixed = ParseFixed(*s))
        return fixed;
    return ParseDotted(*s);
}

template <typename Text>
std::optional<double> PointValue(Text text)
{
    TPointTextBuffer buffer;
    auto s = Ascii(text, buffer);
    if (!s || s->empty())
        return std::nullopt;
    // A comma is the decimal separator of the older files; a text with both is no number.
    const size_t comma = s->find(',');
    if (comma != std::string_view::npos) {
        if (s->find('.') != std::string_view::npos || s->find(',', comma + 1) != std::string_view::npos)
            return std::nullopt;
        // s views this buffer, so "12,5" becomes "12.5" in place and reads as 12.5; "1,2,3" and
        // "1.2,3" were refused above.
        buffer[comma] = '.';
    }
    double value = 0;
    const auto result = std::from_chars(s->data(), s->data() + s->size(), value);
    if (result.ec != std::errc() || result.ptr != s->data() + s->size())
        return std::nullopt;
    return value;
}

template <typename Text>
std::optional<int64_t> Integer(Text text)
{
    TPointTextBuffer buffer;
    auto s = Ascii(text, buffer);
    if (!s || s->empty())
        return std::nullopt;
    // from_chars takes no leading '+', so one is dropped here; the check after it keeps "+-5" from
    // reading as -5.
    if (s->front() == '+') {
        s->remove_prefix(1);
        if (s->empty() || s->front() == '-')
            return std::nullopt;
    }
    int64_t value = 0;
    const auto result = std::from_chars(s->data(), s->data() + s->size(), value);
    if (result.ec != std::errc() || result.ptr != s->data() + s->size())
        return std::nullopt;
    return value;
}

template <typename Text>
std::optional<int> Index(Text text)
{
    const auto value = Integer(text);
    if (!value)
        return std::nullopt;
    // An integer outside 0..INT_MAX still gives a value, -1, rather than nothing, so a huge "Addr"
    // counts as an index that names nothing, not as a text that is no integer.
    if (*value < 0 || *value > std::numeric_limits<int>::max())
        return -1;
    return static_cast<int>(*value);
}

template <typename Text>
std::optional<TDateTime> UnixPointTime(Text text)
{
    const auto seconds = Integer(text);
    if (!seconds || !IsDateTimeInRange(UnixToDateTime(*seconds)))
        return std::nullopt;
    return UnixToDateTime(*seconds);
}

} // namespace

std::optional<TDateTime> ParsePointTime(QStringView text)
{
    return PointTime(text);
}

std::optional<TDateTime> ParsePointTime(std::string_view text)
{
    return PointTime(text);
}

std::optional<double> ParsePointValue(QStringView text)
{
    return PointValue(text);
}

std::optional<double> ParsePointValue(std::string_view text)
{
    return PointValue(text);
}

std::optional<int64_t> ParseInteger(QStringView text)
{
    return Integer(text);
}

std::optional<int64_t> ParseInteger(std::string_view text)
{
    return Integer(text);
}

std::optional<int> ParseIndex(QStringView text)
{
    return Index(text);
}

std::optional<int> ParseIndex(std::string_view text)
{
    return Index(text);
}

std::optional<TDateTime> ParseUnixPointTime(QStringView text)
{
    return UnixPointTime(text);
}

std::optional<TDateTime> ParseUnixPointTime(std::string_view text)
{
    return UnixPointTime(text);
}
