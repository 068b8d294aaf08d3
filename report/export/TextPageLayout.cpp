#include "report/export/TextPageLayout.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

#include "base/Rounding.h"
#include "report/objects/MemoView.h"
#include "report/objects/View.h"

namespace {

constexpr double kUnitsPerCharacter = 6.5;
// Lines are set room for beforehand up to this many columns; wider ones grow as they fill.
constexpr int kMaxGridColumns = 4096;

constexpr uint8_t kVertical = fdUp | fdDown;
constexpr uint8_t kHorizontal = fdLeft | fdRight;

struct TEdgeCorners {
    uint8_t Left;
    uint8_t Right;
};
constexpr TEdgeCorners kTopCorners{fdRight | fdDown, fdLeft | fdDown};
constexpr TEdgeCorners kBottomCorners{fdRight | fdUp, fdLeft | fdUp};

void PadTo(TTextLine& line, qsizetype length)
{
    if (line.Text.size() < length)
        line.Text.resize(length, QLatin1Char(' '));
}

// Frame pieces on count cells from a column counted from 1; pieces meeting a piece join it,
// anything else under them is overwritten. Cells left of the line's start and right of the
// last column are dropped.
void PutPieces(TTextLine& line, int column, int count, uint8_t mask, int lastColumn)
{
    const int first = std::max(column, 1);
    const int end = int(std::min<int64_t>(int64_t(column) + count, int64_t(lastColumn) + 1));   // past the last
    if (end <= first)
        return;
    PadTo(line, end);
    if (line.Frame.size() < size_t(end - 1))
        line.Frame.resize(size_t(end - 1), 0);
    QChar* text = line.Text.data();
    uint8_t* frame = line.Frame.data();
    for (int cell = first - 1; cell < end - 1; ++cell) {
        frame[cell] |= mask;
        text[cell] = QLatin1Char(' ');
    }
}

// A horizontal edge of width cells from column, with its corners where the frame has sides.
void PutEdge(TTextLine& line, int column, int width, bool left, bool right, TEdgeCorners corners, int lastColumn)
{
    int first = column;
    int count = width;
    if (left) {
        PutPieces(line, column, 1, corners.Left, lastColumn);
        ++first;
        --count;
    }
    if (right) {
        PutPieces(line, column + width - 1, 1, corners.Right, lastColumn);
        --count;
    }
    PutPieces(line, first, count, kHorizontal, lastColumn);
}

// The text goes into the blanks of the line; frame pieces and earlier text stay.
void MergeInto(TTextLine& line, const QString& text)
{
    PadTo(line, text.size());
    QChar* into = line.Text.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        if (into[i] == QLatin1Char(' ') && !line.FrameAt(i))
            into[i] = text[i];
}

bool IsBlank(const QString& text)
{
    const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
    return std::all_of(units, units + text.size(), [](char16_t c) { return c == u' '; });
}

// The records of one grid line that go on one output line, in the grid line's order.
using TSubline = std::vector<const TrpTextRec*>;

// One grid line's records as output lines: a memo's lines that fall on one grid line (8-point
// lines are closer than the grid's) go on lines of their own, one under the other, and so does
// a memo under one of them that shares its columns; lines at one height stay together.
struct TGridSubline {
    int GridLine;
    TSubline Records;
};

bool Overlap(const TrpRect& a, const TrpRect& b)
{
    return a.Left < b.Right && b.Left < a.Right;
}

// Whether a record must go below the records of a line: another line of one of their memos, or a
// memo below one of theirs in the same columns.
bool GoesBelow(const TrpTextRec& record, const TSubline& line)
{
    const TrpRect& own = record.DrawRect;
    return std::any_of(line.begin(), line.end(), [&own](const TrpTextRec* other) {
        const TrpRect& above = other->DrawRect;
        return own == above || (own.Top >= above.Bottom && Overlap(own, above));
    });
}

std::vector<TGridSubline> SplitGrid(const std::vector<std::vector<TrpTextRec>>& grid, size_t end)
{
    std::vector<TGridSubline> sublines;
    std::vector<const TrpTextRec*> byHeight;
    for (size_t g = 0; g < end; ++g) {
        const auto& records = grid[g];
        byHeight.clear();
        for (const TrpTextRec& record : records)
            byHeight.push_back(&record);
        std::stable_sort(byHeight.begin(), byHeight.end(),
                         [](const TrpTextRec* a, const TrpTextRec* b) { return a->Y < b->Y; });
        const size_t first = sublines.size();
        sublines.push_back({int(g), {}});
        for (size_t i = 0; i < byHeight.size();) {
            size_t next = i;
            while (next < byHeight.size() && byHeight[next]->Y == byHeight[i]->Y)
                ++next;
            TSubline& last = sublines.back().Records;
            const bool below = !last.empty() && std::any_of(byHeight.begin() + ptrdiff_t(i), byHeight.begin() + ptrdiff_t(next),
                                                            [&last](const TrpTextRec* r) { return GoesBelow(*r, last); });
            if (below)
                sublines.push_back({int(g), {}});
            sublines.back().Records.insert(sublines.back().Records.end(), byHeight.begin() + ptrdiff_t(i),
                                           byHeight.begin() + ptrdiff_t(next));
            i = next;
        }
        // Within a line the grid's order (by position, the newest first at equal positions): the
        // records lie in the grid line's vector in that order.
        for (size_t s = first; s < sublines.size(); ++s)
            std::sort(sublines[s].Records.begin(), sublines[s].Records.end());
    }
    return sublines;
}

int TextColumn(const TrpTextRec& record, double unitsPerCharacter, bool framesDrawn)
{
    const int length = int(record.Text.size());
    if (record.Alignment & taVertical)
        return int(Round(record.X / unitsPerCharacter));
    switch (record.Alignment & 3) {
    case taRight: {
        // The right frame takes the column of the rectangle's edge: the text ends before it.
        const int beforeFrame = framesDrawn && (record.FrameTyp & frRight) ? 1 : 0;
        return int(Round(record.X / unitsPerCharacter)) - length - beforeFrame;
    }
    case taCenter:
        return int(Round((record.DrawRect.Left + record.DrawRect.Right) / 2.0 / unitsPerCharacter)) - length / 2;
    default:
        return int(Round(record.X / unitsPerCharacter));
    }
}

// The frame's columns of a record (counted from 1) on a grid of that many units a character.
struct TFrameColumns {
    int Left;
    int Width;
};

TFrameColumns FrameColumns(const TrpTextRec& record, double unitsPerCharacter, int pageColumns)
{
    // Columns of a frame reaching far off the page are clamped just beyond it.
    const auto columnOf = [&](int units) {
        return int(std::clamp<int64_t>(Round(units / unitsPerCharacter), -1, int64_t(pageColumns) + 2));
    };
    const int left = columnOf(record.DrawRect.Left);
    return {left, columnOf(record.DrawRect.Right) - left + 1};
}

// How many records of the page run into the record before them on their line (start within its
// text or right after it, without a blank between), or, with frames drawn, onto a side of their
// own frame, on a grid of that many units a character.
int RunTogether(const std::vector<TGridSubline>& grid, const TTextLayoutOptions& options)
{
    const double k = kUnitsPerCharacter / options.ScaleX;
    int count = 0;
    for (const TGridSubline& line : grid) {
        int end = -1;   // the column after the last text on the line; -1 before any
        for (const TrpTextRec* each : line.Records) {
            const TrpTextRec& record = *each;
            const int length = int(record.Text.size());
            const int column = TextColumn(record, k, options.ExportFrames);
            if (column > options.PageColumns || length == 0)
                continue;
            if (end >= 0 && column <= end)
                ++count;
            end = std::max(end, column + length);
            if (!options.ExportFrames)
                continue;
            const TFrameColumns frame = FrameColumns(record, k, options.PageColumns);
            // The text starts one column after a left side and ends before a right one.
            if (((record.FrameTyp & frLeft) && column + 1 <= frame.Left) ||
                ((record.FrameTyp & frRight) && column + length >= frame.Left + frame.Width - 1))
                ++count;
        }
    }
    return count;
}

// The page's character grid widened as far as its texts need to stand apart, at most fourfold in
// steps of a sixteenth: cells narrower than their values in characters (two columns of 8-point
// cells) get a finer grid rather than texts run together or cut. Texts that stand together at any
// width (one drawn over another) are left to the layout.
TTextLayoutOptions WidenedGrid(const std::vector<TGridSubline>& grid, TTextLayoutOptions options)
{
    constexpr int kSteps = 16;
    constexpr int kMostSteps = 4 * kSteps;
    const auto at = [&options](int steps) {
        TTextLayoutOptions widened = options;
        widened.ScaleX = options.ScaleX * steps / kSteps;
        widened.PageColumns = int(Round(double(options.PageColumns) * steps / kSteps));
        return widened;
    };
    const int least = RunTogether(grid, at(kMostSteps));
    for (int steps = kSteps; steps < kMostSteps; ++steps)
        if (RunTogether(grid, at(steps)) <= least)
            return at(steps);
    return at(kMostSteps);
}

class TPageBuilder {
public:
    TPageBuilder(const TTextLayoutOptions& options, const std::vector<TGridSubline>& lines)
        : options_(options), k_(kUnitsPerCharacter / options.ScaleX)
    {
        for (const TGridSubline& line : lines)
            for (const TrpTextRec* record : line.Records)
                ++lineCounts_[Key(*record)];
        for (const auto& [key, count] : lineCounts_) {
            int& most = rowLineCounts_[{key[1], key[3]}];
            most = std::max(most, count);
        }
    }

    void AddGridLine(const TGridSubline& line)
    {
        QString text;
        text.reserve(LineRoom());
        int used = 0;
        for (const TrpTextRec* record : line.Records) {
            const int column = TextColumn(*record, k_, options_.ExportFrames);
            if (column > options_.PageColumns || record->Text.isEmpty())
                continue;   // off the page, or only a frame
            // A text that would start inside the one before it follows it after a blank.
            const int at = used > 0 ? std::max(column, used + 1) : column;
            if (at > used)
                text.resize(text.size() + (at - used), QLatin1Char(' '));
            text.append(record->Text);
            used = std::max(used, at + int(record->Text.size()));
        }
        current_ = ContinuedLine(line, text);
        if (options_.ExportFrames)
            for (const TrpTextRec* record : line.Records)
                if (record->FrameTyp && TextColumn(*record, k_, options_.ExportFrames) <= options_.PageColumns)
                    AddFrame(*record);
        // A line of blanks is as empty as no line: killed, it would still show as one.
        if (options_.KillEmptyLines && IsBlank(text))
            return;
        if (current_ >= int(lines_.size()))
            lines_.push_back(TTextLine{text, {}, false});
        else
            MergeInto(lines_[size_t(current_)], text);
        for (const TrpTextRec* record : line.Records)
            memoLines_[Key(*record)] = {current_, line.GridLine};
    }

    std::vector<TTextLine> Take() { return std::move(lines_); }

private:
    // Room for a whole line of the page, frames one cell past its last column included, so
    // that a line is not grown piece by piece.
    qsizetype LineRoom() const { return qsizetype(std::clamp(options_.PageColumns, 0, kMaxGridColumns)) + 2; }

    TTextLine NewLine() const
    {
        TTextLine line;
        line.Text.reserve(LineRoom());
        line.Frame.reserve(size_t(LineRoom()));
        return line;
    }

    void AddFrame(const TrpTextRec& record)
    {
        const auto [left, width] = FrameColumns(record, k_, options_.PageColumns);
        const int last = options_.PageColumns + 1;
        const bool leftSide = record.FrameTyp & frLeft;
        const bool rightSide = record.FrameTyp & frRight;
        if (record.FrameTyp & frTop) {
            if (current_ == 0) {
                // Nothing above the text yet: the edge gets a line of its own before it.
                lines_.insert(lines_.begin(), NewLine());
                current_ = 1;
            } else if (lines_[size_t(current_ - 1)].HasText()) {
                lines_.push_back(NewLine());
                current_ = int(lines_.size());
            }
            PutEdge(lines_[size_t(current_ - 1)], left, width, leftSide, rightSide, kTopCorners, last);
        }
        if (record.FrameTyp & frBottom) {
            // A cell beside one of more lines in its row runs on down beside them, so that the row
            // ends on one line.
            const int extra = RowLinesBelow(record);
            while (int(lines_.size()) < current_ + extra + 2)
                lines_.push_back(NewLine());
            for (int below = 1; below <= extra; ++below) {
                if (leftSide)
                    PutPieces(lines_[size_t(current_ + below)], left, 1, kVertical, last);
                if (rightSide)
                    PutPieces(lines_[size_t(current_ + below)], left + width - 1, 1, kVertical, last);
            }
            PutEdge(lines_[size_t(current_ + extra + 1)], left, width, leftSide, rightSide, kBottomCorners, last);
        }
        if (leftSide || rightSide) {
            if (current_ >= int(lines_.size())) {
                lines_.push_back(NewLine());
                current_ = int(lines_.size()) - 1;
            }
            TTextLine& line = lines_[size_t(current_)];
            if (leftSide)
                PutPieces(line, left, 1, kVertical, last);
            if (rightSide)
                PutPieces(line, left + width - 1, 1, kVertical, last);
        }
    }

    // Where the memo's line before stands, by its frame rectangle.
    struct TPlaced {
        int Line;
        int GridLine;
    };
    using TMemoKey = std::array<int, 4>;
    static TMemoKey Key(const TrpTextRec& record)
    {
        const TrpRect& r = record.DrawRect;
        return {r.Left, r.Top, r.Right, r.Bottom};
    }

    // The output line for the text: the next new line, or, for the next lines of memos whose line
    // before went out on this grid line or the one above, the line right under it when that line
    // is there already (it holds the frames under their neighbours) and has room for the text.
    // So the lines of a cell stay together, and its sides run on down beside them.
    int ContinuedLine(const TGridSubline& line, const QString& text) const
    {
        const int next = int(lines_.size());
        if (line.Records.empty())
            return next;
        int under = 0;
        for (const TrpTextRec* record : line.Records) {
            const auto placed = memoLines_.find(Key(*record));
            if (placed == memoLines_.end() || placed->second.GridLine < line.GridLine - 1)
                return next;
            under = std::max(under, placed->second.Line + 1);
        }
        if (under >= next)
            return next;
        const TTextLine& below = lines_[size_t(under)];
        for (qsizetype i = 0; i < text.size() && i < below.Text.size(); ++i)
            if (text[i] != QLatin1Char(' ') && (below.Text[i] != QLatin1Char(' ') || below.FrameAt(i)))
                return next;
        return under;
    }

    // How many more lines than the record's memo the memo of most lines in its row has (memos
    // of one row: the same top and bottom).
    int RowLinesBelow(const TrpTextRec& record) const
    {
        const auto own = lineCounts_.find(Key(record));
        const auto row = rowLineCounts_.find({record.DrawRect.Top, record.DrawRect.Bottom});
        return own == lineCounts_.end() || row == rowLineCounts_.end() ? 0 : std::max(row->second - own->second, 0);
    }

    const TTextLayoutOptions& options_;
    const double k_;
    std::vector<TTextLine> lines_;
    int current_ = 0;   // the output line the grid line's text goes to
    std::map<TMemoKey, TPlaced> memoLines_;
    std::map<TMemoKey, int> lineCounts_;               // each memo's lines on the page
    std::map<std::pair<int, int>, int> rowLineCounts_;   // the most lines of a memo in each row
};

} // namespace

bool TTextLine::HasText() const
{
    // A frame piece's cell holds a blank (PutPieces).
    return !IsBlank(Text);
}

std::vector<TTextLine> LayOutTextPage(const std::vector<std::vector<TrpTextRec>>& grid,
                                      const TTextLayoutOptions& options)
{
    const auto last = std::find_if(grid.rbegin(), grid.rend(), [](const auto& line) { return !line.empty(); });
    const std::vector<TGridSubline> lines = SplitGrid(grid, size_t(last.base() - grid.begin()));
    const TTextLayoutOptions widened = RunTogether(lines, options) > 0 ? WidenedGrid(lines, options) : options;
    TPageBuilder builder(widened, lines);
    for (const TGridSubline& line : lines)
        builder.AddGridLine(line);
    return builder.Take();
}
