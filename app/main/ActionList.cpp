#include "app/main/ActionList.h"

#include "app/main/UnhandledException.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QThread>

TActionList::TActionList(QObject* parent) : QObject(parent)
{
}

void TActionList::SetWork(QAction* action, TWork work)
{
    // Dropping this object's earlier connection first makes a second SetWork replace the work
    // instead of running both on one trigger.
    disconnect(action, &QAction::triggered, this, nullptr);
    connect(action, &QAction::triggered, this, [this, action, work = std::move(work)] { Run(*action, work); });
}

std::string FailedActionText(const QString& actionText, const std::string& reason)
{
    // "&x" marks the accelerator, "&&" is an ampersand.
    QString name;
    for (qsizetype i = 0; i < actionText.size(); ++i) {
        // A '&' skips to the character after it, so "&Open" gives "Open" and "A && B" gives "A &
        // B"; a lone '&' at the end is kept.
        if (actionText[i] == QLatin1Char('&') && i + 1 < actionText.size())
            ++i;
        name += actionText[i];
    }
    name = name.simplified();
    // Closing dots and the ellipsis character are cut, so "Save as..." is named "Save as".
    while (name.endsWith(QLatin1Char('.')) || name.endsWith(QChar(0x2026)))
        name.chop(1);
    if (name.isEmpty())
        return reason;
    return QStringLiteral("Не удалось выполнить «%1»:\n").arg(name).toStdString() + reason;
}

void TActionList::Run(const QAction& action, const TWork& work)
{
    // Taken over so that actions run from inside this work have their own caller.
    std::exception_ptr* caller = std::exchange(FCallerError, nullptr);
    try {
        work();
    } catch (...) {
        // A set caller means Execute is waiting on this work, so the exception is handed back
        // there instead of being told to the operator.
        if (caller)
            *caller = std::current_exception();
        else
            ReportUnhandledMessage(this, FailedActionText(action.text(), ExceptionMessage(std::current_exception())),
                                   TFailureChannel::Asked);
    }
}

void TActionList::SetUpdate(QAction* action, TUpdate update)
{
    const auto found = FUpdateIndex.constFind(action);
    if (found != FUpdateIndex.constEnd()) {
        FUpdates[*found].second = std::move(update);
        return;
    }
    // The index is the handler's position in FUpdates, so UpdateAll keeps the order of first
    // setting and a replaced handler keeps its place.
    FUpdateIndex.insert(action, FUpdates.size());
    FUpdates.emplace_back(action, std::move(update));
}

void TActionList::SetEnabledRule(QAction* action, std::function<bool()> rule)
{
    SetUpdate(action, [rule = std::move(rule)](QAction& a) { a.setEnabled(rule()); });
}

void TActionList::Update(QAction* action) const
{
    const auto found = FUpdateIndex.constFind(action);
    if (found != FUpdateIndex.constEnd())
        FUpdates[*found].second(*action);
}

void TActionList::UpdateAll() const
{
    for (const auto& [action, update] : FUpdates)
        update(*action);
}

bool TActionList::Execute(QAction* action)
{
    Update(action);
    // A disabled action returns false without being triggered.
    if (!action->isEnabled())
        return false;
    std::exception_ptr error;
    // The previous target is kept and put back afterwards, so a nested Execute inside the work
    // does not lose the outer caller's slot.
    std::exception_ptr* saved = std::exchange(FCallerError, &error);
    action->trigger();
    FCallerError = saved;
    if (error)
        std::rethrow_exception(error);
    return true;
}

void TActionList::RunOnIdle(std::function<void()> idleWork)
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread());
    // Without a dispatcher for this thread, the idle work is never run.
    if (!dispatcher)
        return;
    // aboutToBlock fires each time the loop is about to wait, so this runs on every idle moment,
    // not once.
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this, idleWork = std::move(idleWork)] {
        RunUnattended(this, [&] {
            UpdateAll();
            if (idleWork)
                idleWork();
        });
    });
}
