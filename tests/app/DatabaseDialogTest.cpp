// The database export and import from the main window's commands, run on the progress dialog's
// worker against a SQLite file and the PostgreSQL server that scripts/with-postgres.sh starts
// (TZ_TEST_POSTGRES); the operator cancelling halfway; the table dialog and its connection
// chooser.
#include "AppTestEnvironment.h"
#include "MainWindowUnderTest.h"
#include "ScriptedModal.h"
#include "tests/core/PostgresBackends.h"
#include "tests/core/UnwritableDatabase.h"

#include "app/dialogs/FDataLink.h"
#include "app/dialogs/FProgress.h"
#include "app/dialogs/FSelectTable.h"
#include "app/dialogs/ProgressThread.h"
#include "app/files/DataFileActions.h"
#include "app/files/DatabaseTransfer.h"
#include "app/files/OwedReadings.h"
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
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSocketNotifier>
#include <QSpinBox>
#include <QToolButton>

#include <atomic>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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
        TDBConnection db(connection, TDBOpen::MayCreate);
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
    // Every sensor gains a point at the time, of its last point's value.
    void AddToEverySensor(TDateTime time)
    {
        for (int s = 0; s < kSuspensions; ++s)
            for (int t = 0; t < kSensors; ++t) {
                std::vector<TTITPoint> points = Silos(s)->GetTIT(t)->Points();
                points.push_back(points.back());
                points.back().SetTime(time);
                Silos(s)->GetTIT(t)->AssignPoints(points);
            }
    }
    // Every sensor gets one point of kFormerValue at the first time of FillHistories: a table of
    // the exported histories holds a row at that time, so an import replacing it drops no reading
    // the table lacks.
    void SetFormerPoints()
    {
        for (int s = 0; s < kSuspensions; ++s)
            for (int t = 0; t < kSensors; ++t) {
                TTITPoint point;
                point.SetTime(45000);
                point.Value = kFormerValue;
                Silos(s)->GetTIT(t)->AssignPoints({point});
            }
    }
    qint64 Rows()
    {
        TDBConnection db(connection);
        return CountReadings(db, table);
    }
    // whenAtRest: how work waits for the readings at rest; at once without it.
    TDatabaseActions Actions(std::function<void(std::function<void()>)> whenAtRest = {})
    {
        return TDatabaseActions(monitor, {&modal.Window, &modified, nullptr, [this] { return Board(); },
                                          [this] { ++readingsShown; }, [this](const QString& line) { told << line; },
                                          [this](const QString& line) { listed << line; }, std::move(whenAtRest)});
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
    // The histories filled, sensor 1.2 with a point amid the others that the table (made anew)
    // refuses: a value of 5000 against a check of below 4000.
    void FillWithOnePointTheTableRefuses()
    {
        FillHistories();
        std::vector<TTITPoint> points = Silos(1)->GetTIT(2)->Points();
        points[50].Value = 5000;
        Silos(1)->GetTIT(2)->AssignPoints(points);
        RemakeTable("Val float NOT NULL CHECK (Val < 4000)");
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
    void ThenCancelAt(qint64 rows, qint64* counted) { ThenAtRow(rows, counted, PressCancel); }
    // Presses the dialog's cancel button from the worker's thread and waits there until the
    // dialog has told the worker to stop.
    static void PressCancel(TfmProgress& dialog)
    {
        QMetaObject::invokeMethod(QPointer<QPushButton>(dialog.btCancel), "click", Qt::QueuedConnection);
        while (!dialog.Worker().IsCancelled())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Ends the PostgreSQL server's side of the other connection reading the test's table: the
    // import's connection is lost to it.
    void EndImportsBackend() { EndBackend(connection, BackendNamingTable(connection, table)); }
    // Runs the progress dialog for real; once the worker has counted `rows`, holds it there while
    // `there` runs on its thread. Returns the rows counted then.
    void ThenAtRow(qint64 rows, qint64* counted, std::function<void(TfmProgress&)> there)
    {
        modal.ThenDialog([rows, counted, there](QDialog& shown) {
            auto& dialog = static_cast<TfmProgress&>(shown);
            TProgressThread& worker = dialog.Worker();
            std::atomic<bool> reached{false};
            const auto hold = QObject::connect(&worker, &TProgressThread::RowsDoneChanged, &worker,
                [&](qint64 done) {
                    if (done < rows || reached.exchange(true))
                        return;
                    *counted = done;
                    there(dialog);
                },
                Qt::DirectConnection);
            const int result = dialog.exec();
            worker.WaitForEnd();
            QObject::disconnect(hold);
            EXPECT_TRUE(reached.load()) << "the work ended before that row";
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

    // Imports twice, the operator asked the question each time: "Нет" changes nothing, "Да" takes
    // the table's rows and tells how many it took.
    void ImportAnsweringNoThenYes(const QString& question, qint64 taken)
    {
        const auto before = Histories();
        TDatabaseActions actions = Actions();
        for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
            modal.questions.clear();
            modal.ThenDialog([](QDialog& dialog) { return dialog.exec(); });
            modal.ThenAnswer(answer);
            if (answer == QMessageBox::Yes)
                modal.ThenAnswer(QMessageBox::Ok);
            actions.acImportExecute();
            if (answer == QMessageBox::No) {
                EXPECT_EQ(modal.questions, std::vector<QString>{question});
                EXPECT_EQ(Histories(), before);
                EXPECT_FALSE(modified);
                EXPECT_EQ(readingsShown, 0);
            } else {
                EXPECT_EQ(modal.questions,
                          (std::vector<QString>{question, QStringLiteral("Импорт завершён: из базы данных загружено "
                                                                         "показаний: %1.").arg(taken)}));
                EXPECT_TRUE(modified);
                EXPECT_EQ(readingsShown, 1);
            }
        }
    }

    TAppFolders folders;
    TScriptedModal modal;
    TMonitor monitor;
    QString connection;
    QString table;
    bool modified = false;
    QStringList redLines;
    int readingsShown = 0;   // the board and the detail were told the readings changed
    QStringList told;        // lines of the error list, the taskbar marked
    QStringList listed;      // lines of the error list that a box or a told line points to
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

// An import stopped halfway through the table, by the operator or by the connection lost (a
// PostgreSQL server ending its side while it still sends rows: a table long enough not to be
// sent whole at once), leaves every sensor with the one point it had, the readings unchanged and
// unmarked, and says so.
TEST_P(DatabaseTest, ImportCancelledHalfwayLeavesEverySensorAsItWas)
{
    FillHistories();
    ExportArchiveToDB(Board(), connection, table, nullptr, {});
    SetFormerPoints();
    const auto before = Histories();
    struct Case {
        const char* name;
        qint64 moreRows;   // of suspension 1-1's first sensor, after the board's
        std::function<void(TfmProgress&)> there;
        QString told;      // the box's beginning; it ends saying the archive is unchanged
    };
    std::vector<Case> cases = {{"cancelled", 0, PressCancel, QStringLiteral("Импорт прерван: прочитано строк таблицы: ")}};
    if (IsPostgres())
        cases.push_back({"connection lost", 500'000, [this](TfmProgress&) { EndImportsBackend(); },
                         QStringLiteral("Импорт прерван ошибкой: не удалось прочитать таблицу \"%1\": ").arg(table)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.moreRows > 0) {
            TDBConnection db(connection);
            db.Exec(QStringLiteral("INSERT INTO %1 SELECT '1-1', 1, 1, 1, 46000 + g / 1000000.0, 5 "
                                   "FROM generate_series(1, %2) g")
                        .arg(table)
                        .arg(c.moreRows));
        }
        modal.questions.clear();
        TDatabaseActions actions = Actions();
        qint64 counted = 0;
        ThenAtRow(kAllPoints / 2, &counted, c.there);
        modal.ThenAnswer(QMessageBox::Ok);
        actions.acImportExecute();
        ASSERT_EQ(modal.questions.size(), 1u);
        const QString& told = modal.questions[0];
        EXPECT_TRUE(told.startsWith(c.told)) << told.toStdString();
        EXPECT_TRUE(told.endsWith(QStringLiteral("\nАрхив не изменён."))) << told.toStdString();
        if (QByteArray(c.name) == "cancelled") {
            // The rows read: those counted when it was pressed, and the few up to the next look.
            const qint64 read = told.section(QStringLiteral("таблицы: "), 1).section(QLatin1Char(' '), 0, 0).toLongLong();
            EXPECT_GE(read, counted);
            EXPECT_LT(read, kAllPoints);
            EXPECT_TRUE(told.contains(QStringLiteral(" из 3600.\n"))) << told.toStdString();
        }
        EXPECT_EQ(modal.icons.back(), QMessageBox::Warning);
        EXPECT_EQ(Histories(), before);
        EXPECT_FALSE(modified);
        EXPECT_EQ(readingsShown, 0);
        EXPECT_TRUE(redLines.isEmpty()) << redLines.join('\n').toStdString();
    }
}

// The sensors take the import only once no save, load or pass uses the readings: until then
// every history, the unsaved mark and the board are as before, and nothing is told.
TEST_P(DatabaseTest, TheSensorsTakeTheImportOnceTheReadingsAreAtRest)
{
    FillHistories();
    ExportArchiveToDB(Board(), connection, table, nullptr, {});
    SetFormerPoints();
    const auto before = Histories();
    std::vector<std::function<void()>> waiting;
    TDatabaseActions actions = Actions([&waiting](std::function<void()> work) { waiting.push_back(std::move(work)); });
    ThenRunToTheEnd(QStringLiteral("Импорт архивных данных"), kAllPoints);
    actions.acImportExecute();
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(Histories(), before);
    EXPECT_FALSE(modified);
    EXPECT_EQ(readingsShown, 0);
    EXPECT_TRUE(modal.questions.empty());

    modal.ThenAnswer(QMessageBox::Ok);
    waiting[0]();
    EXPECT_EQ(HistoryOf(*Silos(2)->GetTIT(5)), (History{kPointsPerSensor, 2500, 2500 + (kPointsPerSensor - 1) * 0.25}));
    EXPECT_TRUE(modified);
    EXPECT_EQ(readingsShown, 1);
    EXPECT_EQ(modal.questions, std::vector<QString>{"Импорт завершён: из базы данных загружено показаний: 3600."});
}

// An empty table holds no history to take; a missing one cannot be counted.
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
    modal.ThenDialog([](QDialog& dialog) { return dialog.exec(); });
    modal.ThenAnswer(QMessageBox::Ok);
    actions.acImportExecute();
    EXPECT_EQ(HistoryOf(*Silos(0)->GetTIT(0)), (History{1, kFormerValue, kFormerValue}));
    EXPECT_EQ(modal.shownDialogs.size(), 2u);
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
        QString told;       // how the box begins
    };
    const std::vector<Case> cases = {
        {connection, "missing_table", QStringLiteral("Импорт не выполнен: в базе данных нет такой таблицы: ")},
        {"Provider=PostgreSQL;Data Source=" + folders.HomeFile("no-server") + ";Initial Catalog=grain", table,
         QStringLiteral("Импорт не выполнен: нет связи с базой данных: ")},
        {connection, table + "_other",
         QStringLiteral("Импорт прерван ошибкой: не удалось прочитать таблицу \"%1_other\": ").arg(table)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told.toStdString());
        modal.questions.clear();
        monitor.Settings.DBConnection = c.connection;
        monitor.Settings.DBTable = c.table;
        TDatabaseActions actions = Actions();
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
// changed since), would empty every history: the operator is asked first, with how many sensors
// and readings would go (every sensor's one former point: 3 × 6 sensors, 18 readings). A table
// holding every reading asks nothing (the import above).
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
    const QString question = QStringLiteral("В таблице \"%1\" (строк в таблице: 3600) нет части показаний архива: "
                                            "датчиков: 18, показаний: 18.\nИмпорт заменит архив показаниями таблицы, и эти "
                                            "показания будут удалены. Продолжить?")
                                 .arg(table);
    ImportAnsweringNoThenYes(question, 0);
    EXPECT_EQ(HistoryOf(*Silos(0)->GetTIT(0)), (History{0, 0, 0}));
    EXPECT_EQ(HistoryOf(*Silos(2)->GetTIT(5)), (History{0, 0, 0}));
}

// A table holding the rows of some sensors only would leave the others without their readings:
// the operator is asked with how many sensors and readings would go, and "Нет" changes nothing.
// Suspension 1's rows are in the table but for the last 50 of sensor 1.1: 13 sensors lose
// readings (that one, and the 12 of suspensions 2 and 3), 50 + 12 × 200 = 2450 of them; the
// table holds 6 × 200 − 50 = 1150 rows, all taken on "Да".
TEST_P(DatabaseTest, AnImportOfSomeSensorsRowsAsksWithTheCountsOfWhatWouldGo)
{
    FillHistories();
    ExportArchiveToDB({Silos(0)}, connection, table, nullptr, {});
    {
        TDBConnection db(connection);
        db.Exec(QStringLiteral("DELETE FROM %1 WHERE TIT = 1 AND FixTime >= %2").arg(table).arg(45000 + 150 / 24.0, 0, 'f', 9));
    }
    ASSERT_EQ(Rows(), 1150);
    const QString question =
        QStringLiteral("В таблице \"%1\" (строк в таблице: 1150) нет части показаний архива: датчиков: 13, показаний: "
                       "2450.\nИмпорт заменит архив показаниями таблицы, и эти показания будут удалены. Продолжить?")
            .arg(table);
    ImportAnsweringNoThenYes(question, 1150);
    EXPECT_EQ(HistoryOf(*Silos(0)->GetTIT(0)), (History{150, 0, 149 * 0.25}));
    EXPECT_EQ(HistoryOf(*Silos(0)->GetTIT(5)), (History{200, 500, 500 + 199 * 0.25}));
    EXPECT_EQ(HistoryOf(*Silos(1)->GetTIT(0)), (History{0, 0, 0}));
}

// Rows whose time or value is no number would become readings nobody measured, and the
// sensors' own readings would go: the import takes none of the table and says how many rows and
// why, the first five with their place and columns.
TEST_P(DatabaseTest, AnImportWithRowsThatAreNoReadingsChangesNothingAndSaysWhy)
{
    SetFormerPoints();
    ExportArchiveToDB(Board(), connection, table, nullptr, {});
    const char* nan = "'NaN'";   // a text in SQLite, NaN in PostgreSQL: neither a number
    {
        TDBConnection db(connection);
        for (int i = 0; i < 7; ++i)
            db.Exec(QStringLiteral("insert into %1 values ('1-1', 1, 1, 1, %2, 5)").arg(table, i == 3 ? "0" : nan));
    }
    const auto before = Histories();
    TDatabaseActions actions = Actions();
    modal.ThenDialog([](QDialog& dialog) { return dialog.exec(); });
    modal.ThenAnswer(QMessageBox::Ok);
    actions.acImportExecute();
    ASSERT_EQ(modal.questions.size(), 1u);
    const QStringList lines = modal.questions[0].split('\n');
    ASSERT_EQ(lines.size(), 8) << modal.questions[0].toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Импорт не выполнен: в таблице \"%1\" строк, которые не являются показаниями: 7 из 25.")
                            .arg(table));
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(lines[1 + i].startsWith(QStringLiteral("строка %1 (\"1-1\", \"1\", \"1\", \"1\", ").arg(19 + i)))
            << lines[1 + i].toStdString();
        EXPECT_TRUE(lines[1 + i].endsWith(i == 3 ? QStringLiteral("\"5\"): время (FixTime) не может быть временем опроса")
                                                 : QStringLiteral("\"5\"): время (FixTime) не число")))
            << lines[1 + i].toStdString();
    }
    EXPECT_EQ(lines[6], QStringLiteral("и ещё строк: 2"));
    EXPECT_EQ(lines[7], QStringLiteral("Архив не изменён."));
    EXPECT_EQ(modal.icons, std::vector<QMessageBox::Icon>{QMessageBox::Warning});
    EXPECT_EQ(Histories(), before);
    EXPECT_FALSE(modified);
    EXPECT_EQ(readingsShown, 0);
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

// Rows the table refuses one by one leave the export incomplete, and the box says how many and
// why: the first five reasons in the box, all of them in the error list whatever its switch
// (and not as red lines too, which would show them twice with the switch on).
TEST_P(DatabaseTest, AnExportWithRefusedRowsSaysWhatWentAndWhatDidNot)
{
    FillHistories();
    RemakeTable("Val float NOT NULL CHECK (Val < 2000)");   // suspension 2 (values from 2000) is refused
    TDatabaseActions actions = Actions();
    modal.ThenDialog([](QDialog& dialog) { return dialog.exec(); });
    modal.ThenAnswer(QMessageBox::Ok);
    actions.acExportExecute();
    ASSERT_EQ(modal.questions.size(), 1u);
    const QStringList lines = modal.questions[0].split('\n');
    ASSERT_EQ(lines.size(), 7) << modal.questions[0].toStdString();
    EXPECT_EQ(lines[0], "Экспорт выполнен не полностью: в базу данных выгружено показаний: 2400 из 3600; не приняты "
                        "базой данных: 1200 (причины — в панели сообщений).");
    EXPECT_EQ(lines[1], QStringLiteral("Не приняты базой данных (всего 1200, все — в панели сообщений):"));
    ASSERT_EQ(listed.size(), 1200);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(lines[2 + i].startsWith(
            QStringLiteral("База данных не приняла показание \"1-3\" 1-3, датчик 1, 15.03.2023 0%1:00:00: ").arg(i)))
            << lines[2 + i].toStdString();
        EXPECT_EQ(lines[2 + i], listed[i]);
    }
    EXPECT_TRUE(listed.back().startsWith(
        QStringLiteral("База данных не приняла показание \"1-3\" 1-3, датчик 6, 23.03.2023 07:00:00: ")))
        << listed.back().toStdString();
    EXPECT_EQ(modal.icons, std::vector<QMessageBox::Icon>{QMessageBox::Warning});
    EXPECT_EQ(Rows(), 2400);
    QCoreApplication::processEvents();
    EXPECT_TRUE(redLines.isEmpty()) << redLines.size();
}

// Rows the automatic export could not write are sent by the next one, though later rows of the
// same sensors went, in the same run and after a restart alike: what is owed is kept beside the
// data file. Each export that did not send everything is a line of the error list, the reason of
// each refused row another; a later export sends nothing twice.
TEST_P(DatabaseTest, TheAutomaticExportSendsAgainWhatDidNotGo)
{
    monitor.Settings.DataFile = folders.HomeFile("readings.dxml");
    for (const bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "after a restart" : "in the same run");
        {
            TDBConnection db(connection);
            db.Exec("DELETE FROM " + table);
        }
        told.clear();
        listed.clear();
        FillWithOnePointTheTableRefuses();
        auto actions = std::make_unique<TDatabaseActions>(Actions());
        modal.ThenDialog([](QDialog& dialog) { return dialog.exec(); });
        actions->ExportAfterSave();
        EXPECT_EQ(Rows(), kAllPoints - 1);
        EXPECT_EQ(told, QStringList{"Автоматический экспорт в базу данных выполнен не полностью: выгружено показаний: "
                                    "3599 из 3600, не выгружено: 1; они будут выгружены при следующем экспорте"});
        ASSERT_EQ(listed.size(), 1);
        EXPECT_TRUE(listed[0].startsWith(
            QStringLiteral("База данных не приняла показание \"1-2\" 1-2, датчик 3, 17.03.2023 02:00:00: ")))
            << listed[0].toStdString();
        EXPECT_TRUE(QFileInfo::exists(folders.HomeFile("readings.dxml.autoexport")));
        if (restart)
            actions = std::make_unique<TDatabaseActions>(Actions());

        // The table takes it now: the next export sends that row alone.
        RemakeTable("Val float NOT NULL");
        told.clear();
        ThenRunToTheEnd(QStringLiteral("Экспорт архивных данных"), 1);
        actions->ExportAfterSave();
        EXPECT_EQ(Rows(), kAllPoints);
        EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
        ThenRunToTheEnd(QStringLiteral("Экспорт архивных данных"), 0);
        actions->ExportAfterSave();
        actions = std::make_unique<TDatabaseActions>(Actions());
        ThenRunToTheEnd(QStringLiteral("Экспорт архивных данных"), 0);
        actions->ExportAfterSave();
        EXPECT_EQ(Rows(), kAllPoints);
    }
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

// An automatic export that cannot read its table counts what it had to send: the points newer
// than what the table was last known to hold, one on each of the 18 sensors, in the same run
// and after a restart alike.
TEST_P(DatabaseTest, AnAutomaticExportThatCannotReadTheTableCountsWhatItHadToSend)
{
    monitor.Settings.DataFile = folders.HomeFile("readings.dxml");
    FillHistories();
    TDatabaseActions actions = Actions();
    ThenRunToTheEnd(QStringLiteral("Экспорт архивных данных"), kAllPoints);
    actions.ExportAfterSave();
    AddToEverySensor(46000);
    {
        TDBConnection db(connection);
        db.Exec("DROP TABLE " + table);
    }
    const QString line = "Автоматический экспорт в базу данных прерван ошибкой: выгружено показаний: 0 из 18, не "
                         "выгружено: 18; они будут выгружены при следующем экспорте";
    modal.ThenDialog([](QDialog& dialog) { return dialog.exec(); });
    actions.ExportAfterSave();
    ASSERT_EQ(told.size(), 2);
    EXPECT_EQ(told[0], line);
    EXPECT_TRUE(told[1].startsWith(QStringLiteral("в базе данных нет такой таблицы: "))) << told[1].toStdString();
    told.clear();
    TDatabaseActions restarted = Actions();
    modal.ThenDialog([](QDialog& dialog) { return dialog.exec(); });
    restarted.ExportAfterSave();
    ASSERT_EQ(told.size(), 2);
    EXPECT_EQ(told[0], line);
}

// A kept list that cannot be read is told, and the export sends what is newer than the table's
// newest rows (here every reading, the table being empty); the list is then written anew. One
// that cannot be written is told too, and what is owed stays in memory for the run. A missing
// list, and one owed to another table, are no fault.
TEST_P(DatabaseTest, AKeptListThatCannotBeReadOrWrittenIsTold)
{
    const QString dataFile = folders.HomeFile("readings.dxml");
    const QString kept = dataFile + ".autoexport";
    monitor.Settings.DataFile = dataFile;
    FillHistories();
    {
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<autoexport target=\"x\"><unsent SilosName=\"1-1\" DevAddr=\"1\" DevNo=\"1\" TIT=\"1\" FixTime=\"nan\"/>");
    }
    TDatabaseActions actions = Actions();
    ThenRunToTheEnd(QStringLiteral("Экспорт архивных данных"), kAllPoints);
    actions.ExportAfterSave();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("Список показаний, ещё не выгруженных автоматическим экспортом, не "
                                                  "прочитан: файл \"%1\": ").arg(kept)))
        << told[0].toStdString();
    EXPECT_TRUE(told[0].endsWith(QStringLiteral(". Выгружаются показания новее последних в таблице."))) << told[0].toStdString();
    EXPECT_EQ(Rows(), kAllPoints);
    EXPECT_EQ(ReadOwedReadings(kept).Target, OwedTarget(connection, table));

    // A list owed to another table is left for that table, silently; this one's starts afresh.
    told.clear();
    TOwedReadings other;
    other.Target = OwedTarget(connection, table + "_other");
    other.Unsent.insert({"1-1", 1, 1, 1, 45000});
    WriteOwedReadings(kept, other);
    TDatabaseActions restarted = Actions();
    ThenRunToTheEnd(QStringLiteral("Экспорт архивных данных"), 0);
    restarted.ExportAfterSave();
    EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
    EXPECT_EQ(Rows(), kAllPoints);

    // A data file whose folder is a file: the list has no place, and the run keeps it. Of two
    // later points the table refuses the first and takes the second: the first is owed.
    {
        QFile blocked(folders.HomeFile("blocked"));
        ASSERT_TRUE(blocked.open(QIODevice::WriteOnly));
    }
    monitor.Settings.DataFile = folders.HomeFile("blocked/readings.dxml");
    std::vector<TTITPoint> points = Silos(0)->GetTIT(0)->Points();
    for (const double value : {5000.0, 1.0}) {
        points.push_back(points.back());
        points.back().SetTime(points.back().Time + 1);
        points.back().Value = value;
    }
    Silos(0)->GetTIT(0)->AssignPoints(points);
    RemakeTable("Val float NOT NULL CHECK (Val < 4000)");
    TDatabaseActions homeless = Actions();
    modal.ThenDialog([](QDialog& dialog) { return dialog.exec(); });
    homeless.ExportAfterSave();
    ASSERT_EQ(told.size(), 2) << told.join('\n').toStdString();
    EXPECT_EQ(told[0], "Автоматический экспорт в базу данных выполнен не полностью: выгружено показаний: 1 из 2, не "
                       "выгружено: 1; они будут выгружены при следующем экспорте");
    const QString unwritten = QStringLiteral("Список показаний, ещё не выгруженных автоматическим экспортом, не записан: "
                                             "файл \"%1\": ")
                                  .arg(folders.HomeFile("blocked/readings.dxml.autoexport"));
    EXPECT_TRUE(told[1].startsWith(unwritten)) << told[1].toStdString();
    EXPECT_TRUE(told[1].endsWith(QStringLiteral(". До конца работы программы он хранится в памяти.")))
        << told[1].toStdString();
    RemakeTable("Val float NOT NULL");
    ThenRunToTheEnd(QStringLiteral("Экспорт архивных данных"), 1);
    homeless.ExportAfterSave();
    EXPECT_EQ(Rows(), kAllPoints + 2);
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

// The table's newest row of a sensor is where the automatic export goes on from for it. A row
// whose time no poll can have is no reading and moves that place neither back (the whole history
// sent again by every export) nor on (the sensor's new readings never sent); a row of a time a
// poll can have does, however late. Rows added to the table of suspension "1-1": sensor 1 a time
// that is no number ('NaN', a text in SQLite, NaN in PostgreSQL), sensor 2 one beyond the year
// 9999 (10^9 days), sensor 3 one after every point (46000.5). Then every sensor of the board
// gains a point at 46000: 17 of the 18 go; sensor 3's is older than its table's newest.
TEST_P(DatabaseTest, TheAutomaticExportGoesOnFromTheNewestRowThatIsAReading)
{
    FillHistories();
    TDatabaseActions actions = Actions();
    ThenRunToTheEnd(QStringLiteral("Экспорт архивных данных"), kAllPoints);
    actions.ExportAfterSave();
    {
        TDBConnection db(connection);
        for (const char* rowTail : {"1, 'NaN', 5)", "2, 1e9, 5)", "3, 46000.5, 5)"})
            db.Exec(QStringLiteral("insert into %1 values ('1-1', 1, 1, %2").arg(table, rowTail));
    }
    AddToEverySensor(46000);
    ThenRunToTheEnd(QStringLiteral("Экспорт архивных данных"), 17);
    actions.ExportAfterSave();
    EXPECT_EQ(Rows(), kAllPoints + 3 + 17);
    EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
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
        TDBConnection(window.Settings.DBConnection, TDBOpen::MayCreate);   // a database without the table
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

// A SQLite path where no file is: the import and the export say the file does not exist, and
// neither makes one (an empty file would hold no table and be told as a missing table).
TEST(DatabaseCommands, AMissingSQLiteFileIsToldAsMissingAndNothingIsMade)
{
    TAppFolders folders;
    TScriptedModal modal;
    TMonitor monitor;
    monitor.HardConfig = std::make_unique<THardConfig>(1, 1, 2);
    TTITPoint point;
    point.SetTime(45000.5);
    point.Value = 12;
    monitor.HardConfig->GetMB(0)->GetSilos(0)->GetTIT(1)->AssignPoints({point});
    const QString path = folders.HomeFile("архив/readings.db");
    QDir().mkpath(folders.HomeFile("архив"));
    monitor.Settings.DBConnection = "Provider=SQLite;Data Source=" + path;
    monitor.Settings.DBTable = "Readings";
    bool modified = false;
    QStringList told;
    TDatabaseActions actions(monitor, {&modal.Window, &modified, nullptr,
                                       [&monitor] { return std::vector<TSilos*>{monitor.HardConfig->GetMB(0)->GetSilos(0)}; },
                                       {}, [&told](const QString& line) { told << line; }, {}, {}});
    const QString missing = QStringLiteral("файл базы данных \"%1\" не существует").arg(path);

    modal.ThenDialog([](QDialog& progress) { return progress.exec(); });
    modal.ThenAnswer(QMessageBox::Ok);
    actions.acImportExecute();
    modal.ThenDialog([](QDialog& progress) { return progress.exec(); });
    modal.ThenAnswer(QMessageBox::Ok);
    actions.acExportExecute();
    EXPECT_EQ(modal.questions,
              (std::vector<QString>{QStringLiteral("Импорт не выполнен: %1\nАрхив не изменён.").arg(missing),
                                    QStringLiteral("Экспорт прерван ошибкой: %1\nВ базу данных выгружено показаний: 0 из 1.")
                                        .arg(missing)}));
    EXPECT_EQ(monitor.HardConfig->GetMB(0)->GetSilos(0)->GetTIT(1)->PointCount(), 1);
    EXPECT_FALSE(modified);

    modal.ThenDialog([](QDialog& progress) { return progress.exec(); });
    actions.ExportAfterSave();
    ASSERT_EQ(told.size(), 2) << told.join('\n').toStdString();
    EXPECT_EQ(told[1], missing);
    EXPECT_FALSE(QFileInfo::exists(path));
}

// A PostgreSQL server that takes the connection and never answers (a socket that listens and
// never accepts) is waited for on the worker: the progress dialog runs, the window answering,
// while the import's connection waits in the server's queue. The server going ends it, told in a
// box, the archive unchanged.
TEST(DatabaseCommands, TheImportWaitsForAServerThatNeverAnswersOffTheWindowsThread)
{
    TAppFolders folders;
    TScriptedModal modal;
    TMonitor monitor;
    monitor.HardConfig = std::make_unique<THardConfig>(1, 1, 1);
    TTIT& tit = *monitor.HardConfig->GetMB(0)->GetSilos(0)->GetTIT(0);
    TTITPoint point;
    point.SetTime(45000.5);
    point.Value = 12;
    tit.AssignPoints({point});
    const QString socketFolder = folders.HomeFile("silent");
    ASSERT_TRUE(QDir().mkpath(socketFolder));
    const int server = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(server, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = (socketFolder + "/.s.PGSQL.5432").toUtf8();
    ASSERT_LT(size_t(path.size()), sizeof(address.sun_path));
    std::copy(path.begin(), path.end(), address.sun_path);
    ASSERT_EQ(bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(listen(server, 4), 0);
    monitor.Settings.DBConnection = "Provider=PostgreSQL;Data Source=" + socketFolder + ";Initial Catalog=grain;User ID=op";
    monitor.Settings.DBTable = "Readings";
    bool modified = false;
    TDatabaseActions actions(monitor, {&modal.Window, &modified, nullptr,
                                       [&monitor] { return std::vector<TSilos*>{monitor.HardConfig->GetMB(0)->GetSilos(0)}; },
                                       {}, [](const QString&) {}, {}, {}});
    bool waitedBesideTheWindow = false;
    modal.ThenDialog([&](QDialog& shown) {
        auto& dialog = static_cast<TfmProgress&>(shown);
        QSocketNotifier pending(server, QSocketNotifier::Read);
        QObject::connect(&pending, &QSocketNotifier::activated, &dialog, [&] {
            pending.setEnabled(false);
            waitedBesideTheWindow = dialog.isVisible() && dialog.Worker().isRunning();
            close(server);
        });
        return dialog.exec();
    });
    modal.ThenAnswer(QMessageBox::Ok);
    actions.acImportExecute();
    EXPECT_TRUE(waitedBesideTheWindow);
    ASSERT_EQ(modal.questions.size(), 1u);
    EXPECT_TRUE(modal.questions[0].startsWith(QStringLiteral("Импорт не выполнен: нет связи с базой данных: ")))
        << modal.questions[0].toStdString();
    EXPECT_TRUE(modal.questions[0].endsWith(QStringLiteral("\nАрхив не изменён."))) << modal.questions[0].toStdString();
    EXPECT_EQ(tit.PointCount(), 1);
    EXPECT_FALSE(modified);
}

// The operator's export whose table refuses a row says in its box that the reasons are in the
// error list: they are there, whatever its switch, and the taskbar is left alone (he was told).
TEST(ManualExport, TheReasonsOfRefusedRowsAreInTheErrorListWhateverItsSwitch)
{
    TAppFolders folders;
    TScriptedModal modal;
    const QString connection = "Provider=SQLite;Data Source=" + folders.HomeFile("readings.db");
    {
        TDBConnection db(connection, TDBOpen::MayCreate);
        db.Exec("CREATE TABLE Readings (SilosName varchar(30) NOT NULL, DevAddr int NOT NULL, DevNo int NOT NULL, "
                "TIT int NOT NULL, FixTime float NOT NULL, Val float NOT NULL CHECK (Val < 4000))");
    }
    TMainWindowUnderTest window({"/opt/Tavik_zuzid/Tavik_zuzid", "no_com"}, modal);
    window.show();
    QCoreApplication::processEvents();
    window.Settings.DBConnection = connection;
    window.Settings.DBTable = "Readings";
    window.acShowErr->setChecked(false);
    window.lbErr->clear();
    window.setAccessibleDescription({});
    TTITPoint point;
    point.SetTime(45000.5);
    point.Value = 5000;
    window.HardConfig->GetMB(0)->GetSilos(0)->GetTIT(0)->AssignPoints({point});
    modal.ThenDialog([](QDialog& progress) { return progress.exec(); });
    modal.ThenAnswer(QMessageBox::Ok);
    ASSERT_TRUE(window.Execute(window.acExport));
    ASSERT_EQ(modal.questions.size(), 1u);
    EXPECT_TRUE(modal.questions[0].contains(QStringLiteral("(причины — в панели сообщений)")));
    QCoreApplication::processEvents();
    ASSERT_EQ(window.lbErr->count(), 1);
    const QString name = window.HardConfig->GetMB(0)->GetSilos(0)->GetName();
    EXPECT_TRUE(window.lbErr->item(0)->text().contains(
        QStringLiteral("База данных не приняла показание \"%1\" 1-1, датчик 1, 15.03.2023 12:00:00: ").arg(name)))
        << window.lbErr->item(0)->text().toStdString();
    EXPECT_TRUE(modal.questions[0].endsWith(window.lbErr->item(0)->text().section(QStringLiteral(" : "), 1)))
        << "the box quotes the line";
    EXPECT_NE(window.accessibleDescription(), QStringLiteral("Error"));
    window.Modified = false;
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
