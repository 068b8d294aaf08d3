// The readings table against real databases: a SQLite file, and the PostgreSQL server that
// scripts/with-postgres.sh starts (its connection string in TZ_TEST_POSTGRES).
#include "core/DB/DBConnection.h"
#include "core/DB/DatabaseFailure.h"
#include "core/DB/PostgresCopy.h"
#include "core/DB/ReadingsQuery.h"
#include "core/DB/ReadingsTable.h"
#include "core/DB/RowProgress.h"
#include "core/Device/ImportedHistories.h"
#include "PostgresBackends.h"
#include "ReadingsTestSupport.h"
#include "SensorTestSupport.h"
#include "UnwritableDatabase.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <atomic>
#include <functional>
#include <set>
#include <thread>

#include <sqlite3.h>

namespace {

// Counts rows and reports a cancellation once a number of them is done.
class TestProgress : public IRowProgress {
public:
    explicit TestProgress(int cancelAfter = -1) : cancelAfter_(cancelAfter) {}
    void AdvanceRow() override
    {
        ++rows;
        if (rows == atRow && onRow)
            onRow();
    }
    void TakeBackRows(qint64 taken) override { rows -= int(taken); }
    bool IsCancelled() const override { return cancelAfter_ >= 0 && rows >= cancelAfter_; }
    std::atomic<int> rows{0};
    // Runs once, when that many rows are counted.
    int atRow = -1;
    std::function<void()> onRow;

private:
    const int cancelAfter_;
};

struct Row {
    QString name;
    int addr, no, tit;
    double time, value;
    bool operator==(const Row&) const = default;
};

void PrintTo(const Row& r, std::ostream* os)
{
    *os << r.name.toStdString() << " " << r.addr << "." << r.no << "." << r.tit << " " << r.time << " " << r.value;
}

class ReadingsTable : public SensorTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        if (IsPostgres()) {
            connection_ = qEnvironmentVariable("TZ_TEST_POSTGRES");
            // CI always provides the server: there a missing one is a fault, not a reason to skip.
            if (connection_.isEmpty() && qEnvironmentVariableIsSet("CI"))
                FAIL() << "TZ_TEST_POSTGRES is not set although CI is: scripts/run-tests.sh starts the server";
            if (connection_.isEmpty())
                GTEST_SKIP() << "TZ_TEST_POSTGRES is not set: run the tests through scripts/with-postgres.sh "
                                "(scripts/run-tests.sh does) to test against a PostgreSQL server";
        } else {
            connection_ = QStringLiteral("Data Source=") + dir_.filePath(QStringLiteral("readings.db"));
        }
        // Tests run side by side against one server: each gets a table of its own.
        table_ = QStringLiteral("readings_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter_);
        TDBConnection db(connection_, TDBOpen::MayCreate);
        CreateReadingsTable(db, table_);
    }

    void TearDown() override
    {
        if (!table_.isEmpty() && IsPostgres()) {
            TDBConnection db(connection_);
            db.Exec(QStringLiteral("DROP TABLE IF EXISTS ") + table_);
        }
    }

    bool IsPostgres() const { return QByteArray(GetParam()) == "PostgreSQL"; }

    std::vector<Row> Rows()
    {
        TDBConnection db(connection_);
        QSqlQuery query(db.Database());
        EXPECT_TRUE(query.exec(QStringLiteral("select SilosName, DevAddr, DevNo, TIT, FixTime, Val from %1 "
                                              "order by DevAddr, DevNo, TIT, FixTime")
                                   .arg(table_)));
        std::vector<Row> rows;
        while (query.next())
            rows.push_back({query.value(0).toString(), query.value(1).toInt(), query.value(2).toInt(),
                            query.value(3).toInt(), query.value(4).toDouble(), query.value(5).toDouble()});
        return rows;
    }

    qint64 Count()
    {
        TDBConnection db(connection_);
        return CountReadings(db, table_);
    }

    void Export(const THardConfig& tree, IRowProgress* progress = nullptr)
    {
        TReadingsTable table(connection_, table_, progress, LogSink());
        for (int b = 0; b < tree.MBCount(); ++b)
            for (int s = 0; s < tree.SilosPerMB(); ++s)
                tree.GetMB(b)->GetSilos(s)->SaveToTable(table);
        table.Commit();
    }

    void Import(const THardConfig& tree, IRowProgress* progress = nullptr)
    {
        TReadingsQuery query(connection_, table_, progress);
        std::vector<TSilos*> suspensions;
        for (int b = 0; b < tree.MBCount(); ++b)
            for (int s = 0; s < tree.SilosPerMB(); ++s)
                suspensions.push_back(tree.GetMB(b)->GetSilos(s));
        TImportedHistories(suspensions, query, 0, progress).TakeIn();
    }

    // The table made anew so that it refuses temperatures of 100 degrees and more.
    void RefuseValuesFrom100()
    {
        TDBConnection db(connection_);
        db.Exec(QStringLiteral("DROP TABLE ") + table_);
        db.Exec(QStringLiteral("CREATE TABLE %1 (SilosName varchar(30) NOT NULL, DevAddr int NOT NULL, "
                               "DevNo int NOT NULL, TIT int NOT NULL, FixTime float NOT NULL, "
                               "Val float NOT NULL CHECK (Val < 100))")
                    .arg(table_));
    }

    // Ends the server's side of the other connection working on the test's table.
    void CutTheExportsConnection() { EndBackend(connection_, ExportsBackend()); }
    // The server process of the other connection whose last statement named the test's table.
    int ExportsBackend() { return BackendNamingTable(connection_, table_); }

    std::vector<std::string> RedLines()
    {
        std::vector<std::string> lines;
        for (const auto& [text, colour] : Log())
            if (colour == kLogError)
                lines.push_back(text);
        return lines;
    }

    QString connection_;
    QString table_;
    QTemporaryDir dir_;
    UnwritableDatabase unwritable_;

private:
    static inline int counter_ = 0;
};

} // namespace

TEST_P(ReadingsTable, ExportWritesOneRowPerPointNumberedFromOne)
{
    THardConfig tree(2, 3, 3);
    const TDateTime t = EncodeDateTime(2024, 5, 1, 9, 5, 3, 250);
    tree.GetMB(0)->GetSilos(0)->GetTIT(2)->AssignPoints({MakePoint(t, 12.5), MakePoint(t + 1, -0.1)});
    tree.GetMB(1)->GetSilos(2)->SetSilosName(QStringLiteral("Силос 7"));
    tree.GetMB(1)->GetSilos(2)->GetTIT(0)->AssignPoints({MakePoint(t, 3.0)});
    TestProgress progress;
    Export(tree, &progress);

    const std::vector<Row> expected = {
        {QStringLiteral("1-1"), 1, 1, 3, t, 12.5},
        {QStringLiteral("1-1"), 1, 1, 3, t + 1, -0.1},
        {QStringLiteral("Силос 7"), 2, 3, 1, t, 3.0},
    };
    EXPECT_EQ(Rows(), expected);
    EXPECT_EQ(progress.rows, 3);
    EXPECT_EQ(Count(), 3);

    // The export only appends.
    Export(tree);
    EXPECT_EQ(Count(), 6);
}

TEST_P(ReadingsTable, ImportGivesEachSensorItsOwnRows)
{
    const SampleTree sample;
    Export(sample.tree);

    THardConfig tree(2, 3, 3);
    tree.GetMB(1)->GetSilos(0)->SetSilosName(sample.Silos(1, 0).SilosName());
    tree.GetMB(1)->GetSilos(2)->SetSilosName(sample.Silos(1, 2).SilosName());
    // A sensor without rows loses the points it had.
    tree.GetMB(0)->GetSilos(2)->GetTIT(0)->AssignPoints(HourlyPoints(3, 1.0));
    TestProgress progress;
    Import(tree, &progress);
    ExpectSameHistories(tree, sample.tree);
    EXPECT_EQ(progress.rows, Count());
    EXPECT_TRUE(RedLines().empty());
}

TEST_P(ReadingsTable, RowsOfEqualTimesStayApartAndAreSorted)
{
    THardConfig tree(1, 1, 1);
    TTIT& tit = *tree.GetMB(0)->GetSilos(0)->GetTIT(0);
    const TDateTime t = EncodeDateTime(2024, 5, 1, 9, 0, 0, 0);
    tit.AssignPoints({MakePoint(t + 1, 3), MakePoint(t, 1), MakePoint(t, 2)});
    Export(tree);
    Import(tree);
    ASSERT_EQ(tit.PointCount(), 3);
    EXPECT_EQ(tit.GetPoint(0)->Time, t);
    EXPECT_EQ(tit.GetPoint(1)->Time, t);
    EXPECT_EQ(tit.GetPoint(2)->Value, 3);
    EXPECT_EQ(tit.GetPoint(2)->UnixTime, DateTimeToUnix(t + 1));
}

// A row whose time or value makes no reading is refused and counted, the first few described by
// their place in the table and their columns, and is no point of any sensor; the other rows are
// read. The nearest rows that do make readings pass: the first instant of 1970, the last day of
// the year 9999, a value of any finite size.
TEST_P(ReadingsTable, RowsThatAreNoReadingsAreRefusedAndCounted)
{
    struct Case {
        const char* fixTime;   // SQL literals; a text goes into a float column of SQLite only
        const char* val;
        const char* why;       // empty: a reading
    };
    const char* inf = IsPostgres() ? "'Infinity'" : "9e999";
    std::vector<Case> cases = {
        {"45000.5", "7", ""},
        {"'NaN'", "5", "время (FixTime) не число"},
        {"45000", "'NaN'", "значение (Val) не число"},
        {inf, "5", "время (FixTime) не может быть временем опроса"},
        {"45000", inf, "значение (Val) бесконечно"},
        {"0", "5", "время (FixTime) не может быть временем опроса"},           // 30.12.1899
        {"25568.999", "5", "время (FixTime) не может быть временем опроса"},   // 31.12.1969 23:58:33.6
        {"25569", "-1e300", ""},                                               // 01.01.1970 00:00
        {"2958465.999", "1e300", ""},                                          // 31.12.9999 23:58:33.6
        {"2958466", "5", "время (FixTime) не может быть временем опроса"},     // 01.01.10000
    };
    if (!IsPostgres())
        cases.insert(cases.begin() + 1, {{"'garbage'", "5", "время (FixTime) не число"},
                                         {"''", "5", "время (FixTime) не число"},
                                         {"45000", "'x'", "значение (Val) не число"}});
    {
        TDBConnection db(connection_);
        for (const Case& c : cases)
            db.Exec(QStringLiteral("insert into %1 values ('1-1', 1, 1, 1, %2, %3)").arg(table_, c.fixTime, c.val));
    }
    TReadingsQuery query(connection_, table_);
    EXPECT_EQ(query.RowCount(), qint64(cases.size()));
    std::vector<QString> refused;
    std::vector<double> taken;
    for (size_t i = 0; i < cases.size(); ++i) {
        if (*cases[i].why)
            refused.push_back(QStringLiteral("строка %1 (").arg(i + 1) + "): " + cases[i].why);
        else
            taken.push_back(QString(cases[i].fixTime).toDouble());
    }
    EXPECT_EQ(query.RefusedCount(), qint64(refused.size()));
    ASSERT_EQ(query.RefusedRows().size(), TReadingsQuery::kDescribedRefusals);
    for (size_t i = 0; i < TReadingsQuery::kDescribedRefusals; ++i) {
        const QString& told = query.RefusedRows()[i];
        const QString head = refused[i].section(QStringLiteral("): "), 0, 0);
        EXPECT_TRUE(told.startsWith(head) && told.endsWith(refused[i].mid(head.size()))) << told.toStdString();
    }
    if (!IsPostgres()) {
        EXPECT_EQ(query.RefusedRows()[0], QStringLiteral("строка 2 (\"1-1\", \"1\", \"1\", \"1\", \"garbage\", \"5\"): "
                                                         "время (FixTime) не число"));
    }
    std::vector<double> read;
    for (const TReadingValue& row : query.TakeRows(QStringLiteral("1-1"), 1, 1, 1))
        read.push_back(row.FixTime);
    EXPECT_EQ(read, taken);
}

TEST_P(ReadingsTable, ARenamedSuspensionFindsNoRows)
{
    const SampleTree sample;
    Export(sample.tree);
    THardConfig tree(2, 3, 3);
    tree.GetMB(1)->GetSilos(2)->SetSilosName(QStringLiteral("Силос 12 (новый)"));
    Import(tree);
    EXPECT_EQ(tree.GetMB(1)->GetSilos(2)->GetTIT(1)->PointCount(), 0);
    EXPECT_EQ(tree.GetMB(0)->GetSilos(1)->GetTIT(2)->PointCount(), 5);
}

TEST_P(ReadingsTable, NamesWithQuotesAndStatementTextRoundTripAsPlainValues)
{
    THardConfig tree(1, 3, 1);
    const QString names[] = {QStringLiteral("A\" or \"1\"=\"1"), QStringLiteral("O'Brien'); DROP TABLE x;--"),
                             QStringLiteral("%_\\ ?")};
    for (int s = 0; s < 3; ++s) {
        tree.GetMB(0)->GetSilos(s)->SetSilosName(names[s]);
        tree.GetMB(0)->GetSilos(s)->GetTIT(0)->AssignPoints(HourlyPoints(1 + s, s));
    }
    Export(tree);
    THardConfig loaded(1, 3, 1);
    for (int s = 0; s < 3; ++s)
        loaded.GetMB(0)->GetSilos(s)->SetSilosName(names[s]);
    Import(loaded);
    ExpectSameHistories(loaded, tree);
    EXPECT_EQ(Rows().front().name, names[0]);
}

// Each refused row is its own line, naming the reading by its suspension, sensor and time: two
// rows of one sensor refused for one reason are two lines that differ. A name holding "%2" is
// told as it stands.
TEST_P(ReadingsTable, AFailingRowIsReportedAndTheExportGoesOn)
{
    RefuseValuesFrom100();
    THardConfig tree(1, 1, 1);
    tree.GetMB(0)->GetSilos(0)->SetSilosName(QStringLiteral("Корпус %2"));
    const auto at = [](int hour) { return EncodeDateTime(2024, 5, 1, hour, 30, 0, 0); };
    tree.GetMB(0)->GetSilos(0)->GetTIT(0)->AssignPoints(
        {MakePoint(at(8), 1), MakePoint(at(9), 150), MakePoint(at(10), 3), MakePoint(at(11), 200), MakePoint(at(12), 5)});
    TestProgress progress;
    Export(tree, &progress);

    std::vector<double> values;
    for (const Row& row : Rows())
        values.push_back(row.value);
    EXPECT_EQ(values, (std::vector<double>{1, 3, 5}));
    const std::vector<std::string> red = RedLines();
    ASSERT_EQ(red.size(), 2u);
    // What failed comes first, in Russian, then the database's own words.
    const char* const heads[] = {"База данных не приняла показание \"Корпус %2\" 1-1, датчик 1, 01.05.2024 09:30:00: ",
                                 "База данных не приняла показание \"Корпус %2\" 1-1, датчик 1, 01.05.2024 11:30:00: "};
    for (size_t i = 0; i < red.size(); ++i)
        EXPECT_EQ(red[i].rfind(heads[i], 0), 0u) << red[i];
    EXPECT_EQ(progress.rows, 3);
}

// A database that refuses every row (a SQLite file that cannot be written, a table the user may
// only read) ends the export at the first refusal, without a red line per row and with the rows
// of its transaction rolled back.
TEST_P(ReadingsTable, ADatabaseThatCannotBeWrittenEndsTheExportAtOnce)
{
    const SampleTree sample;
    Export(sample.tree);   // 26 rows that must stay as they are
    const QString target = unwritable_.Connection(connection_, table_);
    ASSERT_FALSE(target.isEmpty());
    const std::string expected = unwritable_.Refusal().toStdString();
    TestProgress progress;
    try {
        TReadingsTable table(target, table_, &progress, LogSink());
        sample.Silos(0, 0).SaveToTable(table);
        sample.Silos(1, 0).SaveToTable(table);
        table.Commit();
        ADD_FAILURE() << "the export went on";
    } catch (const EAbort&) {
        ADD_FAILURE() << "cancelled";
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()).rfind(expected, 0), 0u) << e.what();
    }
    EXPECT_EQ(progress.rows, 0);
    EXPECT_TRUE(RedLines().empty()) << RedLines().front();
    EXPECT_EQ(Count(), 26);
}

// The connection lost after rows of a batch were counted, with the operator cancelling there or
// not: the transaction is gone, so are its rows from the count.
TEST_P(ReadingsTable, AConnectionLostMidExportTakesBackTheRowsItCounted)
{
    if (!IsPostgres())
        GTEST_SKIP() << "a SQLite file has no connection to lose";
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled there" : "not cancelled");
        const SampleTree sample;
        TestProgress progress(cancel ? 7 : -1);
        progress.atRow = 7;
        progress.onRow = [this] { CutTheExportsConnection(); };
        try {
            Export(sample.tree, &progress);
            ADD_FAILURE() << "the export ended well";
        } catch (const EAbort&) {
            ADD_FAILURE() << "ended as a cancellation, as if the rows counted had stayed";
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()).rfind("нет связи с базой данных: ", 0), 0u) << e.what();
        }
        EXPECT_EQ(progress.rows, 0);
        EXPECT_EQ(Count(), 0);
        EXPECT_TRUE(RedLines().empty()) << RedLines().front();
    }
}

// The connection lost after a commit, before the next transaction begins: the rows committed
// stay in the table and in the count; the export ends, told as the lost connection it is.
TEST_P(ReadingsTable, AConnectionLostAfterACommitKeepsTheRowsCommitted)
{
    if (!IsPostgres())
        GTEST_SKIP() << "a SQLite file has no connection to lose";
    const SampleTree sample;
    TestProgress progress;
    TReadingsTable table(connection_, table_, &progress, LogSink());
    const int backend = ExportsBackend();   // its last statement prepared the insert
    sample.Silos(0, 0).SaveToTable(table);  // three sensors of five points
    table.Commit();
    ASSERT_EQ(Count(), 15);
    EndBackend(connection_, backend);
    try {
        sample.Silos(1, 0).SaveToTable(table);
        ADD_FAILURE() << "the export went on";
    } catch (const EAbort&) {
        ADD_FAILURE() << "cancelled";
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()).rfind("нет связи с базой данных: ", 0), 0u) << e.what();
    }
    EXPECT_EQ(table.RowsWritten(), 15);
    EXPECT_EQ(table.RowsSettled(), 15);
    EXPECT_EQ(progress.rows, 15);
    EXPECT_EQ(Count(), 15);
    EXPECT_TRUE(RedLines().empty()) << RedLines().front();
}

TEST_P(ReadingsTable, RefusedRowsAmongThousandsLoseNoOtherRow)
{
    RefuseValuesFrom100();
    // Three sensors of 5,000 points, written in the export's order; names that a text transfer
    // of the rows must escape.
    const QString names[] = {QStringLiteral("Tab\there"), QStringLiteral("back\\slash\nnew line\r"),
                             QStringLiteral("Силос 3")};
    constexpr int kPoints = 5000;
    // Refused rows by their place in the export: the first, either side of the places where
    // rows are commonly cut into batches, neighbours, and the last.
    const std::set<int> refused = {0, 1023, 1024, 4095, 4096, 4097, 8191, 8192, 9000, 14999};
    THardConfig tree(1, 3, 1);
    const TDateTime start = EncodeDate(2024, 1, 1);
    std::vector<std::vector<TTITPoint>> kept(3);
    for (int s = 0; s < 3; ++s) {
        tree.GetMB(0)->GetSilos(s)->SetSilosName(names[s]);
        std::vector<TTITPoint> points;
        for (int i = 0; i < kPoints; ++i) {
            const int place = s * kPoints + i;
            const double value = refused.count(place) ? 100 + place : (place % 997) / 10.0 - 20;
            points.push_back(MakePoint(start + place / 24.0, value));
            if (!refused.count(place))
                kept[s].push_back(points.back());
        }
        tree.GetMB(0)->GetSilos(s)->GetTIT(0)->AssignPoints(std::move(points));
    }
    TestProgress progress;
    Export(tree, &progress);

    EXPECT_EQ(Count(), 3 * kPoints - static_cast<int>(refused.size()));
    EXPECT_EQ(progress.rows, Count());
    EXPECT_EQ(RedLines().size(), refused.size());
    THardConfig loaded(1, 3, 1);
    for (int s = 0; s < 3; ++s)
        loaded.GetMB(0)->GetSilos(s)->SetSilosName(names[s]);
    Import(loaded);
    for (int s = 0; s < 3; ++s)
        ExpectSamePoints(loaded.GetMB(0)->GetSilos(s)->GetTIT(0)->Points(), kept[s], "sensor");
}

TEST_P(ReadingsTable, ATableOfOtherNumberTypesTakesEveryRow)
{
    {
        TDBConnection db(connection_);
        db.Exec(QStringLiteral("DROP TABLE ") + table_);
        db.Exec(QStringLiteral("CREATE TABLE %1 (SilosName text NOT NULL, DevAddr bigint NOT NULL, "
                               "DevNo smallint NOT NULL, TIT numeric NOT NULL, FixTime double precision NOT NULL, "
                               "Val real NOT NULL)")
                    .arg(table_));
    }
    const SampleTree sample;
    TestProgress progress;
    Export(sample.tree, &progress);
    EXPECT_EQ(Count(), 26);
    EXPECT_EQ(progress.rows, 26);
    EXPECT_TRUE(RedLines().empty());
    const std::vector<Row> rows = Rows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().name, QStringLiteral("1-1"));
    EXPECT_EQ(rows.front().tit, 1);
    EXPECT_NEAR(rows.front().value, sample.Tit(0, 0, 0).Points().front().Value, 1e-5);
}

// A batch refused for its binary form alone is no failure: it goes again as text. A statement
// after it that fails is told by its own cause.
TEST_P(ReadingsTable, AStatementAfterABatchOfTheWrongFormIsToldByItsOwnCause)
{
    if (!IsPostgres())
        GTEST_SKIP() << "only PostgreSQL takes batches";
    {
        TDBConnection db(connection_);
        db.Exec(QStringLiteral("DROP TABLE ") + table_);
        db.Exec(QStringLiteral("CREATE TABLE %1 (SilosName text NOT NULL, DevAddr bigint NOT NULL, DevNo int NOT NULL, "
                               "TIT int NOT NULL, FixTime float NOT NULL, Val float NOT NULL)")
                    .arg(table_));
    }
    TDBConnection db(connection_);
    void* handle = db.NativeHandle("pg_conn*");
    if (!handle)
        handle = db.NativeHandle("PGconn*");
    ASSERT_NE(handle, nullptr);
    QSqlQuery backend(db.Database());
    ASSERT_TRUE(backend.exec(QStringLiteral("SELECT pg_backend_pid()")) && backend.next());
    TPostgresCopy copy(static_cast<PGconn*>(handle), table_);
    const TReadingRow row{QStringLiteral("1-1"), 1, 1, 1, 45000.5, 12.5};
    QString reason;
    ASSERT_FALSE(copy.Copy(std::span(&row, 1), reason)) << "a bigint column reads no int4";
    EXPECT_EQ(copy.LastFailure(), "") << reason.toStdString();

    EndBackend(connection_, backend.value(0).toInt());
    EXPECT_FALSE(copy.Exec("SAVEPOINT tz_batch", reason));
    EXPECT_EQ(copy.LastFailure(), "нет связи с базой данных") << reason.toStdString();
}

TEST_P(ReadingsTable, CancellingTheExportKeepsTheRowsWritten)
{
    const SampleTree sample;
    TestProgress progress(7);
    EXPECT_THROW(Export(sample.tree, &progress), EAbort);
    EXPECT_EQ(Count(), 7);
    EXPECT_TRUE(RedLines().empty()) << "the abort is silent";
}

// The rows counted before a cancellation are committed before the export ends. When that
// commit fails, the export ends with the failure, not as cancelled, and its rows are no longer
// counted.
TEST_P(ReadingsTable, ACommitFailingAfterACancellationEndsTheExportWithTheFailure)
{
    if (!IsPostgres())
        GTEST_SKIP() << "a SQLite file has no connection to lose";
    RefuseValuesFrom100();
    // More rows than a batch (4,096), so that the first batch goes while the rows are handed
    // over. Its refused first row makes it go again in halves down to single rows: the statement
    // after the second row, the one cancelled at, is the commit.
    THardConfig tree(1, 1, 1);
    const TDateTime start = EncodeDate(2024, 5, 1);
    std::vector<TTITPoint> points;
    for (int i = 0; i < 5000; ++i)
        points.push_back(MakePoint(start + i / 24.0, i == 0 ? 150 : i % 50));
    tree.GetMB(0)->GetSilos(0)->GetTIT(0)->AssignPoints(std::move(points));
    TestProgress progress(1);
    TReadingsTable table(connection_, table_, &progress, LogSink());
    progress.atRow = 1;
    progress.onRow = [this, backend = ExportsBackend()] { EndBackend(connection_, backend); };
    try {
        tree.GetMB(0)->GetSilos(0)->SaveToTable(table);
        table.Commit();
        ADD_FAILURE() << "the export ended well";
    } catch (const EAbort&) {
        ADD_FAILURE() << "ended as a cancellation, as if the row counted had stayed";
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()).rfind("нет связи с базой данных: ", 0), 0u) << e.what();
    }
    EXPECT_EQ(progress.rows, 0);
    EXPECT_EQ(table.RowsWritten(), 0);
    EXPECT_EQ(table.RowsSettled(), 0);
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(RedLines().size(), 1u) << "the refused row's";
}

// An import stopped at any point before its end leaves every sensor with exactly the points it
// had: the progress cancels at its first check, its second, and so on, until one import sees no
// cancellation and every sensor holds its rows. A check per sensor at least: more than 18.
TEST_P(ReadingsTable, AnImportCancelledAnywhereLeavesEverySensorAsItWas)
{
    const SampleTree sample;
    Export(sample.tree);
    THardConfig tree(2, 3, 3);
    tree.GetMB(1)->GetSilos(0)->SetSilosName(sample.Silos(1, 0).SilosName());
    tree.GetMB(1)->GetSilos(2)->SetSilosName(sample.Silos(1, 2).SilosName());
    std::vector<TTIT*> sensors;
    for (int b = 0; b < 2; ++b)
        for (int s = 0; s < 3; ++s)
            for (int t = 0; t < 3; ++t)
                sensors.push_back(tree.GetMB(b)->GetSilos(s)->GetTIT(t));
    for (size_t i = 0; i < sensors.size(); ++i)
        sensors[i]->AssignPoints(HourlyPoints(int(i) + 1, 50.0 + double(i), int(i % 4)));

    // Cancels at its check number `at` and every one after it.
    class TCancelAtCheck : public IRowProgress {
    public:
        explicit TCancelAtCheck(int at) : at_(at) {}
        void AdvanceRow() override {}
        void TakeBackRows(qint64) override {}
        bool IsCancelled() const override { return ++checks_ >= at_; }

    private:
        const int at_;
        mutable int checks_ = 0;
    };
    int at = 1;
    for (;; ++at) {
        SCOPED_TRACE(at);
        TCancelAtCheck progress(at);
        try {
            Import(tree, &progress);
            break;
        } catch (const EAbort&) {
        }
        for (size_t i = 0; i < sensors.size(); ++i)
            ExpectSamePoints(sensors[i]->Points(), HourlyPoints(int(i) + 1, 50.0 + double(i), int(i % 4)),
                             ("sensor " + std::to_string(i)).c_str());
        ASSERT_LT(at, 1000) << "the import never ends";
    }
    EXPECT_GT(at, 18);
    ExpectSameHistories(tree, sample.tree);
}

// A sensor keeps its points while its rows are read, until they replace them whole: a save of
// the data file beside the import never finds it emptied and writes it without its readings.
TEST_P(ReadingsTable, ASensorKeepsItsPointsUntilItsRowsReplaceThem)
{
    const SampleTree sample;
    Export(sample.tree);
    THardConfig tree(2, 3, 3);
    TTIT& first = *tree.GetMB(0)->GetSilos(0)->GetTIT(0);
    first.AssignPoints(HourlyPoints(3, 1.0));
    TestProgress progress;
    progress.atRow = 1;   // the first row of the first sensor is read
    std::vector<TTITPoint> whileRead;
    progress.onRow = [&] { whileRead = first.Points(); };
    Import(tree, &progress);
    ExpectSamePoints(whileRead, HourlyPoints(3, 1.0), "while its rows are read");
    ExpectSamePoints(first.Points(), sample.Tit(0, 0, 0).Points(), "once they are");
}

TEST_P(ReadingsTable, ExportRunsOnAWorkerThreadWithItsOwnConnection)
{
    const SampleTree sample;
    TDBConnection mainThread(connection_);   // the main thread's connection stays open meanwhile
    std::string error;
    std::thread worker([&] {
        try {
            Export(sample.tree);
        } catch (const std::exception& e) {
            error = e.what();
        }
    });
    worker.join();
    EXPECT_EQ(error, "");
    EXPECT_EQ(CountReadings(mainThread, table_), 26);
}

TEST_P(ReadingsTable, TableNamesAreCheckedBeforeAnyStatement)
{
    const char* bad[] = {"readings; DROP TABLE x", "readings x", "1readings", "", "a.b.c", "\"quoted\"", "t--"};
    TDBConnection db(connection_);
    for (const char* name : bad) {
        const QString table = QString::fromUtf8(name);
        EXPECT_THROW(CheckTableName(table), Exception) << name;
        EXPECT_THROW(CreateReadingsTable(db, table), Exception) << name;
        EXPECT_THROW(CountReadings(db, table), Exception) << name;
        EXPECT_THROW(TReadingsTable(connection_, table), Exception) << name;
        EXPECT_THROW(TReadingsQuery(connection_, table), Exception) << name;
    }
    for (const char* name : {"readings", "_r2", "Архив_2024", "public.readings"})
        EXPECT_NO_THROW(CheckTableName(QString::fromUtf8(name))) << name;
    EXPECT_TRUE(db.Tables().contains(table_, Qt::CaseInsensitive));
}

// Each failure says in Russian what failed before the database's own words.
TEST_P(ReadingsTable, AMissingTableIsAnError)
{
    const QString missing = QStringLiteral("no_such_table");
    TDBConnection db(connection_);
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { TReadingsTable(connection_, missing); }, "в базе данных нет такой таблицы: "},
        {[&] { TReadingsQuery(connection_, missing); }, "в базе данных нет такой таблицы: "},
        {[&] { CountReadings(db, missing); }, "в базе данных нет такой таблицы: "},
        {[&] { CreateReadingsTable(db, table_); }, "база данных отказала в создании таблицы: "},   // it exists
    };
    for (const auto& [work, sentence] : cases) {
        try {
            work();
            ADD_FAILURE() << "no error: " << sentence;
        } catch (const Exception& e) {
            const std::string text = e.what();
            EXPECT_EQ(text.rfind(sentence, 0), 0u) << text;
            EXPECT_GT(text.size(), sentence.size()) << "the database's reason follows";
        }
    }
}

// Which refusals are the row's own fault, after which the export goes on, and which are the
// whole database's, with the sentence that tells them.
TEST(DatabaseFailure, RowFaultsAreToldApartFromFailuresOfTheWholeDatabase)
{
    const std::vector<std::pair<int, QString>> sqlite = {
        {SQLITE_CONSTRAINT_CHECK, ""},
        {SQLITE_CONSTRAINT_NOTNULL, ""},
        {SQLITE_MISMATCH, ""},
        {SQLITE_TOOBIG, ""},
        {SQLITE_READONLY, "файл базы данных недоступен для записи"},
        {SQLITE_READONLY_DBMOVED, "файл базы данных недоступен для записи"},
        {SQLITE_CANTOPEN, "файл базы данных недоступен для записи"},
        {SQLITE_FULL, "на диске нет места для базы данных"},
        {SQLITE_NOTADB, "файл не является базой данных или повреждён"},
        {SQLITE_BUSY, "база данных занята другой программой"},
        {SQLITE_IOERR_WRITE, "ошибка чтения или записи файла базы данных"},
        {SQLITE_ERROR, "база данных не принимает запись"},
    };
    for (const auto& [code, sentence] : sqlite)
        EXPECT_EQ(SqliteFailure(code), sentence) << code;
    const std::vector<std::tuple<QString, bool, QString>> postgres = {
        {"23514", false, ""},   // check violation
        {"22001", false, ""},   // a name too long for varchar(30)
        {"22P03", false, ""},   // a binary form the column cannot read: the rows go again as text
        {"23514", true, "нет связи с базой данных"},
        {"08006", false, "нет связи с базой данных"},
        {"57P01", false, "нет связи с базой данных"},   // the server shut down
        {"", true, "нет связи с базой данных"},
        {"42501", false, "нет доступа к таблице"},
        {"42P01", false, "в базе данных нет такой таблицы"},
        {"53100", false, "на диске сервера базы данных нет места"},
        {"25006", false, "база данных открыта только для чтения"},
        {"", false, "база данных не принимает запись"},
    };
    for (const auto& [state, lost, sentence] : postgres)
        EXPECT_EQ(PostgresFailure(state, lost), sentence) << state.toStdString() << " " << lost;
}

// A statement SQLite cannot prepare ends the work: a missing table is told as such (SQLite tells
// it only in its reason), any other by its code, and one whose code names no cause of the whole
// database still as a refusal.
TEST(DatabaseFailure, AStatementSQLiteCannotPrepareIsToldByWhatFailed)
{
    const std::vector<std::tuple<int, QString, QString>> cases = {
        {SQLITE_ERROR, "no such table: readings", "в базе данных нет такой таблицы"},
        {SQLITE_ERROR, "table readings has no column named Val", "база данных не принимает запись"},
        {SQLITE_NOTADB, "no such table: readings", "файл не является базой данных или повреждён"},
        {SQLITE_NOTADB, "file is not a database", "файл не является базой данных или повреждён"},
        {SQLITE_CONSTRAINT, "constraint failed", "база данных не принимает запись"},
    };
    for (const auto& [code, reason, sentence] : cases)
        EXPECT_EQ(SqlitePrepareFailure(code, reason), sentence) << code << " " << reason.toStdString();
    EXPECT_EQ(WholeFailure(""), "база данных не принимает запись");
    EXPECT_EQ(WholeFailure("нет доступа к таблице"), "нет доступа к таблице");
}

INSTANTIATE_TEST_SUITE_P(Databases, ReadingsTable, ::testing::Values("SQLite", "PostgreSQL"),
                         [](const auto& info) { return std::string(info.param); });

TEST(DBConnection, FailuresCarryTheReason)
{
    EXPECT_THROW(TDBConnection(QStringLiteral("Data Source=/no/such/folder/readings.db")), Exception);
    EXPECT_THROW(TDBConnection(QStringLiteral("Provider=PostgreSQL;Data Source=/no/such/folder;Initial Catalog=x")),
                 Exception);
    EXPECT_THROW(TDBConnection{QString()}, Exception);
    try {
        const TDBConnection db(QStringLiteral("Provider=PostgreSQL;Data Source=/no/such/folder;Initial Catalog=x"));
        ADD_FAILURE() << "connected";
    } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find("нет связи с базой данных: "), std::string::npos) << e.what();
    }
}

// Reading or appending never makes a SQLite file: a missing one is told as missing. Making one is
// asked for by name, where a table is to be created; names that a URI must escape still open.
TEST(DBConnection, AMissingSQLiteFileIsToldAndMadeOnlyWhenAsked)
{
    QTemporaryDir dir;
    for (const QString& name : {QStringLiteral("readings.db"), QStringLiteral("архив #1 ?x=y 100%.db")}) {
        const QString path = dir.filePath(name);
        const QString connection = QStringLiteral("Provider=SQLite;Data Source=") + path;
        SCOPED_TRACE(path.toStdString());
        try {
            const TDBConnection db(connection);
            ADD_FAILURE() << "opened a missing file";
        } catch (const Exception& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("файл базы данных \"%1\" не существует").arg(path));
        }
        EXPECT_FALSE(QFileInfo::exists(path));
        {
            TDBConnection db(connection, TDBOpen::MayCreate);
            CreateReadingsTable(db, QStringLiteral("readings"));
        }
        TDBConnection db(connection);
        EXPECT_EQ(CountReadings(db, QStringLiteral("readings")), 0);
        db.Exec(QStringLiteral("insert into readings values ('1-1', 1, 1, 1, 45000, 1)"));
        EXPECT_EQ(CountReadings(db, QStringLiteral("readings")), 1) << "the file opened is written";
    }
}
