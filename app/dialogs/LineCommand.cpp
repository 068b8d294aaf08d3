/*
 * Runs a line command on a progress worker. The worker hands the command to the line's owner,
 * together with a cancel check and a wait callback. It shows a note while the line is held and
 * clears that note once the command runs. It keeps any failure of the command, and the window's
 * thread raises it again after RunUnderProgress returns.
 */
#include "app/dialogs/LineCommand.h"

#include "app/dialogs/FProgress.h"
#include "app/dialogs/ProgressThread.h"

#include <exception>

bool RunLineCommand(QWidget* parent, const QString& caption, int steps, TLineOwner& line, TLineUse use,
                    const std::function<void(TProgressThread&)>& command)
{
    // Written by the worker, read once it has ended.
    bool ended = false;
    TProgressOutcome outcome;
    RunUnderProgress(parent, caption, steps,
        [&](TProgressThread& worker) {
            worker.LeaveErrorToCaller();   // the caller tells it where the operator looks
            // Set only by the wait callback, so the note is cleared only when one was shown.
            bool waited = false;
            ended = line.RunCommand(
                use,
                [&] {
                    if (waited)
                        worker.SetNote(QString());
                    command(worker);
                },
                [&worker] { return worker.IsCancelled(); },
                [&](TLineHolder holding) {
                    waited = true;
                    worker.SetNote(LineWaitText(holding));
                });
        },
        {}, &outcome);
    // The command's own exception is raised again here, so the caller can catch it by its type.
    if (const std::exception_ptr failure = outcome.Failure)
        std::rethrow_exception(failure);
    return ended;
}

QString LineWaitText(TLineHolder holding)
{
    return holding == TLineHolder::Pass
               ? QStringLiteral("Ожидание окончания опроса: команда будет отправлена после него")
               : QStringLiteral("Ожидание окончания другой команды на линии");
}
