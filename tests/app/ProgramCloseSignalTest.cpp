// The program itself, asked by the system to end (a shutdown or logout, an interrupt, its
// terminal gone): it closes in order, writes its settings, leaves no socket of its instance
// behind and ends with 0; readings its data file cannot take are found afterwards.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

namespace {

QString ProgramPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../app/Tavik_zuzid"));
}

// The sockets of running instances in the runtime folder.
QStringList InstanceSockets(const QString& runtime)
{
    return QDir(QDir(runtime).filePath(QStringLiteral("Tavik_zuzid"))).entryList({QStringLiteral("*.sock")}, QDir::System);
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Folders of their own for the program: its folder ("home"), the runtime and the user's
// configuration.
class TProgramFolders {
public:
    TProgramFolders()
    {
        for (const char* folder : {"home", "run", "config"})
            EXPECT_TRUE(dir.mkpath(QString::fromLatin1(folder)));
        QFile::setPermissions(dir.filePath("run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QString Home() const { return dir.filePath("home"); }
    QString Home(const QString& name) const { return QDir(Home()).filePath(name); }
    QString Run() const { return dir.filePath("run"); }

    // Starts the program without a port and waits until it is up: on the first start the
    // demonstration configuration is written, then the offer of a backup waits for an answer.
    void Start(QProcess& program) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TAVIK_ZUZID_HOME"), dir.filePath("home"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath("run"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath("config"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(ProgramPath(), {QStringLiteral("no_com")});
        ASSERT_TRUE(program.waitForStarted(10000));
        QElapsedTimer up;
        up.start();
        while (InstanceSockets(Run()).isEmpty() && up.elapsed() < 30000)
            QThread::msleep(20);
        ASSERT_EQ(InstanceSockets(Run()).size(), 1) << "the program never came up";
        QThread::msleep(300);
    }
    // Sends the signal and waits for the program to end as it should.
    static void End(QProcess& program, int signal)
    {
        ASSERT_EQ(kill(static_cast<pid_t>(program.processId()), signal), 0);
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
    }

private:
    QTemporaryDir root;
    QDir dir{root.path()};
};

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
