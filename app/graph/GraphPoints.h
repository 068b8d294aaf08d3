#pragma once
// The chart's x values and the points of its stair-step lines. The chart's date-time axis counts
// milliseconds since the Unix epoch in UTC and shows them in local time, while the program's
// times are local wall-clock days, so every time passes through the machine's time zone.
#include "base/DateTime.h"
#include "core/TITPoint.h"

#include <QList>
#include <QPointF>

#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

// A local time as the chart's x value.
double ChartX(TDateTime time);
// The chart's x value back as a local time.
TDateTime ChartXToDateTime(double x);

// Converts times to x values a day at a time: a day whose start and end lie the same distance
// from UTC (every day but those when the clocks change) needs no time-zone look-up per point.
// The days' starts are kept: each costs a look-up of the time zone, and the sensors of a
// suspension, polled on the same days, share them.
class TChartTimes {
public:
    double X(TDateTime time);

private:
    double DayStart(double day);

    std::unordered_map<int64_t, double> starts_;
    double day_ = std::numeric_limits<double>::quiet_NaN();
    double startX_ = 0;
    bool steady_ = false;
};

struct TGraphPoints {
    // The stair-step line: each value holds until the next point's time, where the line rises
    // or falls straight to the next value; n points give 2n − 1 line points.
    QList<QPointF> Line;
    // The history's own points, where the point marks go; none for a value that is no finite
    // number (OnPlot).
    QList<QPointF> Marks;
};

// Whether the chart can place a value: a finite number. It draws no line to any other, and its
// mark would have no place (Qt brings the window down drawing one at NaN).
bool OnPlot(double value);

// The pixels of the plot the points are drawn on: its axes' ranges over its columns and rows.
// No columns: every point is drawn.
struct TPlotGrid {
    double MinX = 0, MaxX = 0;   // chart x values (ChartX)
    double MinY = 0, MaxY = 0;
    int Columns = 0;
    int Rows = 0;
};

// A sensor's history (in time order) as the chart draws it. Values are kept as they are,
// sentinels included.
//
// Years of polls are far more points than the plot has pixel columns, and the chart's work per
// point (its paths, their outlines, at every new series and every change of an axis) grows with
// them: seconds for a suspension's eight years. Where more than two points fall into one column
// of the grid, only what that column shows is kept: the line's step into it, its lowest and its
// highest value, and the value it leaves at, all at the first point's time; the marks at rows of
// their own. Drawn, they cover the same pixels. A value that is no finite number (a "nan" read
// from a file) breaks the chart's line, which draws nothing to it: it is kept as it is, and no
// column folds the points on both sides of it together.
TGraphPoints GraphPoints(const std::vector<TTITPoint>& points, const TPlotGrid& grid = {});
// The same with the days converted so far.
TGraphPoints GraphPoints(const std::vector<TTITPoint>& points, const TPlotGrid& grid, TChartTimes& times);
