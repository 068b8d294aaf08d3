/*
 * Builds the histories the stall benchmarks start from: PolledTree fills a board with hourly
 * points, and DataFileOf and ReadingsTableOf write them, through the program's own writers, into a
 * "stall-data" folder beside the executable. Both pass a maker to MadeOnce, which does nothing
 * when the final file exists; otherwise it writes under a ".part" name and renames it when done.
 * The rest turns a board shape into the text of a program folder: settings, frame layout and the
 * no-port reply log. The layout's sensor constants and the replies' value are computed from the
 * same numbers, so the replies read as 15 °C.
 */
#include "bench/datafile_stall/StallHistories.h"

#include "app/files/DatabaseTransfer.h"
#include "base/Format.h"
#include "base/HexText.h"
#include "core/DB/ConnectionString.h"
#include "core/DB/DBConnection.h"
#include "core/DB/ReadingsTable.h"
#include "core/DataFile/DataFile.h"
#include "core/Device/Device.h"
#include "core/LogFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

constexpr int kDeepPoints = 70'000;

THardConfig& EmptyConfig(std::unique_ptr<THardConfig>& config, const TBoardShape& board)
{
    // Replaces whatever the caller's pointer held. The returned reference stays valid only while
    // that pointer owns the tree.
    config = std::make_unique<THardConfig>(board.Blocks, board.SilosPerBlock, board.TITPerSilos);
    return *config;
}

// Hourly polls of every sensor, the last an hour before now, valued 10 to 30 °C.
std::unique_ptr<THardConfig> PolledTree(const THistory& history)
{
    std::unique_ptr<THardConfig> config;
    EmptyConfig(config, history.Board);
    const TBoardShape& board = history.Board;
    const int count = history.PointsPerSensor;
    // The points are spaced 1/24 apart and the first sits count/24 before now. For count 3 they
    // fall 3, 2 and 1 hours before now.
    const TDateTime first = Now() - count / 24.0;
    for (int b = 0; b < board.Blocks; ++b)
        for (int s = 0; s < board.SilosPerBlock; ++s)
            for (int t = 0; t < board.TITPerSilos; ++t) {
                // A history of 0 points per sensor leaves every sensor with an empty vector.
                std::vector<TTITPoint> points(static_cast<size_t>(count));
                for (int i = 0; i < count; ++i) {
                    points[static_cast<size_t>(i)].SetTime(first + i / 24.0);
                    // The value is 10 + 0.001 × (k mod 20000), so it stays between 10.000 and
                    // 29.999. The per-block, suspension and sensor offsets stagger the series:
                    // block 1, suspension 0, sensor 0, point 0 gives k = 131 and 10.131.
                    points[static_cast<size_t>(i)].Value = 10.0 + 0.001 * ((b * 131 + s * 17 + t * 7 + i) % 20000);
                }
                config->GetMB(b)->GetSilos(s)->GetTIT(t)->AssignPoints(std::move(points));
            }
    return config;
}

QString StallDataFolder()
{
    // QDir::mkpath also succeeds when the folder already exists, so only a failure to create it
    // throws.
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("stall-data"));
    if (!QDir().mkpath(folder))
        throw std::runtime_error("cannot make " + folder.toStdString());
    return folder;
}

QString HistoryName(const THistory& history)
{
    // The board name and point count tell files apart. LargestBoardHistory(5) gives 1736 points
    // per sensor, so the name is "board2880-1736".
    return QStringLiteral("%1-%2").arg(QString::fromLatin1(history.Board.Name)).arg(history.PointsPerSensor);
}

// A file made under a name of its own takes its final name only once whole, so that a run
// broken off never leaves a part for the next one to take.
template <class Make>
QString MadeOnce(const QString& path, Make make)
{
    // The name alone decides reuse: an existing file is returned without reading its contents.
    if (QFile::exists(path))
        return path;
    const QString part = path + QStringLiteral(".part");
    // A part left by a run that was broken off is removed before making it afresh.
    QFile::remove(part);
    make(part);
    // QFile::rename does not overwrite, so this throws if the final file appeared in the meantime.
    if (!QFile::rename(part, path))
        throw std::runtime_error("cannot rename " + part.toStdString());
    return path;
}

} // namespace

double THistory::Bytes() const
{
    return static_cast<double>(Points()) * sizeof(TTITPoint);
}

THistory LargestBoardHistory(int millionPoints)
{
    // The per-sensor count is truncated. For 20, 20,000,000 / 2880 = 6944, so the history holds
    // 19,998,720 points.
    return {kLargestBoard, static_cast<int>(millionPoints * 1'000'000LL / kLargestBoard.Sensors())};
}

THistory DeepHistory(bool withPoints)
{
    // One block of 12 suspensions × 6 sensors, laid out as 1 frame × 1 row × 12 columns. That
    // keeps 1 × 1 × 12 equal to 1 × 12 suspensions.
    return {{1, 12, 6, 1, 1, 12, "deep"}, withPoints ? kDeepPoints : 0};
}

QString DataFileOf(const THistory& history)
{
    // Without points there is no file to write, so the empty string is returned.
    if (history.PointsPerSensor == 0)
        return {};
    return MadeOnce(QDir(StallDataFolder()).filePath(HistoryName(history) + QStringLiteral(".dxml")),
                    [&](const QString& path) { SaveDataFile(*PolledTree(history), path); });
}

QString ReadingsTableOf(const THistory& history)
{
    const QString path = MadeOnce(
        QDir(StallDataFolder()).filePath(HistoryName(history) + QStringLiteral(".sqlite")), [&](const QString& part) {
            {
                // The inner block ends this connection before the export opens its own on the same
                // part file.
                TDBConnection db(SqliteConnection(part), TDBOpen::MayCreate);
                CreateReadingsTable(db, kReadingsTable);
            }
            const auto config = PolledTree(history);
            // The suspensions are listed block by block, each block's in order.
            std::vector<TSilos*> suspensions;
            for (int b = 0; b < config->MBCount(); ++b)
                for (int s = 0; s < history.Board.SilosPerBlock; ++s)
                    suspensions.push_back(config->GetMB(b)->GetSilos(s));
            // The export fills the part file, so the table only takes its final name once it is
            // full.
            ExportArchiveToDB(suspensions, SqliteConnection(part), kReadingsTable, nullptr, {});
        });
    // The connection string names the final file, not the part.
    return SqliteConnection(path);
}

QString SqliteConnection(const QString& path)
{
    TDBConnectionParams params;
    params.Driver = QStringLiteral("QSQLITE");
    params.DatabaseName = path;
    return MakeConnectionString(params);
}

std::string SettingsText(const TBoardShape& board, const QString& dataFile, const QString& connection)
{
    // Gives the data file, the board's counts, all three pauses at 0, and the readings table's
    // connection and name.
    return "[Общие]\nДанные=" + dataFile.toStdString() + "\n[Конфигурация]\n" +
           Format("Силкорпусов=%d\nБлоков=%d\nТУРов=%d\nТД в ТУР=%d\n", board.Frames, board.Blocks,
                  board.SilosPerBlock, board.TITPerSilos) +
           "Пауза включения модуля=0\nПауза отключения модуля=0\nПауза между командами запроса=0\n" +
           "БД=" + connection.toStdString() + "\nБД таблица=" + kReadingsTable.toStdString() + "\n";
}

// Every suspension has a cell, frame by frame, row by row.
std::string LayoutText(const TBoardShape& board)
{
    // The silos counter runs on across frames. On the largest board, frame 2, cell 0 is suspension
    // 120: Addr 10, No 0, Left 710.
    std::string xml = "<?xml version=\"1.0\"?><silobins>";
    int silos = 0;
    for (int frame = 0; frame < board.Frames; ++frame) {
        xml += Format("<silobin No=\"%d\" Row=\"%d\" Col=\"%d\" Left=\"%d\" Top=\"10\">", frame + 1, board.FrameRows,
                      board.FrameCols, 10 + frame * 700);
        // Each suspension gets exactly one cell only while Frames × FrameRows × FrameCols equals
        // Blocks × SilosPerBlock.
        for (int cell = 0; cell < board.FrameRows * board.FrameCols; ++cell, ++silos) {
            xml += Format("<silos Row=\"%d\" Col=\"%d\" Addr=\"%d\" No=\"%d\">", cell / board.FrameCols,
                          cell % board.FrameCols, silos / board.SilosPerBlock, silos % board.SilosPerBlock);
            for (int tit = 0; tit < board.TITPerSilos; ++tit)
                xml += Format("<tit No=\"%d\" Tk=\"0\" Mult=\"4.6729\" Off=\"50\"/>", tit);
            xml += "</silos>";
        }
        xml += "</silobin>";
    }
    return xml + "</silobins>";
}

// A local block's reply for every channel of a suspension's sensors: 15 °C through the built-in
// procedure (U1 = 1000, U4 the resistance over the 51-ohm reference, in thousandths).
std::string NoComText(const TBoardShape& board)
{
    // 15 / 4.6729 ≈ 3.21, and 53.21 × 1000 / 51 ≈ 1043.3, which lround makes 1043.
    const auto u4 = static_cast<uint16_t>(std::lround((50.0 + 15.0 / 4.6729) * 1000.0 / 51.0));
    std::string text;
    // One reply line per channel: 72 for the largest board's 12 × 6.
    for (int channel = 0; channel < board.SilosPerBlock * board.TITPerSilos; ++channel) {
        const std::vector<uint8_t> reply = {0x88, 0xFA, 0x01, 0x00, 0x00, 0x94, 0x10, static_cast<uint8_t>(channel),
                                            0x00, 0x02, 0xE8, 0x03, 0x00, 0x00, 0x00, 0x00,
                                            static_cast<uint8_t>(u4 & 0xFF), static_cast<uint8_t>(u4 >> 8)};
        text += LogLinePrefix(0).toStdString() + "->: " + BytesToHex(reply) + "\r\n";
    }
    return text;
}
