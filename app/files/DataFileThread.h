#pragma once
// The data file's work runs on a thread of its own, one piece at a time: a save of a year's
// history, the load at start, rescued readings taken back take seconds each, and the window goes
// on answering meanwhile. The work reads or writes the context's tree; so whatever needs the
// readings at rest (a pass, a replacement of the tree, a change of the readings, another save,
// closing) is handed over with WhenIdle and runs when they are, in the order handed over: at
// once, or when the end of the work (or of a pass) arrives. Nobody waits for the thread on the
// window's thread.
#include <QObject>

#include <deque>
#include <exception>
#include <functional>
#include <thread>

class TDataFileThread : public QObject {
    Q_OBJECT
public:
    using TJob = std::function<void()>;
    using TEnded = std::function<void(std::exception_ptr error)>;

    // passRunning: a pass writes the readings now; what waits waits for its end as well.
    // context: the window whose error list hears what fails in work run later.
    TDataFileThread(const QObject* context, std::function<bool()> passRunning);
    // Work under way is waited for: the tree it reads may go right after.
    ~TDataFileThread() override;

    // No work runs and no pass: the readings may be read, changed or replaced.
    bool AtRest() const;
    // Runs next at once when the readings are at rest (exceptions reach the caller), else once
    // they are, after what was handed over before it (exceptions then go to the error list).
    void WhenIdle(std::function<void()> next);
    // Runs job on the thread; the readings must be at rest. ended takes in, on this object's
    // thread, what the job raised (none when it ended well); what waits runs after it.
    void Start(TJob job, TEnded ended);
    // Work was started and its end has not been taken in.
    bool Busy() const { return thread_.joinable(); }
    // Something waits for the readings to come to rest.
    bool Waiting() const { return !waiting_.empty(); }
    // A pass has ended: what waited for it runs unless work started since keeps it waiting.
    void RunWaiting();
    // The window has closed and the program ends: what waits is dropped, and nothing handed
    // over later runs, so that no pass, dialog or change of the readings begins behind it.
    void Stop();

signals:
    // Work started or ended, or what waits changed.
    void Changed();
    // Emitted by the work, on the thread: how far it has come, in percent.
    void Progress(int percent);
    // Emitted on the thread as its last act; taken in on this object's thread.
    void WorkEnded();

private:
    void JobEnded();

    const QObject* const context_;
    const std::function<bool()> passRunning_;
    std::thread thread_;
    std::exception_ptr error_;   // written by the thread, read once it has been joined
    TEnded ended_;
    std::deque<std::function<void()>> waiting_;
    bool stopped_ = false;
};
