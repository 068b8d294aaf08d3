// The main window's side of the poll schedule: it creates the schedule window with itself,
// loads the plan with the settings, shows the next scheduled poll, and runs a full exchange
// when the schedule thread says one is due.
#include "app/main/FMain.h"

#include "app/schedule/FTimerParam.h"
#include "app/schedule/PollHold.h"
#include "app/settings/SettingsFileName.h"
#include "app/main/UnhandledException.h"
#include "base/Format.h"
#include "core/Exchange/CommLine.h"
#include "core/ExchangeLog.h"
#include "core/Monitor.h"
#include "core/WindowMessages.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>

#include <functional>
#include <utility>

namespace {

// WM_SCHEDULED_EXCHANGE reaches the window's handler.
class TScheduledExchange : public QObject {
public:
    TScheduledExchange(QObject& window, std::function<void()> handler)
        : QObject(&window), FWindow(window), FHandler(std::move(handler))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &FWindow || event->type() != WM_SCHEDULED_EXCHANGE)
            return false;
        RunUnattended(this, FHandler);
        return true;
    }

private:
    QObject& FWindow;
    const std::function<void()> FHandler;
};

} // namespace

void TfmMain::CreateScheduleWindow()
{
    FTimerParam = new TfmTimerParam(SettingsFileName(), this, Now, Monitor.Log.Sink());
    new TScheduledExchange(*this, [this] { WMScheduledExchange(); });
    // A held poll comes back as the schedule thread's own message would.
    PollHold = std::make_unique<TPollHold>(
        [this] { QCoreApplication::postEvent(this, new QEvent(WM_SCHEDULED_EXCHANGE)); });
    aList.SetWork(acTimerParam, [this] { FTimerParam->ShowModal(); });
}

void TfmMain::ReleaseScheduleWindow()
{
    delete std::exchange(FTimerParam, nullptr);
}

void TfmMain::LoadSchedule()
{
    FTimerParam->LoadPlan(*FormStorage1);
}

QString TfmMain::NextScheduledPollText() const
{
    return FTimerParam ? FTimerParam->GetNextPollText() : QString();
}

// A scheduled poll runs the full exchange as its menu item would. A port that is closed (its
// device was missing when it was opened, say) is opened first as choosing it would, other
// instances asked to let it go; when it still does not open, the poll that was not made is told
// as a pass that cannot open its port tells it, since no one may be watching the screen. So is a
// poll that the database's work keeps from running; one that falls due while a pass runs or
// waits to start is dropped without a word, as that pass brings the readings. One that falls due
// while a dialog holds the polls runs when the dialog has closed; while a save runs, once it has
// ended. Whatever else fails it reaches the error list as what runs by itself.
void TfmMain::WMScheduledExchange()
{
    if (SendTH() || FPassWaiting)
        return;
    if (PollHold->Held()) {
        PollHold->Defer();
        return;
    }
    if (!ExchangeIdle()) {
        TellUnattendedFailure(QStringLiteral("Опрос по расписанию не выполнен: идёт работа с базой данных"));
        return;
    }
    if (!Settings.NoCom && !PortIsOpen()) {
        try {
            SetPortEnabled(true);
        } catch (const std::exception& e) {
            TellUnattendedFailure(QString::fromStdString(Format(
                "Порт COM%d не открывается: опрос по расписанию не выполнен. %s", Port->Number(), e.what())));
            return;
        }
        if (!PortIsOpen()) {
            TellUnattendedFailure(QString::fromStdString(
                PortUnavailableText(Port->Number(), Port->OpenError(), Port->Status(), "опрос по расписанию")));
            return;
        }
    }
    // The pass is one that runs by itself, whether it starts now or once a save has ended.
    FScheduledPoll = true;
    const struct TReset {
        bool& flag;
        ~TReset() { flag = false; }
    } reset{FScheduledPoll};
    Execute(acFullExchg);
}
