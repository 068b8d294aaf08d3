/*
 * Write puts lines on a queue guarded by one mutex, and the thread running Run takes them from it.
 * Run swaps out whatever has gathered, formats it and appends it with a single call. Counters of
 * lines handed over and lines done let Flush wait for the disk, and the destructor lets the queue
 * drain before it joins.
 */
#include "core/LogFileWriter.h"

#include "core/LogFile.h"
#include "platform/posix/ProgramFolder.h"
#include "platform/posix/RotatingLogFile.h"

#include <string>
#include <utility>

TLogFileWriter::TLogFileWriter(QString name, QString folder)
    : name_(std::move(name)), folder_(std::move(folder)), thread_(&TLogFileWriter::Run, this)
{
}

TLogFileWriter::~TLogFileWriter()
{
    {
        std::lock_guard guard(lock_);
        ending_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void TLogFileWriter::Write(const QString& text)
{
    {
        std::lock_guard guard(lock_);
        queue_.push_back({Now(), text});
        ++handed_;
    }
    changed_.notify_all();
}

void TLogFileWriter::Flush()
{
    std::unique_lock guard(lock_);
    const uint64_t handed = handed_;
    // The count is taken on entry, so lines handed over during the wait do not make the wait
    // longer.
    changed_.wait(guard, [&] { return written_ >= handed; });
}

void TLogFileWriter::Run()
{
    std::vector<TLine> taken;
    std::vector<std::string> lines;
    std::unique_lock guard(lock_);
    for (;;) {
        changed_.wait(guard, [&] { return ending_ || !queue_.empty(); });
        // Run returns only when ending is set and the queue is empty, so the destructor's join
        // comes after the last write.
        if (queue_.empty())
            return;
        taken.swap(queue_);
        // The lock is released while formatting and writing, so Write does not wait for the disk.
        guard.unlock();
        lines.clear();
        for (const TLine& line : taken)
            lines.push_back(LogFileLine(line.At, line.Text));
        const QString folder = folder_.isEmpty() ? QString::fromStdString(ProgramFolder()) : folder_;
        AppendLinesToLogFile(LogFilePath(folder, name_), lines);
        guard.lock();
        written_ += taken.size();
        taken.clear();
        changed_.notify_all();
    }
}
