// Two running instances with one serial port: opening it makes the other let it go.
#include "AppTestEnvironment.h"
#include "ScriptedModal.h"
#include "support/PtyLine.h"
#include "support/ScopedEnv.h"

#include "MainWindowUnderTest.h"
#include "app/main/FMain.h"
#include "app/widgets/VSBPro.h"
#include "app/main/PortRelease.h"
#include "app/dialogs/FControllers.h"
#include "app/dialogs/FProgress.h"
#include "app/dialogs/ProgressThread.h"
#include "comm/ExchangeLog.h"
#include "comm/PortLock.h"
#include "platform/posix/ProgramFolder.h"
#include "platform/qt/InstanceChannel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QSpinBox>
#include <QPushButton>
#include <QTimer>

#include <QDir>
#include <QFile>

#include "support/WaitFor.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>

namespace {

class PortHandOverTest : public ::testing::Test {
protected:
    PortHandOverTest() { std::filesystem::create_symlink(line.SlavePath(), folders.HomeFile("COM1").toStdString()); }
    std::unique_ptr<TfmMain> Start()
    {
        auto window = std::make_unique<TMainWindowUnderTest>(QStringList{"Tavik_zuzid"}, modal);
        window->show();
        return window;
    }
    // The controllers' dialog on the window's line, its commands for controller 7, which nothing
    // on this line answers: clearing its archive waits the seconds given.
    static std::unique_ptr<TfmControllers> SilentController(TfmMain& window, int clearSeconds)
    {
        auto dialog = std::make_unique<TfmControllers>(&window);
        dialog->Line = &window.Monitor.SharedCommPort;
        dialog->edAddr->setValue(7);
        dialog->edClrTO->setValue(clearSeconds);
        return dialog;
    }

    TAppFolders folders;
    TScriptedModal modal;
    PtyLine line;
};

TEST_F(PortHandOverTest, TheSecondInstanceOpeningThePortMakesTheFirstCloseIt)
{
    auto first = Start();
    ASSERT_TRUE(first->Port->Enable()) << first->Port->Status();
    EXPECT_EQ(first->sBarPanels[0]->Text(), "COM1 - готов");
    EXPECT_EQ(first->sBarPanels[1]->Text(), "Скорость - 19200");

    auto second = Start();
    EXPECT_FALSE(first->Port->Enable());
    EXPECT_EQ(first->sBarPanels[0]->Text(), "COM1 - неактивен");
    EXPECT_TRUE(second->Port->Enable()) << second->Port->Status();

    // Coming back to the foreground, the first takes it back.
    first->SetPortEnabled(true);
    EXPECT_TRUE(first->Port->Enable());
    EXPECT_FALSE(second->Port->Enable());
}

TEST_F(PortHandOverTest, ActivatingTheProgramReopensAClosedPort)
{
    auto window = Start();
    window->SetPortEnabled(false);
    ASSERT_FALSE(window->Port->Enable());
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(window->Port->Enable());
}

TEST_F(PortHandOverTest, ReleaseMessagesForAnotherDeviceOrFromItselfLeaveThePortOpen)
{
    auto window = Start();
    ASSERT_TRUE(window->Port->Enable());
    const QString device = QString::fromStdString(window->Port->Device());
    ASSERT_EQ(device.toStdString(), std::filesystem::canonical(line.SlavePath()).string());
    TInstanceChannel other(QString::fromStdString(RuntimeFolder()), QStringLiteral("Tavik_zuzid"));
    const struct {
        QByteArray message;
        bool released;
    } cases[] = {
        {MakePortReleaseMessage(1, QStringLiteral("/dev/ttyUSB9")), false},   // its COM1 is another device
        {MakePortReleaseMessage(2, QStringLiteral("/dev/ttyS1")), false},
        {"some other message\n1", false},
        {MakePortReleaseMessage(4, device), true},                            // ours under another number
        // An instance that names the number alone is heard by the number.
        {PortReleaseMsg + "\n2", false},
        {PortReleaseMsg + "\n1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        window->SetPortEnabled(true);
        ASSERT_TRUE(window->Port->Enable());
        other.Broadcast(c.message);
        EXPECT_EQ(window->Port->Enable(), !c.released);
    }
    // Opening again broadcasts to others only, never to itself.
    window->SetPortEnabled(true);
    EXPECT_TRUE(window->Port->Enable());
}

// Two instances started from different program folders, each with its own link COM<N>.
TEST_F(PortHandOverTest, InstancesHandOverTheDeviceNotTheNumber)
{
    PtyLine otherLine;
    const struct {
        const char* name;
        int number;              // the second instance's port
        std::string device;      // and what it links it to
        bool firstKeepsItsLine;
    } cases[] = {
        {"COM1 linked to another device", 1, otherLine.SlavePath(), true},
        {"the same device as COM5", 5, line.SlavePath(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto first = Start();
        ASSERT_TRUE(first->Port->Enable()) << first->Port->Status();

        const QString secondHome = QDir(folders.Home()).filePath(QStringLiteral("second"));
        QDir().mkpath(secondHome);
        QFile::remove(QDir(secondHome).filePath(QStringLiteral("COM%1").arg(c.number)));
        std::filesystem::create_symlink(c.device, QDir(secondHome).filePath(QStringLiteral("COM%1").arg(c.number)).toStdString());
        QFile settings(QDir(secondHome).filePath(QStringLiteral("Tavik_zuzid.INI")));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[TfmMain]\nPort.Number=" + QByteArray::number(c.number) + "\n");
        settings.close();
        std::unique_ptr<TfmMain> second;
        {
            const ScopedEnv home("TAVIK_ZUZID_HOME", secondHome.toStdString());
            second = Start();
        }
        EXPECT_TRUE(second->Port->Enable()) << second->Port->Status();
        EXPECT_EQ(second->Port->Number(), c.number);
        EXPECT_EQ(first->Port->Enable(), c.firstKeepsItsLine);
        EXPECT_EQ(first->sBarPanels[0]->Text(), c.firstKeepsItsLine ? "COM1 - готов" : "COM1 - неактивен");
    }
}

// The operator who chose the command is told what failed and why, in a box, not in a log line
// he may never see.
TEST_F(PortHandOverTest, AnExceptionFromAMenuCommandIsToldInABox)
{
    std::vector<std::pair<std::string, TColor>> log;
    auto window = Start();
    QObject::connect(&window->Monitor.Log, &TExchangeLog::Line, window.get(),
                     [&](const QString& text, TColor colour) { log.emplace_back(text.toStdString(), colour); });
    window->aList.SetWork(window->acAbout, [] { throw Exception("Тайм-аут при приёме"); });
    modal.ThenAnswer(QMessageBox::Ok);
    window->acAbout->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.empty());
    ASSERT_EQ(modal.questions.size(), 1u);
    EXPECT_EQ(modal.questions[0], QStringLiteral("Не удалось выполнить «О себе»:\nТайм-аут при приёме"));
    EXPECT_EQ(modal.icons[0], QMessageBox::Warning);
    EXPECT_TRUE(window->isVisible());
}

// A controller command holds the line for as long as its controller may take (clearing an
// archive: a minute), and the port's status may change meanwhile (the line fails, or works again).
// The window's idle refresh shows the new status at once, without waiting for the line. The
// exchange below gives the line back by itself after a while only so that a window that does wait
// cannot hang the test.
TEST_F(PortHandOverTest, TheStatusBarFollowsThePortWhileAnExchangeHoldsTheLine)
{
    auto window = Start();
    ASSERT_TRUE(window->Port->Enable()) << window->Port->Status();
    window->AppEvents1Idle();
    ASSERT_EQ(window->sBarPanels[0]->Text(), "COM1 - готов");
    std::promise<void> statusChanged;
    std::promise<void> finish;
    std::atomic<bool> lineGiven{false};
    std::thread exchange([&] {
        std::lock_guard<std::recursive_mutex> hold(PortLock());
        window->Port->SetEnable(false);   // the status changes while the line is held
        statusChanged.set_value();
        finish.get_future().wait_for(std::chrono::seconds(5));
        lineGiven = true;
    });
    statusChanged.get_future().wait();
    window->AppEvents1Idle();
    EXPECT_FALSE(lineGiven) << "the window waited for the exchange to give the line back";
    EXPECT_EQ(window->sBarPanels[0]->Text(), "COM1 - неактивен");
    finish.set_value();
    exchange.join();
}

// A command that waits on the line from its worker (clearing a silent controller's archive) shows
// the hourglass over the window while it waits, and takes it back when it ends.
TEST_F(PortHandOverTest, ACommandWaitingOnTheLineShowsTheHourglassUntilItEnds)
{
    auto window = Start();
    ASSERT_TRUE(window->Port->Enable()) << window->Port->Status();
    const auto dialog = SilentController(*window, 600);   // never waited for to its end
    const auto hourglass = [] {
        const QCursor* cursor = QApplication::overrideCursor();
        return cursor && cursor->shape() == Qt::WaitCursor;
    };
    bool shownWhileWaiting = false;
    modal.standingScripts[QStringLiteral("fmProgress")] = [&](QDialog& shown) {
        auto& progress = static_cast<TfmProgress&>(shown);
        QTimer::singleShot(0, &progress, [&] {
            shownWhileWaiting = WaitFor(hourglass);
            progress.btCancel->click();
        });
        return progress.exec();
    };
    modal.ThenAnswer(QMessageBox::Ok);
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    dialog->btClearArchive->click();
    EXPECT_TRUE(shownWhileWaiting);
    EXPECT_TRUE(WaitFor([] { return QApplication::overrideCursor() == nullptr; }));
    ASSERT_EQ(modal.questions.size(), 1u);
    EXPECT_EQ(modal.questions[0], QStringLiteral("Не удалось очистить архив измерений:\nКоманда прервана оператором"));
}

// Another instance asks for the port while a silent controller is waited for (clearing its
// archive): the window goes on answering, the port is let go once the exchange has ended, never
// under it, and the command's failure is told in a box as ever.
TEST_F(PortHandOverTest, AReleaseDuringAControllerCommandWaitsForTheLineNotTheWindow)
{
    auto window = Start();
    ASSERT_TRUE(window->Port->Enable()) << window->Port->Status();
    const auto dialog = SilentController(*window, 2);   // two seconds of waiting

    TInstanceChannel other(QString::fromStdString(RuntimeFolder()), QStringLiteral("Tavik_zuzid"));
    const QByteArray release = MakePortReleaseMessage(1, QString::fromStdString(window->Port->Device()));
    bool asked = false;
    bool closedUnderTheExchange = false;
    qint64 longestMs = 0;   // the longest gap between two turns of the window's event loop
    QElapsedTimer sinceTurn;
    sinceTurn.start();
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] { longestMs = std::max(longestMs, sinceTurn.restart()); });
    modal.standingScripts[QStringLiteral("fmProgress")] = [&](QDialog& shown) {
        auto& progress = static_cast<TfmProgress&>(shown);
        QTimer::singleShot(200, &progress, [&] {
            other.Broadcast(release, 50);
            asked = true;
        });
        // While the command waits the port stays open.
        QObject::connect(&ticker, &QTimer::timeout, &progress, [&] {
            if (asked && progress.Worker().isRunning() && !window->Port->Enable())
                closedUnderTheExchange = true;
        });
        return progress.exec();
    };
    modal.ThenAnswer(QMessageBox::Ok);
    ticker.start();
    dialog->btClearArchive->click();
    ticker.stop();

    ASSERT_TRUE(asked);
    EXPECT_FALSE(closedUnderTheExchange);
    // A window waiting to close the port would stand still for the rest of the two seconds.
    EXPECT_LT(longestMs, 1000);
    EXPECT_TRUE(WaitFor([&] { return !window->Port->Enable(); })) << "let go after the exchange";
    EXPECT_EQ(window->sBarPanels[0]->Text(), "COM1 - неактивен");
    ASSERT_EQ(modal.questions.size(), 1u);
    EXPECT_TRUE(modal.questions[0].startsWith(
        QStringLiteral("Не удалось очистить архив измерений:\nНет ответа от контроллера с адресом 7")))
        << modal.questions[0].toStdString();
}

} // namespace
