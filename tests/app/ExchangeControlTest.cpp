// A pass run from the exchange page: what it reports reaches the page and the taskbar button on
// the GUI thread, in the order the pass made it, and its end hands the readings over.
#include "AppTestEnvironment.h"

#include "app/exchange/ExchangeControl.h"
#include "base/Exception.h"
#include "core/Exchange/BaseSendTH.h"
#include "core/Monitor.h"
#include "platform/qt/LauncherEntry.h"
#include "platform/qt/TaskbarList.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusMessage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>

#include <chrono>
#include <vector>

namespace {

// The exchange page of a window with the archive's built-in samples (no line needed), a taskbar
// button that records what it is told, and the twelve suspensions of the first block.
class ExchangeControlTest : public ::testing::Test {
protected:
    ExchangeControlTest()
    {
        monitor.Settings.ControllerKind = 1;
        monitor.Settings.NoCom = true;
        monitor.HardConfig = std::make_unique<THardConfig>(2, 12, 6);
        pages.addTab(first, QString());
        pages.addTab(exchange, QString());
        control.ExchangeFinished = [this] { ++finished; };
        for (int s = 0; s < 12; ++s)
            silos.push_back(monitor.HardConfig->GetMB(0)->GetSilos(s));
    }

    // Lets the GUI thread take in what the pass reports until it has ended.
    void WaitForTheEnd()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (finished == 0 && std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
    }

    TAppFolders folders;
    TMonitor monitor;
    QTabWidget pages;
    QWidget* first = new QWidget;
    QWidget* exchange = new QWidget;
    QLabel title;
    QProgressBar progress;
    QPushButton stop;
    std::vector<QString> overlays;
    std::vector<LauncherEntryState> launcher;
    TTaskbarList taskbar{std::make_unique<TaskbarButton>(
        QIcon(), [this](const QIcon&, const QString& text) { overlays.push_back(text); },
        [this](const QDBusMessage& m) {
            const QVariantMap p = m.arguments().value(1).toMap();
            launcher.push_back(
                {p.value("progress-visible").toBool(), p.value("progress").toDouble(), p.value("urgent").toBool()});
        })};
    std::vector<bool> menu;
    TExchangeControl control{monitor, {&pages, first, exchange, &title, &progress, &stop}, taskbar,
                             [this](bool on) { menu.push_back(on); }, &pages};
    int finished = 0;
    std::vector<TSilos*> silos;
};

TEST_F(ExchangeControlTest, AnArchivePassReportsToThePageAndTheTaskbarInOrder)
{
    ASSERT_NO_THROW(control.StartPass(silos));
    EXPECT_FALSE(control.Ready());
    WaitForTheEnd();
    ASSERT_EQ(finished, 1);
    EXPECT_EQ(monitor.Passes.SendTH(), nullptr);
    EXPECT_EQ(menu, std::vector<bool>{false}) << "the main menu is off while the exchange page shows";
    EXPECT_TRUE(control.Ready());

    // Busy, the measured steps (one per archive block, the last of the three shown before the
    // polling ends), then off; the overlay is removed as the pass is made and set to the level
    // when it ends.
    ASSERT_GE(launcher.size(), 3u);
    EXPECT_TRUE(launcher[0].ProgressVisible);
    EXPECT_TRUE(launcher[launcher.size() - 2].ProgressVisible);
    EXPECT_DOUBLE_EQ(launcher[launcher.size() - 2].Progress, 3.0 / 50);
    EXPECT_FALSE(launcher.back().ProgressVisible);
    ASSERT_FALSE(overlays.empty());
    EXPECT_EQ(overlays.back(), QStringLiteral("OK"));
    EXPECT_EQ(title.text(), QStringLiteral("Выборка из КВЛ архивного блока №10"));
    EXPECT_EQ(monitor.HardConfig->GetMB(0)->GetSilos(0)->GetTIT(0)->PointCount(), 1);
}

// A pass reports every request: the page and the taskbar show the latest report once for a
// burst of them instead of painting each, and what was reported last is shown before the end
// of the polling is.
TEST_F(ExchangeControlTest, ABurstOfReportsIsShownOnceWithItsLatestValues)
{
    TPassRunner& runner = monitor.Passes;
    int painted = 0;
    QObject::connect(&progress, &QProgressBar::valueChanged, [&] { ++painted; });
    const size_t launcherBefore = launcher.size();
    for (int step = 1; step <= 1000; ++step) {
        emit runner.Title(QStringLiteral("Опрос ТД №%1").arg(step));
        emit runner.Progress(step, 2000);
        emit runner.StepDone(step, 2000);
    }
    ASSERT_TRUE(WaitFor([&] {
        QCoreApplication::processEvents();
        return progress.value() == 1000;
    }));
    EXPECT_EQ(painted, 1);
    EXPECT_EQ(progress.maximum(), 2000);
    EXPECT_EQ(title.text(), QStringLiteral("Опрос ТД №1000"));
    ASSERT_EQ(launcher.size(), launcherBefore + 1);
    EXPECT_DOUBLE_EQ(launcher.back().Progress, 0.5);

    // The end of the polling follows at once: the last step goes to the taskbar before it.
    emit runner.StepDone(1999, 2000);
    emit runner.Title(QStringLiteral("Отключение местного блока №1"));
    emit runner.PollingEnded();
    QCoreApplication::processEvents();
    ASSERT_EQ(launcher.size(), launcherBefore + 3);
    EXPECT_DOUBLE_EQ(launcher[launcherBefore + 1].Progress, 1999.0 / 2000);
    EXPECT_FALSE(launcher.back().ProgressVisible);
    EXPECT_EQ(title.text(), QStringLiteral("Отключение местного блока №1"));
}

// A second pass is refused while one runs, and the refusal touches nothing the running pass shows:
// the page, its progress and the taskbar's overlay stay as they were. The running pass still ends.
TEST_F(ExchangeControlTest, ASecondPassIsRefusedWhileOneRunsAndChangesNothing)
{
    ASSERT_NO_THROW(control.StartPass(silos));
    ASSERT_NE(monitor.Passes.SendTH(), nullptr);
    const TBaseSendTH* running = monitor.Passes.SendTH();
    // The pass reports through queued signals: nothing below changes until events are handled.
    // A page, a progress and an overlay a second start would each have to change.
    pages.setCurrentWidget(first);
    progress.setValue(7);
    taskbar.SetOverlayState(2);
    const std::vector<QString> overlaysBefore{QStringLiteral("Error")};
    ASSERT_EQ(overlays, overlaysBefore);

    try {
        control.StartPass(silos);
        ADD_FAILURE() << "a second pass was let through";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Опрос уже выполняется");
    }
    EXPECT_EQ(pages.currentWidget(), first);
    EXPECT_EQ(progress.value(), 7);
    EXPECT_EQ(overlays, overlaysBefore);
    EXPECT_EQ(monitor.Passes.SendTH(), running);

    WaitForTheEnd();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(monitor.Passes.SendTH(), nullptr);
}

} // namespace
