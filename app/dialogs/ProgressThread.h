#pragma once
// The worker of a database export or import: runs one piece of work on its own thread while the
// progress dialog is shown. The row loops see it as their progress: they advance it by a row and
// ask it whether the operator has cancelled. It reaches the dialog only through its signals,
// which the dialog receives queued and which die with the dialog, so a worker that outlives a
// cancelled dialog never touches it.
#include "comm/ExchangeLog.h"
#include "core/DB/RowProgress.h"

#include <QThread>

#include <atomic>
#include <exception>
#include <functional>

class TProgressThread : public QThread, public IRowProgress {
    Q_OBJECT
public:
    using TWork = std::function<void(TProgressThread&)>;

    // log: where an error of the work goes, as a red line, unless the work leaves it to its caller.
    TProgressThread(TWork work, ExchangeLogSink log);
    // Asks the work to stop and waits for it.
    ~TProgressThread() override;

    // Waits until the worker has ended, in an order the thread sanitizer sees too (QThread's
    // wait makes it inside Qt), so that whatever the work touched is the caller's again.
    void WaitForEnd() { wait(); Ended(); }

    void AdvanceRow() override;
    void TakeBackRows(qint64 rows) override;
    bool IsCancelled() const override { return cancelled_.load(std::memory_order_relaxed); }

    // The operator closed the dialog: the work stops at its next row.
    void Cancel() { cancelled_.store(true, std::memory_order_relaxed); }
    // The number of rows the work will do, when only the work can count them.
    void SetMaximum(qint64 maximum);
    // The work ran to its end without a cancellation or an error.
    bool Completed() const { return completed_.load(); }
    qint64 RowsDone() const { return rowsDone_.load(); }
    // The error the work ended with; empty when none. Read once the worker has ended.
    QString Error() const { Ended(); return error_; }
    // The same error as it was raised, for a caller that raises it again; null when none.
    std::exception_ptr Failure() const { Ended(); return failure_; }
    // Called by the work: its error is told by whoever ran it, from Error(), and is no red line
    // (a work that runs by itself tells it on the channel always shown, once).
    void LeaveErrorToCaller() { errorToLog_ = false; }
    // Called by the work: what it waits for before it can go on, shown by the dialog; empty once
    // it waits no more.
    void SetNote(const QString& note) { emit NoteChanged(note); }

signals:
    // The rows done so far; sent a few hundred times over the whole work, and once at its end.
    void RowsDoneChanged(qint64 rows);
    void MaximumChanged(qint64 maximum);
    void NoteChanged(const QString& note);
    // The work has ended: the worker's last signal, sent before its end is published. Queued to
    // a receiver, QThread's finished would have Qt read this object on the worker's thread after
    // that, in no order the thread sanitizer sees with the object's end.
    void WorkEnded();

protected:
    void run() override;

private:
    const TWork work_;
    const ExchangeLogSink log_;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> completed_{false};
    std::atomic<qint64> rowsDone_{0};
    std::atomic<qint64> step_{1};   // rows between two signals
    std::atomic<bool> ended_{false};  // run() has returned
    // QThread's end and wait synchronise inside Qt, where the thread sanitizer cannot see them:
    // reading this flag pairs with the last store of run(), so what the worker wrote is seen.
    bool Ended() const { return ended_.load(std::memory_order_acquire); }
    qint64 nextSignal_ = 1;         // worker thread only
    QString error_;                 // written by the worker before it ends
    std::exception_ptr failure_;    // likewise
    bool errorToLog_ = true;        // worker thread only
};
