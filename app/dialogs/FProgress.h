#pragma once
// The progress dialog of a long work (a database export or import, a command to a device on the
// line): a bar and "Прервать операцию". Showing it starts its worker; the worker's end closes it.
// The button (or Escape, or closing the window) tells the worker to stop at its next step and
// waits, the window answering, until it has: whoever ran the work never waits for the worker on
// the window's thread. The dialog and the worker meet only through the worker's queued signals.
// A maximum of 0 shows a busy bar, for work whose length is not known. What the work waits for
// before it can go on (a pass, say, that the line is not taken from) shows above the bar.
#include "comm/ExchangeLog.h"

#include <QDialog>
#include <QString>
#include <QtGlobal>

#include <exception>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class TProgressThread;

class TfmProgress : public QDialog {
public:
    // The worker must outlive the dialog; maximum: the number of rows the work will do.
    TfmProgress(TProgressThread& worker, const QString& caption, qint64 maximum, QWidget* parent = nullptr);

    QLabel* lbNote = nullptr;          // what the work waits for; hidden while it waits for nothing
    QProgressBar* pbProcess = nullptr;
    QPushButton* btCancel = nullptr;   // "Прервать операцию"

    TProgressThread& Worker() const { return worker_; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void SetMaximum(qint64 maximum);
    void SetRowsDone(qint64 rows);
    void ShowNote(const QString& note);

    TProgressThread& worker_;
    qint64 maximum_ = 0;
    bool workerEnded_ = false;
};

// How a work under the progress dialog ended.
struct TProgressOutcome {
    bool Completed = false;   // ran to its end, neither cancelled nor failed
    qint64 Rows = 0;          // the rows it did
    QString Error;            // what it failed with; empty when it did not fail
    std::exception_ptr Failure;   // the same, as it was raised; null when it did not fail
};

// Runs the work on a worker under the progress dialog, shown modally over parent; returns when
// the work has ended (after a cancellation, once the worker has stopped at its next step).
// True when the work ran to its end; an error of the work goes to the log as a red line, unless
// the work leaves it to its caller. The outcome, when asked for, tells how it ended.
bool RunUnderProgress(QWidget* parent, const QString& caption, qint64 maximum,
                      const std::function<void(TProgressThread&)>& work, const ExchangeLogSink& log,
                      TProgressOutcome* outcome = nullptr);
