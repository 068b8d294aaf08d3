// Readings table: exporting a million rows (1,000 sensors x 1,000 points) into a new table, each
// beside a bare client that writes the same rows through the database's own C library in the
// same run (SQLite: one prepared insert, every value bound for each row, committed every
// 100,000 rows as the program commits; PostgreSQL: one COPY in binary form); and importing them
// back into a tree. Items per second are rows per second;
// "ratio" is the program's rows per second over the bare client's. The PostgreSQL benchmark
// needs the server of scripts/with-postgres.sh (its connection string in TZ_TEST_POSTGRES).
#include "core/DB/ConnectionString.h"
#include "core/DB/DBConnection.h"
#include "core/DB/ReadingsQuery.h"
#include "core/DB/ReadingsTable.h"
#include "core/Device/Device.h"
#include "core/Device/ImportedHistories.h"
#include "core/Parameters.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <bit>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Each sensor of MakeTree gets this many points, so with its 25 × 8 × 5 = 1,000 sensors the export
// writes kRows = 1,000,000 rows, the count every rows-per-second counter divides by.
constexpr int kPointsPerSensor = 1000;
constexpr int64_t kRows = 1000 * kPointsPerSensor;
// As often as the program commits its export.
constexpr int64_t kRowsPerTransaction = 100000;
// The bare clients name the table "readings" in their own SQL, so this name has to stay the same
// as theirs.
const QString kTable = QStringLiteral("readings");

// 25 blocks x 8 suspensions x 5 sensors.
std::unique_ptr<THardConfig> MakeTree(bool withPoints)
{
    // The counts are blocks, suspensions per block and sensors per suspension; without points the
    // loop below is skipped and the tree stays empty, as the import fills it.
    auto tree = std::make_unique<THardConfig>(25, 8, 5);
    const TDateTime start = EncodeDateTime(2023, 1, 1, 0, 0, 0, 0);
    for (int b = 0; withPoints && b < tree->MBCount(); ++b)
        for (int s = 0; s < tree->SilosPerMB(); ++s)
            for (int t = 0; t < tree->TITPerSilos(); ++t) {
                std::vector<TTITPoint> points(kPointsPerSensor);
                for (int i = 0; i < kPointsPerSensor; ++i) {
                    // Every sensor steps by 1/24 from the same start, so all 1,000 sensors share
                    // the same 1,000 times.
                    points[i].SetTime(start + i / 24.0);
                    // The offset never reaches 20,000 (at most 24·131 + 7·17 + 4·7 + 999 = 4,290),
                    // so values run from 10.000 to 14.290; b=0, s=0, t=0, i=5 gives 10.005.
                    points[i].Value = 10.0 + 0.001 * ((b * 131 + s * 17 + t * 7 + i) % 20000);
                }
                tree->GetMB(b)->GetSilos(s)->GetTIT(t)->AssignPoints(std::move(points));
            }
    return tree;
}

// Visits every suspension, block by block, in the order the export and the import list them.
void ForEachSilos(const THardConfig& tree, const auto& action)
{
    for (int b = 0; b < tree.MBCount(); ++b)
        for (int s = 0; s < tree.SilosPerMB(); ++s)
            action(*tree.GetMB(b)->GetSilos(s));
}

// Removing the file first gives every run an empty table; the returned string is what
// TDBConnection and TReadingsTable open.
QString NewDatabase(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("readings.db"));
    QFile::remove(path);
    const QString connection = QStringLiteral("Data Source=") + path;
    TDBConnection db(connection, TDBOpen::MayCreate);
    CreateReadingsTable(db, kTable);
    return connection;
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One table object takes every suspension's rows and is committed once at the end.
void ExportTree(const THardConfig& tree, const QString& connection)
{
    TReadingsTable table(connection, kTable);
    ForEachSilos(tree, [&](const TSilos& silos) { silos.SaveToTable(table); });
    table.Commit();
}

// Calls `row` with each sensor's name (UTF-8), its three numbers and each of its points.
void ForEachRow(const THardConfig& tree, const auto& row)
{
    // The name is encoded once per suspension, not per row; address, number and sensor index are
    // each shifted by one, so sensor index 0 is written as TIT 1.
    ForEachSilos(tree, [&](const TSilos& silos) {
        const QByteArray name = silos.GetName().toUtf8();
        for (int t = 0; t < silos.TITCount(); ++t)
            for (const TTITPoint& point : silos.GetTIT(t)->Points())
                row(name, silos.GetMBAddr() + 1, silos.No() + 1, t + 1, point.Time, point.Value);
    });
}

// Any status other than SQLITE_OK throws with SQLite's message for this connection.
void SqliteExec(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// The bare baseline: the rows through one prepared statement of the sqlite3 C library, in the
// program's transactions.
void BareSQLiteExport(const THardConfig& tree, const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot open the database");
    sqlite3_stmt* insert = nullptr;
    // The column list must match the table that CreateReadingsTable makes, as the program's export
    // writes into the same one.
    sqlite3_prepare_v2(db, "INSERT INTO readings (SilosName, DevAddr, DevNo, TIT, FixTime, Val) VALUES (?, ?, ?, ?, ?, ?)",
                       -1, &insert, nullptr);
    SqliteExec(db, "BEGIN");
    int64_t rowsInTransaction = 0;
    ForEachRow(tree, [&](const QByteArray& name, int addr, int no, int tit, double time, double value) {
        // SQLITE_STATIC has SQLite read the buffer without copying it; the QByteArray lives for
        // all of its suspension's rows, across every step that reads it.
        sqlite3_bind_text(insert, 1, name.constData(), static_cast<int>(name.size()), SQLITE_STATIC);
        sqlite3_bind_int(insert, 2, addr);
        sqlite3_bind_int(insert, 3, no);
        sqlite3_bind_int(insert, 4, tit);
        sqlite3_bind_double(insert, 5, time);
        sqlite3_bind_double(insert, 6, value);
        if (sqlite3_step(insert) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db));
        // Reset makes the statement ready for the next row; all six values are bound again each
        // time.
        sqlite3_reset(insert);
        // With 1,000,000 rows this commits ten times inside the loop, the last at row 1,000,000,
        // so the COMMIT after the loop ends an empty transaction.
        if (++rowsInTransaction == kRowsPerTransaction) {
            SqliteExec(db, "COMMIT");
            SqliteExec(db, "BEGIN");
            rowsInTransaction = 0;
        }
    });
    SqliteExec(db, "COMMIT");
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

void BM_ExportToSQLite(benchmark::State& state)
{
    QTemporaryDir dir;
    const auto tree = MakeTree(true);
    // The same file NewDatabase makes, opened directly by the bare client.
    const QString path = dir.filePath(QStringLiteral("readings.db"));
    double programSeconds = 0;
    double bareSeconds = 0;
    // Each iteration times the program and then the bare client, each on a fresh table; only the
    // program's time is the iteration's manual time.
    for (auto _ : state) {
        const QString connection = NewDatabase(dir);
        auto start = std::chrono::steady_clock::now();
        ExportTree(*tree, connection);
        const double program = Seconds(start);
        programSeconds += program;
        NewDatabase(dir);
        start = std::chrono::steady_clock::now();
        BareSQLiteExport(*tree, path);
        bareSeconds += Seconds(start);
        state.SetIterationTime(program);
    }
    const auto rows = static_cast<double>(state.iterations() * kRows);
    state.counters["rows_per_s"] = rows / programSeconds;
    state.counters["bare_rows_per_s"] = rows / bareSeconds;
    // Seconds over seconds give the program's speed over the bare one's: 4 s for the program and 2
    // s for the bare client give 0.5.
    state.counters["ratio"] = bareSeconds / programSeconds;
}
BENCHMARK(BM_ExportToSQLite)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// The PostgreSQL connection of the test server as libpq parameters.
std::string PostgresParameters(const QString& connectionString)
{
    const TDBConnectionParams p = ParseConnectionString(connectionString);
    // The two-string arg fills %3 and %4 in one call.
    return QStringLiteral("host='%1' port=%2 dbname='%3' user='%4'")
        .arg(p.HostName)
        .arg(p.Port)
        .arg(p.DatabaseName, p.UserName)
        .toStdString();
}

// Only PGRES_COMMAND_OK counts as success; the result is cleared before the connection's message
// is thrown.
void PostgresExec(PGconn* db, const char* sql)
{
    PGresult* result = PQexec(db, sql);
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    PQclear(result);
    if (!ok)
        throw std::runtime_error(PQerrorMessage(db));
}

// Integers in network order, as COPY's binary form has them.
template <class Integer>
void AppendBigEndian(std::string& out, Integer value)
{
    // Bytes go most significant first; the unsigned cast makes negative values shift as their bit
    // pattern, so int16_t -1 gives FF FF and int32_t 4 gives 00 00 00 04.
    for (size_t i = sizeof value; i-- > 0;)
        out += static_cast<char>(static_cast<std::make_unsigned_t<Integer>>(value) >> (8 * i));
}

// The bare baseline: every row in one COPY through libpq, in binary form.
void BarePostgresExport(const THardConfig& tree, PGconn* db)
{
    // The explicit length 11 keeps the literal's terminating zero byte, which ends the binary COPY
    // signature.
    std::string data("PGCOPY\n\377\r\n", 11);
    // Eight zero bytes: the 32-bit flags and the 32-bit header-extension length.
    AppendBigEndian(data, int64_t{0});   // flags and header extension
    ForEachRow(tree, [&](const QByteArray& name, int addr, int no, int tit, double time, double value) {
        // Each tuple: a 16-bit field count, then every field as a 32-bit length and its bytes, 54
        // bytes plus the name per row.
        AppendBigEndian(data, int16_t{6});
        AppendBigEndian(data, static_cast<int32_t>(name.size()));
        data.append(name.constData(), static_cast<size_t>(name.size()));
        for (const int32_t number : {addr, no, tit}) {
            AppendBigEndian(data, int32_t{4});
            AppendBigEndian(data, number);
        }
        for (const double real : {time, value}) {
            AppendBigEndian(data, int32_t{8});
            // A double goes as its 64-bit pattern, in the same byte order as the integers.
            AppendBigEndian(data, std::bit_cast<int64_t>(real));
        }
    });
    // A field count of -1 ends the data.
    AppendBigEndian(data, int16_t{-1});
    PostgresExec(db, "BEGIN");
    PGresult* copy = PQexec(db, "COPY readings (SilosName, DevAddr, DevNo, TIT, FixTime, Val) FROM STDIN (FORMAT binary)");
    PQclear(copy);
    // The whole million-row buffer is built in the timed region and sent in one call.
    PQputCopyData(db, data.data(), static_cast<int>(data.size()));
    PQputCopyEnd(db, nullptr);
    // Results are read until none is left; any that is not PGRES_COMMAND_OK throws.
    while (PGresult* result = PQgetResult(db)) {
        const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
        if (!ok)
            throw std::runtime_error(PQerrorMessage(db));
    }
    PostgresExec(db, "COMMIT");
}

void BM_ExportToPostgreSQL(benchmark::State& state)
{
    const QString connection = qEnvironmentVariable("TZ_TEST_POSTGRES");
    if (connection.isEmpty()) {
        state.SkipWithError("TZ_TEST_POSTGRES is not set: run through scripts/with-postgres.sh");
        return;
    }
    const auto tree = MakeTree(true);
    PGconn* bare = PQconnectdb(PostgresParameters(connection).c_str());
    // DROP TABLE IF EXISTS raises a notice when the table is absent; this silences it.
    PQsetNoticeProcessor(bare, [](void*, const char*) {}, nullptr);   // "does not exist, skipping"
    // The bare connection drops the table and the program's connection makes it again, so both
    // exports start on an empty table.
    const auto fresh = [&] {
        PostgresExec(bare, "DROP TABLE IF EXISTS readings");
        TDBConnection db(connection);
        CreateReadingsTable(db, kTable);
    };
    double programSeconds = 0;
    double bareSeconds = 0;
    for (auto _ : state) {
        fresh();
        auto start = std::chrono::steady_clock::now();
        ExportTree(*tree, connection);
        const double program = Seconds(start);
        programSeconds += program;
        fresh();
        start = std::chrono::steady_clock::now();
        BarePostgresExport(*tree, bare);
        bareSeconds += Seconds(start);
        state.SetIterationTime(program);
    }
    // The table is dropped at the end, leaving the server as the benchmark found it.
    PostgresExec(bare, "DROP TABLE IF EXISTS readings");
    PQfinish(bare);
    const auto rows = static_cast<double>(state.iterations() * kRows);
    state.counters["rows_per_s"] = rows / programSeconds;
    state.counters["bare_rows_per_s"] = rows / bareSeconds;
    state.counters["ratio"] = bareSeconds / programSeconds;
}
BENCHMARK(BM_ExportToPostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

void BM_ImportFromSQLite(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString connection = NewDatabase(dir);
    {
        const auto tree = MakeTree(true);
        TReadingsTable table(connection, kTable);
        ForEachSilos(*tree, [&](const TSilos& silos) { silos.SaveToTable(table); });
        table.Commit();
    }
    const auto tree = MakeTree(false);
    std::vector<TSilos*> suspensions;
    // The import fills these suspensions of an empty tree, in the same order the export wrote
    // them.
    ForEachSilos(*tree, [&](TSilos& silos) { suspensions.push_back(&silos); });
    for (auto _ : state) {
        TReadingsQuery query(connection, kTable);
        TImportedHistories(suspensions, query, 0).TakeIn();
    }
    // Block 24, suspension 7, sensor 4 is the last sensor written, so its count checks that the
    // import reached the end.
    if (tree->GetMB(24)->GetSilos(7)->GetTIT(4)->PointCount() != kPointsPerSensor)
        state.SkipWithError("not every row came back");
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ImportFromSQLite)->Unit(benchmark::kMillisecond);

} // namespace
