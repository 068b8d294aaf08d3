// The data file from the main window: "save as" does not pass for saving the main file, a
// partly read file is written over only with the operator's word, the export after a save
// appends only the readings the table does not hold yet, and the save after a pass runs beside
// the window while whatever changes the readings waits for it.
#include "AppTestEnvironment.h"
#include "ScriptedModal.h"

#include "app/files/AutoExport.h"
#include "app/board/BoardHost.h"
#include "app/board/FrameSiloBin.h"
#include "app/board/SiloBinGrid.h"
#include "app/detail/DetailControl.h"
#include "app/detail/DetailModel.h"
#include "app/detail/DetailTree.h"
#include "app/files/DataFileActions.h"
#include "MainWindowUnderTest.h"
#include "app/main/FMain.h"
#include "core/DataFile/DataFile.h"
#include "core/DB/DBConnection.h"
#include "core/DB/ReadingsTable.h"
#include "core/Device/Device.h"
#include "core/ExchangeLog.h"
#include "core/Parameters.h"
#include "support/WaitFor.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QTreeView>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>

#include <algorithm>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject {
public:
    void Watch(QWidget* widget)
    {
        widget->installEventFilter(this);
        counts_[widget] = 0;
    }
    void Reset()
    {
        for (auto& [widget, count] : counts_)
            count = 0;
    }
    int Count(QWidget* widget) const { return counts_.at(widget); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++counts_[static_cast<QWidget*>(watched)];
        return false;
    }

private:
    std::map<QWidget*, int> counts_;
};

class DataFileActionsTest : public ::testing::Test {
protected:
    ~DataFileActionsTest() override
    {
        if (window) {
            window->Modified = false;
            window->close();
            window.reset();
        }
    }
    TfmMain& StartDemo()
    {
        window = std::make_unique<TMainWindowUnderTest>(QStringList{"/opt/Tavik_zuzid/Tavik_zuzid", "no_com"}, modal);
        window->show();
        QCoreApplication::processEvents();
        window->aList.UpdateAll();
        return *window;
    }
    // Gives one sensor of the board a new point.
    void NewPoint(TDateTime time, double value)
    {
        TTIT& tit = *window->HardConfig->GetMB(0)->GetSilos(0)->GetTIT(0);
        tit.AddValue(true, time, value, window->Settings);
        tit.StorePoint(time, window->Monitor.ReadingRules());
    }
    // Answers the next file dialog with a path.
    void ThenFile(const QString& path)
    {
        modal.ThenDialog([path](QDialog& dialog) {
            static_cast<QFileDialog&>(dialog).selectFile(path);
            return int(QDialog::Accepted);
        });
    }

    TAppFolders folders;
    TScriptedModal modal;
    std::unique_ptr<TfmMain> window;
};

} // namespace

TEST_F(DataFileActionsTest, SavingAsAnotherFileLeavesTheReadingsUnsavedInTheMainFile)
{
    TfmMain& main = StartDemo();
    NewPoint(45000.5, 12);
    main.Modified = true;
    const QString other = folders.HomeFile("copy.dxml");
    ThenFile(other);
    ASSERT_TRUE(main.Execute(main.acSaveAsDAT));
    EXPECT_TRUE(ReadAll(other).contains("<point "));
    EXPECT_TRUE(main.Modified);
    EXPECT_EQ(window->Settings.DataFile, folders.HomeFile("demo.dxml"));
    ASSERT_TRUE(main.Execute(main.acSaveDAT));
    EXPECT_FALSE(main.Modified);
    EXPECT_TRUE(ReadAll(window->Settings.DataFile).contains("<point "));
}

TEST_F(DataFileActionsTest, APartlyReadFileIsWrittenOverOnlyWithTheOperatorsWord)
{
    const QByteArray partial =
        "<devices><device Addr=\"0\" No=\"0\"><tit No=\"0\"><point time=\"01.03.2024 10:00:00\" value=\"12.5\"/>"
        "</tit></device><device Addr=\"0\" No=\"1\"><tit No=\"0\"><point value=\"1\"/></tit></device></devices>";
    {
        QFile file(folders.HomeFile("demo.dxml"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(partial);
    }
    TfmMain& main = StartDemo();
    ASSERT_EQ(main.DataFileActions->PartlyReadFile(), window->Settings.DataFile);
    // The save after a pass leaves the file alone.
    EXPECT_FALSE(main.SaveDataFile(window->Settings.DataFile));
    EXPECT_EQ(ReadAll(window->Settings.DataFile), partial);
    // The menu's save asks; No keeps the file, Yes writes it.
    modal.ThenAnswer(QMessageBox::No);
    main.Execute(main.acSaveDAT);
    EXPECT_EQ(ReadAll(window->Settings.DataFile), partial);
    modal.ThenAnswer(QMessageBox::Yes);
    main.Execute(main.acSaveDAT);
    EXPECT_NE(ReadAll(window->Settings.DataFile), partial);
    EXPECT_TRUE(main.DataFileActions->PartlyReadFile().isEmpty());
    EXPECT_EQ(modal.questions.size(), 2u);
}

TEST_F(DataFileActionsTest, TheExportAfterASaveAppendsOnlyNewReadings)
{
    const QString database = folders.HomeFile("readings.db");
    const QString connection = "Provider=SQLite;Data Source=" + database;
    {
        TDBConnection db(connection);
        CreateReadingsTable(db, "Readings");
    }
    TfmMain& main = StartDemo();
    window->Settings.DBConnection = connection;
    window->Settings.DBTable = "Readings";
    window->Settings.DBAutoExport = true;
    // Each export runs under the progress dialog, which closes when its worker is done.
    for (int save = 0; save < 3; ++save)
        modal.ThenDialog([](QDialog& progress) {
            EXPECT_EQ(progress.windowTitle(), QStringLiteral("Экспорт архивных данных"));
            return progress.exec();
        });
    NewPoint(45000.25, 11);
    NewPoint(45000.5, 12);
    ASSERT_TRUE(main.Execute(main.acSaveDAT));
    NewPoint(45001.5, 13);
    ASSERT_TRUE(main.Execute(main.acSaveDAT));
    ASSERT_TRUE(main.Execute(main.acSaveDAT));
    EXPECT_TRUE(modal.dialogs.empty());
    TDBConnection db(connection);
    EXPECT_EQ(CountReadings(db, "Readings"), 3);

    // A suspension placed in two cells is exported once; a new table takes every point.
    std::vector<TSilos*> twice = {window->HardConfig->GetMB(0)->GetSilos(0), window->HardConfig->GetMB(0)->GetSilos(0)};
    CreateReadingsTable(db, "Fresh");
    const auto exportNew = [&](const QString& table) {
        TAutoExportResult result;
        ExportNewReadings(twice, connection, table, {}, result);
        return result.Written;
    };
    EXPECT_EQ(exportNew("Fresh"), 3);
    EXPECT_EQ(exportNew("Fresh"), 0);
    EXPECT_THROW(exportNew("Missing"), Exception);
}

// After the readings change without a pass (an import, "Очистить архив") every frame is painted
// anew and the detail shows what memory holds: the newest poll, or nothing once cleared.
TEST_F(DataFileActionsTest, AfterAnImportOrClearingEveryFrameAndTheDetailShowTheReadings)
{
    const QString connection = "Provider=SQLite;Data Source=" + folders.HomeFile("readings.db");
    {
        TDBConnection db(connection);
        CreateReadingsTable(db, "Readings");
    }
    TfmMain& main = StartDemo();
    window->Settings.DBConnection = connection;
    window->Settings.DBTable = "Readings";
    ASSERT_TRUE(main.Execute(main.acClearRetro));   // the demonstration's own readings
    // Two polls of every sensor of the suspension the detail shows, the newest one chosen.
    TSilos* shown = window->HardConfig->GetMB(1)->GetSilos(0);
    for (int k = 0; k < shown->TITCount(); ++k) {
        TTIT& tit = *shown->GetTIT(k);
        tit.SetOff(50);
        for (const auto& [time, value] : {std::pair{45000.25, 10.0 + k}, std::pair{45001.25, 20.0 + k}}) {
            tit.AddValue(true, time, value, window->Settings);
            tit.StorePoint(time, window->Monitor.ReadingRules());
        }
    }
    main.Detail->RebuildHistory();
    window->Board->ShowDetail(QStringLiteral("силос"), shown);
    const TDetalModel& detail = *DetalModelOf(*window->vtDetal);
    const auto newestShown = [&] {
        QStringList texts;
        for (int row = 0; row < detail.RowCount(); ++row)
            texts << detail.CellText(row, 1);
        return texts;
    };
    const QStringList before = newestShown();
    ASSERT_EQ(before.size(), shown->TITCount());
    for (const QString& text : before)
        ASSERT_FALSE(text.isEmpty());

    modal.ThenDialog([](QDialog& progress) { return progress.exec(); });
    modal.ThenAnswer(QMessageBox::Ok);
    ASSERT_TRUE(main.Execute(main.acExport));

    PaintCounter painted;
    for (int i = 0; i < window->Board->SiloBinCount(); ++i)
        painted.Watch(window->Board->GetSiloBin(i)->vtTree);
    const auto everyFramePainted = [&] {
        QCoreApplication::processEvents();
        for (int i = 0; i < window->Board->SiloBinCount(); ++i)
            if (painted.Count(window->Board->GetSiloBin(i)->vtTree) == 0)
                return false;
        return true;
    };
    QCoreApplication::processEvents();
    painted.Reset();
    modal.ThenDialog([](QDialog& progress) { return progress.exec(); });
    modal.ThenAnswer(QMessageBox::Ok);
    ASSERT_TRUE(main.Execute(main.acImport));
    EXPECT_TRUE(everyFramePainted());
    EXPECT_EQ(newestShown(), before) << "the detail shows the newest poll imported";

    painted.Reset();
    ASSERT_TRUE(main.Execute(main.acClearRetro));
    EXPECT_TRUE(everyFramePainted());
    EXPECT_EQ(newestShown(), QStringList(shown->TITCount(), QString())) << "nothing is left to show";
}

namespace {

// The lines the window's log gets from now on.
class LogLines {
public:
    explicit LogLines(TExchangeLog& log)
    {
        QObject::connect(&log, &TExchangeLog::Line, &receiver_,
                         [this](const QString& text, TColor colour) { lines_.emplace_back(text, colour); });
    }
    bool Has(const QString& part, TColor colour) const
    {
        return std::any_of(lines_.begin(), lines_.end(),
                           [&](const auto& line) { return line.first.contains(part) && line.second == colour; });
    }

private:
    QObject receiver_;
    std::vector<std::pair<QString, TColor>> lines_;
};

// Every sensor of the board with a thousand points: a save of some megabytes.
void FillHistories(TfmMain& main)
{
    for (TSilos* silos : main.Board->Suspensions())
        for (int t = 0; t < silos->TITCount(); ++t) {
            std::vector<TTITPoint> points(1000);
            for (int i = 0; i < 1000; ++i) {
                points[i].SetTime(45000 + i / 24.0);
                points[i].Value = t + i / 100.0;
            }
            silos->GetTIT(t)->AssignPoints(std::move(points));
        }
}

} // namespace

TEST_F(DataFileActionsTest, APassStartedWhileTheSaveAfterTheLastRunsWaitsForItAndSaysSo)
{
    TfmMain& main = StartDemo();
    FillHistories(main);
    const QString path = window->Settings.DataFile;
    const QString expected = folders.HomeFile("expected.dxml");
    SaveDataFile(*window->HardConfig, expected);
    LogLines lines(window->Monitor.Log);

    main.Modified = true;
    main.DataFileActions->StartSave(path);
    EXPECT_TRUE(main.DataFileActions->Saving());
    EXPECT_FALSE(main.Modified) << "counted saved from its start";
    ASSERT_TRUE(main.Execute(main.acFullExchg));
    EXPECT_FALSE(main.DataFileActions->Saving()) << "the pass waited for the save";
    EXPECT_EQ(ReadAll(path), ReadAll(expected)) << "the file holds the readings from before the pass";
    EXPECT_TRUE(lines.Has(QStringLiteral("Ожидание окончания записи файла данных \"%1\"").arg(path), kLogSent));

    // The pass's own save follows it and writes its readings.
    ASSERT_TRUE(WaitFor([&] { return main.SendTH() == nullptr; }));
    ASSERT_TRUE(WaitFor([&] { return !main.DataFileActions->Saving(); }));
    EXPECT_FALSE(main.Modified);
    EXPECT_GT(ReadAll(path).count("<point "), ReadAll(expected).count("<point "));
}

TEST_F(DataFileActionsTest, AChangeWhileTheSaveRunsStaysUnsavedAndAFailedSaveMarksTheReadingsUnsaved)
{
    TfmMain& main = StartDemo();
    FillHistories(main);
    const QString path = window->Settings.DataFile;

    // Nothing changes meanwhile: the readings are saved.
    main.Modified = true;
    main.DataFileActions->StartSave(path);
    ASSERT_TRUE(WaitFor([&] { return !main.DataFileActions->Saving(); }));
    EXPECT_FALSE(main.Modified);

    // A change while it runs (a history point deleted, say) is not in the file: it stays unsaved.
    main.DataFileActions->StartSave(path);
    NewPoint(46000.5, 7);
    main.Modified = true;
    ASSERT_TRUE(WaitFor([&] { return !main.DataFileActions->Saving(); }));
    EXPECT_TRUE(main.Modified);

    // A save that cannot be written is told in red and leaves the readings unsaved.
    LogLines lines(window->Monitor.Log);
    const QString missing = folders.HomeFile("no such folder/demo.dxml");
    window->Settings.DataFile = missing;
    main.Modified = true;
    main.DataFileActions->StartSave(missing);
    EXPECT_FALSE(main.Modified);
    ASSERT_TRUE(WaitFor([&] { return !main.DataFileActions->Saving(); }));
    EXPECT_TRUE(main.Modified);
    EXPECT_TRUE(lines.Has(QStringLiteral("не удаётся создать файл \"%1\"").arg(missing), kLogError));
    window->Settings.DataFile = path;
}

TEST_F(DataFileActionsTest, ClosingWaitsForASaveUnderWayAndSaysSo)
{
    TfmMain& main = StartDemo();
    FillHistories(main);
    const QString path = window->Settings.DataFile;
    const QString expected = folders.HomeFile("expected.dxml");
    SaveDataFile(*window->HardConfig, expected);
    LogLines lines(window->Monitor.Log);

    main.DataFileActions->StartSave(path);
    ASSERT_TRUE(main.DataFileActions->Saving());
    EXPECT_TRUE(main.close());
    EXPECT_FALSE(main.DataFileActions->Saving());
    EXPECT_TRUE(modal.questions.empty()) << "the readings were saved: nothing to ask";
    EXPECT_EQ(ReadAll(path), ReadAll(expected));
    EXPECT_TRUE(lines.Has(QStringLiteral("Ожидание окончания записи файла данных"), kLogSent));
    window.reset();
}

TEST_F(DataFileActionsTest, TheExportFollowsTheSaveAfterAPassOnceItHasEnded)
{
    const QString database = folders.HomeFile("readings.db");
    const QString connection = "Provider=SQLite;Data Source=" + database;
    {
        TDBConnection db(connection);
        CreateReadingsTable(db, "Readings");
    }
    TfmMain& main = StartDemo();
    window->Settings.DBConnection = connection;
    window->Settings.DBTable = "Readings";
    window->Settings.DBAutoExport = true;
    modal.ThenDialog([](QDialog& progress) { return progress.exec(); });
    NewPoint(45000.25, 11);
    NewPoint(45000.5, 12);

    main.DataFileActions->StartSave(window->Settings.DataFile);
    EXPECT_EQ(modal.dialogs.size(), 1u) << "no export before the save has ended";
    ASSERT_TRUE(WaitFor([&] { return !main.DataFileActions->Saving(); }));
    EXPECT_TRUE(modal.dialogs.empty());
    TDBConnection db(connection);
    EXPECT_EQ(CountReadings(db, "Readings"), 2);
}

TEST_F(DataFileActionsTest, WhatChangesTheReadingsOrTheTreeWaitsForTheSaveFirst)
{
    TfmMain& main = StartDemo();
    FillHistories(main);
    const QString path = window->Settings.DataFile;
    const struct {
        const char* what;
        QAction* action;
        std::function<void()> answers;   // for the dialog or question the action shows, if any
    } cases[] = {
        {"clearing the archive", main.acClearRetro, [] {}},
        {"opening another data file", main.acOpenDAT, [&] { ThenFile(folders.HomeFile("other.dxml")); }},
        {"the hardware configuration", main.acHardCnfg, [&] { modal.ThenDialog([](QDialog&) { return int(QDialog::Rejected); }); }},
        {"a calibration", main.acTITParam, [&] { modal.ThenDialog([](QDialog&) { return int(QDialog::Rejected); }); }},
        {"an import", main.acImport, [&] {
             modal.ThenDialog([](QDialog&) { return int(QDialog::Rejected); });
             modal.ThenAnswer(QMessageBox::Ok);
         }},
    };
    for (const auto& c : cases) {
        LogLines lines(window->Monitor.Log);
        main.DataFileActions->StartSave(window->Settings.DataFile);
        ASSERT_TRUE(main.DataFileActions->Saving()) << c.what;
        c.answers();
        c.action->setEnabled(true);
        c.action->trigger();
        EXPECT_FALSE(main.DataFileActions->Saving()) << c.what;
        EXPECT_TRUE(lines.Has(QStringLiteral("Ожидание окончания записи файла данных"), kLogSent)) << c.what;
        modal.dialogs.clear();
        modal.answers.clear();
        window->Settings.DataFile = path;
    }
}
