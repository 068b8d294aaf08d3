// The program itself, asked by the system to end (a shutdown or logout, an interrupt, its
// terminal gone): it closes in order, writes its settings, leaves no socket of its instance
// behind and ends with 0; readings its data file cannot take are found afterwards.
#include "ProgramProcess.h"

#include <QDateTime>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(ProgramCloseSignal, EachRequestToEndClosesTheProgramInOrder)
{
    ASSERT_TRUE(QFile::exists(ProgramPath())) << ProgramPath().toStdString();
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        const TProgramFolders folders;
        QProcess program;
        ASSERT_NO_FATAL_FAILURE(folders.Start(program));
        ASSERT_NO_FATAL_FAILURE(folders.End(program, signal));
        QFile settings(folders.Home("Tavik_zuzid.INI"));
        ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
        // The main window's own section is written at closing only.
        EXPECT_TRUE(settings.readAll().contains("[TfmMain]"));
        EXPECT_TRUE(InstanceSockets(folders.Run()).isEmpty());
    }
}

// A scheduled pass whose data file cannot be made (its folder is a regular file, which stops
// root too), then SIGTERM: the pass's readings are found in a file of their own in the
// program's folder, and the debug log says where.
TEST(ProgramCloseSignal, ReadingsTheDataFileCannotTakeAreFoundAfterTheEnd)
{
    const TProgramFolders folders;
    {
        QProcess first;   // writes the demonstration configuration
        ASSERT_NO_FATAL_FAILURE(folders.Start(first));
        ASSERT_NO_FATAL_FAILURE(folders.End(first, SIGTERM));
    }
    QFile blocked(folders.Home("blocked"));
    ASSERT_TRUE(blocked.open(QIODevice::WriteOnly));
    blocked.close();
    QByteArray settings = ReadAll(folders.Home("Tavik_zuzid.INI"));
    const QByteArray dataKey = "Данные=" + folders.Home("demo.dxml").toUtf8();
    ASSERT_TRUE(settings.contains(dataKey)) << settings.toStdString();
    settings.replace(dataKey, "Данные=" + folders.Home("blocked/demo.dxml").toUtf8());
    // One poll a few seconds after the start, in the wall clock's seconds.
    const QDateTime due = QDateTime::currentDateTime().addSecs(8);
    settings.replace("[Расписание]\n", "");
    settings += "\n[Расписание]\n0_once=" + QByteArray::number(due.toSecsSinceEpoch() + due.offsetFromUtc()) + "\n";
    {
        QFile file(folders.Home("Tavik_zuzid.INI"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(settings);
    }

    QProcess program;
    ASSERT_NO_FATAL_FAILURE(folders.Start(program));
    QElapsedTimer waiting;
    waiting.start();
    while (!ReadAll(folders.Home("debug.log")).contains("Показания опроса не сохранены") && waiting.elapsed() < 60000)
        QThread::msleep(50);
    ASSERT_TRUE(ReadAll(folders.Home("debug.log")).contains("Показания опроса не сохранены")) << "no pass ended";
    ASSERT_NO_FATAL_FAILURE(folders.End(program, SIGTERM));

    const QStringList rescued =
        QDir(folders.Home()).entryList({QStringLiteral("Несохранённые показания *.dxml")}, QDir::Files);
    ASSERT_EQ(rescued.size(), 1);
    EXPECT_TRUE(ReadAll(folders.Home(rescued[0])).contains("<point ")) << "the pass's readings are in it";
    EXPECT_TRUE(QString::fromUtf8(ReadAll(folders.Home("debug.log")))
                    .contains(QStringLiteral("Результаты измерений записаны в отдельный файл \"%1\"").arg(folders.Home(rescued[0]))));
}
