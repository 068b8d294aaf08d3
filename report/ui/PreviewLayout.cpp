/*
 * Lays out a preview's pages at a scale. ModeScale turns a zoom mode into the scale that fits the
 * box, PagesPerRow counts how many scaled pages fit side by side, and LayOutPages places them in
 * rows with kGap around and between them and derives the scroll ranges from where they end.
 * PageDrawRect gives the part of a laid-out page rectangle that is drawn when the page's margins
 * are off.
 */
#include "report/ui/PreviewLayout.h"

#include <algorithm>

#include "base/Rounding.h"
#include "report/engine/EMFPages.h"

namespace {

constexpr int kGap = 10;   // around and between the pages
constexpr double kSmallestScale = 0.01;

int Scaled(int units, double scale)
{
    return int(Round(units * scale));
}

// The pages end inside the box: no scrolling; else up to their end and the gap after it.
int ScrollRange(int end, int boxLength)
{
    // For example, pages ending at 1200 in a box 600 high scroll by 1200 - 600 + 10 = 610; pages
    // ending at 500 need no scrolling.
    return end < boxLength ? 0 : end - boxLength + kGap;
}

} // namespace

double ModeScale(TrpScaleMode mode, double scale, QSize box, QSize page)
{
    // A fixed zoom, or a page with no size, keeps the scale given.
    if (mode == smFixed || page.width() <= 0 || page.height() <= 0)
        return scale;
    double result = scale;
    // For example, page width in a box 820 wide on a page 800 wide gives (820 - 20) / 800 = 1.0,
    // and two pages in a box 1630 wide give (1630 - 30) / 1600 = 1.0.
    if (mode == smPageWidth)
        result = double(box.width() - 2 * kGap) / page.width();
    else if (mode == smWholePage)
        result = double(box.height() - 2 * kGap) / page.height();
    else if (mode == smTwoPages)
        result = double(box.width() - 3 * kGap) / (2.0 * page.width());
    // A box smaller than its gaps would give a scale of zero or below, so it is floored at 0.01.
    return std::max(result, kSmallestScale);
}

int PagesPerRow(const std::vector<QSize>& pages, double scale, int boxWidth, TrpScaleMode mode)
{
    if (mode == smWholePage)
        return 1;
    if (mode == smTwoPages)
        return 2;
    // A page fits when its right edge plus the gap after it stays within the box. For example,
    // pages 200 wide at scale 1 in a box 500 wide end at 220 and 430, and the third would end at
    // 640, so the result is 2.
    int x = kGap;
    int count = 0;
    int best = 0;
    for (size_t i = 0; i < pages.size(); ++i) {
        const int end = Scaled(pages[i].width(), scale) + x + kGap;
        if (boxWidth < end) {
            // The page does not fit: a new run starts after it.
            best = std::max(best, count);
            count = 0;
            x = kGap;
            continue;
        }
        x = end;
        ++count;
        if (i + 1 == pages.size())
            best = std::max(best, count);
    }
    // At least one page per row, even when no page fits.
    return std::max(best, 1);
}

TrpPagesLayout LayOutPages(const std::vector<QSize>& pages, double scale, QSize box, TrpScaleMode mode)
{
    TrpPagesLayout layout;
    const size_t perRow = size_t(PagesPerRow(pages, scale, box.width(), mode));
    int right = 0;
    int bottom = 0;
    int y = kGap;
    for (size_t first = 0; first < pages.size(); first += perRow) {
        int x = kGap;
        int rowHeight = 0;
        for (size_t i = first; i < std::min(first + perRow, pages.size()); ++i) {
            const int width = Scaled(pages[i].width(), scale);
            const int height = Scaled(pages[i].height(), scale);
            // A row holding a single page that is narrower than the box is centred; otherwise
            // pages run from the left gap.
            const int left = perRow == 1 && width < box.width() ? (box.width() - width) / 2 : x;
            layout.PageRects.emplace_back(left, y, width, height);
            x += width + kGap;
            rowHeight = std::max(rowHeight, height);
            right = std::max(right, left + width);
            bottom = std::max(bottom, y + height);
        }
        // Each row is as tall as its tallest page.
        y += rowHeight + kGap;
    }
    layout.HorzRange = ScrollRange(right, box.width());
    layout.VertRange = ScrollRange(bottom, box.height());
    return layout;
}

QRect PageDrawRect(const TrpEMFPage& page, const QRect& pageRect, double scale)
{
    // With margins on, the whole page rectangle is drawn. Otherwise, the page rectangle is taken
    // from the paper's offset plus the margins, and it is as large as the printable size less the
    // margins, all scaled from page units.
    if (page.MarginsOn)
        return pageRect;
    const TPaperGeometry& g = page.PaperGeometry;
    const auto scaled = [scale](double units) { return int(Round(units * scale)); };
    return QRect(pageRect.left() + scaled(g.OffsetX + page.LeftMargin), pageRect.top() + scaled(g.OffsetY + page.TopMargin),
                 scaled(g.PrintWidth - page.LeftMargin - page.RightMargin),
                 scaled(g.PrintHeight - page.TopMargin - page.BottomMargin));
}
