// Text that could not be written to its file is kept in a file of its own: beside the file, else
// in the program's folder; where it went is what the operator is told.
#include "AppTestEnvironment.h"

#include "app/settings/UnwrittenFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

TEST(UnwrittenFile, TheNameSaysWhatItIsAndKeepsTheExtension)
{
    const struct {
        const char* file;
        const char* kept;
    } cases[] = {
        {"/opt/tz/Tavik_zuzid.INI", "/opt/tz/Tavik_zuzid.unsaved.INI"},
        {"/opt/tz/SiloBins.xml", "/opt/tz/SiloBins.unsaved.xml"},
        {"/opt/tz/layout.v2.xml", "/opt/tz/layout.v2.unsaved.xml"},
        {"/opt/tz/layout", "/opt/tz/layout.unsaved"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnwrittenFileName(QString::fromUtf8(c.file)), QString::fromUtf8(c.kept)) << c.file;
}

TEST(UnwrittenFile, KeptBesideTheFileElseInTheProgramsFolderElseNowhere)
{
    const TAppFolders folders;
    const QByteArray text = "[Общие]\nТмах=33\n";
    ASSERT_TRUE(QDir().mkpath(folders.HomeFile("data")));
    QFile plain(folders.HomeFile("plain"));   // a file where a folder is expected
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    ASSERT_TRUE(QDir().mkpath(folders.HomeFile("Tavik_zuzid.unsaved.INI")));   // a folder in the way
    // A name of 250 letters: with ".unsaved" added no file system takes it, in either folder.
    const QString tooLong = QStringLiteral("data/") + QString(250, QLatin1Char('x')) + QStringLiteral(".INI");

    const struct {
        QString file;
        const char* kept;   // in the program's folder; empty: nowhere
    } cases[] = {
        {"data/SiloBins.xml", "data/SiloBins.unsaved.xml"},
        {"plain/SiloBins.xml", "SiloBins.unsaved.xml"},
        {"Tavik_zuzid.INI", "Tavik_zuzid.unsaved (2).INI"},   // the folder keeps its name
        {tooLong, ""},
    };
    TUnwrittenFiles unwritten;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.left(40).toStdString());
        const QString kept = unwritten.Keep(folders.HomeFile(c.file), text);
        const QString expected = *c.kept ? folders.HomeFile(c.kept) : QString();
        EXPECT_EQ(kept, expected);
        if (!expected.isEmpty()) {
            EXPECT_EQ(ReadAll(expected), text);
        }
    }
    EXPECT_TRUE(QFileInfo(folders.HomeFile("Tavik_zuzid.unsaved.INI")).isDir());
}

// A text kept by an earlier run is never written over: the new one goes beside it under the next
// free number; kept again in the same run, it replaces only the run's own.
TEST(UnwrittenFile, AnEarlierKeptTextStaysAndTheNewOneGoesBesideIt)
{
    const TAppFolders folders;
    const QString layout = folders.HomeFile("SiloBins.xml");
    const QString earlier = folders.HomeFile("SiloBins.unsaved.xml");
    const QString next = folders.HomeFile("SiloBins.unsaved (2).xml");
    QFile file(earlier);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<earlier/>");
    file.close();

    TUnwrittenFiles unwritten;
    EXPECT_EQ(unwritten.Keep(layout, "<first/>"), next);
    EXPECT_EQ(unwritten.Keep(layout, "<second/>"), next);
    EXPECT_EQ(ReadAll(earlier), "<earlier/>");
    EXPECT_EQ(ReadAll(next), "<second/>");
    EXPECT_EQ(QDir(folders.Home()).entryList({"SiloBins.unsaved*"}, QDir::Files),
              (QStringList{"SiloBins.unsaved (2).xml", "SiloBins.unsaved.xml"}));
}

TEST(UnwrittenFile, TheMessageSaysWhereTheTextWent)
{
    EXPECT_EQ(UnwrittenMessage(QStringLiteral("Не удалось записать файл \"a\": b"), QStringLiteral("/x/a.unsaved")),
              QStringLiteral("Не удалось записать файл \"a\": b\r\nНесохранённый текст записан в файл \"/x/a.unsaved\"."));
    EXPECT_EQ(UnwrittenMessage(QStringLiteral("Не удалось записать файл \"a\": b"), QString()),
              QStringLiteral("Не удалось записать файл \"a\": b\r\nНесохранённый текст не удалось записать и в другой файл."));
}

} // namespace
