#pragma once
// The cells of one RTF page laid out as a single table. Every top and bottom edge of a cell cuts
// the page into bands from its top down; each band is a row of exactly its height, in which the
// cells covering it stand between their own left and right edges, with empty cells in the gaps.
// A cell taller than one band is merged down through the bands it covers.
//
// A word processor places such a table by its rows alone, in time that grows with the pages,
// where a text box per cell costs it more for every box the document already holds. Cells the
// table cannot hold stay out of it, for boxes of their own: empty ones, those not wholly on the
// page, those overlapping another cell, and those spanning more than kMaxBands bands (merged
// parts would cost more than a box, and this keeps a page's table within kMaxBands parts a cell).
// A page of more than kMaxCells cells has no table: finding the cells that overlap costs time
// that grows with the square of the cells lying side by side, and no report comes near that
// many (a full board's silo card has some 650 a page).
#include <cstddef>
#include <cstdint>
#include <vector>

class TrpRtfPageGrid {
public:
    static constexpr int kMaxBands = 16;
    static constexpr size_t kMaxCells = 4096;

    // A cell's edges in twips from the page's top left.
    struct TRect {
        int64_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    };
    // Where a cell stands in a band.
    struct TPart {
        size_t Cell = 0;     // index into the rectangles given
        bool First = false;  // the cell's first band: it holds the text
        bool Last = false;   // the cell's last band
    };
    // One band, a row of the table.
    struct TBand {
        int Top = 0, Height = 0;
        std::vector<TPart> Parts;   // from left to right
    };

    // The page is pageWidth x pageHeight twips.
    TrpRtfPageGrid(const std::vector<TRect>& cells, int64_t pageWidth, int64_t pageHeight);

    bool Holds(size_t cell) const { return held_[cell]; }
    bool Empty() const { return bands_.empty(); }
    const std::vector<TBand>& Bands() const { return bands_; }
    // The table's extent: the rightmost and lowest edge of the cells it holds.
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    void LeaveOutOverlapping(const std::vector<TRect>& cells);
    std::vector<int64_t> Edges(const std::vector<TRect>& cells) const;
    void LayBands(const std::vector<TRect>& cells);

    std::vector<bool> held_;
    std::vector<TBand> bands_;
    int width_ = 0;
    int height_ = 0;
};
