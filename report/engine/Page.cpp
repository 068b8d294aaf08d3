/*
 * Gives a design page its default name, its paper and the limits of its printable area, and keeps
 * the page's list of objects. The paper is set through the report printer, and the printer's
 * answer is copied back into the page's fields and PaperGeometry. Every limit is computed from
 * PaperGeometry, the margins and MarginsOn. The band lookups read the Bands array that a page
 * build fills.
 */
#include "report/engine/Page.h"

#include "base/Exception.h"
#include "base/Rounding.h"
#include "report/engine/Report.h"
#include "report/runtime/ReportErrors.h"
#include "report/runtime/RunContext.h"

namespace {

constexpr int kMaxDefaultPageNumber = 10000;

}  // namespace

// Report must be set first: DefaultName walks Report->Pages, and ApplyPaper reaches the printer
// through the report's run context.
TrpPage::TrpPage(TrpReport& report, int size, int width, int height, int bin, uint8_t orientation)
{
    Report = &report;
    Name = DefaultName();
    ApplyPaper(size, width, height, bin, orientation);
}

QString TrpPage::DefaultName() const
{
    // The page itself is skipped, so a page is never blocked by its own name; the match ignores
    // case, so an existing "page1" blocks "Page1".
    const auto taken = [this](const QString& name) {
        for (const auto& page : Report->Pages)
            if (page.get() != this && page->Name.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    // With Page1 and Page3 taken, the loop returns Page2.
    for (int i = 1; i <= kMaxDefaultPageNumber; ++i) {
        const QString name = QStringLiteral("Page%1").arg(i);
        if (!taken(name))
            return name;
    }
    return {};
}

void TrpPage::ApplyPaper(int size, int width, int height, int bin, uint8_t orientation)
{
    TrpPrinter& printer = Context().ReportPrinter;
    try {
        printer.SetPaper(size, width, height, bin, orientation, false);
        printer.FillPaperGeometry(PaperGeometry);
    } catch (const Exception&) {
        // Only the base Exception type leads to this retry; width, height and orientation are
        // kept, so the custom sheet matches the one asked for.
        printer.SetPaper(kCustomPaper, width, height, -1, orientation, false);
        printer.FillPaperGeometry(PaperGeometry);
    }
    // The fields are read back from the printer rather than from the arguments, so after the
    // fallback Size holds kCustomPaper.
    Size = printer.PaperSize;
    PaperWidth = printer.PaperWidth;
    PaperHeight = printer.PaperHeight;
    Orientation = printer.Orientation;
    // A default-bin request stays recorded as kDefaultBin whatever source the printer picked.
    PaperBin = IsDefaultBin(bin) ? kDefaultBin : printer.PaperBin;
}

int TrpPage::TopLimitOn(const TPaperGeometry& sheet, double topMargin) const
{
    if (!MarginsOn)
        return 0;
    // A margin of 12.6 gives 13; one of 0.4 rounds to 0 and the printer's OffsetY is used instead.
    const int units = int(Round(topMargin));
    return units != 0 ? units : sheet.OffsetY;
}

int TrpPage::SheetBottomOn(const TPaperGeometry& sheet, double bottomMargin) const
{
    if (!MarginsOn)
        return sheet.PageHeight;
    const int units = int(Round(bottomMargin));
    // On a 1100-unit sheet a margin of 30 gives 1070; a margin of 0 with OffsetY 20 and
    // PrintHeight 1050 also gives 1070.
    return units != 0 ? sheet.PageHeight - units : sheet.OffsetY + sheet.PrintHeight;
}

int TrpPage::TopLimit() const
{
    return TopLimitOn(PaperGeometry, TopMargin);
}

int TrpPage::BottomLimit() const
{
    int limit = SheetBottomOn(PaperGeometry, BottomMargin);
    const TrpBand* footer = Bands[btPageFooter];
    // Bands holds null outside a build, and the footer's height is only taken off while printing.
    if (footer && Context().PrintModeFlag)
        limit -= footer->Height;
    return limit;
}

int TrpPage::RoomHeight(const TPaperGeometry& sheet, double topMargin, double bottomMargin) const
{
    // The sheet bottom is used instead of BottomLimit, so the Page footer's room stays in, and any
    // sheet can be measured, not just PaperGeometry.
    return SheetBottomOn(sheet, bottomMargin) - TopLimitOn(sheet, topMargin);
}

int TrpPage::RoomWidth(const TPaperGeometry& sheet, double leftMargin, double rightMargin) const
{
    return RightLimitOn(sheet, rightMargin) - LeftLimitOn(sheet, leftMargin);
}

int TrpPage::LeftLimitOn(const TPaperGeometry& sheet, double leftMargin) const
{
    if (!MarginsOn)
        return 0;
    const int units = int(Round(leftMargin));
    return units != 0 ? units : sheet.OffsetX;
}

int TrpPage::RightLimitOn(const TPaperGeometry& sheet, double rightMargin) const
{
    if (!MarginsOn)
        return sheet.PageWidth;
    const int units = int(Round(rightMargin));
    return units != 0 ? sheet.PageWidth - units : sheet.OffsetX + sheet.PrintWidth;
}

int TrpPage::LeftLimit() const
{
    return LeftLimitOn(PaperGeometry, LeftMargin);
}

int TrpPage::RightLimit() const
{
    return RightLimitOn(PaperGeometry, RightMargin);
}

TrpView* TrpPage::AddObject(std::unique_ptr<TrpView> object)
{
    // Report is set before the object is stored, and the returned pointer stays owned by the page
    // until DeleteObject or Clear destroys it.
    object->Report = Report;
    Objects.push_back(std::move(object));
    return Objects.back().get();
}

TrpView* TrpPage::FindObject(const QString& name) const
{
    for (const auto& object : Objects)
        if (object->Name.compare(name, Qt::CaseInsensitive) == 0)
            return object.get();
    return nullptr;
}

void TrpPage::DeleteObject(int index)
{
    // A negative index or one past the end throws EListError naming the index; nothing is erased.
    if (index < 0 || size_t(index) >= Objects.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    Objects.erase(Objects.begin() + index);
}

void TrpPage::Clear()
{
    // Every pointer returned by AddObject or FindObject is left dangling.
    Objects.clear();
}

TrpBand* TrpPage::FindBandByName(const QString& name) const
{
    // Band types are searched in array order, each chain through Next; bands without a View are
    // skipped.
    for (TrpBand* band : Bands)
        for (; band; band = band->Next)
            if (band->View && band->View->Name.compare(name, Qt::CaseInsensitive) == 0)
                return band;
    return nullptr;
}

void TrpPage::PrintBandByName(const QString& name)
{
    // A name that matches no band passes null, and PrintBand then does nothing.
    PrintBand(FindBandByName(name));
}
