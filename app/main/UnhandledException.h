#pragma once
// The program's exception handler: an exception that leaves a piece of main-thread work is
// never a crash, but a message to the sink of the interaction serving the object the work
// belongs to (Interaction.h), which tells it on the channel the work was run for: in a message
// box when the operator asked for the work, in the error list when it ran by itself.
#include "app/main/Interaction.h"

#include <exception>
#include <string>
#include <utility>

class QObject;

// The finished message of an exception (an exception of unknown kind gets a fixed text).
std::string ExceptionMessage(std::exception_ptr error);

// Sends the message of an exception that nobody handled to the sink of context's interaction.
void ReportUnhandledException(const QObject* context, std::exception_ptr error, TFailureChannel channel);

// Sends a finished message to the sink of context's interaction.
void ReportUnhandledMessage(const QObject* context, const std::string& message, TFailureChannel channel);

// Runs work that belongs to context; an exception leaving it is reported as unhandled on the
// given channel. Returns false when one was.
template <class Work>
bool RunGuardedOn(TFailureChannel channel, const QObject* context, Work&& work) noexcept
{
    try {
        std::forward<Work>(work)();
        return true;
    } catch (...) {
        ReportUnhandledException(context, std::current_exception(), channel);
        return false;
    }
}

// Work the operator asked for: its failure is told in a message box.
template <class Work>
bool RunGuarded(const QObject* context, Work&& work) noexcept
{
    return RunGuardedOn(TFailureChannel::Asked, context, std::forward<Work>(work));
}

// Work that runs by itself: its failure goes to the error list.
template <class Work>
bool RunUnattended(const QObject* context, Work&& work) noexcept
{
    return RunGuardedOn(TFailureChannel::Unattended, context, std::forward<Work>(work));
}
