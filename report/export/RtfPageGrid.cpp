#include "report/export/RtfPageGrid.h"

#include <algorithm>
#include <numeric>

namespace {

using TRect = TrpRtfPageGrid::TRect;

bool HasArea(const TRect& cell)
{
    return cell.Left < cell.Right && cell.Top < cell.Bottom;
}

// The position of an edge among the sorted edges, which hold it.
size_t EdgeIndex(const std::vector<int64_t>& edges, int64_t edge)
{
    return size_t(std::lower_bound(edges.begin(), edges.end(), edge) - edges.begin());
}

} // namespace

TrpRtfPageGrid::TrpRtfPageGrid(const std::vector<TRect>& cells, int64_t pageWidth, int64_t pageHeight)
    : held_(cells.size())
{
    if (cells.size() > kMaxCells)
        return;
    for (size_t i = 0; i < cells.size(); ++i) {
        const TRect& cell = cells[i];
        held_[i] = HasArea(cell) && cell.Left >= 0 && cell.Top >= 0 && cell.Right <= pageWidth &&
                   cell.Bottom <= pageHeight;
    }
    LeaveOutOverlapping(cells);
    // Leaving cells out only joins bands, so no cell left in spans more afterwards.
    const std::vector<int64_t> edges = Edges(cells);
    for (size_t i = 0; i < cells.size(); ++i)
        if (held_[i] && EdgeIndex(edges, cells[i].Bottom) - EdgeIndex(edges, cells[i].Top) > size_t(kMaxBands))
            held_[i] = false;
    LayBands(cells);
}

// Each pair of cells sharing some area: both stay out. Cells are compared only with those that
// start above their bottom, in order of their tops.
void TrpRtfPageGrid::LeaveOutOverlapping(const std::vector<TRect>& cells)
{
    std::vector<size_t> order;
    for (size_t i = 0; i < cells.size(); ++i)
        if (HasArea(cells[i]))
            order.push_back(i);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return cells[a].Top < cells[b].Top; });
    std::vector<bool> overlapping(cells.size());
    for (size_t k = 0; k < order.size(); ++k) {
        const TRect& upper = cells[order[k]];
        for (size_t n = k + 1; n < order.size() && cells[order[n]].Top < upper.Bottom; ++n) {
            const TRect& lower = cells[order[n]];
            if (lower.Left < upper.Right && upper.Left < lower.Right)
                overlapping[order[k]] = overlapping[order[n]] = true;
        }
    }
    for (size_t i = 0; i < cells.size(); ++i)
        if (overlapping[i])
            held_[i] = false;
}

// The page's top and the tops and bottoms of the cells held, sorted, each once.
std::vector<int64_t> TrpRtfPageGrid::Edges(const std::vector<TRect>& cells) const
{
    std::vector<int64_t> edges{0};
    for (size_t i = 0; i < cells.size(); ++i)
        if (held_[i]) {
            edges.push_back(cells[i].Top);
            edges.push_back(cells[i].Bottom);
        }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    return edges;
}

void TrpRtfPageGrid::LayBands(const std::vector<TRect>& cells)
{
    const std::vector<int64_t> edges = Edges(cells);
    std::vector<size_t> byLeft(cells.size());
    std::iota(byLeft.begin(), byLeft.end(), size_t(0));
    std::stable_sort(byLeft.begin(), byLeft.end(), [&](size_t a, size_t b) { return cells[a].Left < cells[b].Left; });
    std::vector<std::vector<TPart>> parts(edges.size() - 1);
    for (const size_t cell : byLeft) {
        if (!held_[cell])
            continue;
        const size_t first = EdgeIndex(edges, cells[cell].Top);
        const size_t end = EdgeIndex(edges, cells[cell].Bottom);
        for (size_t band = first; band < end; ++band)
            parts[band].push_back({cell, band == first, band + 1 == end});
        width_ = std::max(width_, int(cells[cell].Right));
    }
    height_ = int(edges.back());
    // Every edge is a top or bottom of a cell held, so a band no cell covers lies between two
    // that are covered, or above all.
    for (size_t band = 0; band < parts.size(); ++band)
        bands_.push_back({int(edges[band]), int(edges[band + 1] - edges[band]), std::move(parts[band])});
}
