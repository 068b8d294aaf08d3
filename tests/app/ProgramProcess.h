#pragma once
// The program itself as a process of its own, in folders of its own: its folder ("home"), the
// runtime and the user's configuration.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

inline QString ProgramPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../app/Tavik_zuzid"));
}

// The sockets of running instances in the runtime folder.
inline QStringList InstanceSockets(const QString& runtime)
{
    return QDir(QDir(runtime).filePath(QStringLiteral("Tavik_zuzid"))).entryList({QStringLiteral("*.sock")}, QDir::System);
}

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
        StartOnly(program);
        QElapsedTimer up;
        up.start();
        while (InstanceSockets(Run()).isEmpty() && up.elapsed() < 30000)
            QThread::msleep(20);
        ASSERT_EQ(InstanceSockets(Run()).size(), 1) << "the program never came up";
        QThread::msleep(300);
    }
    // Starts the program without a port, and waits for nothing but its start.
    void StartOnly(QProcess& program) const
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
