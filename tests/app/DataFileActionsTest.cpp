// The data file from the main window: "save as" does not pass for saving the main file, a
// partly read file is written over only with the operator's word, the export after a save
// appends only the readings the table does not hold yet, and the save after a pass runs beside
// the window while whatever changes the readings waits for it. No reading is lost without the
// operator's word: a save that fails is told where he looks, readings about to be replaced are
// asked for first, and what cannot reach the data file at the end goes to a rescue file that
// the next start offers to take back.
#include "AppTestEnvironment.h"
#include "BandColour.h"
#include "DataPipe.h"
#include "ScriptedModal.h"

#include "app/files/AutoExport.h"
#include "app/board/BoardHost.h"
#include "app/board/FrameSiloBin.h"
#include "app/board/SiloBinGrid.h"
#include "app/detail/DetailControl.h"
#include "app/detail/DetailModel.h"
#include "app/detail/DetailTree.h"
#include "app/detail/HistoryRows.h"
#include "app/files/DataFileActions.h"
#include "app/files/RescuedReadings.h"
#include "app/widgets/VSBPro.h"
#include "app/dialogs/FHardCfg.h"
#include "MainWindowUnderTest.h"
#include "app/main/FMain.h"
#include "core/DB/DBConnection.h"
#include "core/DB/ReadingsTable.h"
#include "core/DataFile/DataFile.h"
#include "core/Device/Device.h"
#include "core/Device/HardConfig.h"
#include "core/Monitor.h"
#include "core/ExchangeLog.h"
#include "core/Parameters.h"
#include "platform/qt/QtColour.h"
#include "base/Exception.h"
#include "support/ReadOnlyMount.h"
#include "support/WaitFor.h"

#include <QAction>
#include <QSqlError>
#include <QSqlQuery>
#include <QCoreApplication>
#include <QEvent>
#include <QTreeView>
#include <QFile>
#include <QFileDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QListWidget>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>
#include <optional>
#include <tuple>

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

void WriteText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A data file read only in part: its second suspension's point has no time.
const QByteArray kPartlyReadable =
    "<devices><device Addr=\"0\" No=\"0\"><tit No=\"0\"><point time=\"01.03.2024 10:00:00\" value=\"12.5\"/>"
    "</tit></device><device Addr=\"0\" No=\"1\"><tit No=\"0\"><point value=\"1\"/></tit></device></devices>";

// The value the sensor holds at the time, or nothing.
std::optional<double> ValueAt(const TTIT& tit, TDateTime time)
{
    for (int i = 0; i < tit.PointCount(); ++i)
        if (const auto point = tit.GetPoint(i); point && point->Time == time)
            return point->Value;
    return std::nullopt;
}

// The value a data file holds for the first sensor of the first suspension at the time.
std::optional<double> FileValueAt(const QString& path, TDateTime time)
{
    THardConfig tree(2, 6, 6);
    LoadDataFile(tree, path);
    return ValueAt(*tree.GetMB(0)->GetSilos(0)->GetTIT(0), time);
}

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
    // A first start: the demonstration configuration written anew, its data file kept.
    TfmMain& StartFresh()
    {
        QFile::remove(folders.SettingsFile());
        return StartDemo();
    }
    TfmMain& StartDemo()
    {
        window = std::make_unique<TMainWindowUnderTest>(QStringList{"/opt/Tavik_zuzid/Tavik_zuzid", "no_com"}, modal);
        window->show();
        QCoreApplication::processEvents();
        window->aList.UpdateAll();
        return *window;
    }
    // Closes the window as a test ends it, whatever it holds.
    void EndWindow()
    {
        window->Modified = false;
        window->close();
        window.reset();
    }
    // Waits until the readings are at rest: the work on the data file's thread, and what waited
    // for it, has ended.
    bool Settled() const
    {
        return WaitFor([this] { return window->DataFileActions->AtRest(); });
    }
    // Runs the action as the program does and waits until what it began has ended.
    bool ExecuteSettled(QAction* action)
    {
        const bool ran = window->Execute(action);
        return Settled() && ran;
    }
    TTIT& FirstSensor() const { return *window->HardConfig->GetMB(0)->GetSilos(0)->GetTIT(0); }
    // Gives one sensor of the board a new point.
    void NewPoint(TDateTime time, double value)
    {
        TTIT& tit = FirstSensor();
        tit.ClearValues();   // the values of the poll shown
        tit.AddValue(true, time, value, window->Settings);
        tit.StorePoint(time, window->Monitor.ReadingRules());
    }
    // A data file that cannot be made, even by root: its folder is a regular file.
    QString Unwritable()
    {
        WriteText(folders.HomeFile("blocked"), "a file, not a folder");
        return folders.HomeFile("blocked/demo.dxml");
    }
    QStringList RescueFilesMade() const { return RescueFiles({folders.Home()}); }
    // A new SQLite file with an empty table "Readings"; its connection string.
    QString NewReadingsTable()
    {
        const QString connection = "Provider=SQLite;Data Source=" + folders.HomeFile("readings.db");
        TDBConnection db(connection, TDBOpen::MayCreate);
        CreateReadingsTable(db, "Readings");
        return connection;
    }
    // Answers the next file dialog with a path.
    void ThenFile(const QString& path) { modal.ThenFile(path); }

    TAppFolders folders;
    TScriptedModal modal;
    std::unique_ptr<TfmMain> window;
};

constexpr TDateTime kPollTime = 45000.5;
const QString kSaveQuestion = QStringLiteral("Результаты измерений не сохранены в архивном файле!\r\n\r\nСохранить?");

} // namespace

TEST_F(DataFileActionsTest, SavingAsAnotherFileLeavesTheReadingsUnsavedInTheMainFile)
{
    TfmMain& main = StartDemo();
    NewPoint(45000.5, 12);
    main.Modified = true;
    const QString other = folders.HomeFile("copy.dxml");
    ThenFile(other);
    ASSERT_TRUE(ExecuteSettled(main.acSaveAsDAT));
    EXPECT_TRUE(ReadAll(other).contains("<point "));
    EXPECT_TRUE(main.Modified);
    EXPECT_EQ(window->Settings.DataFile, folders.HomeFile("demo.dxml"));
    ASSERT_TRUE(ExecuteSettled(main.acSaveDAT));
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
    modal.ThenAnswer(QMessageBox::Ok);   // told at start
    TfmMain& main = StartDemo();
    ASSERT_EQ(main.DataFileActions->PartlyReadFile(), window->Settings.DataFile);
    // The save after a pass leaves the file alone.
    main.DataFileActions->SaveAfterPass();
    EXPECT_FALSE(main.DataFileActions->Saving());
    EXPECT_EQ(ReadAll(window->Settings.DataFile), partial);
    // The menu's save asks; No keeps the file, Yes writes it.
    modal.ThenAnswer(QMessageBox::No);
    ExecuteSettled(main.acSaveDAT);
    EXPECT_EQ(ReadAll(window->Settings.DataFile), partial);
    modal.ThenAnswer(QMessageBox::Yes);
    ExecuteSettled(main.acSaveDAT);
    EXPECT_NE(ReadAll(window->Settings.DataFile), partial);
    EXPECT_TRUE(main.DataFileActions->PartlyReadFile().isEmpty());
    EXPECT_EQ(modal.questions.size(), 3u);   // told at start, then asked twice
}

// Before, a damaged data file loaded its first part without a word (a red line in debug.log
// alone), at start and when opened, and the operator learnt of it after the next pass.
TEST_F(DataFileActionsTest, ADataFileReadOnlyInPartIsToldAtStartAndWhenOpened)
{
    // Three sensors of three points, cut after two thirds of the points: before the second
    // sensor's end tag. Read: the first two sensors, six points.
    QByteArray whole = "<?xml version=\"1.0\"?>\n<devices><device Addr=\"0\" No=\"0\" SilosName=\"1-1\">";
    for (int t = 0; t < 3; ++t) {
        whole += "<tit No=\"" + QByteArray::number(t) + "\">";
        for (int i = 0; i < 3; ++i)
            whole += "<point time=\"2024-03-0" + QByteArray::number(1 + i) + "T10:00:00.000\" value=\"1" +
                     QByteArray::number(t) + "\"/>";
        whole += "</tit>";
    }
    whole += "</device></devices>\n";
    const QByteArray cut = whole.left(whole.indexOf("</tit>", whole.indexOf("</tit>") + 1));
    const auto told = [](const QString& path) {
        return QStringLiteral("Файл данных \"%1\" прочитан не полностью: файл обрывается в строке 2\r\n"
                              "Загружено то, что стоит в файле до этого места: показаний — 6, датчиков — 2.\r\n\r\n"
                              "Файл не будет перезаписан, пока вы не решите, что с ним делать")
            .arg(path);
    };

    // At start, before the board is worked with.
    const QString demo = folders.HomeFile("demo.dxml");
    WriteText(demo, cut);
    modal.ThenAnswer(QMessageBox::Ok);
    TfmMain& main = StartFresh();
    ASSERT_EQ(modal.questions.size(), 1u);
    EXPECT_TRUE(modal.questions[0].startsWith(told(demo))) << modal.questions[0].toStdString();
    EXPECT_EQ(modal.icons[0], QMessageBox::Warning);
    EXPECT_EQ(FirstSensor().PointCount(), 3);
    main.DataFileActions->SaveAfterPass();
    ASSERT_TRUE(Settled());
    EXPECT_EQ(ReadAll(demo), cut);

    // "Открыть данные...": the damaged file is told, a whole one is not.
    const QString damaged = folders.HomeFile("damaged.dxml");
    const QString good = folders.HomeFile("good.dxml");
    WriteText(damaged, cut);
    WriteText(good, whole);
    modal.questions.clear();
    ThenFile(good);
    ASSERT_TRUE(ExecuteSettled(main.acOpenDAT));
    EXPECT_TRUE(modal.questions.empty());
    ThenFile(damaged);
    modal.ThenAnswer(QMessageBox::Ok);
    ASSERT_TRUE(ExecuteSettled(main.acOpenDAT));
    ASSERT_EQ(modal.questions.size(), 1u);
    EXPECT_TRUE(modal.questions[0].startsWith(told(damaged))) << modal.questions[0].toStdString();
    EXPECT_EQ(main.DataFileActions->PartlyReadFile(), damaged);
}

TEST_F(DataFileActionsTest, TheExportAfterASaveAppendsOnlyNewReadings)
{
    const QString connection = NewReadingsTable();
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
    ASSERT_TRUE(ExecuteSettled(main.acSaveDAT));
    NewPoint(45001.5, 13);
    ASSERT_TRUE(ExecuteSettled(main.acSaveDAT));
    ASSERT_TRUE(ExecuteSettled(main.acSaveDAT));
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

// The program ends between an automatic export whose table refused a reading amid readings it
// took and the next one: the next start's first export sends that reading, once, beside the new.
TEST_F(DataFileActionsTest, WhatTheAutomaticExportOwesIsSentAfterARestart)
{
    const QString connection = "Provider=SQLite;Data Source=" + folders.HomeFile("readings.db");
    const auto makeTable = [&connection](const QString& valColumn) {
        TDBConnection db(connection, TDBOpen::MayCreate);
        db.Exec("CREATE TABLE Fresh (SilosName varchar(30) NOT NULL, DevAddr int NOT NULL, DevNo int NOT NULL, "
                "TIT int NOT NULL, FixTime float NOT NULL, " + valColumn + ")");
        if (db.Tables().contains("Readings")) {
            db.Exec("INSERT INTO Fresh SELECT * FROM Readings");
            db.Exec("DROP TABLE Readings");
        }
        db.Exec("ALTER TABLE Fresh RENAME TO Readings");
    };
    makeTable("Val float NOT NULL CHECK (Val < 4000)");
    TfmMain& main = StartFresh();
    main.Settings.DBConnection = connection;
    main.Settings.DBTable = "Readings";
    main.Settings.DBAutoExport = true;
    NewPoint(45000.25, 11);
    NewPoint(45000.5, 5000);
    NewPoint(45000.75, 13);
    modal.ThenDialog([](QDialog& progress) { return progress.exec(); });
    ASSERT_TRUE(ExecuteSettled(main.acSaveDAT));
    const QStringList lines = ErrorLines(main);
    EXPECT_TRUE(lines.contains("Автоматический экспорт в базу данных выполнен не полностью: выгружено показаний: 2 из 3, "
                               "не выгружено: 1; они будут выгружены при следующем экспорте"))
        << lines.join('\n').toStdString();
    EndWindow();

    makeTable("Val float NOT NULL");
    TfmMain& restarted = StartDemo();
    ASSERT_TRUE(restarted.Settings.DBAutoExport);
    NewPoint(45001.5, 14);
    modal.ThenDialog([](QDialog& progress) { return progress.exec(); });
    ASSERT_TRUE(restarted.Execute(restarted.acSaveDAT));
    ASSERT_TRUE(Settled());
    EXPECT_TRUE(ErrorLines(restarted).isEmpty()) << ErrorLines(restarted).join('\n').toStdString();
    TDBConnection db(connection);
    QSqlQuery query(db.Database());
    ASSERT_TRUE(query.exec("SELECT Val FROM Readings ORDER BY FixTime"));
    std::vector<double> values;
    while (query.next())
        values.push_back(query.value(0).toDouble());
    EXPECT_EQ(values, (std::vector<double>{11, 5000, 13, 14}));
}

// After the readings change without a pass (an import, "Очистить архив") every frame is painted
// anew and the detail shows what memory holds: the newest poll, or nothing once cleared.
TEST_F(DataFileActionsTest, AfterAnImportOrClearingEveryFrameAndTheDetailShowTheReadings)
{
    const QString connection = NewReadingsTable();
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
    ASSERT_TRUE(ExecuteSettled(main.acImport));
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

// A pass chosen while the save after the last one runs starts once that save's end has arrived:
// the window does not wait for it meanwhile, the status bar and the log say what the pass waits
// for, and no second pass can be chosen.
TEST_F(DataFileActionsTest, APassStartedWhileTheSaveAfterTheLastRunsWaitsForItAndSaysSo)
{
    TfmMain& main = StartDemo();
    FillHistories(main);
    const QString path = window->Settings.DataFile;
    const QString expected = folders.HomeFile("expected.dxml");
    SaveDataFile(*window->HardConfig, expected);
    LogLines lines(window->Monitor.Log);
    const QString waiting = QStringLiteral("Ожидание окончания записи файла данных \"%1\"").arg(path);

    main.Modified = true;
    main.DataFileActions->StartSave(path);
    EXPECT_TRUE(main.DataFileActions->Saving());
    EXPECT_FALSE(main.Modified) << "counted saved from its start";
    ASSERT_TRUE(main.Execute(main.acFullExchg));
    // The save's end is taken in by the window's loop only: still under way, the window was not held.
    EXPECT_TRUE(main.DataFileActions->Saving()) << "the window waited for the save";
    EXPECT_EQ(main.SendTH(), nullptr) << "the pass started beside the save";
    EXPECT_EQ(main.sBarPanels[3]->Text(), waiting);
    EXPECT_TRUE(lines.Has(waiting, kLogSent));
    main.aList.UpdateAll();
    EXPECT_FALSE(main.acFullExchg->isEnabled()) << "a pass waits already";

    // The save ends, the pass runs, and the pass's own save writes its readings.
    ASSERT_TRUE(Settled());
    EXPECT_EQ(main.sBarPanels[3]->Text(), path);
    EXPECT_FALSE(main.Modified);
    EXPECT_GT(ReadAll(path).count("<point "), ReadAll(expected).count("<point "));
}

// "Сохранить данные" is written on the data file's thread as the save after a pass is: chosen
// while that save runs, it follows it without the window waiting; chosen alone, the window does
// not wait for it either.
TEST_F(DataFileActionsTest, TheMenusSaveRunsOnTheDataFilesThreadAfterASaveUnderWay)
{
    TfmMain& main = StartDemo();
    FillHistories(main);
    const QString path = window->Settings.DataFile;
    LogLines lines(window->Monitor.Log);

    main.DataFileActions->StartSave(path);
    NewPoint(kPollTime, 12);   // not in the save under way
    main.Modified = true;
    ASSERT_TRUE(main.Execute(main.acSaveDAT));
    EXPECT_TRUE(main.DataFileActions->Saving()) << "the window waited for the save";
    EXPECT_TRUE(main.Modified) << "the menu's save has not begun";
    EXPECT_TRUE(lines.Has(QStringLiteral("Ожидание окончания записи файла данных \"%1\"").arg(path), kLogSent));
    ASSERT_TRUE(Settled());
    EXPECT_FALSE(main.Modified);
    EXPECT_EQ(FileValueAt(path, kPollTime), 12.0) << "the menu's save followed and wrote the change";

    NewPoint(kPollTime + 1, 13);
    main.Modified = true;
    ASSERT_TRUE(main.Execute(main.acSaveDAT));
    EXPECT_TRUE(main.DataFileActions->Saving()) << "written on the window's thread";
    ASSERT_TRUE(Settled());
    EXPECT_EQ(FileValueAt(path, kPollTime + 1), 13.0);
}

// "Сохранить данные" chosen while another data file waits to be opened saves into the file that
// is open when it runs: the readings then in memory are the other file's, and written into the
// file chosen before they would replace its own readings.
TEST_F(DataFileActionsTest, TheMenusSaveAfterAnotherFileIsOpenedWritesThatFile)
{
    TfmMain& main = StartDemo();
    const QString path = window->Settings.DataFile;
    const QString other = folders.HomeFile("other.dxml");
    const TDateTime otherTime = EncodeDateTime(2024, 3, 2, 10, 0, 0, 0);
    WriteText(other, "<devices><device Addr=\"0\" No=\"0\"><tit No=\"0\">"
                     "<point time=\"02.03.2024 10:00:00\" value=\"14\"/></tit></device></devices>");
    NewPoint(kPollTime, 12);
    main.DataFileActions->StartSave(path);
    ThenFile(other);
    for (QAction* action : {main.acOpenDAT, main.acSaveDAT}) {
        action->setEnabled(true);
        action->trigger();
    }
    ASSERT_TRUE(main.DataFileActions->Saving()) << "both wait for the save";
    ASSERT_TRUE(Settled());

    EXPECT_EQ(window->Settings.DataFile, other);
    EXPECT_EQ(FileValueAt(path, kPollTime), 12.0) << "the file chosen before keeps its readings";
    EXPECT_EQ(FileValueAt(path, otherTime), std::nullopt) << "the other file's readings went into it";
    EXPECT_EQ(FileValueAt(other, otherTime), 14.0);
    EXPECT_TRUE(modal.dialogs.empty());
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

    // A save that cannot be written is told in the error list and leaves the readings unsaved.
    const QString missing = folders.HomeFile("no such folder/demo.dxml");
    window->Settings.DataFile = missing;
    main.Modified = true;
    main.DataFileActions->StartSave(missing);
    EXPECT_FALSE(main.Modified);
    ASSERT_TRUE(WaitFor([&] { return !main.DataFileActions->Saving(); }));
    EXPECT_TRUE(main.Modified);
    const QString told = QStringLiteral("Показания опроса не сохранены: не удаётся создать файл \"%1\"").arg(missing);
    EXPECT_EQ(ErrorLines(main).filter(told).size(), 1) << ErrorLines(main).join('\n').toStdString();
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
    EXPECT_FALSE(main.close()) << "the window closes once the save has ended";
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(main.DataFileActions->Saving());
    EXPECT_TRUE(lines.Has(QStringLiteral("Ожидание окончания записи файла данных"), kLogSent));
    EXPECT_FALSE(main.close()) << "a second request waits with the first";
    ASSERT_TRUE(WaitFor([&] { return !main.isVisible(); }));
    EXPECT_FALSE(main.DataFileActions->Saving());
    EXPECT_TRUE(modal.questions.empty()) << "the readings were saved: nothing to ask";
    EXPECT_EQ(ReadAll(path), ReadAll(expected));
    window.reset();
}

// What the operator chooses while the closing waits for a save comes after the closing: once the
// window has closed, none of it begins. A pass begun then would run on behind no window, its
// readings never saved, and the program's end would wait for it; a dialog would open over a
// closed window.
TEST_F(DataFileActionsTest, NothingChosenWhileTheClosingWaitsBeginsOnceTheWindowHasClosed)
{
    const struct {
        const char* what;
        std::function<QAction*(TfmMain&)> action;
    } cases[] = {
        {"a pass", [](TfmMain& main) { return main.acFullExchg; }},
        {"the hardware configuration", [](TfmMain& main) { return main.acHardCnfg; }},
        {"clearing the archive", [](TfmMain& main) { return main.acClearRetro; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TfmMain& main = StartDemo();
        FillHistories(main);
        // A pass that began tells it before its end is taken in; one under way is still there.
        int passes = 0;
        QObject::connect(&main.Monitor.Passes, &TPassRunner::Started, &main, [&passes] { ++passes; });
        main.DataFileActions->StartSave(window->Settings.DataFile);
        ASSERT_FALSE(main.close()) << "the closing waits for the save";
        QAction* action = c.action(main);
        action->setEnabled(true);
        action->trigger();
        modal.shownDialogs.clear();
        ASSERT_TRUE(WaitFor([&] { return !main.isVisible(); }));
        EXPECT_TRUE(main.SendTH() == nullptr && passes == 0) << "a pass began after the closing";
        EXPECT_TRUE(modal.shownDialogs.empty()) << "a dialog opened after the closing";
        EXPECT_EQ(FirstSensor().PointCount(), 1000) << "the readings changed after the closing";
        EXPECT_TRUE(main.DataFileActions->AtRest());
        window.reset();
    }

    // Chosen before the closing, a pass still runs first, and its readings are saved before the
    // window closes.
    TfmMain& main = StartDemo();
    FillHistories(main);
    int passes = 0;
    QObject::connect(&main.Monitor.Passes, &TPassRunner::Started, &main, [&passes] { ++passes; });
    main.DataFileActions->StartSave(window->Settings.DataFile);
    main.aList.UpdateAll();
    ASSERT_TRUE(main.Execute(main.acFullExchg));
    ASSERT_FALSE(main.close());
    ASSERT_TRUE(WaitFor([&] { return !main.isVisible(); }));
    EXPECT_EQ(passes, 1);
    EXPECT_FALSE(main.Modified) << "the pass's readings were saved first";
    window.reset();
}

TEST_F(DataFileActionsTest, TheExportFollowsTheSaveAfterAPassOnceItHasEnded)
{
    const QString connection = NewReadingsTable();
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

// Whatever replaces the tree or changes the readings starts once the save under way has ended,
// the window answering meanwhile: chosen while it runs, nothing of it is done before its end.
// The calibration changes nothing the save reads: it opens at once.
TEST_F(DataFileActionsTest, WhatChangesTheReadingsOrTheTreeWaitsForTheSaveFirst)
{
    TfmMain& main = StartDemo();
    FillHistories(main);
    const QString path = window->Settings.DataFile;
    const struct {
        const char* what;
        QAction* action;
        std::function<void()> answers;   // for the dialog or question the action shows, if any
        bool waits;
    } cases[] = {
        {"clearing the archive", main.acClearRetro, [] {}, true},
        {"opening another data file", main.acOpenDAT, [&] { ThenFile(folders.HomeFile("other.dxml")); }, true},
        {"the hardware configuration", main.acHardCnfg, [&] { modal.ThenDialog([](QDialog&) { return int(QDialog::Rejected); }); }, true},
        {"a calibration", main.acTITParam, [&] { modal.ThenDialog([](QDialog&) { return int(QDialog::Rejected); }); }, false},
        // Without a table its worker finds nothing to import, and it says so.
        {"an import", main.acImport,
         [&] {
             modal.ThenDialog([](QDialog& progress) { return progress.exec(); });
             modal.ThenAnswer(QMessageBox::Ok);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FillHistories(main);
        main.Modified = false;
        LogLines lines(window->Monitor.Log);
        main.DataFileActions->StartSave(window->Settings.DataFile);
        ASSERT_TRUE(main.DataFileActions->Saving());
        c.answers();
        const size_t scripted = modal.dialogs.size() + modal.answers.size();
        c.action->setEnabled(true);
        c.action->trigger();
        EXPECT_TRUE(main.DataFileActions->Saving()) << "the window waited for the save";
        EXPECT_EQ(modal.dialogs.size() + modal.answers.size() < scripted, !c.waits) << "its dialog came before the end";
        EXPECT_EQ(FirstSensor().PointCount(), 1000) << "the readings changed before the end";
        EXPECT_EQ(lines.Has(QStringLiteral("Ожидание окончания записи файла данных"), kLogSent), c.waits);
        ASSERT_TRUE(Settled());
        EXPECT_TRUE(modal.dialogs.empty() && modal.answers.empty()) << "it ran once the save had ended";
        modal.dialogs.clear();
        modal.answers.clear();
        window->Settings.DataFile = path;
    }
}

// While another data file is read into the sensors, nothing shows or reports readings read in
// part: the poll history is empty, so no poll is chosen and no report offered, until the file is
// in and the history is rebuilt from it.
TEST_F(DataFileActionsTest, WhileADataFileIsReadItsReadingsAreNotShown)
{
    TfmMain& main = StartDemo();
    NewPoint(kPollTime, 12);
    main.Detail->RebuildHistory();
    ASSERT_TRUE(main.Detail->HistoryNodeFocused());
    const QString other = folders.HomeFile("other.dxml");
    TDataPipe pipe(other, "<?xml version=\"1.0\"?>\n<devices><device Addr=\"0\" No=\"0\"><tit No=\"0\">"
                          "<point time=\"2024-03-01T10:00:00.000\" value=\"12.5\"/></tit></device></devices>\n");
    main.Modified = false;
    ThenFile(other);
    ASSERT_TRUE(main.Execute(main.acOpenDAT));
    const bool loading = main.DataFileActions->Loading();
    const bool focused = main.Detail->HistoryNodeFocused();
    main.aList.UpdateAll();
    const bool reportOffered = main.acPreview->isEnabled();
    pipe.Release();
    EXPECT_TRUE(loading);
    EXPECT_FALSE(focused);
    EXPECT_FALSE(reportOffered);
    ASSERT_TRUE(Settled());
    EXPECT_TRUE(main.Detail->HistoryNodeFocused());
    EXPECT_EQ(ValueAt(FirstSensor(), EncodeDateTime(2024, 3, 1, 10, 0, 0, 0)), 12.5);
}

// A save the operator asked for that cannot write its file says so and why in a box, and the
// readings stay unsaved; a file that takes them says nothing.
TEST_F(DataFileActionsTest, TheOperatorsSaveThatFailsIsToldInABox)
{
    const QString unwritable = Unwritable();
    const QString writable = folders.HomeFile("other.dxml");
    struct Case {
        bool saveAs;
        QString target;
        bool modifiedAfter;
    };
    const Case cases[] = {
        {false, unwritable, true},
        {false, writable, false},
        {true, unwritable, true},
        {true, writable, true},   // another file than the data file leaves them unsaved there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString() + (c.saveAs ? " as" : ""));
        TfmMain& main = StartFresh();
        NewPoint(kPollTime, 12);
        main.Modified = true;
        if (c.saveAs)
            ThenFile(c.target);
        else
            main.Settings.DataFile = c.target;
        const bool fails = c.target == unwritable;
        if (fails)
            modal.ThenAnswer(QMessageBox::Ok);
        modal.questions.clear();
        modal.icons.clear();
        ExecuteSettled(c.saveAs ? main.acSaveAsDAT : main.acSaveDAT);
        EXPECT_EQ(main.Modified, c.modifiedAfter);
        if (fails) {
            ASSERT_EQ(modal.questions.size(), 1u);
            EXPECT_EQ(modal.icons[0], QMessageBox::Warning);
            const QString told = QStringLiteral("Показания не сохранены: не удаётся создать файл \"%1\": ").arg(unwritable);
            EXPECT_TRUE(modal.questions[0].startsWith(told)) << modal.questions[0].toStdString();
            EXPECT_GT(modal.questions[0].size(), told.size()) << "the system's reason follows";
        } else {
            EXPECT_TRUE(modal.questions.empty());
            EXPECT_EQ(FileValueAt(c.target, kPollTime), 12.0);
        }
        EndWindow();
    }
}

// The save after a pass runs by itself: whatever keeps the pass's readings from the data file is
// a line of the error list with its switch off, and the window's icon shows an error.
TEST_F(DataFileActionsTest, TheSaveAfterAPassThatFailsIsToldInTheErrorList)
{
    const QString unwritable = Unwritable();
    struct Case {
        const char* name;
        QString dataFile;   // "-": the demonstration's own, read only in part
        QString told;       // the line's start; empty: none
    };
    const Case cases[] = {
        {"saved", folders.HomeFile("demo.dxml"), {}},
        {"unwritable", unwritable, QStringLiteral("Показания опроса не сохранены: не удаётся создать файл \"%1\": ").arg(unwritable)},
        {"no data file", {},
         QStringLiteral("Показания опроса есть только в памяти: файл данных не задан. Сохраните их командой «Сохранить  данные как...»")},
        {"partly read", QStringLiteral("-"),
         QStringLiteral("Файл данных \"%1\" был прочитан не полностью и не перезаписан: сохраните показания командой «Сохранить данные»")
             .arg(folders.HomeFile("demo.dxml"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.dataFile == "-") {
            WriteText(folders.HomeFile("demo.dxml"), kPartlyReadable);
            modal.ThenAnswer(QMessageBox::Ok);   // told at start
        }
        TfmMain& main = StartFresh();
        if (c.dataFile != "-")
            main.Settings.DataFile = c.dataFile;
        ASSERT_FALSE(main.acShowErr->isChecked());
        main.aList.UpdateAll();
        ASSERT_TRUE(main.Execute(main.acFullExchg));
        ASSERT_TRUE(WaitFor([&] { return main.SendTH() == nullptr && !main.DataFileActions->Saving(); }));
        QCoreApplication::processEvents();
        const QStringList ours = ErrorLines(main).filter(QRegularExpression("^(Показания|Файл данных)"));
        if (c.told.isEmpty()) {
            EXPECT_TRUE(ours.isEmpty()) << ours.join('\n').toStdString();
            EXPECT_FALSE(main.Modified);
        } else {
            ASSERT_EQ(ours.size(), 1) << ErrorLines(main).join('\n').toStdString();
            EXPECT_TRUE(ours[0].startsWith(c.told)) << ours[0].toStdString();
            EXPECT_TRUE(main.Modified);
        }
        // The demonstration's pass marks the icon itself (a block that never answers), so the
        // save's own mark is seen with the icon's description cleared and the save run again.
        main.setAccessibleDescription({});
        main.DataFileActions->SaveAfterPass();
        ASSERT_TRUE(WaitFor([&] { return !main.DataFileActions->Saving(); }));
        EXPECT_EQ(main.accessibleDescription(), c.told.isEmpty() ? QString() : QStringLiteral("Error"));
        EndWindow();
        QFile::remove(folders.HomeFile("demo.dxml"));
    }
}

// Opening another data file or the configuration dialog replaces the readings in memory, so
// unsaved ones are asked for first, as closing asks: No lets them go; Yes saves them; a save that
// fails keeps them, says why and what was asked for is not done.
TEST_F(DataFileActionsTest, UnsavedReadingsAreAskedForBeforeTheyAreReplaced)
{
    const QString unwritable = Unwritable();
    const QString other = folders.HomeFile("other.dxml");
    WriteText(other, "<devices/>");
    struct Case {
        bool configuration;   // else "Открыть данные..."
        QMessageBox::StandardButton answer;
        bool fails;
    };
    const Case cases[] = {
        {false, QMessageBox::No, false},  {false, QMessageBox::Yes, false}, {false, QMessageBox::Yes, true},
        {true, QMessageBox::No, false},   {true, QMessageBox::Yes, false},  {true, QMessageBox::Yes, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.configuration << ' ' << c.answer << ' ' << c.fails);
        TfmMain& main = StartFresh();
        const QString dataFile = c.fails ? unwritable : main.Settings.DataFile;
        main.Settings.DataFile = dataFile;
        NewPoint(kPollTime, 12);
        main.Modified = true;
        modal.questions.clear();
        modal.shownDialogs.clear();
        modal.ThenAnswer(c.answer);
        if (c.fails) {
            modal.ThenAnswer(QMessageBox::Ok);
            modal.ThenAnswer(QMessageBox::Ok);
        } else if (c.configuration) {
            modal.ThenDialog([](QDialog&) { return int(QDialog::Rejected); });
        } else {
            ThenFile(other);
        }
        ExecuteSettled(c.configuration ? main.acHardCnfg : main.acOpenDAT);

        ASSERT_GE(modal.questions.size(), 1u);
        EXPECT_EQ(modal.questions[0], kSaveQuestion);
        if (c.fails) {
            ASSERT_EQ(modal.questions.size(), 3u);
            EXPECT_TRUE(modal.questions[1].startsWith(QStringLiteral("Показания не сохранены: ")));
            EXPECT_EQ(modal.questions[2], (c.configuration ? QStringLiteral("Конфигурация не открыта")
                                                          : QStringLiteral("Данные не открыты"))
                                              + QStringLiteral(": результаты измерений не сохранены в архивном файле."));
            EXPECT_TRUE(modal.shownDialogs.empty()) << "nothing asked for is done";
            EXPECT_EQ(main.Settings.DataFile, dataFile);
            EXPECT_TRUE(main.Modified);
            EXPECT_EQ(ValueAt(FirstSensor(), kPollTime), 12.0);
        } else {
            EXPECT_EQ(modal.questions.size(), 1u);
            EXPECT_EQ(modal.shownDialogs.size(), 1u);
            // A cancelled configuration dialog replaces nothing: readings let go stay unsaved.
            const bool letGoKept = c.configuration && c.answer == QMessageBox::No;
            EXPECT_EQ(main.Modified, letGoKept);
            EXPECT_EQ(ValueAt(FirstSensor(), kPollTime),
                      c.configuration ? std::optional<double>(12.0) : std::nullopt);
            if (!c.configuration) {
                EXPECT_EQ(main.Settings.DataFile, other);
            }
            EXPECT_EQ(FileValueAt(dataFile, kPollTime),
                      c.answer == QMessageBox::Yes ? std::optional<double>(12.0) : std::nullopt);
        }
        EndWindow();
        QFile::remove(folders.HomeFile("demo.dxml"));
    }
}

namespace {

// Every sensor of the tree that holds points, as "block-suspension-sensor" (from 0) and the
// number of its points.
std::map<std::string, int> SensorsWithPoints(const THardConfig& tree)
{
    std::map<std::string, int> held;
    for (int b = 0; b < tree.MBCount(); ++b)
        for (int s = 0; s < tree.SilosPerMB(); ++s)
            for (int t = 0; t < tree.TITPerSilos(); ++t)
                if (const int count = tree.GetMB(b)->GetSilos(s)->GetTIT(t)->PointCount())
                    held[std::to_string(b) + "-" + std::to_string(s) + "-" + std::to_string(t)] = count;
    return held;
}

std::map<std::string, int> SensorsWithPoints(const QString& dataFile)
{
    THardConfig tree(2, 6, 6);
    LoadDataFile(tree, dataFile);
    return SensorsWithPoints(tree);
}

// A data file of the demonstration's shape holding points of the sensors given (block,
// suspension, sensor from 0), one an hour from the day's noon.
void WriteDataFile(const QString& path, const std::vector<std::tuple<int, int, int, int>>& sensorsAndCounts,
                   TDateTime day)
{
    THardConfig tree(2, 6, 6);
    for (const auto& [b, s, t, count] : sensorsAndCounts) {
        std::vector<TTITPoint> points(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            points[size_t(i)].SetTime(day + 0.5 + i / 24.0);
            points[size_t(i)].Value = 10 + i;
        }
        tree.GetMB(b)->GetSilos(s)->GetTIT(t)->AssignPoints(std::move(points));
    }
    SaveDataFile(tree, path);
}

} // namespace

// "Открыть данные..." shows exactly the opened file: a sensor it does not name keeps neither the
// readings of the file open before nor the unsaved ones let go, nor the values of the last poll;
// the next save writes into it only what it held and what came since.
TEST_F(DataFileActionsTest, OpeningADataFileShowsExactlyItsReadings)
{
    const QString first = folders.HomeFile("first.dxml");
    const QString second = folders.HomeFile("second.dxml");
    WriteDataFile(first, {{0, 0, 0, 2}, {0, 1, 2, 3}, {1, 5, 5, 1}}, 45000);
    WriteDataFile(second, {{1, 2, 3, 1}}, 45100);
    TfmMain& main = StartFresh();
    NewPoint(kPollTime, 12);   // a poll the data file cannot take: let go at the question
    main.Modified = true;
    modal.ThenAnswer(QMessageBox::No);
    ThenFile(first);
    ASSERT_TRUE(ExecuteSettled(main.acOpenDAT));
    EXPECT_EQ(SensorsWithPoints(*main.HardConfig), (std::map<std::string, int>{{"0-0-0", 2}, {"0-1-2", 3}, {"1-5-5", 1}}));
    EXPECT_TRUE(FirstSensor().Values().empty()) << "the board shows no value of a poll let go";
    EXPECT_FALSE(main.Modified);

    ThenFile(second);
    ASSERT_TRUE(ExecuteSettled(main.acOpenDAT));
    EXPECT_EQ(SensorsWithPoints(*main.HardConfig), (std::map<std::string, int>{{"1-2-3", 1}}));

    NewPoint(45101.5, 7);
    ASSERT_TRUE(ExecuteSettled(main.acSaveDAT));
    EXPECT_EQ(SensorsWithPoints(second), (std::map<std::string, int>{{"0-0-0", 1}, {"1-2-3", 1}}));
    EXPECT_EQ(SensorsWithPoints(first), (std::map<std::string, int>{{"0-0-0", 2}, {"0-1-2", 3}, {"1-5-5", 1}}));
}

// A sensor the opened file does not name shows as one without data, as after "Очистить архив":
// not in the black of a "no reply" left from a pass made before the file was opened.
TEST_F(DataFileActionsTest, OpeningADataFileLeavesNoSensorMarkedAsNotReplying)
{
    const QString opened = folders.HomeFile("opened.dxml");
    WriteDataFile(opened, {{0, 0, 0, 1}}, 45000);
    TfmMain& main = StartFresh();
    TfrSiLoBin& frame = *main.Board->GetSiloBin(1);
    TTIT& silent = *frame.GetSilo(1, 1)->GetTIT(3);
    silent.ClearValues();
    silent.SetValid(false);   // asked in the pass and never answered
    ASSERT_EQ(BandColour(frame, 1, 1, 3), ToQColor(clBlack));

    main.Modified = false;
    ThenFile(opened);
    ASSERT_TRUE(ExecuteSettled(main.acOpenDAT));
    ASSERT_EQ(SensorsWithPoints(*main.HardConfig), (std::map<std::string, int>{{"0-0-0", 1}}));
    EXPECT_EQ(silent.Flags() & kTITNoReply, 0);
    EXPECT_EQ(BandColour(frame, 1, 1, 3), ToQColor(clGreen)) << "painted as a sensor without data";
}

// Readings let go at the question of "Установка конфигурации..." stay when the dialog is
// cancelled, and count as unsaved until something replaces them: an ending from outside still
// writes them to a rescue file when the data file cannot take them. "Сохранить" replaces the
// tree, and with it the readings.
TEST_F(DataFileActionsTest, ACancelledConfigurationKeepsTheReadingsLetGoUnsaved)
{
    const QString unwritable = Unwritable();
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "Сохранить" : "Отмена");
        TfmMain& main = StartFresh();
        main.Settings.DataFile = unwritable;
        NewPoint(kPollTime, 12);
        main.Modified = true;
        modal.ThenAnswer(QMessageBox::No);
        modal.ThenDialog([accept](QDialog& shown) {
            auto& dialog = static_cast<TfmHardCfg&>(shown);
            return TScriptedModal::Press(dialog, accept ? dialog.btnOk : dialog.btnCancel);
        });
        ASSERT_TRUE(ExecuteSettled(main.acHardCnfg));
        EXPECT_EQ(main.Modified, !accept);
        EXPECT_EQ(ValueAt(FirstSensor(), kPollTime), accept ? std::nullopt : std::optional<double>(12.0));
        EXPECT_FALSE(main.Board->Suspensions().empty()) << "the board is rebuilt either way";

        EXPECT_TRUE(CloseFromOutsideAndWait(main));
        const QStringList rescued = RescueFilesMade();
        if (accept) {
            EXPECT_TRUE(rescued.isEmpty());
        } else {
            ASSERT_EQ(rescued.size(), 1);
            EXPECT_EQ(FileValueAt(rescued[0], kPollTime), 12.0);
        }
        for (const QString& file : rescued)
            QFile::remove(file);
        window.reset();
    }
}

// A closing whose save fails says why and stays open, unless the operator has the readings
// written to a file of their own, which he is then told the path of; with "autosave" nothing is
// asked before the save.
TEST_F(DataFileActionsTest, AClosingThatCannotSaveStaysOpenOrRescuesTheReadings)
{
    const QString unwritable = Unwritable();
    const QString closeQuestion = QStringLiteral("Программа не закрыта: результаты измерений не сохранены в архивном файле.\r\n\r\n"
                                                 "Записать их в отдельный файл и закрыть программу?");
    struct Case {
        bool autoSave;
        bool writable;
        QMessageBox::StandardButton rescue;   // NoButton: not asked
    };
    const Case cases[] = {
        {false, false, QMessageBox::No},
        {false, false, QMessageBox::Yes},
        {true, false, QMessageBox::Yes},
        {false, true, QMessageBox::NoButton},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.autoSave << c.writable << c.rescue);
        QFile::remove(folders.SettingsFile());
        window = std::make_unique<TMainWindowUnderTest>(
            c.autoSave ? QStringList{"/opt/Tavik_zuzid/Tavik_zuzid", "no_com", "autosave"}
                       : QStringList{"/opt/Tavik_zuzid/Tavik_zuzid", "no_com"},
            modal);
        window->show();
        QCoreApplication::processEvents();
        if (!c.writable)
            window->Settings.DataFile = unwritable;
        NewPoint(kPollTime, 12);
        window->Modified = true;
        modal.questions.clear();
        if (!c.autoSave)
            modal.ThenAnswer(QMessageBox::Yes);
        modal.icons.clear();
        if (!c.writable) {
            modal.ThenAnswer(QMessageBox::Ok);
            modal.ThenAnswer(c.rescue);
        }
        if (c.rescue == QMessageBox::Yes)
            modal.ThenAnswer(QMessageBox::Ok);
        window->close();
        ASSERT_TRUE(Settled());

        const size_t asked = c.autoSave ? 0 : 1;
        ASSERT_EQ(modal.questions.size(), asked + (c.writable ? 0 : 2) + (c.rescue == QMessageBox::Yes ? 1 : 0));
        if (!c.autoSave) {
            EXPECT_EQ(modal.questions[0], kSaveQuestion);
        }
        if (!c.writable) {
            EXPECT_TRUE(modal.questions[asked].startsWith(QStringLiteral("Показания не сохранены: не удаётся создать файл")));
            EXPECT_EQ(modal.questions[asked + 1], closeQuestion);
        }
        const bool closes = c.rescue != QMessageBox::No;
        EXPECT_EQ(window->isVisible(), !closes);
        const QStringList rescued = RescueFilesMade();
        if (c.rescue == QMessageBox::Yes) {
            ASSERT_EQ(rescued.size(), 1);
            EXPECT_EQ(FileValueAt(rescued[0], kPollTime), 12.0);
            EXPECT_TRUE(ErrorLines(*window).contains(
                QStringLiteral("Результаты измерений записаны в отдельный файл \"%1\"").arg(rescued[0])));
            EXPECT_EQ(modal.icons.back(), QMessageBox::Information);
            EXPECT_EQ(modal.questions.back(),
                      QStringLiteral("Результаты измерений записаны в файл \"%1\".\r\n"
                                     "При следующем запуске программа предложит загрузить их.")
                          .arg(rescued[0]));
        } else {
            EXPECT_TRUE(rescued.isEmpty());
        }
        if (c.writable) {
            EXPECT_EQ(FileValueAt(window->Settings.DataFile, kPollTime), 12.0);
        }
        for (const QString& file : rescued)
            QFile::remove(file);
        EndWindow();
    }
}

// Asked to end from outside (a shutdown, SIGTERM), nobody is asked: readings that the data file
// cannot take go to a rescue file in the program's folder, and the error list says why and where.
TEST_F(DataFileActionsTest, AnEndingFromOutsideRescuesWhatTheDataFileCannotTake)
{
    const QString unwritable = Unwritable();
    struct Case {
        const char* name;
        QString dataFile;   // "-": the demonstration's own, read only in part
        QString why;        // the first line's start; empty: saved, nothing rescued
    };
    const Case cases[] = {
        {"saved", folders.HomeFile("demo.dxml"), {}},
        {"unwritable", unwritable, QStringLiteral("Результаты измерений не сохранены: не удаётся создать файл \"%1\": ").arg(unwritable)},
        {"no data file", {}, QStringLiteral("Результаты измерений не сохранены: файл данных не задан")},
        {"partly read", QStringLiteral("-"),
         QStringLiteral("Результаты измерений не сохранены: файл данных \"%1\" был прочитан не полностью")
             .arg(folders.HomeFile("demo.dxml"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.dataFile == "-") {
            WriteText(folders.HomeFile("demo.dxml"), kPartlyReadable);
            modal.ThenAnswer(QMessageBox::Ok);   // told at start
        }
        TfmMain& main = StartFresh();
        if (c.dataFile != "-")
            main.Settings.DataFile = c.dataFile;
        NewPoint(kPollTime, 12);
        main.Modified = true;
        modal.questions.clear();
        EXPECT_TRUE(CloseFromOutsideAndWait(main));
        EXPECT_TRUE(modal.questions.empty());
        const QStringList rescued = RescueFilesMade();
        const QStringList lines = ErrorLines(main);
        if (c.why.isEmpty()) {
            EXPECT_TRUE(rescued.isEmpty());
            EXPECT_TRUE(lines.isEmpty()) << lines.join('\n').toStdString();
            EXPECT_EQ(FileValueAt(c.dataFile, kPollTime), 12.0);
        } else {
            ASSERT_EQ(rescued.size(), 1);
            EXPECT_EQ(FileValueAt(rescued[0], kPollTime), 12.0);
            ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
            EXPECT_TRUE(lines[0].startsWith(c.why)) << lines[0].toStdString();
            EXPECT_EQ(lines[1], QStringLiteral("Результаты измерений записаны в отдельный файл \"%1\"").arg(rescued[0]));
        }
        for (const QString& file : rescued)
            QFile::remove(file);
        window.reset();
        QFile::remove(folders.HomeFile("demo.dxml"));
    }
}

// The next start offers the rescued readings back: taken, they join the readings in memory
// (those read since stay) as unsaved readings, and each file goes once the data file holds what
// was read from it; a file read only in part stays, as do all of them when the operator declines.
TEST_F(DataFileActionsTest, TheNextStartOffersTheRescuedReadingsBack)
{
    const TDateTime taken = EncodeDateTime(2024, 3, 1, 10, 0, 0, 0);
    const TDateTime since = EncodeDateTime(2024, 3, 2, 10, 0, 0, 0);
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(answer);
        WriteText(folders.HomeFile("demo.dxml"), "<devices><device Addr=\"0\" No=\"0\"><tit No=\"0\">"
                                                 "<point time=\"02.03.2024 10:00:00\" value=\"14\"/></tit></device></devices>");
        const QString whole = folders.HomeFile("Несохранённые показания 2026-01-02 03.04.05.dxml");
        const QString partial = folders.HomeFile("Несохранённые показания 2026-01-02 03.04.06.dxml");
        // Its second point is the poll of the data file's (50 ms apart): the sensor's own value stays.
        WriteText(whole, "<devices><device Addr=\"0\" No=\"0\"><tit No=\"0\">"
                         "<point time=\"01.03.2024 10:00:00\" value=\"12.5\"/>"
                         "<point time=\"2024-03-02T10:00:00.050\" value=\"99\"/></tit></device></devices>");
        WriteText(partial, kPartlyReadable);
        modal.ThenAnswer(answer);
        if (answer == QMessageBox::Yes)
            modal.ThenAnswer(QMessageBox::Ok);
        TfmMain& main = StartFresh();
        ASSERT_EQ(modal.questions.size(), answer == QMessageBox::Yes ? 2u : 1u);
        EXPECT_EQ(modal.questions[0],
                  QStringLiteral("При прошлом завершении программы показания не удалось сохранить в файл данных; "
                                 "они записаны в отдельные файлы:\r\n%1\r\n%2\r\n\r\n"
                                 "Загрузить их сейчас? Они будут сохранены в файл данных при следующем сохранении, "
                                 "а эти файлы удалены. «Нет» оставит файлы до следующего запуска.")
                      .arg(whole, partial));
        if (answer == QMessageBox::Yes) {
            EXPECT_TRUE(modal.questions[1].startsWith(
                QStringLiteral("Файлы прочитаны не полностью и оставлены; прочитанные показания загружены:\r\n%1: ").arg(partial)))
                << modal.questions[1].toStdString();
        }
        modal.questions.clear();
        const bool yes = answer == QMessageBox::Yes;
        EXPECT_EQ(main.Modified, yes);
        EXPECT_EQ(ValueAt(FirstSensor(), taken), yes ? std::optional<double>(12.5) : std::nullopt);
        EXPECT_EQ(ValueAt(FirstSensor(), since), 14.0);
        EXPECT_EQ(FirstSensor().PointCount(), yes ? 2 : 1);
        if (yes) {
            ASSERT_TRUE(ExecuteSettled(main.acSaveDAT));
            EXPECT_EQ(FileValueAt(main.Settings.DataFile, taken), 12.5);
            EXPECT_EQ(FileValueAt(main.Settings.DataFile, since), 14.0);
        }
        EXPECT_EQ(QFile::exists(whole), !yes);
        EXPECT_TRUE(QFile::exists(partial));
        EndWindow();
        QFile::remove(whole);
        QFile::remove(partial);
    }
}

// A save that began before the rescued readings were taken back (the save after a scheduled pass
// that ran while the start-up question was open, say) does not hold them: its end leaves the
// rescue file, and the readings are taken back only once it has ended, never into sensors it
// reads. The next save, begun after, writes them, and the file goes.
TEST_F(DataFileActionsTest, ARescueFileGoesOnlyAfterASaveBegunAfterItsReadingsCameBack)
{
    const TDateTime taken = EncodeDateTime(2024, 3, 1, 10, 0, 0, 0);
    const QString rescue = folders.HomeFile("Несохранённые показания 2026-01-02 03.04.05.dxml");
    WriteText(folders.HomeFile("demo.dxml"), "<devices/>");
    WriteText(rescue, "<devices><device Addr=\"0\" No=\"0\"><tit No=\"0\">"
                      "<point time=\"01.03.2024 10:00:00\" value=\"12.5\"/></tit></device></devices>");
    bool savingWhenAsked = false;
    modal.whileAsking = [&](const QString&) {
        window->DataFileActions->StartSave(window->Settings.DataFile);
        savingWhenAsked = window->DataFileActions->Saving();
    };
    modal.ThenAnswer(QMessageBox::Yes);
    // The window settles once the save and then the taking back have ended.
    TfmMain& main = StartFresh();
    modal.whileAsking = nullptr;
    ASSERT_TRUE(savingWhenAsked);
    ASSERT_EQ(ValueAt(FirstSensor(), taken), 12.5);
    EXPECT_TRUE(main.Modified);
    EXPECT_EQ(FileValueAt(main.Settings.DataFile, taken), std::nullopt) << "the earlier save wrote them";
    EXPECT_TRUE(QFile::exists(rescue)) << "gone with a save that does not hold its readings";

    ASSERT_TRUE(ExecuteSettled(main.acSaveDAT));
    EXPECT_EQ(FileValueAt(main.Settings.DataFile, taken), 12.5);
    EXPECT_FALSE(QFile::exists(rescue));
}

// Rescued readings taken back and then let go ("Нет" to saving them before another data file,
// or the data file again after the configuration, is read; or an import replacing the histories)
// are in no data file: the next save to the data file leaves their file alone, and the next start
// offers it again.
TEST_F(DataFileActionsTest, RescuedReadingsLetGoWithTheTreeKeepTheirFile)
{
    const TDateTime taken = EncodeDateTime(2024, 3, 1, 10, 0, 0, 0);
    const QString other = folders.HomeFile("other.dxml");
    const QString rescue = folders.HomeFile("Несохранённые показания 2026-01-02 03.04.05.dxml");
    enum TLetGo { kOtherData, kConfiguration, kImport };
    for (const TLetGo way : {kOtherData, kConfiguration, kImport}) {
        SCOPED_TRACE(way == kOtherData ? "another data file" : way == kConfiguration ? "the configuration" : "an import");
        // Both hold the sensor, whose history a reading of either replaces.
        for (const QString& dataFile : {other, folders.HomeFile("demo.dxml")})
            WriteText(dataFile, "<devices><device Addr=\"0\" No=\"0\"><tit No=\"0\">"
                                "<point time=\"02.03.2024 10:00:00\" value=\"14\"/></tit></device></devices>");
        WriteText(rescue, "<devices><device Addr=\"0\" No=\"0\"><tit No=\"0\">"
                          "<point time=\"01.03.2024 10:00:00\" value=\"12.5\"/></tit></device></devices>");
        modal.ThenAnswer(QMessageBox::Yes);
        TfmMain& main = StartFresh();
        ASSERT_EQ(ValueAt(FirstSensor(), taken), 12.5);
        if (way == kImport) {
            // The table holds the sensor's reading of 2 March only.
            const QString connection = NewReadingsTable();
            TDBConnection db(connection);
            QSqlQuery insert(db.Database());
            // Its suspension and its block at the table's count from 1.
            ASSERT_TRUE(insert.exec(QStringLiteral("insert into Readings values ('%1', 1, 1, 1, %2, 14)")
                                        .arg(FirstSensor().Owner()->GetName())
                                        .arg(EncodeDateTime(2024, 3, 2, 10, 0, 0, 0), 0, 'f', 6)))
                << insert.lastError().text().toStdString();
            main.Settings.DBConnection = connection;
            main.Settings.DBTable = "Readings";
            modal.ThenDialog([](QDialog& progress) { return progress.exec(); });
            modal.ThenAnswer(QMessageBox::Yes);   // the rescued reading is not in the table: it goes
            modal.ThenAnswer(QMessageBox::Ok);
        } else {
            modal.ThenAnswer(QMessageBox::No);
            if (way == kConfiguration)
                modal.ThenDialog([](QDialog& shown) {
                    auto& dialog = static_cast<TfmHardCfg&>(shown);
                    return TScriptedModal::Press(dialog, dialog.btnOk);   // a new tree: the file read again
                });
            else
                ThenFile(other);
        }
        ExecuteSettled(way == kImport ? main.acImport : way == kConfiguration ? main.acHardCnfg : main.acOpenDAT);
        ASSERT_EQ(ValueAt(FirstSensor(), taken), std::nullopt) << "the readings were replaced";

        ASSERT_TRUE(ExecuteSettled(main.acSaveDAT));
        EXPECT_EQ(FileValueAt(main.Settings.DataFile, taken), std::nullopt);
        EXPECT_TRUE(QFile::exists(rescue));

        EndWindow();
        modal.questions.clear();
        modal.ThenAnswer(QMessageBox::No);
        StartFresh();
        ASSERT_EQ(modal.questions.size(), 1u);
        EXPECT_TRUE(modal.questions[0].contains(QStringLiteral("\r\n%1\r\n").arg(rescue))) << modal.questions[0].toStdString();
        EndWindow();
        modal.questions.clear();
        QFile::remove(rescue);
        QFile::remove(folders.HomeFile("demo.dxml"));
        QFile::remove(folders.HomeFile("readings.db"));
    }
}

// The poll history of a data file read beside the window is built there too: the load's end
// hands the window rows made whole from the readings read, and the window rebuilds nothing from
// the sensors (over a year's history that would hold it for a second). Without a taker of the
// rows, the history is rebuilt as before.
TEST(DataFileHistory, ALoadHandsTheWindowTheHistoryBuiltBesideIt)
{
    TAppFolders folders;
    const QString path = folders.HomeFile("data.dxml");
    // Two sensors polled together on the 1st at 10:00 (the first one's value is the row's), the
    // second also at 11:00, the first also on the 2nd at 09:00.
    WriteText(path, "<devices><device Addr=\"0\" No=\"0\"><tit No=\"0\">"
                    "<point time=\"01.03.2024 10:00:00\" value=\"12.5\"/>"
                    "<point time=\"02.03.2024 09:00:00\" value=\"13\"/></tit>"
                    "<tit No=\"1\"><point time=\"01.03.2024 10:00:00\" value=\"20\"/>"
                    "<point time=\"01.03.2024 11:00:00\" value=\"21\"/></tit></device></devices>");
    for (const bool taker : {true, false}) {
        SCOPED_TRACE(taker ? "taken in" : "rebuilt");
        TMonitor monitor;
        monitor.Settings.DataFile = path;
        monitor.HardConfig = std::make_unique<THardConfig>(1, 1, 2);
        const std::vector<TSilos*> board = {monitor.HardConfig->GetMB(0)->GetSilos(0)};
        QWidget parent;
        bool modified = true;
        int rebuilds = 0;
        std::optional<THistoryRows> taken;
        TDataFileWindow window{&parent, nullptr, &modified, [&] { ++rebuilds; }, {}, [&] { return board; },
                               [](const QString&) {}, [] { return false; }, [] { return nullptr; }, [] {}, {}};
        if (taker)
            window.TakeHistory = [&](THistoryRows rows) { taken = std::move(rows); };
        TDataFileActions actions(monitor, window);
        actions.LoadDataFile();
        ASSERT_TRUE(WaitFor([&] { return actions.AtRest(); }));
        EXPECT_FALSE(modified);
        EXPECT_EQ(rebuilds, taker ? 0 : 1);
        ASSERT_EQ(taken.has_value(), taker);
        if (!taker)
            continue;
        std::vector<std::pair<TDateTime, double>> dates, polls;
        for (const THistoryRows::TRow& row : taken->Dates())
            dates.emplace_back(row.Point.Time, row.Point.Value);
        for (const THistoryRows::TRow& row : taken->Polls())
            polls.emplace_back(row.Point.Time, row.Point.Value);
        const TDateTime first = EncodeDateTime(2024, 3, 1, 10, 0, 0, 0);
        const TDateTime later = EncodeDateTime(2024, 3, 1, 11, 0, 0, 0);
        const TDateTime second = EncodeDateTime(2024, 3, 2, 9, 0, 0, 0);
        EXPECT_EQ(dates, (std::vector<std::pair<TDateTime, double>>{{first, 12.5}, {second, 13}}));
        EXPECT_EQ(polls, (std::vector<std::pair<TDateTime, double>>{{first, 12.5}, {later, 21}, {second, 13}}));
        EXPECT_EQ(taken->DateStart(1), 2u);
    }
}

// A rescue file never takes the name of another: a second one within the same second gets a
// number; the files are listed oldest first, other data files left out.
TEST(RescuedReadings, NamesAreNewAndListedOldestFirst)
{
    QTemporaryDir dir;
    const QDateTime at(QDate(2026, 12, 12), QTime(8, 30, 5));
    const QString first = QDir(dir.path()).filePath("Несохранённые показания 2026-12-12 08.30.05.dxml");
    EXPECT_EQ(RescueFileName(dir.path(), at), first);
    WriteText(first, "<devices/>");
    const QString second = QDir(dir.path()).filePath("Несохранённые показания 2026-12-12 08.30.05 (2).dxml");
    EXPECT_EQ(RescueFileName(dir.path(), at), second);
    WriteText(second, "<devices/>");
    EXPECT_EQ(RescueFileName(dir.path(), at),
              QDir(dir.path()).filePath("Несохранённые показания 2026-12-12 08.30.05 (3).dxml"));
    const QString older = QDir(dir.path()).filePath("Несохранённые показания 2025-01-31 23.59.59.dxml");
    WriteText(older, "<devices/>");
    WriteText(QDir(dir.path()).filePath("demo.dxml"), "<devices/>");
    EXPECT_EQ(RescueFiles({dir.path(), dir.path()}).join('\n').toStdString(),
              (QStringList{older, first, second}).join('\n').toStdString());

    // No folder takes it: every folder's reason is told.
    THardConfig tree(1, 1, 1);
    const QString blocked = QDir(dir.path()).filePath("demo.dxml/inside");
    try {
        WriteRescueFile(tree, {blocked, blocked + "2"}, at);
        ADD_FAILURE() << "written";
    } catch (const Exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()).count(QStringLiteral("не удаётся создать файл")), 2) << e.what();
    }
}

// What keeps the program's writer from writing a file is told in the system's words, in Russian,
// in the whole sentence the operator reads: a read-only file system, a file where a folder is
// expected, a folder where the file is. Before, the writer's own words and the reason were
// English ("create a temporary file in …: Read-only file system").
TEST_F(DataFileActionsTest, EachWriterTellsWhatTheSystemRefusedInRussian)
{
    ReadOnlyMount mount;
    if (!mount.Mounted() || !mount.MakeReadOnly())
        GTEST_SKIP() << "mounting a file system needs the superuser's right";
    const QString readOnly = QString::fromStdString(mount.Path());
    {
        QFile plain(folders.HomeFile("plain"));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir().mkpath(folders.HomeFile("папка.dxml")));
    ASSERT_TRUE(QDir().mkpath(folders.HomeFile("папка.xml")));
    const struct {
        const char* place;
        QString data;      // a data file there
        QString layout;    // a layout file there
        QString told;      // the writer's words and the system's reason, %1 the file
    } places[] = {
        {"a read-only file system", readOnly + "/новый.dxml", readOnly + "/SiloBins.xml",
         QStringLiteral("\"%1\": Файловая система доступна только для чтения")},
        {"a file where a folder is expected", folders.HomeFile("plain/новый.dxml"), folders.HomeFile("plain/SiloBins.xml"),
         QStringLiteral("\"%1\": Это не каталог")},
        {"a folder where the file is expected", folders.HomeFile("папка.dxml"), folders.HomeFile("папка.xml"),
         QStringLiteral("\"%1\": Это каталог")},
    };
    TfmMain& main = StartDemo();
    const QString dataFile = main.Settings.DataFile;
    for (const auto& p : places) {
        SCOPED_TRACE(p.place);
        // A folder where the file is lets the new text be made beside it, but it cannot take the name.
        const QString made = &p == &places[2] ? QStringLiteral("не удаётся записать файл ") : QStringLiteral("не удаётся создать файл ");

        // The save after a pass, to the error list.
        main.Settings.DataFile = p.data;
        main.DataFileActions->SaveAfterPass();
        ASSERT_TRUE(Settled());
        EXPECT_EQ(ErrorLines(main).last(), QStringLiteral("Показания опроса не сохранены: ") + made + p.told.arg(p.data));
        main.Settings.DataFile = dataFile;

        // "Сохранить  данные как...", in a box.
        modal.questions.clear();
        ThenFile(p.data);
        modal.ThenAnswer(QMessageBox::Ok);
        ASSERT_TRUE(main.Execute(main.acSaveAsDAT));
        ASSERT_TRUE(Settled());
        EXPECT_EQ(modal.questions, std::vector<QString>{QStringLiteral("Показания не сохранены: ") + made + p.told.arg(p.data)});

        // "Сохранить конфигурацию...", in a box.
        modal.questions.clear();
        ThenFile(p.layout);
        modal.ThenAnswer(QMessageBox::Ok);
        ASSERT_TRUE(main.Execute(main.acSaveCnf));
        EXPECT_EQ(modal.questions,
                  std::vector<QString>{QStringLiteral("Не удалось записать файл конфигурации силкорпусов ") + p.told.arg(p.layout) +
                                       QStringLiteral("\r\nФайлом конфигурации силкорпусов остаётся \"%1\".")
                                           .arg(folders.HomeFile("SiloBins.xml"))});
    }
    EXPECT_TRUE(QFileInfo(folders.HomeFile("папка.dxml")).isDir());
    EXPECT_EQ(QDir(folders.Home()).entryList({QStringLiteral(".*Tavik_zuzid-*")}, QDir::Files | QDir::Hidden), QStringList())
        << "no temporary file is left beside the folder";
}
