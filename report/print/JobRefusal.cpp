#include "report/print/JobRefusal.h"

#include <cups/cups.h>

#include <QPaintEngine>
#include <QPrinter>

QString PrintSystemRefusal(const QPrinter& printer)
{
    // The print system's engine writes PDF for the server; a preview swaps in one of its own.
    const QPaintEngine* engine = printer.paintEngine();
    if (printer.outputFormat() != QPrinter::NativeFormat || !engine || engine->type() != QPaintEngine::Pdf ||
        cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE)
        return {};
    return QString::fromUtf8(cupsLastErrorString());
}
