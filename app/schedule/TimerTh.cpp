/*
 * Runs the schedule thread's loop. Each round checks the plan at the current local second, posts a
 * poll when one fired, and stores the next-poll text under FLock. It then sleeps on FWake for the
 * interval, or until Terminate sets FTerminated and wakes it. The destructor stops the thread and
 * then joins it.
 */
#include "app/schedule/TimerTh.h"

#include "core/ExchangeLog.h"
#include "core/WindowMessages.h"

#include <QCoreApplication>
#include <QEvent>

void PostScheduledPoll(QObject* receiver, const ExchangeLogSink& log, const QString& due)
{
    PostExchangeLog(log, QStringLiteral("Полный опрос по расписанию: ") + due, kLogSent);
    if (receiver)
        QCoreApplication::postEvent(receiver, new QEvent(WM_SCHEDULED_EXCHANGE));
}

TTimerTh::TTimerTh(TSchedulePlan& plan, QObject* receiver, TClock clock, std::chrono::milliseconds interval,
                   ExchangeLogSink log, TScheduleCheck check)
    : FPlan(plan),
      FReceiver(receiver),
      FClock(std::move(clock)),
      FInterval(interval),
      FLog(std::move(log)),
      FCheck(std::move(check))
{
    // The thread starts in the constructor's body, after every member it reads has been
    // initialised.
    FThread = std::thread([this] { Execute(); });
}

TTimerTh::~TTimerTh()
{
    Terminate();
    WaitFor();
}

void TTimerTh::Terminate()
{
    {
        std::lock_guard guard(FLock);
        // Set under the same lock the wait holds, so the wait's predicate cannot test it and then
        // sleep through the notify.
        FTerminated = true;
    }
    FWake.notify_all();
}

void TTimerTh::WaitFor()
{
    if (FThread.joinable())
        FThread.join();
}

QString TTimerTh::NextPollText() const
{
    std::lock_guard guard(FLock);
    return FNextPollText;
}

void TTimerTh::SetNextPollText(const QString& text)
{
    std::lock_guard guard(FLock);
    FNextPollText = text;
}

void TTimerTh::Execute()
{
    // Cleared before the first round, so a restarted thread shows no stale text.
    SetNextPollText(QString());
    for (;;) {
        const TScheduleRound round = FCheck.Round(FPlan, ScheduleSecond(FClock()));
        if (!round.Fired.isEmpty())
            PostScheduledPoll(FReceiver, FLog, round.Fired);
        SetNextPollText(round.Next);
        std::unique_lock lock(FLock);
        // The predicate makes a stop end the wait at once, returning true; a timeout returns false
        // and starts the next round.
        if (FWake.wait_for(lock, FInterval, [this] { return FTerminated; }))
            return;
    }
}
