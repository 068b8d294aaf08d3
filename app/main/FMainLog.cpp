// Log lines reaching the main window (WM_EXCHANGE_LOG): the message log (MessageLog.h) names
// the devices, writes the debug log file and shows the lines on the debug page when it is in
// use and the red ones in the error list when that is switched on; the red lines of a failed
// line (a port that would not open, a controller that did not answer) always. What no handler
// caught is told on its channel: to the operator who asked for the work in a message box, or as
// a failed line, which marks the taskbar, when the work ran by itself.
#include "app/main/FMain.h"

#include "app/exchange/MessageLog.h"
#include "app/main/ModalRunner.h"
#include "app/main/UnhandledException.h"
#include "core/LogFile.h"
#include "core/Monitor.h"
#include "platform/qt/TaskbarList.h"

#include <QAction>
#include <QApplication>

// The program's log stream and the passes' lines reach the window queued, in the order they
// were posted, even when posted from the window's own thread.
void TfmMain::ConnectLog()
{
    const auto line = [this](const QString& text, TColor colour, bool lineFailed = false) {
        RunUnattended(this, [&] { WMExchangeLog(text, colour, lineFailed); });
    };
    connect(&Monitor.Log, &TExchangeLog::Line, this, [line](const QString& text, TColor colour) { line(text, colour); },
            Qt::QueuedConnection);
    connect(&Monitor.Passes, &TPassRunner::LogLine, this, line, Qt::QueuedConnection);
    FOuterExceptionSink = Interaction.SetExceptionSink([this](const std::string& message, TFailureChannel channel) {
        TellFailure(QString::fromStdString(message), channel);
    });
}

// While the window ends no queued line is delivered any more (after the event loop not at all),
// and no one answers a message box when the system ends the session: the line is written at
// once, to the debug log and the error list.
void TfmMain::TellFailure(const QString& text, TFailureChannel channel)
{
    const bool ending = FEnding || FClosingFromOutside;
    if (channel == TFailureChannel::Asked && !ending) {
        // The box says what the log says, without a frame's address tail.
        const QString told = RewriteLogLine(text).trimmed();
        MessageLog->WriteFile(told);
        QWidget* modal = QApplication::activeModalWidget();
        AskUser(modal && InteractionOf(modal) == &Interaction ? modal : this, QMessageBox::Warning, told);
        return;
    }
    const auto tell = [this, text] { TellUnattendedFailure(text); };
    if (ending || FClosing)
        tell();
    else
        QMetaObject::invokeMethod(this, [this, tell] { RunUnattended(this, tell); }, Qt::QueuedConnection);
}

void TfmMain::WMExchangeLog(const QString& text, TColor colour, bool lineFailed)
{
    // A failed line is always told; the choice is for the other red lines.
    MessageLog->Add(text, colour, acDebug->isVisible(), lineFailed || acShowErr->isChecked());
    Tag = std::max(Tag, MessageLog->Widest());
}

void TfmMain::FlushDebugLog()
{
    MessageLog->FlushFile();
}

void TfmMain::TellLineFailure(const std::string& text)
{
    WMExchangeLog(QString::fromStdString(CutUtf8(text, kExchangeLogMaxChars)), kLogError, true);
}

void TfmMain::TellUnattendedFailure(const QString& text)
{
    TellLineFailure(text.toStdString());
    Taskbar->SetOverlayState(kOverlayError);
}
