/*
 * Text helpers shared by the report engine: resource lookup, lenient number reading, semicolon
 * lists, line splitting and joining, XML escaping, hex output and clause forming. Each works on
 * its arguments alone, except LoadFrResString, which reads the context's locale.
 */
#include "report/runtime/TextRoutines.h"

#include <charconv>
#include <cmath>

#include "report/runtime/ReportErrors.h"
#include "report/runtime/RunContext.h"

QString LoadFrResString(const TrpRunContext& context, int id)
{
    return context.Locale.LoadString(id);
}

bool TryStrToFloatAnySep(QStringView text, double& value)
{
    // Expressions convert their numbers on every evaluation, so this avoids allocations: the
    // characters go into a small buffer with "." as the separator and are read in the C form.
    const QStringView t = text.trimmed();
    char buffer[128];
    // Text of 128 characters or more is refused, so the buffer never overflows; an empty or
    // all-blank text is refused too.
    if (t.isEmpty() || t.size() >= qsizetype(sizeof buffer))
        return false;
    qsizetype length = 0;
    bool hasDigit = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        // A leading "+" is skipped because from_chars does not take one; since this case has
        // already continued, the t[i - 1] read below only happens with i above 0.
        if (c == '+' && i == 0)
            continue;
        const bool exponentSign = c == '+' && (t[i - 1] == QLatin1Char('e') || t[i - 1] == QLatin1Char('E'));
        const bool allowed = (c >= '0' && c <= '9') || c == '.' || c == ',' || c == '-' || c == 'e' || c == 'E'
                             || exponentSign;
        if (!allowed)
            return false;
        hasDigit = hasDigit || (c >= '0' && c <= '9');
        // Each comma becomes a point, so "1,5" and "1.5" both read as 1.5; only the characters
        // checked above reach the buffer, so the narrowing to char keeps them.
        buffer[length++] = c == ',' ? '.' : char(c);
    }
    if (!hasDigit)
        return false;
    double v = 0;
    // from_chars reads the C form whatever the system's separator; the whole buffer must be read,
    // so "1.5.2" stops at the second point and fails, and an out-of-range "1e999" fails on its
    // error code.
    const auto [end, error] = std::from_chars(buffer, buffer + length, v);
    if (error != std::errc() || end != buffer + length || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

double StrToFloatAnySep(QStringView text)
{
    double value = 0;
    if (!TryStrToFloatAnySep(text, value))
        throw ConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text.toString()));
    return value;
}

QString StripDoubleQuotes(const QString& text)
{
    // At least three characters, so a lone pair of quotes stays as it is, while a quoted "a" gives
    // a.
    if (text.size() >= 3 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        return text.mid(1, text.size() - 2);
    return text;
}

QString ExtractListItem(const QString& text, int& position)
{
    const int start = position;
    const int separator = int(text.indexOf(QLatin1Char(';'), start));
    if (separator < 0) {
        position = int(text.size());
        return text.mid(start);
    }
    // Example: "a;;b" from 0 gives "a" with position 2, then "" with 3, then "b" with 4.
    position = separator + 1;
    return text.mid(start, separator - start);
}

void SplitSemicolonList(const QString& text, QStringList& items)
{
    items.clear();
    int position = 0;
    // The loop stops once the position reaches the end, so a trailing ";" adds no empty item and
    // "" gives an empty list.
    while (position < text.size())
        items.append(ExtractListItem(text, position));
}

QStringList TextToLines(const QString& text)
{
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        // A carriage return followed by a line feed is one break, so "a\r\nb" gives two lines;
        // "a\n\rb" gives three, the middle one empty.
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

QString LinesToText(const QStringList& lines)
{
    qsizetype length = 0;
    for (const QString& line : lines)
        length += line.size() + 2;
    QString text;
    text.reserve(length);
    for (const QString& line : lines)
        text.append(line).append(QLatin1String("\r\n"));
    return text;
}

QString XmlEscape(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        // Example: "<", code 60, becomes "&#60;", and a line feed becomes "&#10;".
        case 10: case 13: case '"': case '<': case '>': case '&':
            result += QStringLiteral("&#%1;").arg(c.unicode());
            break;
        default:
            result += c;
        }
    }
    return result;
}

QString StreamToHex(const QByteArray& octets)
{
    return QString::fromLatin1(octets.toHex().toUpper());
}

QString ShiftTextDown10(const QString& text)
{
    QString result = text;
    for (QChar& c : result)
        c = QChar(char16_t(c.unicode() - 10));
    return result;
}

QString AsClause(const QString& sentence)
{
    QString clause = sentence.trimmed();
    // A single closing point is dropped but a closing "..." is kept: "File not found." gives "file
    // not found".
    if (clause.endsWith(QLatin1Char('.')) && !clause.endsWith(QLatin1String("..")))
        clause.chop(1);
    // The second-character test keeps abbreviations: "PDF failed" stays as it is, while a lone "A"
    // becomes "a".
    if (!clause.isEmpty() && clause[0].isUpper() && (clause.size() < 2 || !clause[1].isUpper()))
        clause[0] = clause[0].toLower();
    return clause;
}
