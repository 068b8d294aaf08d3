#pragma once
// A command to a device on the line (a controller's service command, a local block switched by
// hand) run off the window's thread, under the progress dialog: the window goes on answering
// while a silent device, or a pass, is waited for, and the operator may stop the command at its
// next step.
//
// The command must not touch a widget: what it needs of the dialog's controls is copied before
// it starts, and what it brings back is put into them once it has ended. It is handed to the
// line's owner (core/Exchange/LineOwner.h). One that only reads reaches the line through the
// program's port, which outlives every dialog, holding the port lock for each exchange only
// (comm/PortLock.h): a pass, or the port closed or handed to another instance meanwhile, take
// their turns between its exchanges. One that changes what the line answers never meets a pass:
// it waits for the pass under way to end, the dialog saying so, and a pass that starts meanwhile
// waits for it.
#include "core/Exchange/LineOwner.h"

#include <QString>

#include <functional>

class QWidget;
class TProgressThread;

// Runs the command and returns once it has ended: true when it ran to its end, false when the
// operator stopped it (while it waited for the line, too). A failure of the command is raised
// again here, on the window's thread, as the command raised it. steps: how many the command
// advances the progress by (0 shows the dialog busy, for a command of one exchange).
bool RunLineCommand(QWidget* parent, const QString& caption, int steps, TLineOwner& line, TLineUse use,
                    const std::function<void(TProgressThread&)>& command);

// What the progress dialog says while the command waits for the line.
QString LineWaitText(TLineHolder holding);

// The operator's stop as the command's outcome is told (UTF-8).
inline constexpr char kLineCommandStopped[] = "Команда прервана оператором";
