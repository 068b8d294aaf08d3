#include "app/reports/PrinterSetup.h"

#include "core/Parameters.h"
#include "report/engine/BandRoom.h"
#include "report/engine/Report.h"
#include "report/paper/PaperTable.h"
#include "report/runtime/ReportErrors.h"
#include "report/runtime/RunContext.h"
#include "report/runtime/TextRoutines.h"

namespace {

// A paper: its id and, for a custom size, its sheet as it lies (tenths of a millimetre).
struct TPaper {
    int Size = kPaperA4;
    int Width = 0;
    int Height = 0;
};

QString PaperText(const TrpPrinter& printer, const TPaper& paper)
{
    return printer.PaperName(paper.Size, paper.Width, paper.Height);
}

// The printer's default paper: the one it started on, else A4, else the first it has.
TPaper DefaultPaper(const TrpRunContext& context)
{
    const TrpPrinter& printer = context.ReportPrinter;
    for (const int size : {context.DefaultPaperSize, kPaperA4})
        if (size > 0 && size != kCustomPaper && printer.HasSheet(size, 0, 0))
            return {size};
    return {printer.PaperIds.empty() ? kPaperA4 : printer.PaperIds.front()};
}

// The margins of every report page of the report.
void SetMargins(TrpReport& report, const QMarginsF& margins)
{
    for (const auto& page : report.Pages)
        if (page->Type == ptReport) {
            page->LeftMargin = margins.left();
            page->TopMargin = margins.top();
            page->RightMargin = margins.right();
            page->BottomMargin = margins.bottom();
        }
}

// The stored margins that are set, over the template's.
QMarginsF StoredMargins(const Parameters& settings, const QMarginsF& own)
{
    const auto stored = [](double value, double fallback) { return value > 0 ? value : fallback; };
    return QMarginsF(stored(settings.rtMarginLeft, own.left()), stored(settings.rtMarginTop, own.top()),
                    stored(settings.rtMarginRight, own.right()), stored(settings.rtMarginBottom, own.bottom()));
}

// The printer and every report page of the report take the paper. A paper the printer refuses is
// told and given back, and the printer's own stays.
void ApplyPaper(TrpReport& report, const TPaper& paper, int bin, const Parameters& settings, QStringList& told)
{
    TrpPrinter& printer = report.Context().ReportPrinter;
    try {
        printer.SetPaper(paper.Size, paper.Width, paper.Height, bin, settings.PrinterOrientation, false);
    } catch (const Exception& error) {
        told << QStringLiteral("Принтер «%1» не принял бумагу %2 из параметров страницы, отчёт построен на его "
                               "бумаге %3: %4")
                    .arg(printer.Printers.value(printer.CurrentIndex), PaperText(printer, paper),
                         PaperText(printer, {printer.PaperSize, printer.PaperWidth, printer.PaperHeight}),
                         QString::fromUtf8(error.what()));
    }
    const bool custom = printer.PaperSize == kCustomPaper;
    for (const auto& page : report.Pages)
        if (page->Type == ptReport)
            page->ApplyPaper(printer.PaperSize, custom ? printer.PaperWidth : 0, custom ? printer.PaperHeight : 0,
                             printer.PaperBin, printer.Orientation);
}

}  // namespace

QStringList ApplyPrinterSettings(TrpReport& report, const Parameters& settings, const QMarginsF& templateMargins)
{
    TrpRunContext& context = report.Context();
    TrpPrinter& printer = context.ReportPrinter;
    const int bin = settings.PrinterBin > 0 ? settings.PrinterBin : printer.PaperBin;
    // Without a stored paper the template's own: the printer's current one is whatever the report
    // built last left there.
    TPaper paper{settings.PrinterPaperSize, settings.PrinterPaperWidth, settings.PrinterPaperHeight};
    if (settings.PrinterPaperSize <= 0) {
        paper = {printer.PaperSize, printer.PaperWidth, printer.PaperHeight};
        if (!report.Pages.empty())
            paper = {report.Pages.front()->Size, report.Pages.front()->PaperWidth, report.Pages.front()->PaperHeight};
    }
    QStringList told;
    const QString printerName = printer.Printers.value(printer.CurrentIndex);
    // A stored paper that cannot be used gives way to the printer's default one: a report is never
    // locked out by its page setup.
    if (!printer.HasSheet(paper.Size, paper.Width, paper.Height)) {
        const TPaper fallback = DefaultPaper(context);
        told << QStringLiteral("Бумаги %1 из параметров страницы нет у принтера «%2»: протокол построен на бумаге %3")
                    .arg(PaperText(printer, paper), printerName, PaperText(printer, fallback));
        paper = fallback;
    }
    const QMarginsF margins = StoredMargins(settings, templateMargins);
    SetMargins(report, margins);
    ApplyPaper(report, paper, bin, settings, told);
    // Stored margins that would shrink the protocol past reading give way to the template's.
    if (const QString refusal = margins != templateMargins ? MarginsRoomRefusal(report, printer.CurrentSheet())
                                                           : QString();
        !refusal.isEmpty()) {
        told << QStringLiteral("Поля из параметров страницы не подходят протоколу: %1. Он построен с полями "
                               "шаблона")
                    .arg(AsClause(refusal));
        SetMargins(report, templateMargins);
    }
    if (const QString refusal = BandsRoomRefusal(report, printer.CurrentSheet()); !refusal.isEmpty()) {
        const TPaper fallback = DefaultPaper(context);
        told << QStringLiteral("Бумага %1 из параметров страницы не подходит протоколу: %2. Он построен на бумаге %3")
                    .arg(PaperText(printer, paper), AsClause(refusal), PaperText(printer, fallback));
        ApplyPaper(report, fallback, bin, settings, told);
    }
    for (const QString& text : told)
        context.Log(text);
    return told;
}

void StorePrinterSettings(const TrpReport& report, Parameters& settings)
{
    const TrpPrinter& printer = report.Context().ReportPrinter;
    settings.PrinterOrientation = printer.Orientation;
    settings.PrinterBin = printer.PaperBin;
    settings.PrinterPaperSize = printer.PaperSize;
    const bool custom = printer.PaperSize == kCustomPaper;
    settings.PrinterPaperWidth = custom ? printer.PaperWidth : 0;
    settings.PrinterPaperHeight = custom ? printer.PaperHeight : 0;
    if (report.Pages.empty() || report.Pages.front()->Type != ptReport)
        return;
    const TrpPage& page = *report.Pages.front();
    settings.rtMarginLeft = page.LeftMargin;
    settings.rtMarginTop = page.TopMargin;
    settings.rtMarginRight = page.RightMargin;
    settings.rtMarginBottom = page.BottomMargin;
}
