#include "app/files/DataFileThread.h"

#include "app/main/UnhandledException.h"

#include <cassert>
#include <utility>

TDataFileThread::TDataFileThread(const QObject* context, std::function<bool()> passRunning)
    : context_(context), passRunning_(std::move(passRunning))
{
    connect(this, &TDataFileThread::WorkEnded, this, &TDataFileThread::JobEnded, Qt::QueuedConnection);
}

TDataFileThread::~TDataFileThread()
{
    if (thread_.joinable())
        thread_.join();
}

bool TDataFileThread::AtRest() const
{
    return !Busy() && !(passRunning_ && passRunning_());
}

void TDataFileThread::WhenIdle(std::function<void()> next)
{
    if (stopped_)
        return;
    if (AtRest()) {
        next();
        return;
    }
    waiting_.push_back(std::move(next));
    emit Changed();
}

// A thread that cannot be made is the job's failure, told at once.
void TDataFileThread::Start(TJob job, TEnded ended)
{
    assert(!Busy());
    try {
        thread_ = std::thread([this, job = std::move(job)] {
            try {
                job();
            } catch (...) {
                error_ = std::current_exception();
            }
            // Queued to this object's thread; dropped when the object is gone by then.
            emit WorkEnded();
        });
    } catch (...) {
        ended(std::current_exception());
        return;
    }
    ended_ = std::move(ended);
    emit Changed();
}

// The thread has posted its end as its last act: joining it now waits for nothing.
void TDataFileThread::JobEnded()
{
    if (!thread_.joinable())
        return;
    thread_.join();
    const TEnded ended = std::exchange(ended_, {});
    const std::exception_ptr error = std::exchange(error_, {});
    RunUnattended(context_, [&] { ended(error); });
    RunWaiting();
}

void TDataFileThread::RunWaiting()
{
    while (AtRest() && !waiting_.empty()) {
        const std::function<void()> next = std::move(waiting_.front());
        waiting_.pop_front();
        RunUnattended(context_, next);
    }
    emit Changed();
}

// What is dropped may hold scheduled polls: their release comes back through WhenIdle too.
void TDataFileThread::Stop()
{
    stopped_ = true;
    waiting_.clear();
    emit Changed();
}
