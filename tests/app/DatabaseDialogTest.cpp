// The database export and import from the main window's commands, run on the progress dialog's
// worker against a SQLite file and the PostgreSQL server that scripts/with-postgres.sh starts
// (TZ_TEST_POSTGRES); the operator cancelling halfway; the table dialog and its connection
// chooser.
#include "AppTestEnvironment.h"
#include "MainWindowUnderTest.h"
#include "ScriptedModal.h"
#include "tests/core/UnwritableDatabase.h"

#include "app/dialogs/FDataLink.h"
#include "app/dialogs/FProgress.h"
#include "app/dialogs/FSelectTable.h"
#include "app/dialogs/ProgressThread.h"
#include "app/files/DataFileActions.h"
#include "app/files/DatabaseActions.h"
#include "base/Exception.h"
#include "core/DB/ConnectionString.h"
#include "core/DB/DBConnection.h"
#include "core/DB/ReadingsTable.h"
#include "core/Device/Device.h"
#include "core/Monitor.h"
#include "core/Parameters.h"
#include "support/WaitFor.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

#include <atomic>
#include <thread>

namespace {

constexpr int kSuspensions = 3;
constexpr int kSensors = 6;
constexpr int kPointsPerSensor = 200;
constexpr qint64 kAllPoints = qint64(kSuspensions) * kSensors * kPointsPerSensor;
constexpr double kFormerValue = 99;   // the points a sensor holds before an import

// A database of the test's own: a SQLite file, or a table of its own on the test server.
class DatabaseTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        if (IsPostgres()) {
            connection = qEnvironmentVariable("TZ_TEST_POSTGRES");
            if (connection.isEmpty() && qEnvironmentVariableIsSet("CI"))
                FAIL() << "TZ_TEST_POSTGRES is not set although CI is: scripts/run-tests.sh starts the server";
            if (connection.isEmpty())
                GTEST_SKIP() << "TZ_TEST_POSTGRES is not set: run the tests through scripts/with-postgres.sh";
        } else {
            connection = "Provider=SQLite;Data Source=" + folders.HomeFile("readings.db");
        }
        static int counter = 0;
        table = QStringLiteral("dialog_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
        TDBConnection db(connection);
        CreateReadingsTable(db, table);
        monitor.HardConfig = std::make_unique<THardConfig>(1, kSuspensions, kSensors);
        monitor.Settings.DBConnection = connection;
        monitor.Settings.DBTable = table;
        QObject::connect(&monitor.Log, &TExchangeLog::Line, &monitor.Log, [this](const QString& text, TColor colour) {
            if (colour == kLogError)
                redLines << text;
        });
    }
    void TearDown() override
    {
        if (IsPostgres() && !connection.isEmpty()) {
            TDBConnection db(connection);
            db.Exec("DROP TABLE IF EXISTS " + table);
        }
    }
    bool IsPostgres() const { return QByteArray(GetParam()) == "PostgreSQL"; }

    TSilos* Silos(int i) const { return monitor.HardConfig->GetMB(0)->GetSilos(i); }
    std::vector<TSilos*> Board() const
    {
        std::vector<TSilos*> all;
        for (int i = 0; i < kSuspensions; ++i)
            all.push_back(Silos(i));
        return all;
    }
    // Every sensor gets points of values that name the sensor and the point.
    void FillHistories(double offset = 0)
    {
        for (int s = 0; s < kSuspensions; ++s)
            for (int t = 0; t < kSensors; ++t) {
                std::vector<TTITPoint> points(kPointsPerSensor);
                for (int p = 0; p < kPointsPerSensor; ++p) {
                    points[p].SetTime(45000 + p / 24.0);
                    points[p].Value = offset + s * 1000 + t * 100 + p * 0.25;
                }
                Silos(s)->GetTIT(t)->AssignPoints(std::move(points));
            }
    }
    void SetFormerPoints()
    {
        for (int s = 0; s < kSuspensions; ++s)
            for (int t = 0; t < kSensors; ++t) {
                TTITPoint point;
                point.SetTime(44000);
                point.Value = kFormerValue;
                Silos(s)->GetTIT(t)->AssignPoints({point});
            }
    }
    qint64 Rows()
    {
        TDBConnection db(connection);
        return CountReadings(db, table);
    }
    TDatabaseActions Actions()
    {
        return TDatabaseActions(monitor, {&modal.Window, &modified, nullptr, [this] { return Board(); },
                                          [this] { ++readingsShown; }, [this](const QString& line) { told << line; }});
    }
    // The table made anew with the columns given, its rows kept.
    void RemakeTable(const QString& valColumn)
    {
        TDBConnection db(connection);
        const QString fresh = table + "_new";
        db.Exec(QStringLiteral("CREATE TABLE %1 (SilosName varchar(30) NOT NULL, DevAddr int NOT NULL, DevNo int NOT "
                               "NULL, TIT int NOT NULL, FixTime float NOT NULL, %2)")
                    .arg(fresh, valColumn));
        db.Exec(QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(fresh, table));
        db.Exec("DROP TABLE " + table);
        db.Exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(fresh, table));
    }
    // A database that refuses every row of the table.
    QString UnwritableConnection()
    {
        const QString refusing = unwritable.Connection(connection, table);
        EXPECT_FALSE(refusing.isEmpty());
        return refusing;
    }
    QString UnwritableReason() const { return unwritable.Refusal(); }
    // The histories of every sensor, shortened.
    std::vector<std::pair<qint64, double>> Histories() const
    {
        std::vector<std::pair<qint64, double>> all;
        for (int s = 0; s < kSuspensions; ++s)
            for (int t = 0; t < kSensors; ++t) {
                const std::vector<TTITPoint> points = Silos(s)->GetTIT(t)->Points();
                all.emplace_back(qint64(points.size()), points.empty() ? 0.0 : points.back().Value);
            }
        return all;
    }

    // Runs the progress dialog for real; once the worker has counted `rows`, presses its cancel
    // button and holds the worker until the dialog has told it to stop, so that the cancellation
    // lands exactly there. Returns the rows counted when it landed.
    void ThenCancelAt(qint64 rows, qint64* counted)
    {
        modal.ThenDialog([rows, counted](QDialog& shown) {
            auto& dialog = static_cast<TfmProgress&>(shown);
            TProgressThread& worker = dialog.Worker();
            QPointer<QPushButton> cancel = dialog.btCancel;
            std::atomic<bool> pressed{false};
            const auto hold = QObject::connect(&worker, &TProgressThread::RowsDoneChanged, &worker,
                [&](qint64 done) {
                    if (done < rows || pressed.exchange(true))
                        return;
                    *counted = done;
                    QMetaObject::invokeMethod(cancel, "click", Qt::QueuedConnection);
                    while (!worker.IsCancelled())
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                },
                Qt::DirectConnection);
            const int result = dialog.exec();
            worker.wait();
            QObject::disconnect(hold);
            EXPECT_TRUE(pressed.load()) << "the work ended before it was cancelled";
            return result;
        });
    }
    void ThenRunToTheEnd(const QString& caption, qint64 maximum)
    {
        modal.ThenDialog([caption, maximum](QDialog& shown) {
            auto& dialog = static_cast<TfmProgress&>(shown);
            EXPECT_EQ(dialog.windowTitle(), caption);
            const int result = dialog.exec();
            EXPECT_EQ(dialog.pbProcess->maximum(), maximum);
            EXPECT_EQ(dialog.pbProcess->value(), maximum);
            return result;
        });
    }

    TAppFolders folders;
    TScriptedModal modal;
    TMonitor monitor;
    QString connection;
    QString table;
    bool modified = false;
    QStringList redLines;
    int readingsShown = 0;   // the board and the detail were told the readings changed
    QStringList told;        // lines of the error list
    UnwritableDatabase unwritable;
};

// The sensor's values, shortened to the first point's, the last point's and the count.
struct History {
    qint64 count;
    double first, last;
    bool operator==(const History&) const = default;
};
void PrintTo(const History& h, std::ostream* os) { *os << h.count << " points " << h.first << ".." << h.last; }

History HistoryOf(const TTIT& tit)
{
    const std::vector<TTITPoint> points = tit.Points();
    if (points.empty())
        return {0, 0, 0};
    return {qint64(points.size()), points.front().Value, points.back().Value};
}

} // namespace

TEST_P(DatabaseTest, ExportThenImportBringsEveryReadingBack)
{
    FillHistories();
    std::vector<History> exported;
    for (int s = 0; s < kSuspensions; ++s)
        for (int t = 0; t < kSensors; ++t)
            exported.push_back(HistoryOf(*Silos(s)->GetTIT(t)));
    TDatabaseActions actions = Actions();
    // While the worker has the sensors, no pass may start.
    modal.ThenDialog([&actions](QDialog& dialog) {
        EXPECT_TRUE(actions.Busy());
        return dialog.exec();
    });
    modal.ThenAnswer(QMessageBox::Ok);
    actions.acExportExecute();
    EXPECT_FALSE(actions.Busy());
    EXPECT_EQ(Rows(), kAllPoints);

    SetFormerPoints();
    ThenRunToTheEnd(QStringLiteral("Импорт архивных данных"), kAllPoints);
    modal.ThenAnswer(QMessageBox::Ok);
    actions.acImportExecute();
    EXPECT_TRUE(modified);
    // Each ends by telling how many readings went.
    EXPECT_EQ(modal.questions, (std::vector<QString>{"Экспорт завершён: в базу данных выгружено показаний: 3600.",
                                                     "Импорт завершён: из базы данных загружено показаний: 3600."}));
    EXPECT_EQ(modal.icons, (std::vector<QMessageBox::Icon>{QMessageBox::Information, QMessageBox::Information}));
    std::vector<History> imported;
    for (int s = 0; s < kSuspensions; ++s)
        for (int t = 0; t < kSensors; ++t)
            imported.push_back(HistoryOf(*Silos(s)->GetTIT(t)));
    EXPECT_EQ(imported, exported);
    EXPECT_TRUE(redLines.isEmpty()) << redLines.join('\n').toStdString();
}

TEST_P(DatabaseTest, ExportCancelledHalfwayKeepsExactlyTheRowsWritten)
{
    FillHistories();
    TDatabaseActions actions = Actions();
    qint64 counted = 0;
    ThenCancelAt(kAllPoints / 2, &counted);
    modal.ThenAnswer(QMessageBox::Ok);
    actions.acExportExecute();
    EXPECT_GE(counted, kAllPoints / 2);
    EXPECT_LT(counted, kAllPoints);
    EXPECT_EQ(Rows(), counted);
    EXPECT_EQ(modal.questions,
              std::vector<QString>{QStringLiteral("Экспорт прерван: в базу данных выгружено показаний: %1 из 3600.").arg(counted)});
    EXPECT_EQ(modal.icons, std::vector<QMessageBox::Icon>{QMessageBox::Warning});
    EXPECT_TRUE(redLines.isEmpty()) << redLines.join('\n').toStdString();
}

TEST_P(DatabaseTest, ImportCancelledHalfwayLeavesTheSensorsNotReachedAsTheyWere)
{
    FillHistories();
    {
        TDatabaseActions actions = Actions();
        ThenRunToTheEnd(QStringLiteral("Экспорт архивных данных"), kAllPoints);
        modal.ThenAnswer(QMessageBox::Ok);
        actions.acExportExecute();
    }
    SetFormerPoints();
    TDatabaseActions actions = Actions();
    qint64 counted = 0;
    ThenCancelAt(kAllPoints / 2, &counted);
    modal.ThenAnswer(QMessageBox::Ok);
    actions.acImportExecute();
    EXPECT_TRUE(modified);
    EXPECT_EQ(modal.questions.back(),
              QStringLiteral("Импорт прерван: из базы данных загружено показаний: %1 из 3600.").arg(counted));
    // In board order: whole histories taken, then the one being read holds a beginning of its
    // rows, then the former points.
    int whole = 0, part = 0, former = 0;
    for (int s = 0; s < kSuspensions; ++s)
        for (int t = 0; t < kSensors; ++t) {
            const History h = HistoryOf(*Silos(s)->GetTIT(t));
            const double first = s * 1000 + t * 100;
            if (h == History{kPointsPerSensor, first, first + (kPointsPerSensor - 1) * 0.25}) {
                EXPECT_EQ(part + former, 0) << "sensor " << s << "." << t;
                ++whole;
            } else if (h == History{1, kFormerValue, kFormerValue}) {
                ++former;
            } else {
                EXPECT_EQ(former, 0) << "sensor " << s << "." << t;
                EXPECT_EQ(h.first, first);
                EXPECT_LT(h.count, kPointsPerSensor);
                ++part;
            }
        }
    EXPECT_EQ(whole, counted / kPointsPerSensor);
    EXPECT_LE(part, 1);
    EXPECT_GT(former, 0);
    EXPECT_TRUE(redLines.isEmpty()) << redLines.join('\n').toStdString();
}

// An empty table holds no history to take; a missing one cannot be counted, so no dialog shows.
TEST_P(DatabaseTest, ImportFromAnEmptyOrMissingTableLeavesTheHistories)
{
    SetFormerPoints();
    TDatabaseActions actions = Actions();
    ThenRunToTheEnd(QStringLiteral("Импорт архивных данных"), 0);
    modal.ThenAnswer(QMessageBox::Ok);
    actions.acImportExecute();
    EXPECT_EQ(HistoryOf(*Silos(2)->GetTIT(5)), (History{1, kFormerValue, kFormerValue}));
    EXPECT_EQ(modal.questions, std::vector<QString>{"Импорт завершён: из базы данных загружено показаний: 0."});

    monitor.Settings.DBTable = "missing_table";
    modal.ThenAnswer(QMessageBox::Ok);
    actions.acImportExecute();
    EXPECT_EQ(HistoryOf(*Silos(0)->GetTIT(0)), (History{1, kFormerValue, kFormerValue}));
    EXPECT_EQ(modal.shownDialogs.size(), 1u);
    EXPECT_TRUE(modal.questions.back().startsWith(QStringLiteral("Импорт не выполнен: в базе данных нет такой таблицы: ")))
        << modal.questions.back().toStdString();
    EXPECT_EQ(modal.icons.back(), QMessageBox::Warning);
    EXPECT_FALSE(modified);
    EXPECT_EQ(readingsShown, 0);
}

// An import that fails, before or after the rows are counted, is told in a box and changes
// nothing: neither a history nor the unsaved mark.
TEST_P(DatabaseTest, AFailedImportChangesNothingAndIsToldInABox)
{
    FillHistories();
    {
        TDatabaseActions actions = Actions();
        ThenRunToTheEnd(QStringLiteral("Экспорт архивных данных"), kAllPoints);
        modal.ThenAnswer(QMessageBox::Ok);
        actions.acExportExecute();
    }
    SetFormerPoints();
    const auto before = Histories();
    {
        // A table of other columns: its rows can be counted but not read.
        TDBConnection db(connection);
        db.Exec(QStringLiteral("CREATE TABLE %1_other (x int)").arg(table));
        db.Exec(QStringLiteral("INSERT INTO %1_other VALUES (1)").arg(table));
    }
    struct Case {
        QString connection, table;
        bool counted;       // the rows are counted, so the progress dialog shows
        QString told;       // how the box begins
    };
    const std::vector<Case> cases = {
        {connection, "missing_table", false, QStringLiteral("Импорт не выполнен: в базе данных нет такой таблицы: ")},
        {"Provider=PostgreSQL;Data Source=" + folders.HomeFile("no-server") + ";Initial Catalog=grain", table, false,
         QStringLiteral("Импорт не выполнен: нет связи с базой данных: ")},
        {connection, table + "_other", true,
         QStringLiteral("Импорт прерван ошибкой: не удалось прочитать таблицу \"%1_other\": ").arg(table)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told.toStdString());
        modal.questions.clear();
        monitor.Settings.DBConnection = c.connection;
        monitor.Settings.DBTable = c.table;
        TDatabaseActions actions = Actions();
        if (c.counted)
            modal.ThenDialog([](QDialog& dialog) { return dialog.exec(); });
        modal.ThenAnswer(QMessageBox::Ok);
        actions.acImportExecute();
        ASSERT_EQ(modal.questions.size(), 1u);
        EXPECT_TRUE(modal.questions[0].startsWith(c.told)) << modal.questions[0].toStdString();
        EXPECT_TRUE(modal.questions[0].endsWith(QStringLiteral("\nАрхив не изменён."))) << modal.questions[0].toStdString();
        EXPECT_EQ(modal.icons.back(), QMessageBox::Warning);
        EXPECT_FALSE(modified);
        EXPECT_EQ(readingsShown, 0);
        EXPECT_EQ(Histories(), before);
    }
    if (IsPostgres()) {
        TDBConnection db(connection);
        db.Exec(QStringLiteral("DROP TABLE %1_other").arg(table));
    }
}

// A table that holds rows, but none of a sensor of this board (another plant's, or names
// changed since), would empty every history: the operator is asked first. A table with a row
// of one sensor asks nothing (the import above).
TEST_P(DatabaseTest, AnImportFindingNoRowOfTheBoardAsksBeforeItClearsAnything)
{
    FillHistories();
    for (int s = 0; s < kSuspensions; ++s)
        Silos(s)->SetSilosName(QStringLiteral("Элеватор 2, силос %1").arg(s + 1));
    {
        TDatabaseActions actions = Actions();
        ThenRunToTheEnd(QStringLiteral("Экспорт архивных данных"), kAllPoints);
        modal.ThenAnswer(QMessageBox::Ok);
        actions.acExportExecute();
    }
    for (int s = 0; s < kSuspensions; ++s)
        Silos(s)->SetSilosName(QString());
    SetFormerPoints();
    const auto before = Histories();
    const QString question = QStringLiteral("В таблице \"%1\" нет показаний ни одного датчика табло (строк в таблице: "
                                            "3600).\nИмпорт удалит архив показаний всех датчиков. Продолжить?")
                                 .arg(table);
    TDatabaseActions actions = Actions();
    modal.questions.clear();
    modal.ThenDialog([](QDialog& dialog) { return dialog.exec(); });
    modal.ThenAnswer(QMessageBox::No);
    actions.acImportExecute();
    EXPECT_EQ(modal.questions, std::vector<QString>{question});
    EXPECT_EQ(Histories(), before);
    EXPECT_FALSE(modified);
    EXPECT_EQ(readingsShown, 0);

    modal.questions.clear();
    modal.ThenDialog([](QDialog& dialog) { return dialog.exec(); });
    modal.ThenAnswer(QMessageBox::Yes);
    modal.ThenAnswer(QMessageBox::Ok);
    actions.acImportExecute();
    EXPECT_EQ(modal.questions,
              (std::vector<QString>{question, "Импорт завершён: из базы данных загружено показаний: 0."}));
    EXPECT_EQ(HistoryOf(*Silos(0)->GetTIT(0)), (History{0, 0, 0}));
    EXPECT_EQ(HistoryOf(*Silos(2)->GetTIT(5)), (History{0, 0, 0}));
    EXPECT_TRUE(modified);
    EXPECT_EQ(readingsShown, 1);
}

// An export that fails tells why, instead of a count its lost transaction would belie.
TEST_P(DatabaseTest, AnExportThatFailsSaysWhy)
{
    FillHistories();
    monitor.Settings.DBTable = "missing_table";
    TDatabaseActions actions = Actions();
    modal.ThenDialog([](QDialog& dialog) { return dialog.exec(); });
    modal.ThenAnswer(QMessageBox::Ok);
    actions.acExportExecute();
    ASSERT_EQ(modal.questions.size(), 1u);
    EXPECT_TRUE(modal.questions[0].startsWith(QStringLiteral("Экспорт прерван ошибкой: в базе данных нет такой таблицы: ")))
        << modal.questions[0].toStdString();
    EXPECT_TRUE(modal.questions[0].endsWith(QStringLiteral("\nВ базу данных выгружено показаний: 0 из 3600.")))
        << modal.questions[0].toStdString();
    EXPECT_EQ(modal.icons[0], QMessageBox::Warning);
    QCoreApplication::processEvents();
    EXPECT_EQ(redLines.size(), 1);
}

// A database that refuses every row ends the export at the first refusal: one warning with
// what failed and how many went, one red line, not one a row, and never "завершён".
TEST_P(DatabaseTest, AnExportIntoADatabaseThatCannotBeWrittenEndsAtOnce)
{
    FillHistories();
    monitor.Settings.DBConnection = UnwritableConnection();
    TDatabaseActions actions = Actions();
    modal.ThenDialog([](QDialog& dialog) { return dialog.exec(); });
    modal.ThenAnswer(QMessageBox::Ok);
    actions.acExportExecute();
    ASSERT_EQ(modal.questions.size(), 1u);
    EXPECT_TRUE(modal.questions[0].startsWith(QStringLiteral("Экспорт прерван ошибкой: ") + UnwritableReason()))
        << modal.questions[0].toStdString();
    EXPECT_TRUE(modal.questions[0].endsWith(QStringLiteral("\nВ базу данных выгружено показаний: 0 из 3600.")))
        << modal.questions[0].toStdString();
    EXPECT_EQ(modal.icons[0], QMessageBox::Warning);
    QCoreApplication::processEvents();
    EXPECT_EQ(redLines.size(), 1) << redLines.join('\n').toStdString();
    EXPECT_EQ(Rows(), 0);
}

// Rows the table refuses one by one leave the export incomplete, and the box says how many.
TEST_P(DatabaseTest, AnExportWithRefusedRowsSaysWhatWentAndWhatDidNot)
{
    FillHistories();
    RemakeTable("Val float NOT NULL CHECK (Val < 2000)");   // suspension 2 (values from 2000) is refused
    TDatabaseActions actions = Actions();
    modal.ThenDialog([](QDialog& dialog) { return dialog.exec(); });
    modal.ThenAnswer(QMessageBox::Ok);
    actions.acExportExecute();
    EXPECT_EQ(modal.questions, std::vector<QString>{"Экспорт выполнен не полностью: в базу данных выгружено показаний: "
                                                    "2400 из 3600; не приняты базой данных: 1200 (причины — в панели "
                                                    "сообщений)."});
    EXPECT_EQ(modal.icons, std::vector<QMessageBox::Icon>{QMessageBox::Warning});
    EXPECT_EQ(Rows(), 2400);
}

// Rows the automatic export could not write are sent by the next one, though later rows of the
// same sensors went; each export that did not send everything is a line of the error list.
TEST_P(DatabaseTest, TheAutomaticExportSendsAgainWhatDidNotGo)
{
    FillHistories();
    // Sensor 1.2 has a point the table refuses amid points it takes.
    std::vector<TTITPoint> points = Silos(1)->GetTIT(2)->Points();
    points[50].Value = 5000;
    Silos(1)->GetTIT(2)->AssignPoints(points);
    RemakeTable("Val float NOT NULL CHECK (Val < 4000)");
    TDatabaseActions actions = Actions();
    modal.ThenDialog([](QDialog& dialog) { return dialog.exec(); });
    actions.ExportAfterSave();
    EXPECT_EQ(Rows(), kAllPoints - 1);
    EXPECT_EQ(told, QStringList{"Автоматический экспорт в базу данных выполнен не полностью: выгружено показаний: "
                                "3599 из 3600, не выгружено: 1; они будут выгружены при следующем экспорте"});

    // The table takes it now: the next export sends that row alone.
    RemakeTable("Val float NOT NULL");
    told.clear();
    ThenRunToTheEnd(QStringLiteral("Экспорт архивных данных"), 1);
    actions.ExportAfterSave();
    EXPECT_EQ(Rows(), kAllPoints);
    EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
    ThenRunToTheEnd(QStringLiteral("Экспорт архивных данных"), 0);
    actions.ExportAfterSave();
    EXPECT_EQ(Rows(), kAllPoints);
}

// A database that cannot be written, and the operator's cancellation, end the automatic export
// as lines of the error list with the count; the next export sends the rest.
TEST_P(DatabaseTest, AFailedOrCancelledAutomaticExportIsAnErrorLineWithTheCount)
{
    FillHistories();
    TDatabaseActions actions = Actions();
    qint64 counted = 0;
    ThenCancelAt(kAllPoints / 2, &counted);
    actions.ExportAfterSave();
    EXPECT_EQ(Rows(), counted);
    EXPECT_EQ(told, QStringList{QStringLiteral("Автоматический экспорт в базу данных прерван: выгружено показаний: %1 из "
                                               "3600, не выгружено: %2; они будут выгружены при следующем экспорте")
                                    .arg(counted)
                                    .arg(kAllPoints - counted)});
    told.clear();
    ThenRunToTheEnd(QStringLiteral("Экспорт архивных данных"), kAllPoints - counted);
    actions.ExportAfterSave();
    EXPECT_EQ(Rows(), kAllPoints);
    EXPECT_TRUE(told.isEmpty());

    FillHistories(0.125);
    std::vector<TTITPoint> points = Silos(0)->GetTIT(0)->Points();
    TTITPoint later;
    later.SetTime(46000);
    later.Value = 1;
    points.push_back(later);
    Silos(0)->GetTIT(0)->AssignPoints(points);
    monitor.Settings.DBConnection = UnwritableConnection();
    TDatabaseActions unwritable = Actions();
    modal.ThenDialog([](QDialog& dialog) { return dialog.exec(); });
    unwritable.ExportAfterSave();
    ASSERT_EQ(told.size(), 2);
    EXPECT_EQ(told[0], "Автоматический экспорт в базу данных прерван ошибкой: выгружено показаний: 0 из 1, не "
                       "выгружено: 1; они будут выгружены при следующем экспорте");
    EXPECT_TRUE(told[1].startsWith(UnwritableReason())) << told[1].toStdString();
    QCoreApplication::processEvents();
    EXPECT_TRUE(redLines.isEmpty()) << "told twice: " << redLines.join('\n').toStdString();
    EXPECT_EQ(Rows(), kAllPoints);
}

// The export after a save appends only what the table lacks, under the same dialog.
TEST_P(DatabaseTest, ExportAfterSaveAppendsOnlyNewerPoints)
{
    FillHistories();
    TDatabaseActions actions = Actions();
    ThenRunToTheEnd(QStringLiteral("Экспорт архивных данных"), kAllPoints);
    actions.ExportAfterSave();
    TTITPoint later;
    later.SetTime(46000);
    later.Value = 5;
    std::vector<TTITPoint> points = Silos(1)->GetTIT(2)->Points();
    points.push_back(later);
    Silos(1)->GetTIT(2)->AssignPoints(points);
    ThenRunToTheEnd(QStringLiteral("Экспорт архивных данных"), 1);
    actions.ExportAfterSave();
    EXPECT_EQ(Rows(), kAllPoints + 1);

    FillHistories(0.125);   // other values at the same times: nothing newer
    ThenRunToTheEnd(QStringLiteral("Экспорт архивных данных"), 0);
    actions.ExportAfterSave();
    EXPECT_EQ(Rows(), kAllPoints + 1);
}

TEST_P(DatabaseTest, TableDialogListsCreatesAndChoosesTables)
{
    monitor.Settings.DBAutoExport = true;
    TfmSelectTable dialog(monitor.Settings, nullptr, &modal.Window);
    dialog.FormShow();
    ASSERT_TRUE(dialog.Connected());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Выбор таблицы"));
    EXPECT_EQ(dialog.edDBPath->text(), connection);
    EXPECT_TRUE(dialog.chAutoExport->isChecked());
    EXPECT_GE(dialog.cbTable->findText(table), 0);
    EXPECT_EQ(dialog.cbTable->currentText(), table);
    EXPECT_FALSE(dialog.acCreateTable->isEnabled()) << "an existing table is chosen";

    const QString fresh = table + "_new";
    dialog.cbTable->setEditText(fresh);
    ASSERT_TRUE(dialog.acCreateTable->isEnabled());
    dialog.acCreateTable->trigger();
    EXPECT_EQ(dialog.cbTable->currentText(), fresh);
    EXPECT_GE(dialog.cbTable->currentIndex(), 0);
    EXPECT_FALSE(dialog.acCreateTable->isEnabled());
    {
        TDBConnection db(connection);
        EXPECT_EQ(CountReadings(db, fresh), 0);
        if (IsPostgres())
            db.Exec("DROP TABLE " + fresh);
    }
    dialog.cbTable->setEditText("");
    EXPECT_FALSE(dialog.acCreateTable->isEnabled());
    // A name that is no identifier, and one the database refuses, are told in a box; the
    // dialog stays.
    dialog.cbTable->setEditText("bad name; drop");
    modal.ThenAnswer(QMessageBox::Ok);
    dialog.acCreateTable->trigger();
    dialog.cbTable->setEditText("no_such_schema.readings");
    modal.ThenAnswer(QMessageBox::Ok);
    dialog.acCreateTable->trigger();
    ASSERT_EQ(modal.questions.size(), 2u);
    EXPECT_EQ(modal.questions[0],
              QStringLiteral("Таблица \"bad name; drop\" не создана: недопустимое имя таблицы \"bad name; drop\""));
    EXPECT_TRUE(modal.questions[1].startsWith(
        QStringLiteral("Таблица \"no_such_schema.readings\" не создана: база данных отказала в создании таблицы: ")))
        << modal.questions[1].toStdString();
    EXPECT_EQ(modal.icons, (std::vector<QMessageBox::Icon>{QMessageBox::Warning, QMessageBox::Warning}));
    EXPECT_TRUE(dialog.isEnabled());

    // Cancel keeps the settings; OK takes the three controls.
    dialog.cbTable->setEditText(fresh);
    dialog.chAutoExport->setChecked(false);
    EXPECT_EQ(TScriptedModal::Press(dialog, dialog.btnCancel), QDialog::Rejected);
    EXPECT_EQ(monitor.Settings.DBTable, table);
    EXPECT_TRUE(monitor.Settings.DBAutoExport);
    EXPECT_EQ(TScriptedModal::Press(dialog, dialog.btnOk), QDialog::Accepted);
    EXPECT_EQ(monitor.Settings.DBTable, fresh);
    EXPECT_FALSE(monitor.Settings.DBAutoExport);
    EXPECT_EQ(monitor.Settings.DBConnection, connection);
}

// The connection chooser starts from the present string and gives one that reaches the same
// database; choosing the other kind changes the string.
TEST_P(DatabaseTest, ConnectionChooserGivesTheRightConnection)
{
    const TDBConnectionParams before = ParseConnectionString(connection);
    TfmSelectTable dialog(monitor.Settings, nullptr, &modal.Window);
    dialog.FormShow();
    modal.ThenDialog([this](QDialog& shown) {
        auto& link = static_cast<TfmDataLink&>(shown);
        EXPECT_EQ(link.rbPostgres->isChecked(), IsPostgres());
        EXPECT_EQ(link.rbSQLite->isChecked(), !IsPostgres());
        return TScriptedModal::Press(link, link.btnOk);
    });
    dialog.btDBPath->click();
    EXPECT_EQ(ParseConnectionString(dialog.edDBPath->text()), before);
    EXPECT_TRUE(dialog.Connected());

    // The other kind: SQLite by its file, or PostgreSQL by its fields.
    const QString otherFile = folders.HomeFile("other.db");
    modal.ThenDialog([&](QDialog& shown) {
        auto& link = static_cast<TfmDataLink&>(shown);
        if (IsPostgres()) {
            link.rbSQLite->setChecked(true);
            link.edFile->setText(otherFile);
        } else {
            link.rbPostgres->setChecked(true);
            link.edHost->setText(folders.HomeFile("no-server-here"));
            link.edPort->setValue(5999);
            link.edDatabase->setText("grain");
            link.edUser->setText("op");
        }
        return TScriptedModal::Press(link, link.btnOk);
    });
    dialog.btDBPath->click();
    const TDBConnectionParams after = ParseConnectionString(dialog.edDBPath->text());
    if (IsPostgres()) {
        EXPECT_EQ(after.Driver, "QSQLITE");
        EXPECT_EQ(after.DatabaseName, otherFile);
        EXPECT_TRUE(dialog.Connected());
    } else {
        EXPECT_EQ(after.Driver, "QPSQL");
        EXPECT_EQ(after.HostName, folders.HomeFile("no-server-here"));
        EXPECT_EQ(after.Port, 5999);
        EXPECT_EQ(after.DatabaseName, "grain");
        EXPECT_EQ(after.UserName, "op");
        EXPECT_FALSE(dialog.Connected());
        // No server there: the dialog says so itself, with the reason and what to do.
        EXPECT_FALSE(dialog.lbConnection->isHidden());
        EXPECT_TRUE(dialog.lbConnection->text().startsWith(QStringLiteral("Не установлена связь с БД: нет связи с базой данных")))
            << dialog.lbConnection->text().toStdString();
        // Entering the table list without a connection adds no word of its own.
        dialog.cbTableEnter();
    }
    EXPECT_TRUE(modal.questions.empty());
}

// While a connection is being set up, the missing connection is told once, inside the dialog,
// with its reason and what to do: not in boxes before the dialog opens, when the chooser opens
// and again after a choice without a file.
TEST(TableDialog, AMissingConnectionIsToldOnceInTheDialogWithWhatToDo)
{
    TAppFolders folders;
    TScriptedModal modal;
    Parameters settings;
    settings.DBConnection.clear();
    TfmSelectTable dialog(settings, nullptr, &modal.Window);
    const auto told = [&dialog] { return dialog.lbConnection->isHidden() ? QString() : dialog.lbConnection->text(); };

    dialog.FormShow();
    EXPECT_EQ(told(), QStringLiteral("Не установлена связь с БД: строка подключения не задана.\nВыберите базу данных "
                                     "кнопкой \"...\" справа от строки подключения или исправьте строку; затем "
                                     "выберите таблицу или создайте новую."));

    // The chooser opens on the missing connection and comes back with SQLite but no file.
    modal.ThenDialog([&](QDialog& shown) {
        EXPECT_TRUE(told().startsWith(QStringLiteral("Не установлена связь с БД: строка подключения не задана")));
        auto& link = static_cast<TfmDataLink&>(shown);
        link.rbSQLite->setChecked(true);
        link.edFile->clear();
        return TScriptedModal::Press(link, link.btnOk);
    });
    dialog.btDBPath->click();
    EXPECT_FALSE(dialog.Connected());
    EXPECT_TRUE(told().startsWith(QStringLiteral("Не установлена связь с БД: в строке подключения не указан файл базы данных")))
        << told().toStdString();
    dialog.cbTableEnter();
    EXPECT_TRUE(modal.questions.empty());

    // A file: connected, and nothing more to say.
    modal.ThenDialog([&](QDialog& shown) {
        auto& link = static_cast<TfmDataLink&>(shown);
        link.edFile->setText(folders.HomeFile("readings.db"));
        return TScriptedModal::Press(link, link.btnOk);
    });
    dialog.btDBPath->click();
    EXPECT_TRUE(dialog.Connected());
    EXPECT_EQ(told(), QString());
    EXPECT_TRUE(modal.questions.empty());
}

INSTANTIATE_TEST_SUITE_P(Databases, DatabaseTest, ::testing::Values("SQLite", "PostgreSQL"),
                         [](const auto& info) { return std::string(info.param); });

// The export after a save runs by itself: the main window tells its failure once in the error
// list, whatever the list's switch says, and marks the taskbar, as it tells the data file's.
TEST(AutomaticExport, TheMainWindowTellsAFailureOnceWhereItIsAlwaysShown)
{
    TAppFolders folders;
    TScriptedModal modal;
    for (const bool showErrors : {false, true}) {
        SCOPED_TRACE(showErrors ? "error list switched on" : "error list switched off");
        TMainWindowUnderTest window({"/opt/Tavik_zuzid/Tavik_zuzid", "no_com"}, modal);
        window.show();
        QCoreApplication::processEvents();
        window.Settings.DataFile = folders.HomeFile("readings.dxml");
        window.Settings.DBConnection = "Provider=SQLite;Data Source=" + folders.HomeFile("readings.db");
        window.Settings.DBTable = "missing_table";
        window.Settings.DBAutoExport = true;
        window.acShowErr->setChecked(showErrors);
        window.lbErr->clear();
        window.setAccessibleDescription({});
        modal.ThenDialog([](QDialog& progress) { return progress.exec(); });
        window.DataFileActions->StartSave(window.Settings.DataFile);
        ASSERT_TRUE(WaitFor([&] { return !window.DataFileActions->Saving(); }));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_TRUE(modal.dialogs.empty());
        const auto lines = [&window](const QString& text) { return window.lbErr->findItems(text, Qt::MatchContains).size(); };
        EXPECT_EQ(lines("Автоматический экспорт в базу данных прерван ошибкой: выгружено показаний: 0 из 0"), 1);
        EXPECT_EQ(lines("в базе данных нет такой таблицы: "), 1);
        EXPECT_EQ(window.lbErr->count(), 2);
        EXPECT_EQ(window.accessibleDescription(), QStringLiteral("Error"));
    }
}

namespace {

TEST(ProgressDialog, CancelStopsTheWorkAtTheNextRowAndTheFinishedWorkClosesTheDialog)
{
    TAppFolders folders;
    TScriptedModal modal;
    TExchangeLog log;
    // Escape while the work runs: the work sees the cancellation and ends without completing.
    std::atomic<int> rowsAfterCancel{0};
    modal.ThenDialog([](QDialog& dialog) {
        QMetaObject::invokeMethod(&dialog, "reject", Qt::QueuedConnection);
        return dialog.exec();
    });
    EXPECT_FALSE(RunUnderProgress(&modal.Window, "work", 10,
        [&](TProgressThread& worker) {
            while (!worker.IsCancelled())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            StopIfCancelled(&worker);
            ++rowsAfterCancel;
        },
        log.Sink()));
    EXPECT_EQ(rowsAfterCancel, 0);

    // A work that ends closes the dialog by itself; its error is a red line, not a completion.
    QStringList red;
    QObject::connect(&log, &TExchangeLog::Line, &log, [&](const QString& text, TColor) { red << text; });
    modal.ThenDialog([](QDialog& dialog) { return dialog.exec(); });
    EXPECT_TRUE(RunUnderProgress(&modal.Window, "work", 3,
        [](TProgressThread& worker) {
            for (int i = 0; i < 3; ++i)
                worker.AdvanceRow();
        },
        log.Sink()));
    modal.ThenDialog([](QDialog& dialog) { return dialog.exec(); });
    TProgressOutcome outcome;
    EXPECT_FALSE(RunUnderProgress(&modal.Window, "work", 3,
        [](TProgressThread& worker) {
            worker.AdvanceRow();
            throw Exception("нет связи");
        },
        log.Sink(), &outcome));
    QCoreApplication::processEvents();
    EXPECT_EQ(red, QStringList{"нет связи"});
    EXPECT_FALSE(outcome.Completed);
    EXPECT_EQ(outcome.Rows, 1);
    EXPECT_EQ(outcome.Error, "нет связи");
}

} // namespace
