// Where the main window tells a failure: what the operator asked for (a menu action, a menu item)
// in a message box, with what failed and why; what runs by itself (a scheduled poll, a pass's
// notification) in the error list whatever "Отображать ошибки в панели сообщений" says, with the
// taskbar's error mark; and what fails or is posted while the window ends still in the debug log.
#include "AppTestEnvironment.h"
#include "MainWindowUnderTest.h"
#include "ScriptedModal.h"

#include "app/main/FMain.h"
#include "app/main/UnhandledException.h"
#include "core/DB/DBConnection.h"
#include "core/DB/ReadingsTable.h"
#include "core/Exchange/PassRunner.h"
#include "core/ExchangeLog.h"
#include "core/Monitor.h"
#include "core/WindowMessages.h"
#include "support/WaitFor.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QListWidget>
#include <QMenu>

#include <chrono>
#include <functional>
#include <memory>

using namespace std::chrono_literals;

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A program folder with one silo block of one suspension on port 3, whose adaptor is not plugged
// in: the port stays closed.
void WriteClosedPortFolder(const TAppFolders& folders)
{
    QFile settings(folders.SettingsFile());
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[TfmMain]\nPort.Number=3\n[Конфигурация]\nСилкорпусов=1\nБлоков=1\nТУРов=1\nТД в ТУР=1\n");
    settings.close();
    QFile layout(folders.HomeFile("SiloBins.xml"));
    ASSERT_TRUE(layout.open(QIODevice::WriteOnly));
    layout.write("<?xml version=\"1.0\"?><silobins><silobin No=\"1\" Row=\"1\" Col=\"1\">"
                 "<silos Row=\"0\" Col=\"0\" Addr=\"0\" No=\"0\"><tit No=\"0\" Tk=\"0\" Mult=\"1\" Off=\"0\"/></silos></silobin></silobins>");
}

class FailureChannelsTest : public ::testing::Test {
protected:
    std::unique_ptr<TMainWindowUnderTest> MakeWindow(QStringList words)
    {
        words.prepend("/opt/Tavik_zuzid/Tavik_zuzid");
        auto window = std::make_unique<TMainWindowUnderTest>(words, modal);
        window->show();
        QCoreApplication::processEvents();
        window->aList.UpdateAll();
        return window;
    }
    static void Handle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    TAppFolders folders;
    TScriptedModal modal;
};

} // namespace

// The same failure, asked for or not, and where each is told. A controller kind the settings do
// not know keeps every pass from starting.
TEST_F(FailureChannelsTest, AskedForInABoxRunningByItselfInTheErrorList)
{
    const QString unknownKind = QStringLiteral("Неизвестный тип контроллера (5) в настройках: опрос не выполняется");
    const QString notWritten =
        QStringLiteral("Журнал уведомлений overlay.log не записан, уведомление: Уставка 1 - С-1 ТИТ №0 val=25.000 > 20");
    struct Case {
        const char* what;
        std::function<void(TfmMain&)> act;
        QString box;         // told in a message box
        QString errorLine;   // told in the error list
    };
    const Case cases[] = {
        {"\"Полный обмен\" chosen from the menu", [](TfmMain& w) { w.acFullExchg->trigger(); },
         QStringLiteral("Не удалось выполнить «Полный обмен»:\n") + unknownKind, {}},
        {"a scheduled poll",
         [](TfmMain& w) { QCoreApplication::postEvent(&w, new QEvent(WM_SCHEDULED_EXCHANGE)); }, {}, unknownKind},
        {"a notification the log cannot keep",
         [this](TfmMain& w) {
             // A folder where the file should be stops even root from writing it.
             ASSERT_TRUE(QDir().mkpath(folders.HomeFile("overlay.log")));
             emit w.Monitor.Passes.AlarmNote(QStringLiteral("Уставка 1 - С-1 ТИТ №0 val=25.000 > 20"));
         },
         {}, notWritten},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            auto window = MakeWindow({"no_com"});
            window->Settings.ControllerKind = 5;
            ASSERT_FALSE(window->acShowErr->isChecked());
            modal.questions.clear();
            window->lbErr->clear();
            if (!c.box.isEmpty())
                modal.ThenAnswer(QMessageBox::Ok);
            c.act(*window);
            Handle();
            EXPECT_EQ(modal.questions, c.box.isEmpty() ? std::vector<QString>{} : std::vector<QString>{c.box});
            EXPECT_EQ(ErrorLines(*window), c.errorLine.isEmpty() ? QStringList{} : QStringList{c.errorLine});
            EXPECT_EQ(window->accessibleDescription() == QStringLiteral("Error"), !c.errorLine.isEmpty());
            EXPECT_EQ(window->SendTH(), nullptr);
        }
        const QString debug = QString::fromUtf8(ReadAll(folders.HomeFile("debug.log")));
        EXPECT_TRUE(debug.contains(c.box.isEmpty() ? c.errorLine : unknownKind)) << debug.toStdString();
        QDir(folders.HomeFile("overlay.log")).removeRecursively();
    }
}

// "Обмен для одного СК" follows the rule of "Полный обмен": disabled while the port is closed,
// and an item chosen all the same says why it polls nothing. Without a port it is enabled.
TEST_F(FailureChannelsTest, OneSiloBlockIsNotPolledSilentlyOnAClosedPort)
{
    WriteClosedPortFolder(folders);
    auto window = MakeWindow({});
    ASSERT_FALSE(window->Port->Enable());
    EXPECT_FALSE(window->mnExchangeOneBlock->menuAction()->isEnabled());
    ASSERT_EQ(window->mnExchangeOneBlock->actions().size(), 1);
    modal.ThenAnswer(QMessageBox::Ok);
    window->mnExchangeOneBlock->actions()[0]->trigger();
    Handle();
    EXPECT_EQ(modal.questions,
              std::vector<QString>{QStringLiteral(
                  "Порт COM3 не открывается (Нет такого файла или каталога): опрос не выполнен. Проверьте, что "
                  "преобразователь интерфейса подключён к компьютеру и в меню «Порт обмена» выбран его порт")});
    EXPECT_EQ(window->SendTH(), nullptr);
    window.reset();

    window = MakeWindow({"no_com"});
    EXPECT_TRUE(window->mnExchangeOneBlock->menuAction()->isEnabled());
}

// While the database's work runs no pass may start: a poll falling due then is told as not made.
// Once the work is over the next one runs.
TEST_F(FailureChannelsTest, AScheduledPollKeptOffByTheDatabaseIsTold)
{
    auto window = MakeWindow({"no_com"});
    window->Settings.DBConnection = "Provider=SQLite;Data Source=" + folders.HomeFile("readings.db");
    window->Settings.DBTable = QStringLiteral("readings");
    {
        TDBConnection db(window->Settings.DBConnection, TDBOpen::MayCreate);
        CreateReadingsTable(db, window->Settings.DBTable);
    }
    int passes = 0;
    QObject::connect(&window->Monitor.Passes, &TPassRunner::Started, window.get(), [&] { ++passes; });
    modal.ThenDialog([&window](QDialog& progress) {
        QCoreApplication::postEvent(window.get(), new QEvent(WM_SCHEDULED_EXCHANGE));
        QCoreApplication::processEvents();
        return progress.exec();
    });
    modal.ThenAnswer(QMessageBox::Ok);
    window->lbErr->clear();
    ASSERT_TRUE(window->Execute(window->acExport));
    Handle();
    EXPECT_EQ(ErrorLines(*window), QStringList{QStringLiteral("Опрос по расписанию не выполнен: идёт работа с базой данных")});
    EXPECT_EQ(window->accessibleDescription(), QStringLiteral("Error"));
    EXPECT_EQ(passes, 0);

    QCoreApplication::postEvent(window.get(), new QEvent(WM_SCHEDULED_EXCHANGE));
    Handle();
    EXPECT_TRUE(WaitFor([&] {
        QCoreApplication::processEvents();
        return passes == 1 && window->SendTH() == nullptr;
    }, 10s));
    EXPECT_EQ(ErrorLines(*window).filter(QStringLiteral("Опрос по расписанию")).size(), 1)
        << ErrorLines(*window).join('\n').toStdString();
}

// No event loop runs again once the window goes (after the program's loop none does): what is
// posted or fails on the way out still reaches the debug log, and a failure is told as a line
// of the log, never in a box no one may answer.
TEST_F(FailureChannelsTest, WhatIsPostedWhileTheWindowEndsReachesTheDebugLog)
{
    auto window = MakeWindow({"no_com"});
    window->Monitor.Log.Post(QStringLiteral("Строка, посланная перед закрытием"), kLogError);
    ReportUnhandledMessage(window.get(), "Сбой работы, шедшей самой по себе", TFailureChannel::Unattended);
    window.reset();
    const QString debug = QString::fromUtf8(ReadAll(folders.HomeFile("debug.log")));
    EXPECT_TRUE(debug.contains(QStringLiteral("Строка, посланная перед закрытием"))) << debug.toStdString();
    EXPECT_TRUE(debug.contains(QStringLiteral("Сбой работы, шедшей самой по себе"))) << debug.toStdString();
    EXPECT_TRUE(modal.questions.empty());
}

// An action's name says what failed: without its accelerator mark and closing dots.
TEST(FailedActionText, NamesTheActionBeforeWhy)
{
    EXPECT_EQ(FailedActionText(QStringLiteral("Сохранить данные &как..."), "Диск полон"),
              "Не удалось выполнить «Сохранить данные как»:\nДиск полон");
    EXPECT_EQ(FailedActionText(QStringLiteral("Cчитать параметр\n\"Адрес порта\""), "Нет ответа"),
              "Не удалось выполнить «Cчитать параметр \"Адрес порта\"»:\nНет ответа");
    EXPECT_EQ(FailedActionText(QStringLiteral("R&&D"), "x"), "Не удалось выполнить «R&D»:\nx");
    EXPECT_EQ(FailedActionText(QString(), "Пароль не верен"), "Пароль не верен");
}
