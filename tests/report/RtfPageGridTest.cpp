// The cells of an RTF page as one table: which cells it holds, and its bands with the parts of
// the cells in each, on a page of 1000 x 1000 twips.
#include <gtest/gtest.h>

#include <algorithm>

#include "report/export/RtfPageGrid.h"

namespace {

using TRect = TrpRtfPageGrid::TRect;
constexpr int64_t kPage = 1000;

std::vector<bool> Held(const std::vector<TRect>& cells)
{
    const TrpRtfPageGrid grid(cells, kPage, kPage);
    std::vector<bool> held;
    for (size_t i = 0; i < cells.size(); ++i)
        held.push_back(grid.Holds(i));
    return held;
}

// A cell alone: held when it has an area and lies wholly on the page, its edges on the page's
// edges at the most.
TEST(RtfPageGrid, HoldsACellWithAnAreaWhollyOnThePage)
{
    const struct {
        const char* name;
        TRect cell;
        bool held;
    } cases[] = {
        {"at the top left", {0, 0, 100, 100}, true},
        {"at the bottom right", {900, 900, 1000, 1000}, true},
        {"a twip left of the page", {-1, 0, 100, 100}, false},
        {"a twip above the page", {0, -1, 100, 100}, false},
        {"a twip past the right", {900, 0, 1001, 100}, false},
        {"a twip past the bottom", {0, 900, 100, 1001}, false},
        {"no width", {10, 10, 10, 50}, false},
        {"no height", {10, 10, 50, 10}, false},
        {"turned inside out", {50, 10, 10, 50}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Held({c.cell}), std::vector<bool>{c.held});
    }
}

// Two cells sharing any area both stay out; cells that only touch are both held. A third cell
// apart from them is held whatever they do.
TEST(RtfPageGrid, CellsThatOverlapStayOut)
{
    const TRect apart{800, 800, 900, 900};
    const struct {
        const char* name;
        TRect first, second;
        bool held;
    } cases[] = {
        {"side by side", {0, 0, 100, 100}, {100, 0, 200, 100}, true},
        {"one under the other", {0, 0, 100, 100}, {0, 100, 100, 200}, true},
        {"corner to corner", {0, 0, 100, 100}, {100, 100, 200, 200}, true},
        {"a twip across", {0, 0, 100, 100}, {99, 0, 200, 100}, false},
        {"a twip down", {0, 0, 100, 100}, {0, 99, 100, 200}, false},
        {"a corner", {0, 0, 100, 100}, {99, 99, 200, 200}, false},
        {"one inside the other", {0, 0, 300, 300}, {100, 100, 200, 200}, false},
        {"the same", {0, 0, 100, 100}, {0, 0, 100, 100}, false},
        {"low in a tall one", {0, 0, 100, 700}, {50, 600, 150, 650}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Held({c.first, c.second, apart}), (std::vector<bool>{c.held, c.held, true}));
        EXPECT_EQ(Held({c.second, c.first, apart}), (std::vector<bool>{c.held, c.held, true}));
    }
    // A cell starting between the two tops does not hide the overlap of a tall one with a lower.
    EXPECT_EQ(Held({{0, 0, 100, 500}, {200, 10, 300, 20}, {50, 400, 150, 450}}),
              (std::vector<bool>{false, true, false}));
}

// A protocol's shape: a title, two rows of cells with a gap between the cells of the second, and
// a cell as tall as both rows on their right.
TEST(RtfPageGrid, BandsRunFromThePageTopThroughEveryEdge)
{
    const std::vector<TRect> cells = {
        {100, 50, 300, 80},    // 0: the title
        {100, 100, 200, 130},  // 1, 2: the first row
        {200, 100, 300, 130},
        {250, 130, 300, 160},  // 3, 4: the second row, given right to left
        {100, 130, 200, 160},
        {300, 100, 400, 160},  // 5: both rows high
    };
    const TrpRtfPageGrid grid(cells, kPage, kPage);
    struct TExpected {
        int top, height;
        std::vector<std::tuple<size_t, bool, bool>> parts;   // cell, first, last
    };
    // The edges 0, 50, 80, 100, 130, 160 give five bands; those above the title and between it
    // and the rows are empty.
    const std::vector<TExpected> expected = {
        {0, 50, {}},
        {50, 30, {{0, true, true}}},
        {80, 20, {}},
        {100, 30, {{1, true, true}, {2, true, true}, {5, true, false}}},
        {130, 30, {{4, true, true}, {3, true, true}, {5, false, true}}},
    };
    ASSERT_EQ(grid.Bands().size(), expected.size());
    for (size_t b = 0; b < expected.size(); ++b) {
        SCOPED_TRACE(b);
        const TrpRtfPageGrid::TBand& band = grid.Bands()[b];
        EXPECT_EQ(band.Top, expected[b].top);
        EXPECT_EQ(band.Height, expected[b].height);
        std::vector<std::tuple<size_t, bool, bool>> parts;
        for (const TrpRtfPageGrid::TPart& part : band.Parts)
            parts.emplace_back(part.Cell, part.First, part.Last);
        EXPECT_EQ(parts, expected[b].parts);
    }
    EXPECT_EQ(grid.Width(), 400);
    EXPECT_EQ(grid.Height(), 160);
}

TEST(RtfPageGrid, NoCellHeldNoTable)
{
    const TrpRtfPageGrid grid({{0, 0, 100, 100}, {50, 50, 150, 150}}, kPage, kPage);
    EXPECT_TRUE(grid.Empty());
    EXPECT_TRUE(TrpRtfPageGrid({}, kPage, kPage).Empty());
}

// A page of as many cells as a table takes, side by side in rows of 64 cells 10 twips square, is
// held whole; a cell more and none is.
TEST(RtfPageGrid, APageOfTooManyCellsHasNoTable)
{
    for (const size_t count : {TrpRtfPageGrid::kMaxCells, TrpRtfPageGrid::kMaxCells + 1}) {
        SCOPED_TRACE(count);
        std::vector<TRect> cells;
        for (size_t i = 0; i < count; ++i) {
            const auto column = int64_t(i % 64), row = int64_t(i / 64);
            cells.push_back({10 * column, 10 * row, 10 * column + 10, 10 * row + 10});
        }
        const bool table = count <= TrpRtfPageGrid::kMaxCells;
        const std::vector<bool> held = Held(cells);
        EXPECT_EQ(std::count(held.begin(), held.end(), true), table ? ptrdiff_t(count) : 0);
        EXPECT_EQ(TrpRtfPageGrid(cells, kPage, kPage).Empty(), !table);
    }
}

// A cell beside a column of cells 10 twips high spans as many bands as the column has cells: up
// to kMaxBands it is merged down through them, past that it stays out and the column is held.
TEST(RtfPageGrid, ACellSpanningTooManyBandsStaysOut)
{
    for (const int column : {TrpRtfPageGrid::kMaxBands, TrpRtfPageGrid::kMaxBands + 1}) {
        SCOPED_TRACE(column);
        std::vector<TRect> cells = {{0, 0, 100, 10 * column}};
        for (int i = 0; i < column; ++i)
            cells.push_back({100, 10 * i, 200, 10 * i + 10});
        const TrpRtfPageGrid grid(cells, kPage, kPage);
        EXPECT_EQ(grid.Holds(0), column <= TrpRtfPageGrid::kMaxBands);
        for (size_t i = 1; i < cells.size(); ++i)
            EXPECT_TRUE(grid.Holds(i)) << i;
        EXPECT_EQ(grid.Bands().size(), size_t(column));
    }
}

} // namespace
