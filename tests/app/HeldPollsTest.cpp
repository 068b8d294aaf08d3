// A scheduled poll reaches the window inside the modal loop of whatever dialog is open. One that
// falls due while a dialog that may replace the hardware tree or the readings is open (the
// configuration, the calibration, the import, another data file) runs when the dialog has closed:
// a pass started inside it would write, and the save after it read, the tree the dialog then
// replaces or changes. So does one falling due while a dialog that sends commands changing what
// the line answers is open (the local block, the controllers): its commands would wait for the
// pass. The tree itself is replaced once no save reads it.
#include "AppTestEnvironment.h"
#include "ScriptedModal.h"

#include "MainWindowUnderTest.h"
#include "app/board/BoardHost.h"
#include "app/dialogs/FHardCfg.h"
#include "app/files/DataFileActions.h"
#include "app/main/FMain.h"
#include "app/main/LongLivedWindows.h"
#include "app/schedule/PollHold.h"
#include "core/DB/DBConnection.h"
#include "core/DB/ReadingsTable.h"
#include "core/Exchange/PassRunner.h"
#include "core/DataFile/DataFile.h"
#include "core/Device/Device.h"
#include "core/Device/HardConfig.h"
#include "core/Monitor.h"
#include "core/Parameters.h"
#include "core/WindowMessages.h"
#include "support/WaitFor.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>

namespace {

class HeldPollsTest : public ::testing::Test {
protected:
    ~HeldPollsTest() override
    {
        if (window) {
            window->Modified = false;
            window->close();
        }
    }
    TfmMain& StartDemo()
    {
        window = std::make_unique<TMainWindowUnderTest>(QStringList{"/opt/Tavik_zuzid/Tavik_zuzid", "no_com"}, modal);
        // Before the showing: the start-up may hold a poll that runs once it is let go.
        QObject::connect(window->acFullExchg, &QAction::triggered, [this] { ++polls; });
        window->show();
        QCoreApplication::processEvents();
        return *window;
    }
    // The schedule thread's message arrives, and the dialog's modal loop delivers it.
    void PollFallsDue()
    {
        QCoreApplication::postEvent(window.get(), new QEvent(WM_SCHEDULED_EXCHANGE));
        QCoreApplication::processEvents();
    }
    // Nothing of a pass has begun while the dialog is open.
    void ExpectNoPassInside(const char* where)
    {
        EXPECT_EQ(polls, 0) << where;
        EXPECT_EQ(window->SendTH(), nullptr) << where;
        EXPECT_FALSE(window->DataFileActions->Saving()) << where;
    }
    // A table holding one reading of the first sensor of the board, so that an import takes it.
    void TableOfOneReading()
    {
        const QString connection = "Provider=SQLite;Data Source=" + folders.HomeFile("readings.db");
        TDBConnection db(connection, TDBOpen::MayCreate);
        CreateReadingsTable(db, "Readings");
        QSqlQuery insert(db.Database());
        ASSERT_TRUE(insert.exec(QStringLiteral("insert into Readings values ('%1', 1, 1, 1, %2, 14)")
                                    .arg(window->HardConfig->GetMB(0)->GetSilos(0)->GetName())
                                    .arg(EncodeDateTime(2024, 3, 2, 10, 0, 0, 0), 0, 'f', 6)))
            << insert.lastError().text().toStdString();
        window->Settings.DBConnection = connection;
        window->Settings.DBTable = "Readings";
    }

    TAppFolders folders;
    TScriptedModal modal;
    std::unique_ptr<TfmMain> window;
    int polls = 0;   // "Полный обмен" run by the schedule
};

} // namespace

TEST_F(HeldPollsTest, APollFallingDueInADialogThatReplacesTheReadingsRunsWhenItCloses)
{
    enum TDialog { kHardware, kCalibration, kImport, kOtherData, kLocalBlock, kControllers };
    const struct {
        const char* name;
        TDialog dialog;
    } cases[] = {
        {"the hardware configuration", kHardware},
        {"the calibration", kCalibration},
        {"the import", kImport},
        {"another data file", kOtherData},
        {"the local block", kLocalBlock},
        {"the controllers", kControllers},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TfmMain& main = StartDemo();
        QAction* action = nullptr;
        switch (c.dialog) {
        case kHardware:
        case kCalibration:
            modal.ThenDialog([&](QDialog&) {
                PollFallsDue();
                ExpectNoPassInside("in the dialog");
                return int(QDialog::Rejected);
            });
            action = c.dialog == kHardware ? main.acHardCnfg : main.acTITParam;
            // The calibration edits the suspension the detail shows.
            main.Board->ShowDetail(QStringLiteral("силос"), main.HardConfig->GetMB(0)->GetSilos(0));
            break;
        case kImport:
            TableOfOneReading();
            modal.ThenDialog([&](QDialog& progress) {
                PollFallsDue();   // the database's work refuses it here in any case
                return progress.exec();
            });
            modal.ThenAnswer(QMessageBox::Ok);
            modal.whileAsking = [&](const QString&) {
                PollFallsDue();
                ExpectNoPassInside("in the import's box");
            };
            action = main.acImport;
            break;
        case kOtherData:
            modal.ThenDialog([&](QDialog& dialog) {
                PollFallsDue();
                ExpectNoPassInside("in the file dialog");
                static_cast<QFileDialog&>(dialog).selectFile(folders.HomeFile("demo.dxml"));
                return int(QDialog::Accepted);
            });
            action = main.acOpenDAT;
            break;
        case kLocalBlock:
        case kControllers:
            CreateLongLivedWindows(main);   // the local-block dialog, as the program makes it
            modal.ThenDialog([&](QDialog&) {
                PollFallsDue();
                ExpectNoPassInside("in the dialog");
                return int(QDialog::Rejected);
            });
            action = c.dialog == kLocalBlock ? main.acMB : main.acControllers;
            break;
        }
        main.aList.UpdateAll();
        ASSERT_TRUE(main.Execute(action));
        modal.whileAsking = nullptr;
        EXPECT_TRUE(modal.dialogs.empty() && modal.answers.empty());
        // Once the dialog has closed, the poll runs, and its pass and save end.
        ASSERT_TRUE(WaitFor([&] { return polls == 1; }));
        ASSERT_TRUE(WaitFor([&] { return main.DataFileActions->AtRest(); }));
        EXPECT_FALSE(main.Modified) << "the pass's readings were saved";
        window->close();
        window.reset();
        polls = 0;
    }
}

// The box telling a data file read only in part, at start or on opening, holds a poll that falls
// due meanwhile: the operator learns what the board lacks before a pass adds to it.
TEST_F(HeldPollsTest, APollFallingDueWhileADataFileReadInPartIsToldRunsWhenTheBoxCloses)
{
    // The second suspension's point has no time: the first one's point is read, then the reading stops.
    const QByteArray damaged =
        "<devices><device Addr=\"0\" No=\"0\"><tit No=\"0\"><point time=\"01.03.2024 10:00:00\" value=\"12.5\"/>"
        "</tit></device><device Addr=\"0\" No=\"1\"><tit No=\"0\"><point value=\"1\"/></tit></device></devices>";
    for (const bool atStart : {true, false}) {
        SCOPED_TRACE(atStart ? "at start" : "opened");
        const QString path = folders.HomeFile(atStart ? "demo.dxml" : "damaged.dxml");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
        file.close();
        int told = 0;
        modal.ThenAnswer(QMessageBox::Ok);
        modal.whileAsking = [&](const QString& text) {
            EXPECT_TRUE(text.startsWith(QStringLiteral("Файл данных \"%1\" прочитан не полностью").arg(path)))
                << text.toStdString();
            ++told;
            PollFallsDue();
            ExpectNoPassInside("in the box");
        };
        TfmMain& main = StartDemo();
        if (!atStart) {
            EXPECT_EQ(told, 0);
            modal.ThenDialog([&](QDialog& dialog) {
                static_cast<QFileDialog&>(dialog).selectFile(path);
                return int(QDialog::Accepted);
            });
            main.aList.UpdateAll();
            ASSERT_TRUE(main.Execute(main.acOpenDAT));
        }
        ASSERT_TRUE(WaitFor([&] { return polls == 1; }));
        modal.whileAsking = nullptr;
        EXPECT_EQ(told, 1);
        EXPECT_TRUE(modal.dialogs.empty() && modal.answers.empty());
        ASSERT_TRUE(WaitFor([&] { return main.DataFileActions->AtRest(); }));
        EXPECT_EQ(main.DataFileActions->PartlyReadFile(), path);
        window->Modified = false;
        window->close();
        window.reset();
        polls = 0;
        QFile::remove(path);
    }
}

// A poll falling due while the save after the last pass runs starts its pass once the save has
// ended; the window is not held meanwhile, and a second poll then is dropped, a pass waiting.
TEST_F(HeldPollsTest, APollFallingDueDuringASaveRunsOnceTheSaveHasEnded)
{
    TfmMain& main = StartDemo();
    int passes = 0;
    QObject::connect(&main.Monitor.Passes, &TPassRunner::Started, &main, [&passes] { ++passes; });
    main.DataFileActions->StartSave(main.Settings.DataFile);
    PollFallsDue();
    EXPECT_EQ(polls, 1);
    EXPECT_EQ(main.SendTH(), nullptr) << "the pass started beside the save";
    EXPECT_TRUE(main.DataFileActions->Saving()) << "the window waited for the save";
    PollFallsDue();
    EXPECT_EQ(polls, 1) << "a pass waits already";
    ASSERT_TRUE(WaitFor([&] { return passes == 1 && main.DataFileActions->AtRest(); }));
    EXPECT_FALSE(main.Modified) << "the pass's readings were saved";
    EXPECT_EQ(polls, 1);
}

// A save begun while the configuration is open (a closing from outside, say) still reads the
// old tree when "Сохранить" is pressed: the tree is replaced once that save has ended.
TEST_F(HeldPollsTest, TheTreeIsReplacedOnceTheSaveReadingItHasEnded)
{
    TfmMain& main = StartDemo();
    const THardConfig* before = main.HardConfig.get();
    modal.ThenDialog([&](QDialog& dialog) {
        main.DataFileActions->StartSave(main.Settings.DataFile);
        return TScriptedModal::Press(dialog, static_cast<TfmHardCfg&>(dialog).btnOk);
    });
    ASSERT_TRUE(main.Execute(main.acHardCnfg));
    ASSERT_TRUE(main.DataFileActions->Saving());
    EXPECT_EQ(main.HardConfig.get(), before) << "replaced under the save";
    ASSERT_TRUE(WaitFor([&] { return main.DataFileActions->AtRest(); }));
    EXPECT_NE(main.HardConfig.get(), before);
    EXPECT_EQ(main.Board->SiloBinCount(), main.Settings.SiloBinCount) << "the board is rebuilt on the new tree";
}

// The hold itself: a poll held by several dialogs at once runs once, when the last has closed;
// none runs when none fell due, nor after the window's hold is gone.
TEST(PollHold, ARememberedPollRunsOnceWhenTheLastHoldGoes)
{
    int runs = 0;
    auto hold = std::make_unique<TPollHold>([&runs] { ++runs; });
    {
        const std::shared_ptr<void> first = hold->Hold();
        std::shared_ptr<void> second = hold->Hold();
        EXPECT_TRUE(hold->Held());
        hold->Defer();
        hold->Defer();
        second.reset();
        EXPECT_EQ(runs, 0) << "still held by the first";
        EXPECT_TRUE(hold->Held());
    }
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(hold->Held());
    { const std::shared_ptr<void> nothingDue = hold->Hold(); }
    EXPECT_EQ(runs, 1);

    std::shared_ptr<void> outliving = hold->Hold();
    hold->Defer();
    hold.reset();
    outliving.reset();
    EXPECT_EQ(runs, 1);
}
