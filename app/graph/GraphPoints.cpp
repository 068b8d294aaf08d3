/*
 * Turns local times into chart x values and reduces a sensor's history to the line and marks that
 * the plot's pixels can show. TChartTimes caches each day's start as an x value, so on a steady
 * day a point costs one multiply. GraphPoints groups consecutive finite points that fall in the
 * same pixel column and hands any group larger than two to AddReducedColumn; smaller groups are
 * drawn point by point.
 */
#include "app/graph/GraphPoints.h"

#include <algorithm>
#include <cmath>
#include <limits>

double ChartX(TDateTime time)
{
    // The seconds conversion yields whole seconds, so the milliseconds are added back separately.
    const int msec = DecodeDateTime(time).msec;
    return static_cast<double>(LocalToUtcSeconds(time)) * 1000.0 + msec;
}

TDateTime ChartXToDateTime(double x)
{
    // floor rather than truncation keeps msec within 0..999 before 1970: x = −1500 gives seconds
    // −2 and msec 500.
    const double seconds = std::floor(x / 1000.0);
    const int msec = static_cast<int>(std::floor(x - seconds * 1000.0));
    return UtcSecondsToLocal(static_cast<int64_t>(seconds), msec);
}

double TChartTimes::X(TDateTime time)
{
    if (time < 0)   // before 1899-12-30 the day and the time of day count differently
        return ChartX(time);
    const double day = std::floor(time);
    // day_ starts as NaN, which equals nothing, so the first call always fills the cache.
    if (day != day_) {
        day_ = day;
        const double start = DayStart(day), end = DayStart(day + 1);
        steady_ = end - start == kMSecsPerDay;
        startX_ = start;
    }
    // On a day the clocks change, the day's length is not kMSecsPerDay, so each point goes through
    // the time zone.
    if (!steady_)
        return ChartX(time);
    // For example, time 45000.5 gives day 45000 and x = startX_ + 43,200,000.
    return startX_ + std::round((time - day_) * kMSecsPerDay);
}

double TChartTimes::DayStart(double day)
{
    // Keyed by the whole day, so every sensor sharing this TChartTimes looks each day up once.
    const auto [at, added] = starts_.try_emplace(static_cast<int64_t>(day), 0.0);
    if (added)
        at->second = ChartX(day);
    return at->second;
}

bool OnPlot(double value)
{
    return std::isfinite(value);
}

namespace {

// A pixel column or row of the grid; values beyond the axis fall outside 0 .. count − 1.
int Cell(double value, double min, double max, int count)
{
    // An axis of no width, or one with NaN ends, puts every value in cell 0.
    if (!(max > min))
        return 0;
    const double cell = std::floor((value - min) / (max - min) * count);
    // Clamping to −1..count maps any far-off value to one cell just outside the grid instead of
    // overflowing int; with count 100, a value twice past max gives 100.
    return static_cast<int>(std::clamp(cell, -1.0, static_cast<double>(count)));
}

// The points of one pixel column, [first, last), more than two: the line steps into the column
// from the value before (at the first point's time), reaches its lowest and its highest value and
// leaves at the last one; the marks of each row are its first and its last, which span the
// column as all of them do.
void AddReducedColumn(TGraphPoints& result, const std::vector<TTITPoint>& points, const std::vector<double>& xs,
                      size_t first, size_t last, const TPlotGrid& grid)
{
    struct TRowMarks {
        int Row;
        size_t First, Last;
    };
    // Every line point of the column sits at the first point's x.
    const double x = xs[first];
    double lo = points[first].Value;
    double hi = lo;
    std::vector<TRowMarks> rows;
    for (size_t i = first; i < last; ++i) {
        const double value = points[i].Value;
        lo = std::min(lo, value);
        hi = std::max(hi, value);
        const int row = Cell(value, grid.MinY, grid.MaxY, grid.Rows);
        const auto seen = std::find_if(rows.begin(), rows.end(), [row](const TRowMarks& r) { return r.Row == row; });
        if (seen == rows.end())
            rows.push_back({row, i, i});
        else
            seen->Last = i;
    }
    std::vector<size_t> marks;
    for (const TRowMarks& row : rows) {
        marks.push_back(row.First);
        if (row.Last != row.First)
            marks.push_back(row.Last);
    }
    // Row order is first-seen order, not time, so the marks are sorted back into time order.
    std::sort(marks.begin(), marks.end());
    for (const size_t i : marks)
        result.Marks.append(QPointF(xs[i], points[i].Value));
    // The step into the column from the previous value, as in the unreduced path.
    if (first > 0)
        result.Line.append(QPointF(x, points[first - 1].Value));
    result.Line.append(QPointF(x, lo));
    result.Line.append(QPointF(x, hi));
    result.Line.append(QPointF(x, points[last - 1].Value));
}

} // namespace

TGraphPoints GraphPoints(const std::vector<TTITPoint>& points, const TPlotGrid& grid)
{
    TChartTimes times;
    return GraphPoints(points, grid, times);
}

TGraphPoints GraphPoints(const std::vector<TTITPoint>& points, const TPlotGrid& grid, TChartTimes& times)
{
    TGraphPoints result;
    if (points.empty())
        return result;
    std::vector<double> xs(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        xs[i] = times.X(points[i].Time);
    const bool reduce = grid.Columns > 0;
    if (!reduce) {
        result.Marks.reserve(static_cast<qsizetype>(points.size()));
        // n points give 2n − 1 line points, the first having no step before it.
        result.Line.reserve(static_cast<qsizetype>(2 * points.size() - 1));
    }
    size_t first = 0;
    while (first < points.size()) {
        size_t last = first + 1;
        // A non-finite value never starts or joins a group, so it always stands alone and breaks
        // the line.
        if (reduce && OnPlot(points[first].Value)) {
            const int column = Cell(xs[first], grid.MinX, grid.MaxX, grid.Columns);
            while (last < points.size() && OnPlot(points[last].Value) &&
                   Cell(xs[last], grid.MinX, grid.MaxX, grid.Columns) == column)
                ++last;
        }
        // Folding gives up to four line points, which saves nothing for one or two points.
        if (last - first > 2) {
            AddReducedColumn(result, points, xs, first, last, grid);
        } else {
            for (size_t i = first; i < last; ++i) {
                // The horizontal run of the previous value up to this point's time.
                if (i > 0)
                    result.Line.append(QPointF(xs[i], points[i - 1].Value));
                result.Line.append(QPointF(xs[i], points[i].Value));
                if (OnPlot(points[i].Value))
                    result.Marks.append(QPointF(xs[i], points[i].Value));
            }
        }
        first = last;
    }
    return result;
}
