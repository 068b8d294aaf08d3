// The engine's small text routines.
#include <gtest/gtest.h>

#include "base/Exception.h"
#include "report/runtime/RunContext.h"
#include "report/runtime/TextRoutines.h"

namespace {

TEST(TextRoutines, NumbersWithEitherSeparator)
{
    // Spaces around the number are dropped and a comma is read as the decimal point, exponents
    // included.
    EXPECT_DOUBLE_EQ(StrToFloatAnySep(QStringLiteral(" 1,5 ")), 1.5);
    EXPECT_DOUBLE_EQ(StrToFloatAnySep(QStringLiteral("-2.25")), -2.25);
    EXPECT_DOUBLE_EQ(StrToFloatAnySep(QStringLiteral("1,5E+2")), 150.0);
    EXPECT_DOUBLE_EQ(StrToFloatAnySep(QStringLiteral("1e-300")), 1e-300);
    // Mixed or repeated separators, "inf", a sign inside the number and a doubled exponent sign
    // each throw EConvertError; streaming `bad` names the input that failed.
    for (const char* bad : {"", "abc", "1.2.3", "1,2.3", "inf", "1+2", "1e++2"})
        EXPECT_THROW(StrToFloatAnySep(QString::fromLatin1(bad)), EConvertError) << bad;
}

TEST(TextRoutines, StripDoubleQuotes)
{
    EXPECT_EQ(StripDoubleQuotes(QStringLiteral("\"TD1\"")), QStringLiteral("TD1"));
    // A string of just two quotes stays as it is; only quotes around at least one character are
    // stripped.
    EXPECT_EQ(StripDoubleQuotes(QStringLiteral("\"\"")), QStringLiteral("\"\""));
    EXPECT_EQ(StripDoubleQuotes(QStringLiteral("\"a")), QStringLiteral("\"a"));
    EXPECT_EQ(StripDoubleQuotes(QStringLiteral("\"x\"")), QStringLiteral("x"));
}

TEST(TextRoutines, SemicolonLists)
{
    // The stale item shows that the list is cleared before filling, so a null text leaves it
    // empty.
    QStringList items{QStringLiteral("stale")};
    SplitSemicolonList(QString(), items);
    EXPECT_TRUE(items.isEmpty());
    // An empty item between two semicolons is kept, but a trailing semicolon adds none.
    SplitSemicolonList(QStringLiteral("a;;b;"), items);
    EXPECT_EQ(items, (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}));
    int position = 2;
    // The position moves from 2 to 5, past the item read, so repeated calls walk the list.
    EXPECT_EQ(ExtractListItem(QStringLiteral("a;bc;d"), position), QStringLiteral("bc"));
    EXPECT_EQ(position, 5);
}

TEST(TextRoutines, XmlEscapeHexAndShift)
{
    // Every special character, CR and LF included, becomes a decimal character reference.
    EXPECT_EQ(XmlEscape(QStringLiteral("a<b>&\"\r\n")),
              QStringLiteral("a&#60;b&#62;&#38;&#34;&#13;&#10;"));
    // Each byte becomes two capital hex digits; the explicit length 3 keeps the zero byte.
    EXPECT_EQ(StreamToHex(QByteArray("\x00\xAB\x7f", 3)), QStringLiteral("00AB7F"));
    // Each character moves down by 10 code points: 'k' gives 'a' and 'l' gives 'b'.
    EXPECT_EQ(ShiftTextDown10(QStringLiteral("kl")), QStringLiteral("ab"));
}

TEST(TextRoutines, TextAsLines)
{
    const struct {
        const char* text;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},                 // a break at the end starts no line
        {"a\r\n\r\n", {"a", ""}},
        {"\n", {""}},
        {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextToLines(QString::fromLatin1(c.text)), c.lines) << c.text;
        // The round trip through LinesToText must give back the same lines.
        EXPECT_EQ(TextToLines(LinesToText(c.lines)), c.lines) << "back from " << c.text;
    }
    // LinesToText ends every line with CR LF, so an empty last line gives a doubled break.
    EXPECT_EQ(LinesToText({QStringLiteral("a"), QString()}), QStringLiteral("a\r\n\r\n"));
}

TEST(TextRoutines, ResourceStringsComeFromTheLocale)
{
    TrpRunContext context;
    // Without a handler the built-in English text is used; an unknown id gives an empty string.
    EXPECT_EQ(LoadFrResString(context, 55206), QStringLiteral("Error"));
    EXPECT_EQ(LoadFrResString(context, 1), QString());
    context.Locale.OnLocalize = [](int id, QString& text) {
        if (id == 55206)
            text = QStringLiteral("Ошибка");
    };
    EXPECT_EQ(LoadFrResString(context, 55206), QStringLiteral("Ошибка"));
    // A handler that leaves the text untouched keeps the default.
    EXPECT_EQ(LoadFrResString(context, 55207), QStringLiteral("Preview"));   // the handler gave nothing
    context.Locale.OnLocalize = nullptr;
    EXPECT_EQ(LoadFrResString(context, 55206), QStringLiteral("Error"));
}

// A sentence told after a colon: a small first letter, no closing point; an abbreviation keeps
// its capitals.
TEST(TextRoutines, SentencesAfterAColon)
{
    const struct {
        const char* sentence;
        const char* clause;
    } cases[] = {
        {"Поля оставляют отчёту 10,0 мм в ширину", "поля оставляют отчёту 10,0 мм в ширину"},
        {"Не удалось открыть файл \"a.rpp\": No such file or directory.", "не удалось открыть файл \"a.rpp\": No such file or directory"},
        {"RTF слишком велик", "RTF слишком велик"},
        {"Ждите...", "ждите..."},
        {"", ""},
    };
    // AsClause lowers the first letter unless the first word is all capitals, and drops one final
    // full stop but keeps an ellipsis.
    for (const auto& c : cases)
        EXPECT_EQ(AsClause(QString::fromUtf8(c.sentence)).toStdString(), c.clause);
}

}  // namespace
