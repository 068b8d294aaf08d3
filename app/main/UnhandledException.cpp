/*
 * Turns an exception into text and sends it to the interaction serving the context object, or to
 * qWarning when none serves it, a null context included.
 */
#include "app/main/UnhandledException.h"

#include "app/main/Interaction.h"

#include <QtGlobal>

namespace {

constexpr const char* kUnknownError = "Неизвестная ошибка";

} // namespace

std::string ExceptionMessage(std::exception_ptr error)
{
    try {
        // Rethrowing lets the catch clauses sort the exception by type.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return kUnknownError;
    }
}

void ReportUnhandledException(const QObject* context, std::exception_ptr error, TFailureChannel channel)
{
    ReportUnhandledMessage(context, ExceptionMessage(error), channel);
}

void ReportUnhandledMessage(const QObject* context, const std::string& message, TFailureChannel channel)
{
    if (const TInteraction* interaction = InteractionOf(context))
        interaction->ReportUnhandled(message, channel);
    else
        qWarning("%s", message.c_str());
}
