#include "report/engine/BandRoom.h"

#include <algorithm>
#include <array>

#include <QLocale>

#include "report/engine/Band.h"
#include "report/engine/Page.h"
#include "report/engine/Report.h"
#include "report/objects/BandView.h"
#include "report/objects/View.h"

namespace {

// Page units to millimetres as the printer geometry converts them, to one decimal.
QString Millimetres(int units)
{
    return QLocale(QLocale::Russian).toString(units * kTenthsMmPerInch / kPageUnitsPerInch / 10, 'f', 1);
}

// Bands that stand on every page, or lie over it, rather than flowing down it record by record.
bool IsFurniture(int type)
{
    return type == btReportTitle || type == btPageHeader || type == btPageFooter || type == btColumnHeader ||
           type == btColumnFooter || type == btOverlay || type == btNone || IsCrossBand(type);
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

QString BandsRoomRefusal(const TrpReport& report, const TPaperGeometry& sheet, const std::optional<QMargins>& margins)
{
    for (const auto& page : report.Pages) {
        if (page->Type != ptReport || !page->Visible)
            continue;
        const QMargins m = margins.value_or(
            QMargins(page->LeftMargin, page->TopMargin, page->RightMargin, page->BottomMargin));
        if (!page->MarginsOn) {
            const int across = sheet.PrintWidth - m.left() - m.right();
            const int down = sheet.PrintHeight - m.top() - m.bottom();
            if (across <= 0 || down <= 0)
                return QStringLiteral("Поля страницы «%1» не оставляют места на листе: между ними %2 мм в ширину "
                                      "и %3 мм в высоту")
                    .arg(page->Name, Millimetres(std::max(across, 0)), Millimetres(std::max(down, 0)));
        }
        const int room = page->RoomHeight(sheet, m.top(), m.bottom());
        const int needed = BandsHeight(*page);
        if (room < needed)
            return QStringLiteral("Полосы страницы «%1» не помещаются на листе: им нужно %2 мм в высоту, "
                                  "а на листе есть %3 мм")
                .arg(page->Name, Millimetres(needed), Millimetres(std::max(room, 0)));
        const int width = page->RoomWidth(sheet, m.left(), m.right());
        const int neededWidth = std::max(ColumnsRight(*page) - page->LeftLimitOn(sheet, m.left()), 1);
        if (width < neededWidth)
            return QStringLiteral("Столбцы страницы «%1» не помещаются на листе: им нужно %2 мм в ширину, "
                                  "а на листе есть %3 мм")
                .arg(page->Name, Millimetres(neededWidth), Millimetres(std::max(width, 0)));
    }
    return {};
}
