#include "report/engine/BandRoom.h"

#include <algorithm>
#include <array>

#include <QLocale>

#include "base/Rounding.h"
#include "report/engine/Band.h"
#include "report/engine/EMFPages.h"
#include "report/engine/Page.h"
#include "report/engine/Report.h"
#include "report/objects/BandView.h"
#include "report/objects/MemoView.h"
#include "report/objects/View.h"
#include "report/runtime/ReportErrors.h"

namespace {

// The share of the sheet a page laid out on the whole sheet keeps between its margins.
constexpr int kShareNumerator = 2;
constexpr int kShareDenominator = 3;

QString Text(double millimetres)
{
    return QLocale(QLocale::Russian).toString(millimetres, 'f', 1);
}

int TenthsToPageUnits(int tenths)
{
    return int(Round(tenths * kPageUnitsPerInch / kTenthsMmPerInch));
}

// The least sheet side, in tenths of a millimetre, that is at least that many page units.
int LeastTenthsFor(int units)
{
    if (units <= 0)
        return 0;
    int tenths = std::max(0, int((units - 0.5) * kTenthsMmPerInch / kPageUnitsPerInch) - 1);
    while (TenthsToPageUnits(tenths) < units)
        ++tenths;
    return tenths;
}

// The report in a sentence ("отчёта «Протокол температур»"), or the word alone for a report
// without a caption.
QString Naming(const QString& word, const QString& caption)
{
    return caption.isEmpty() ? word : QStringLiteral("%1 «%2»").arg(word, caption);
}

QString OfReport(const QString& caption)
{
    return Naming(QStringLiteral("отчёта"), caption);
}

// Bands that stand on every page, or lie over it, rather than flowing down it record by record.
bool IsFurniture(int type)
{
    return type == btReportTitle || type == btPageHeader || type == btPageFooter || type == btColumnHeader ||
           type == btColumnFooter || type == btOverlay || type == btNone || IsCrossBand(type);
}

// One side of a page on a sheet: what it needs and the room it has there (page units), out of the
// sheet's side of that many units, which the operator chose as that many tenths of a millimetre.
struct TSide {
    int Needed;
    int Room;
    int SheetUnits;
    int SheetTenths;
};

// Whether the side holds what it needs: the sheet's side is compared with the least side whose
// room (the same limits and margins taken off) holds it, both as the reason tells them.
struct TSideVerdict {
    bool Fits;
    int Has;     // tenths of a millimetre
    int Least;
};

TSideVerdict Judge(const TSide& side)
{
    const int least = LeastTenthsFor(side.Needed + side.SheetUnits - side.Room);
    if (side.Room >= side.Needed && side.SheetTenths >= least)
        return {true, side.SheetTenths, least};
    // The printer measured the sheet a little short of its size: still short, told so.
    return {false, side.SheetTenths, std::max(least, side.SheetTenths + 1)};
}

// What does not fit, as the reason names it: a template's bands and columns, or a file's pages.
enum class TSubject { Bands, Columns, Pages };

// Empty when the side holds what it needs; else the reason.
QString SideRefusal(TSubject subject, bool across, const QString& caption, const TSide& side, bool withMargins)
{
    const TSideVerdict verdict = Judge(side);
    if (verdict.Fits)
        return {};
    const QString what = subject == TSubject::Pages ? QStringLiteral("Страницы")
                         : subject == TSubject::Bands ? QStringLiteral("Полосы")
                                                      : QStringLiteral("Столбцы");
    const QString measure = across ? QStringLiteral("шириной") : QStringLiteral("высотой");
    return QStringLiteral("%1 %2 не помещаются на листе %3 %4 мм%5: нужен лист %3 не меньше %6 мм")
        .arg(what, OfReport(caption), measure, Text(verdict.Has / 10.0),
             withMargins ? QStringLiteral(" при этих полях") : QString(), Text(verdict.Least / 10.0));
}

// A page laid out on the whole sheet and printed into what the margins leave of the printable
// area: empty when they leave it the share on both axes; else the reason. Compared in hundredths
// of a millimetre, as the margins are typed: the sheet as chosen, its printable area as the
// printer gives it, the margins by the printer's conversion. The room is told rounded down and
// the share up, so that a refused room never reads as the share.
QString ShrinkRefusal(const QString& caption, const TrpSheet& sheet, const QMarginsF& m)
{
    const struct {
        double printable, margins;
        int side;   // tenths of a millimetre
        const char* axis;
    } axes[] = {{sheet.Printable.width(), PageUnitsToMm(m.left() + m.right()), sheet.Width, "в ширину"},
                {sheet.Printable.height(), PageUnitsToMm(m.top() + m.bottom()), sheet.Height, "в высоту"}};
    for (const auto& a : axes) {
        const int64_t room = std::max<int64_t>(Round((a.printable - a.margins) * 100), 0);
        const int64_t needed = (kShareNumerator * int64_t(a.side) * 10 + kShareDenominator - 1) / kShareDenominator;
        if (room < needed)
            return QStringLiteral("Поля оставляют %1 %2 мм %3, а ему нужно не меньше %4 мм — две трети листа, "
                                  "иначе его не прочесть")
                .arg(Naming(QStringLiteral("отчёту"), caption), Text(double(room / 10) / 10), QString::fromUtf8(a.axis),
                     Text(double((needed + 9) / 10) / 10));
    }
    return {};
}

QMarginsF MarginsOf(const TrpPreparedPaper& page, const std::optional<QMarginsF>& margins)
{
    return margins.value_or(QMarginsF(page.LeftMargin, page.TopMargin, page.RightMargin, page.BottomMargin));
}

QMarginsF MarginsOf(const TrpPage& page, const std::optional<QMarginsF>& margins)
{
    return margins.value_or(QMarginsF(page.LeftMargin, page.TopMargin, page.RightMargin, page.BottomMargin));
}

// The right and bottom edge (page units) of what the object draws: its box when it has a frame or
// a fill, else, for a memo, the box's part its text takes.
QPoint DrawnCorner(TrpView& view)
{
    auto* memo = dynamic_cast<TrpMemoView*>(&view);
    const int right = view.Left + view.Width;
    const QPoint box(right, view.Top + view.Height);
    if (!memo || view.FrameTyp != 0 || view.HasFill() || (memo->Alignment & taVertical))
        return box;
    memo->Canvas = nullptr;
    memo->ZoomX = memo->ZoomY = 1.0;
    const int textWidth = std::min(memo->CalcWidth(memo->Memo), view.Width);
    switch (memo->Alignment & 3) {
    case taRight: return box;
    case taCenter: return {view.Left + (view.Width + textWidth + 1) / 2, box.y()};
    default: return {view.Left + textWidth, box.y()};
    }
}

// The right and bottom edge of what a prepared page draws.
QPoint DrawnCorner(TrpEMFPages& pages, int index)
{
    TrpEMFPage& page = pages.Page(index);
    const bool wasLive = page.LivePage != nullptr;
    pages.RestoreObjects(index);
    QPoint corner;
    for (const auto& view : page.LivePage->Objects) {
        const QPoint drawn = DrawnCorner(*view);
        corner = {std::max(corner.x(), drawn.x()), std::max(corner.y(), drawn.y())};
    }
    if (!wasLive)
        pages.ReleaseObjects(index);
    return corner;
}

}  // namespace

int BandsHeight(const TrpPage& page)
{
    std::array<int, kBandTypeCount> tallest{};
    bool headerOnFirstPage = false;
    for (const auto& object : page.Objects) {
        const auto* band = dynamic_cast<const TrpBandView*>(object.get());
        if (!band || band->FrameTyp >= kBandTypeCount)
            continue;
        int& height = tallest[band->FrameTyp];
        height = std::max(height, band->Height);
        if (band->FrameTyp == btPageHeader && (band->Flags & bfOnFirstPage))
            headerOnFirstPage = true;
    }
    int flowing = 0;
    for (int type = 0; type < kBandTypeCount; ++type)
        if (!IsFurniture(type))
            flowing = std::max(flowing, tallest[type]);
    const int firstPage =
        tallest[btReportTitle] + (headerOnFirstPage ? tallest[btPageHeader] : 0) + tallest[btColumnHeader];
    const int laterPage = tallest[btPageHeader] + tallest[btColumnHeader] + flowing + tallest[btColumnFooter];
    return tallest[btPageFooter] + std::max(firstPage, laterPage);
}

int ColumnsRight(const TrpPage& page)
{
    int right = 0;
    for (const auto& object : page.Objects) {
        const auto* band = dynamic_cast<const TrpBandView*>(object.get());
        if (!band || band->FrameTyp >= kBandTypeCount || IsFurniture(band->FrameTyp))
            continue;
        for (const auto& other : page.Objects) {
            const TrpView& view = *other;
            const bool inBand = view.Top >= band->Top && view.Top < band->Top + band->Height;
            const bool placed = view.BandAlign == baNone || view.BandAlign == baTop || view.BandAlign == baBottom;
            if (view.TypeCode != otBand && inBand && placed)
                right = std::max(right, view.Left + view.Width);
        }
    }
    return right;
}

QString MarginsRoomRefusal(const TrpReport& report, const TrpSheet& sheet, const std::optional<QMarginsF>& margins)
{
    for (const auto& page : report.Pages)
        if (page->Type == ptReport && page->Visible && !page->MarginsOn)
            if (QString refusal = ShrinkRefusal(report.Title, sheet, MarginsOf(*page, margins));
                !refusal.isEmpty())
                return refusal;
    return {};
}

QString BandsRoomRefusal(const TrpReport& report, const TrpSheet& sheet, const std::optional<QMarginsF>& margins)
{
    const TPaperGeometry& g = sheet.Geometry;
    for (const auto& page : report.Pages) {
        if (page->Type != ptReport || !page->Visible)
            continue;
        const QMarginsF m = MarginsOf(*page, margins);
        const TSide down{BandsHeight(*page), page->RoomHeight(g, m.top(), m.bottom()), g.PageHeight, sheet.Height};
        if (QString refusal = SideRefusal(TSubject::Bands, false, report.Title, down, page->MarginsOn);
            !refusal.isEmpty())
            return refusal;
        const TSide across{std::max(ColumnsRight(*page) - page->LeftLimitOn(g, m.left()), 1),
                           page->RoomWidth(g, m.left(), m.right()), g.PageWidth, sheet.Width};
        if (QString refusal = SideRefusal(TSubject::Columns, true, report.Title, across, page->MarginsOn);
            !refusal.isEmpty())
            return refusal;
    }
    return MarginsRoomRefusal(report, sheet, margins);
}

QString PreparedPagesRoomRefusal(TrpEMFPages& pages, const QString& caption, const TrpSheet& sheet,
                                 const std::optional<QMarginsF>& margins)
{
    const TPaperGeometry& g = sheet.Geometry;
    for (int index = 0; index < pages.Count(); ++index) {
        const TrpEMFPage& page = pages.Page(index);
        const QMarginsF m = MarginsOf(page, margins);
        // A page laid out on the whole sheet has all of it; one within its margins what they, or
        // the printer's border where a margin is 0, leave on the right and at the bottom.
        const int rightMargin = int(Round(m.right())), bottomMargin = int(Round(m.bottom()));
        const int right = !page.MarginsOn ? g.PageWidth
                          : rightMargin != 0 ? g.PageWidth - rightMargin
                                             : g.OffsetX + g.PrintWidth;
        const int bottom = !page.MarginsOn ? g.PageHeight
                           : bottomMargin != 0 ? g.PageHeight - bottomMargin
                                               : g.OffsetY + g.PrintHeight;
        // A page the file holds damaged cannot be judged (nor printed): that is the reason told.
        QPoint drawn;
        try {
            drawn = DrawnCorner(pages, index);
        } catch (const EReadError& error) {
            return QString::fromUtf8(error.what());
        }
        const TSide down{drawn.y(), bottom, g.PageHeight, sheet.Height};
        if (QString refusal = SideRefusal(TSubject::Pages, false, caption, down, page.MarginsOn); !refusal.isEmpty())
            return refusal;
        const TSide across{drawn.x(), right, g.PageWidth, sheet.Width};
        if (QString refusal = SideRefusal(TSubject::Pages, true, caption, across, page.MarginsOn); !refusal.isEmpty())
            return refusal;
        if (!page.MarginsOn)
            if (QString refusal = ShrinkRefusal(caption, sheet, m); !refusal.isEmpty())
                return refusal;
    }
    return {};
}
