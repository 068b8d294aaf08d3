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

    const struct {
        const char* file;
        const char* kept;   // in the program's folder; empty: nowhere
    } cases[] = {
        {"data/SiloBins.xml", "data/SiloBins.unsaved.xml"},
        {"plain/SiloBins.xml", "SiloBins.unsaved.xml"},
        {"Tavik_zuzid.INI", ""},
    };
    for (const auto& c : cases) {
        const QString kept = KeepUnwrittenText(folders.HomeFile(c.file), text);
        const QString expected = *c.kept ? folders.HomeFile(c.kept) : QString();
        EXPECT_EQ(kept, expected) << c.file;
        if (!expected.isEmpty()) {
            EXPECT_EQ(ReadAll(expected), text) << c.file;
        }
    }
    EXPECT_TRUE(QFileInfo(folders.HomeFile("Tavik_zuzid.unsaved.INI")).isDir());
}

TEST(UnwrittenFile, TheMessageSaysWhereTheTextWent)
{
    EXPECT_EQ(UnwrittenMessage(QStringLiteral("Не удалось записать файл \"a\": b"), QStringLiteral("/x/a.unsaved")),
              QStringLiteral("Не удалось записать файл \"a\": b\r\nНесохранённый текст записан в файл \"/x/a.unsaved\"."));
    EXPECT_EQ(UnwrittenMessage(QStringLiteral("Не удалось записать файл \"a\": b"), QString()),
              QStringLiteral("Не удалось записать файл \"a\": b\r\nНесохранённый текст не удалось записать и в другой файл."));
}

} // namespace
