#include "core/LogFile.h"
#include "core/LogFileWriter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

TEST(LogFile, LineIsTimeStampedTextAndCrLf)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(WriteLogFile(dir.path(), QStringLiteral("Error"), QStringLiteral("<-:  01 02")));
    ASSERT_TRUE(WriteLogFile(dir.path(), QStringLiteral("Error"), QStringLiteral("->: ошибка")));

    QFile file(dir.filePath(QStringLiteral("Error.log")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[2].isEmpty());
    const QRegularExpression form(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d : (.*)$"));
    const auto first = form.match(lines[0]);
    ASSERT_TRUE(first.hasMatch()) << lines[0].toStdString();
    EXPECT_EQ(first.captured(1), QStringLiteral("<-:  01 02"));
    EXPECT_EQ(form.match(lines[1]).captured(1), QStringLiteral("->: ошибка"));
}

TEST(LogFile, PrefixHasTheShortDateAndTimeToTheMillisecond)
{
    EXPECT_EQ(LogLinePrefix(EncodeDateTime(2024, 3, 5, 7, 8, 9, 12)), QStringLiteral("05.03.2024 07:08:09.012 : "));
}

TEST(LogFile, DefaultFolderIsTheProgramsFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray old = qgetenv("TAVIK_ZUZID_HOME");
    qputenv("TAVIK_ZUZID_HOME", dir.path().toUtf8());
    const bool written = WriteLogFile(QStringLiteral("speed"), QStringLiteral("1.1.1"));
    if (old.isNull())
        qunsetenv("TAVIK_ZUZID_HOME");
    else
        qputenv("TAVIK_ZUZID_HOME", old);
    EXPECT_TRUE(written);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("speed.log"))));
}

namespace {

// The lines read back from a log file, without their time stamps; a line that lacks one is kept
// whole, so that it fails the comparison.
QStringList LogTexts(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList texts = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    texts.removeLast();
    const QRegularExpression stamp(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d : "));
    for (QString& text : texts)
        text.remove(stamp);
    return texts;
}

} // namespace

// Thousands of lines handed over in a burst reach the file whole and in their order, each with
// its time stamp; Flush returns once they are all there.
TEST(LogFileWriter, LinesReachTheFileInTheOrderTheyWereHandedOver)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TLogFileWriter writer(QStringLiteral("debug"), dir.path());
    QStringList handed;
    for (int i = 0; i < 3000; ++i) {
        handed << QStringLiteral("Строка %1").arg(i);
        writer.Write(handed.back());
    }
    writer.Flush();
    EXPECT_EQ(LogTexts(dir.filePath(QStringLiteral("debug.log"))), handed);
    // A later line goes after them.
    writer.Write(QStringLiteral("Последняя"));
    writer.Flush();
    EXPECT_EQ(LogTexts(dir.filePath(QStringLiteral("debug.log"))).size(), 3001);
}

// A writer that goes writes what was handed over before it.
TEST(LogFileWriter, WhatWasHandedOverIsWrittenBeforeTheWriterGoes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList handed;
    {
        TLogFileWriter writer(QStringLiteral("debug"), dir.path());
        for (int i = 0; i < 200; ++i) {
            handed << QString::number(i);
            writer.Write(handed.back());
        }
    }
    EXPECT_EQ(LogTexts(dir.filePath(QStringLiteral("debug.log"))), handed);
}
