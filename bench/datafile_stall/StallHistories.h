#pragma once
// The histories the window's benchmarks start the program on: a board, and hourly polls of every
// sensor, in a data file written once by the program's own writer into the build folder (beside
// the benchmark) and kept there for later runs: a 20M-point file takes a minute to write. A
// readings table of the same points (SQLite) is written once too, for the import.
#include <QString>

#include <string>

// The hardware and the board of silo-block frames that shows every suspension.
struct TBoardShape {
    int Blocks = 0;
    int SilosPerBlock = 0;
    int TITPerSilos = 0;
    int Frames = 0;
    int FrameRows = 0;
    int FrameCols = 0;   // Frames × FrameRows × FrameCols = Blocks × SilosPerBlock
    const char* Name = "";

    int Sensors() const { return Blocks * SilosPerBlock * TITPerSilos; }
};

// The largest board: 40 local blocks × 12 suspensions × 6 sensors in 4 frames of 10 × 12 cells.
inline constexpr TBoardShape kLargestBoard{40, 12, 6, 4, 10, 12, "board2880"};
// A history of the given millions of points (0: none) over the largest board.
struct THistory {
    TBoardShape Board;
    int PointsPerSensor = 0;

    long long Points() const { return static_cast<long long>(Board.Sensors()) * PointsPerSensor; }
    // The history's steady size in memory: its points, 24 octets each.
    double Bytes() const;
};
THistory LargestBoardHistory(int millionPoints);
// One local block of 12 suspensions of 6 sensors of 70,000 points each (eight years of hourly
// polls, 5.04M points), or of none, shown in one frame of a row.
THistory DeepHistory(bool withPoints);

// The data file of the history, written on first use; empty for a history without points.
QString DataFileOf(const THistory& history);
// The SQLite connection string of a readings table "readings" holding the history's points,
// written on first use.
QString ReadingsTableOf(const THistory& history);
inline const QString kReadingsTable = QStringLiteral("readings");
// The connection string of a SQLite file.
QString SqliteConnection(const QString& path);

// The settings file, layout and no-port replies of a program folder showing the board.
std::string SettingsText(const TBoardShape& board, const QString& dataFile, const QString& connection);
std::string LayoutText(const TBoardShape& board);
std::string NoComText(const TBoardShape& board);
