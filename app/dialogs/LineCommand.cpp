#include "app/dialogs/LineCommand.h"

#include "app/dialogs/FProgress.h"
#include "app/dialogs/ProgressThread.h"

#include <exception>

bool RunLineCommand(QWidget* parent, const QString& caption, int steps,
                    const std::function<void(TProgressThread&)>& command)
{
    // Written by the worker, read once it has ended.
    bool ended = false;
    TProgressOutcome outcome;
    RunUnderProgress(parent, caption, steps,
        [&](TProgressThread& worker) {
            worker.LeaveErrorToCaller();   // the caller tells it where the operator looks
            command(worker);
            ended = true;
        },
        {}, &outcome);
    if (const std::exception_ptr failure = outcome.Failure)
        std::rethrow_exception(failure);
    return ended;
}
