#pragma once
// Holds a pass at a chosen step, on the pass's own thread, until the test lets it go: the pass
// then holds its line as it does between two exchanges, for as long as the test needs to act.
// The step is the first title the pass shows that starts with the given text.
#include "core/Exchange/PassRunner.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

class TPassGate {
public:
    TPassGate(TPassRunner& runner, QString title) : title_(std::move(title))
    {
        QObject::connect(&runner, &TPassRunner::Title, &receiver_, [this](const QString& text) { Reached(text); },
                         Qt::DirectConnection);
    }
    // A pass still held is let go: it must never wait for a test that has ended.
    ~TPassGate() { Open(); }
    TPassGate(const TPassGate&) = delete;
    TPassGate& operator=(const TPassGate&) = delete;

    // The pass is held at the step.
    bool Held() const { return held_.load(); }
    // Lets the pass go on (and every later pass through).
    void Open()
    {
        {
            std::lock_guard guard(lock_);
            open_ = true;
        }
        opened_.notify_all();
    }

private:
    // On the pass's thread. A gate never opened lets the pass go after a long while, so that a
    // failed test ends rather than hangs.
    void Reached(const QString& text)
    {
        if (!text.startsWith(title_) || held_.exchange(true))
            return;
        std::unique_lock guard(lock_);
        opened_.wait_for(guard, std::chrono::seconds(60), [this] { return open_; });
    }

    const QString title_;
    QObject receiver_;
    std::atomic<bool> held_{false};
    std::mutex lock_;
    std::condition_variable opened_;
    bool open_ = false;
};
