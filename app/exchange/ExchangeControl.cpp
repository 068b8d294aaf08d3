#include "app/exchange/ExchangeControl.h"

#include "app/main/UnhandledException.h"
#include "base/Exception.h"
#include "core/Exchange/BaseSendTH.h"
#include "core/Exchange/OverlayLog.h"
#include "core/Monitor.h"
#include "platform/qt/TaskbarList.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>

namespace {

constexpr uint8_t kNoOverlay = 3;

} // namespace

QString UnknownControllerKindText(int kind)
{
    return QStringLiteral("Неизвестный тип контроллера (%1) в настройках: опрос не выполняется").arg(kind);
}

TExchangeControl::TExchangeControl(TMonitor& monitor, const TExchangePage& page, TTaskbarList& taskbar,
                                   std::function<void(bool on)> enableMainMenu, QObject* parent)
    : QObject(parent), monitor_(monitor), page_(page), taskbar_(taskbar), enableMainMenu_(std::move(enableMainMenu))
{
    ConnectRunner();
    connect(page_.Pages, &QTabWidget::currentChanged, this, [this](int index) {
        RunGuarded(this, [&] { PageChanged(index); });
    });
    connect(page_.Stop, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { btn1Click(); }); });
    // The stop button is the exchange page's cancel button.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), page_.ExchangePage);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] { RunGuarded(this, [this] { btn1Click(); }); });
}

// A pass still running when the window goes is stopped and waited for (to the end of its
// current step): its readings are not taken in any more.
TExchangeControl::~TExchangeControl()
{
    monitor_.Passes.disconnect(this);
    if (TBaseSendTH* pass = monitor_.Passes.SendTH())
        pass->Terminate();
    monitor_.Passes.Release();
}

// Every signal reaches this thread queued, in the order the pass made them.
void TExchangeControl::ConnectRunner()
{
    showTimer_.setSingleShot(true);
    connect(&showTimer_, &QTimer::timeout, this, [this] { ShowPending(); });
    TPassRunner& runner = monitor_.Passes;
    connect(&runner, &TPassRunner::Started, this, [this] {
        ShowPending();
        taskbar_.SetOverlayState(kNoOverlay);
        taskbar_.TaskbarProgressBusy();
    }, Qt::QueuedConnection);
    connect(&runner, &TPassRunner::Title, this, [this](const QString& text) {
        pending_.Title = text;
        ShowSoon();
    }, Qt::QueuedConnection);
    connect(&runner, &TPassRunner::Progress, this, [this](int position, int maximum) {
        pending_.Progress = {position, maximum};
        ShowSoon();
    }, Qt::QueuedConnection);
    connect(&runner, &TPassRunner::StepDone, this, [this](int position, int maximum) {
        pending_.Step = {position, maximum};
        ShowSoon();
    }, Qt::QueuedConnection);
    connect(&runner, &TPassRunner::PollingEnded, this, [this] {
        ShowPending();
        taskbar_.TaskbarProgressOff();
    }, Qt::QueuedConnection);
    // A notification the log cannot keep is told in the error list, which then holds its text.
    connect(&runner, &TPassRunner::AlarmNote, this, [this](const QString& text) {
        if (!WriteOverlayLog(text))
            ReportUnhandledMessage(
                this, QStringLiteral("Журнал уведомлений overlay.log не записан, уведомление: %1").arg(text).toStdString(),
                TFailureChannel::Unattended);
    }, Qt::QueuedConnection);
    connect(&runner, &TPassRunner::AlarmLevel, this,
            [this](int level) { taskbar_.SetOverlayState(static_cast<uint8_t>(level)); }, Qt::QueuedConnection);
    connect(&runner, &TPassRunner::Finished, this, [this] {
        ShowPending();
        RunUnattended(this, [this] { WMExchangeDone(); });
    }, Qt::QueuedConnection);
}

void TExchangeControl::ShowSoon()
{
    if (!showTimer_.isActive())
        showTimer_.start(kShowEveryMs);
}

void TExchangeControl::ShowPending()
{
    showTimer_.stop();
    const TPendingShow show = std::exchange(pending_, {});
    if (show.Title)
        page_.Title->setText(*show.Title);
    if (show.Progress) {
        const auto [position, maximum] = *show.Progress;
        page_.Progress->setMaximum(std::max(maximum, 1));
        page_.Progress->setValue(std::min(position, page_.Progress->maximum()));
    }
    if (show.Step)
        taskbar_.TaskbarProgressValue(show.Step->first, show.Step->second);
}

bool TExchangeControl::Ready() const
{
    return !monitor_.Passes.SendTH() && (monitor_.Settings.NoCom || monitor_.SharedCommPort.Port.Enable());
}

void TExchangeControl::StartPass(const std::vector<TSilos*>& silos)
{
    const Parameters& settings = monitor_.Settings;
    if (monitor_.Passes.SendTH())
        throw Exception("Опрос уже выполняется");
    if (!monitor_.Passes.Create(settings, silos))
        throw Exception(UnknownControllerKindText(settings.ControllerKind).toStdString());
    // No overlay while a pass runs, from its making on.
    taskbar_.SetOverlayState(kNoOverlay);
    page_.Progress->setValue(0);
    page_.Pages->setCurrentWidget(page_.ExchangePage);
}

void TExchangeControl::PageChanged(int index)
{
    const bool exchange = page_.Pages->widget(index) == page_.ExchangePage;
    if (exchange && !exchangePageShown_) {
        exchangePageShown_ = true;
        tsExchgShow();
    } else if (!exchange && exchangePageShown_) {
        exchangePageShown_ = false;
        tsExchgHide();
    }
}

void TExchangeControl::tsExchgShow()
{
    enableMainMenu_(false);
    TBaseSendTH* pass = monitor_.Passes.SendTH();
    if (!pass) {
        page_.Pages->setCurrentWidget(page_.FirstPage);
        return;
    }
    pass->Start();
}

void TExchangeControl::tsExchgHide()
{
    enableMainMenu_(true);
}

void TExchangeControl::btn1Click()
{
    TBaseSendTH* pass = monitor_.Passes.SendTH();
    // Pressed again while the pass is stopping: it is already asked.
    if (!pass || pass->Terminated())
        return;
    monitor_.Log.Post(QStringLiteral("Выполняется принудительная остановка процесса опроса"), kLogError);
    // The pass ends its current step first (a read on the line lasts up to the port's time-out);
    // the stop is done when its Finished arrives, while the window goes on answering.
    pass->Terminate();
}

void TExchangeControl::WMExchangeDone()
{
    const TBaseSendTH* pass = monitor_.Passes.SendTH();
    if (!pass)
        return;
    const bool stopped = pass->Terminated();
    monitor_.Passes.Release();
    if (stopped)
        monitor_.Log.Post(QStringLiteral("Принудительная остановка процесса опроса выполнена"), kLogError);
    if (ExchangeFinished)
        ExchangeFinished();
}
