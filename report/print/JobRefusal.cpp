#include "report/print/JobRefusal.h"

#include <cups/cups.h>

#include <QPrinter>

QString PrintSystemRefusal(const QPrinter& printer)
{
    if (printer.outputFormat() != QPrinter::NativeFormat || cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE)
        return {};
    return QString::fromUtf8(cupsLastErrorString());
}
