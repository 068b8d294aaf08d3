#include "app/main/Application.h"

#include "app/main/UnhandledException.h"
#include "core/LogFile.h"

#include <QEvent>

#include <clocale>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // Qt hands the user's locale to the C library; numbers in files, frames and logs must not
    // follow it.
    std::setlocale(LC_NUMERIC, "C");
    // Without a window (before it is made, after it is gone) a failure still reaches the debug
    // log; the main window puts its own sink in front of this one while it lives.
    FInteraction.SetExceptionSink([](const std::string& message, TFailureChannel) {
        const QString text = QString::fromStdString(message);
        if (!WriteLogFile(QStringLiteral("debug"), text))
            qWarning("%s", message.c_str());
    });
}

TFailureChannel FailureChannelOf(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Close:
        return TFailureChannel::Asked;
    default:
        return TFailureChannel::Unattended;
    }
}

// Events of objects outside every window (timers, sockets, the line's runner) reach the
// program's own sink too.
bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        FInteraction.ReportUnhandled(ExceptionMessage(std::current_exception()), FailureChannelOf(*event));
        return false;
    }
}
