// The automatic export's kept list: written and read back exactly, a file that is no list told
// with why, a missing one owing nothing, and the table it belongs to named without the password.
#include "app/files/OwedReadings.h"
#include "base/Exception.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void WriteText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(text), text.size());
}

// The reason a file is no list, or empty when it reads.
QString Refusal(const QString& path)
{
    try {
        ReadOwedReadings(path);
        return {};
    } catch (const Exception& e) {
        return QString::fromUtf8(e.what());
    }
}

constexpr qint64 kLimit = 16 * 1024 * 1024;   // the largest list the reader takes, in octets

} // namespace

TEST(OwedReadings, AListIsReadBackExactly)
{
    QTemporaryDir dir;
    const QString path = OwedReadingsPath(dir.filePath("demo.dxml"));
    EXPECT_EQ(path, dir.filePath("demo.dxml.autoexport"));
    EXPECT_EQ(ReadOwedReadings(path), TOwedReadings{}) << "no list: nothing owed";

    TOwedReadings owed;
    owed.Target = OwedTarget("Provider=SQLite;Data Source=/var/lib/readings.db", "Readings");
    owed.Newest[{QStringLiteral("Силос \"А\" <&>"), 1, 2, 3}] = 45000.123456789012;
    owed.Newest[{QStringLiteral("1-1"), 1, 1, 1}] = 1.0 / 3;
    owed.Unsent.insert({QStringLiteral("Силос \"А\" <&>"), 1, 2, 3, 45000.1 + 1e-12});
    owed.Unsent.insert({QStringLiteral("1-1"), 1, 1, 1, 0.1});
    WriteOwedReadings(path, owed);
    EXPECT_EQ(ReadOwedReadings(path), owed);
}

// Each file below is no list, and is refused saying why; the nearest ones that are lists read.
TEST(OwedReadings, AFileThatIsNoListIsRefusedWithWhy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("demo.dxml.autoexport");
    const QByteArray sensor = R"(SilosName="1-1" DevAddr="1" DevNo="1" TIT="1")";
    struct Case {
        QByteArray text;
        QString why;   // how the reason ends; empty: a list
    };
    const Case cases[] = {
        {"<autoexport target=\"ab\"/>", {}},
        {"<autoexport target=\"ab\"><unsent " + sensor + " FixTime=\"-1e300\"/></autoexport>", {}},
        // What the writer puts before the list, and what any XML may: but a document type, which
        // the program never writes and whose entities would stand for texts of any length.
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- kept --><?pi?><autoexport target=\"ab\"/>", {}},
        {"<autoexport><sensor SilosName=\"&amp;&#1041;&#x10000;\" DevAddr=\"1\" DevNo=\"1\" TIT=\"1\" newest=\"1\"/></autoexport>", {}},
        {"<!DOCTYPE autoexport><autoexport target=\"ab\"/>",
         QStringLiteral("в списке есть объявление типа документа, которого программа не пишет")},
        {"<!DOCTYPE autoexport [<!ENTITY n \"1-1\">]><autoexport><sensor SilosName=\"&n;\" DevAddr=\"1\" DevNo=\"1\" "
         "TIT=\"1\" newest=\"1\"/></autoexport>",
         QStringLiteral("в списке есть объявление типа документа, которого программа не пишет")},
        {"<devices/>", QStringLiteral("это не список невыгруженных показаний")},
        {"", QStringLiteral("это не список невыгруженных показаний")},
        {"<autoexport><point " + sensor + "/></autoexport>", QStringLiteral("неизвестный элемент point")},
        {"<autoexport><unsent " + sensor + " FixTime=\"abc\"/></autoexport>",
         QStringLiteral("у элемента нет числового атрибута FixTime")},
        {"<autoexport><unsent " + sensor + " FixTime=\"nan\"/></autoexport>",
         QStringLiteral("у элемента нет числового атрибута FixTime")},
        {"<autoexport><sensor " + sensor + " newest=\"inf\"/></autoexport>",
         QStringLiteral("у элемента нет числового атрибута newest")},
        {"<autoexport><sensor DevAddr=\"1\" DevNo=\"1\" TIT=\"1\" newest=\"1\"/></autoexport>",
         QStringLiteral("у элемента нет атрибута SilosName")},
        {"<autoexport><sensor SilosName=\"1-1\" DevAddr=\"x\" DevNo=\"1\" TIT=\"1\" newest=\"1\"/></autoexport>",
         QStringLiteral("у элемента нет целого атрибута DevAddr")},
        {"<autoexport><sensor " + sensor + " newest=\"1\"/>", QStringLiteral("Premature end of document.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        WriteText(path, c.text);
        const QString refusal = Refusal(path);
        if (c.why.isEmpty()) {
            EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
        } else {
            EXPECT_TRUE(refusal.startsWith(QStringLiteral("файл \"%1\": ").arg(path))) << refusal.toStdString();
            EXPECT_TRUE(refusal.endsWith(c.why)) << refusal.toStdString();
        }
    }
    // A folder where the list is expected: the system's reason, in Russian.
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(path));
    EXPECT_EQ(Refusal(path), QStringLiteral("файл \"%1\": Это каталог").arg(path));
}

// Kept lists with which the fuzz target (tools/fuzz) found faults, in data/fuzz_findings: each is
// refused saying why, or reads, is written and reads back the same.
TEST(OwedReadings, EachFindingOfTheFuzzTargetIsRefusedWithWhyOrWrittenBackAlike)
{
    QTemporaryDir dir;
    const struct {
        const char* file;
        const char* why;   // how the refusal ends
    } cases[] = {
        // An entity of 4,000 characters used 20 times in one name: 4,186 octets read as a name
        // of 80,000 characters, and the sum grows with the file without bound.
        {"owed-entity-used-twenty-times-in-a-name.autoexport",
         "в списке есть объявление типа документа, которого программа не пишет"},
        // UTF-16 with a lone surrogate in a name: read, it could never be written back.
        {"owed-utf-16-name-with-a-lone-surrogate.autoexport", "нельзя записать в XML"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = QStringLiteral(TZ_SOURCE_DIR "/tests/app/data/fuzz_findings/") + QString::fromLatin1(c.file);
        const QString refusal = Refusal(path);
        EXPECT_TRUE(refusal.startsWith(QStringLiteral("файл \"%1\": ").arg(path))) << refusal.toStdString();
        EXPECT_TRUE(refusal.endsWith(QString::fromUtf8(c.why))) << refusal.toStdString();
    }
    // The nearest list that reads: UTF-16 with a whole name.
    const QString path = dir.filePath("demo.dxml.autoexport");
    const QString text = QStringLiteral("<autoexport><sensor SilosName=\"Силос \U00010000\" DevAddr=\"1\" DevNo=\"1\" TIT=\"1\" "
                                        "newest=\"1\"/></autoexport>");
    WriteText(path, QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
    const TOwedReadings read = ReadOwedReadings(path);
    ASSERT_EQ(read.Newest.size(), 1u);
    EXPECT_EQ(std::get<0>(read.Newest.begin()->first), QStringLiteral("Силос \U00010000"));
    WriteOwedReadings(path, read);
    EXPECT_EQ(ReadOwedReadings(path), read);
}

// A name XML cannot hold is not written: the list is left as it was, and the writer says why.
TEST(OwedReadings, ANameXmlCannotHoldIsNotWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("demo.dxml.autoexport");
    WriteText(path, "<autoexport target=\"ab\"/>");
    TOwedReadings owed;
    owed.Newest[{QString(QChar(0xD800)), 1, 1, 1}] = 1;
    EXPECT_THROW(WriteOwedReadings(path, owed), Exception);
    owed.Newest = {{{QString(QChar(0xD800)) + QChar(0xDC00), 1, 1, 1}, 1}};   // a whole pair
    WriteOwedReadings(path, owed);
    EXPECT_EQ(ReadOwedReadings(path), owed);
}

// The reader takes a list up to its limit and refuses a file one octet beyond it unread.
TEST(OwedReadings, AFileBeyondTheLimitIsRefusedUnread)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("demo.dxml.autoexport");
    const QByteArray head = "<autoexport target=\"ab\"><!--";
    const QByteArray tail = "--></autoexport>";
    const QByteArray filling(kLimit - head.size() - tail.size(), 'x');
    WriteText(path, head + filling + tail);
    EXPECT_EQ(Refusal(path), QString());
    WriteText(path, head + filling + "x" + tail);
    EXPECT_EQ(Refusal(path), QStringLiteral("файл \"%1\": файл слишком велик для списка").arg(path));
}

// The same table through another password is the same; another table or database is not.
TEST(OwedReadings, TheTableIsNamedWithoutThePassword)
{
    const QString server = "Provider=PostgreSQL;Data Source=/run/postgresql;Port=5432;Initial Catalog=grain;User ID=op";
    const QByteArray target = OwedTarget(server + ";Password=one", "Readings");
    EXPECT_EQ(OwedTarget(server + ";Password=two", "Readings"), target);
    EXPECT_NE(OwedTarget(server + ";Password=one", "Readings2"), target);
    EXPECT_NE(OwedTarget("Provider=PostgreSQL;Data Source=/run/postgresql;Port=5432;Initial Catalog=grain2;User ID=op",
                         "Readings"),
              target);
    EXPECT_NE(OwedTarget("Provider=SQLite;Data Source=/var/lib/grain", "Readings"), target);
}
