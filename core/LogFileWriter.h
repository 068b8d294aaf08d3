#pragma once
// One of the program's text logs (LogFile.h) written on a thread of its own, so that whoever
// hands a line over never waits for the disk: a pass hands the window thousands of lines, and
// the rotation that frees a log's older file can hold a busy disk for a good part of a second.
// The lines keep the order they were handed over in, each stamped with the time it was, and
// what gathered meanwhile is written with one opening of the file.
//
//     TLogFileWriter debug(QStringLiteral("debug"));
//     debug.Write(text);   // returns at once
//     debug.Flush();       // returns once the lines handed over are in the file
#include "base/DateTime.h"

#include <QString>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class TLogFileWriter {
public:
    // The log "<name>.log" in the folder; without one in the program's folder.
    explicit TLogFileWriter(QString name, QString folder = {});
    // Writes what was handed over, then ends.
    ~TLogFileWriter();
    TLogFileWriter(const TLogFileWriter&) = delete;
    TLogFileWriter& operator=(const TLogFileWriter&) = delete;

    // Hands one line over, stamped now. A line the file cannot take is lost, as a log line
    // written at once would be.
    void Write(const QString& text);
    // Returns once every line handed over before has been written, or failed to be.
    void Flush();

private:
    struct TLine {
        TDateTime At = 0;
        QString Text;
    };

    void Run();

    const QString name_;
    const QString folder_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<TLine> queue_;
    uint64_t handed_ = 0;    // lines handed over
    uint64_t written_ = 0;   // lines the thread has done with
    bool ending_ = false;
    std::thread thread_;
};
