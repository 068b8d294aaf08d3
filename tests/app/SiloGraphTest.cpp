// The temperature chart: the stair-step lines of a suspension's history, the hidden series of
// missing sensors, the axes, the settings, the cursor read-out and printing.
#include "AppTestEnvironment.h"
#include "BoardFixture.h"
#include "ScriptedModal.h"

#include "MainWindowUnderTest.h"
#include "app/main/FMain.h"
#include "app/graph/GraphMarks.h"
#include "app/graph/GraphPage.h"
#include "app/graph/GraphPoints.h"
#include "app/graph/SiloGraph.h"
#include "app/graph/TimeAxisFormat.h"
#include "base/DateTime.h"
#include "base/Format.h"
#include "core/Parameters.h"
#include "support/PrivateCups.h"
#include "support/ScopedEnv.h"
#include "support/WaitFor.h"
#include "support/WhenShown.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QFile>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QValueAxis>

#include <cmath>
#include <ctime>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

const TDateTime kDay = EncodeDate(2026, 3, 10);
const TDateTime kHour = 1.0 / 24;

TTITPoint Point(TDateTime time, double value)
{
    TTITPoint point;
    point.SetTime(time);
    point.Value = value;
    return point;
}

// The local time as Qt places it on the date-time axis.
double QtX(TDateTime time)
{
    const DateTimeParts p = DecodeDateTime(time);
    return static_cast<double>(
        QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second, p.msec)).toMSecsSinceEpoch());
}

bool Inked(QRgb pixel, QRgb bare)
{
    return std::abs(qRed(pixel) - qRed(bare)) + std::abs(qGreen(pixel) - qGreen(bare)) +
               std::abs(qBlue(pixel) - qBlue(bare)) > 96;
}

// A plot of ten hourly pixel columns from 10:00 and ten one-degree rows from 0 to 10, and the
// times and x values minutes after its start.
const TDateTime kGridStart = kDay + 10 * kHour;

TDateTime At(int minutes)
{
    return kGridStart + minutes / 1440.0;
}

double X(int minutes)
{
    return QtX(At(minutes));
}

TPlotGrid HourlyGrid()
{
    TPlotGrid grid;
    grid.MinX = QtX(kGridStart);
    grid.MaxX = QtX(kGridStart + 10 * kHour);
    grid.Columns = 10;
    grid.MinY = 0;
    grid.MaxY = 10;
    grid.Rows = 10;
    return grid;
}

// Points on such a plot and the line and marks they are drawn as.
struct TColumnCase {
    const char* name;
    std::vector<TTITPoint> points;
    QList<QPointF> line, marks;
};

// Two pictures of the chart against the bare one without its series: how many pixels the series
// change plainly in the one image (a faint fringe of antialiasing depends on where in the pixel a
// line or mark falls) with none so changed next to them in the other.
struct TInkCompared {
    int Inked = 0;   // in the first
    int Alone = 0;
};

TInkCompared CompareInk(const QImage& a, const QImage& b, const QImage& bare)
{
    const auto inked = [&](const QImage& image, int x, int y) {
        return x >= 0 && y >= 0 && x < image.width() && y < image.height() && Inked(image.pixel(x, y), bare.pixel(x, y));
    };
    const auto inkedNear = [&](const QImage& image, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (inked(image, x + dx, y + dy))
                    return true;
        return false;
    };
    TInkCompared compared;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            compared.Inked += inked(a, x, y);
            compared.Alone += (inked(a, x, y) && !inkedNear(b, x, y)) || (inked(b, x, y) && !inkedNear(a, x, y));
        }
    return compared;
}

// Two years of hourly polls, a slow wave with a quick ripple: many polls to each pixel column.
std::vector<TTITPoint> TwoYearsOfPolls()
{
    std::vector<TTITPoint> points;
    for (int i = 0; i < 2 * 365 * 24; ++i)
        points.push_back(Point(kDay + i * kHour, 10 + 5 * std::sin(i / 300.0) + (i % 3) * 0.2));
    return points;
}

bool LegendShows(QAbstractSeries* series)
{
    const QList<QLegendMarker*> markers = series->chart()->legend()->markers(series);
    return !markers.isEmpty() && markers.front()->isVisible();
}

class SiloGraphTest : public ::testing::Test {
protected:
    SiloGraphTest() : board(1, 2, 4)
    {
        silos = board.Silos(0, 1);
        silos->SetSilosName(QStringLiteral("С-7"));
        // Sensor 1 steps from 5.0 at 10:00 to 7.0 at 12:00, then reads no data at 13:00; sensor 2
        // has a single short-circuit reading; sensors 3 and 4 have none.
        silos->GetTIT(0)->AssignPoints(
            {Point(kDay + 13 * kHour, -999), Point(kDay + 10 * kHour, 5.0), Point(kDay + 12 * kHour, 7.0)});
        silos->GetTIT(1)->AssignPoints({Point(kDay + 11 * kHour, -40)});
        graph.resize(800, 500);
        graph.show();   // legend entries count as shown only on a shown chart
    }

    TBoardFixture board;
    TSilos* silos = nullptr;
    TSiloGraph graph;
};

TEST(GraphPointsTest, StairsHoldEachValueUntilTheNextPoint)
{
    const TDateTime t10 = kDay + 10 * kHour, t12 = kDay + 12 * kHour, t13 = kDay + 13 * kHour;
    const TGraphPoints points = GraphPoints({Point(t10, 5.0), Point(t12, 7.0), Point(t13, -999)});
    const QList<QPointF> line{{QtX(t10), 5.0}, {QtX(t12), 5.0}, {QtX(t12), 7.0}, {QtX(t13), 7.0}, {QtX(t13), -999}};
    EXPECT_EQ(points.Line, line);
    const QList<QPointF> marks{{QtX(t10), 5.0}, {QtX(t12), 7.0}, {QtX(t13), -999}};
    EXPECT_EQ(points.Marks, marks);

    EXPECT_EQ(GraphPoints({Point(t10, 3.5)}).Line, QList<QPointF>{QPointF(QtX(t10), 3.5)});
    EXPECT_TRUE(GraphPoints({}).Line.isEmpty());
}

// Where more than two points fall into one pixel column, the column keeps the line's step into
// it, its lowest and highest value and the value it leaves at, at the first point's time, and the
// first and last mark of each pixel row; columns of one or two points keep every point. A grid of hourly columns
// and one-degree rows from 10:00.
TEST(GraphPointsTest, AColumnOfManyPointsKeepsWhatItShows)
{
    const TPlotGrid grid = HourlyGrid();
    const TColumnCase cases[] = {
        {"three points, then one, then two",
         {Point(At(0), 5), Point(At(20), 8), Point(At(40), 2), Point(At(90), 4), Point(At(130), 6), Point(At(170), 6.5)},
         {{X(0), 2}, {X(0), 8}, {X(0), 2}, {X(90), 2}, {X(90), 4}, {X(130), 4}, {X(130), 6}, {X(170), 6}, {X(170), 6.5}},
         {{X(0), 5}, {X(20), 8}, {X(40), 2}, {X(90), 4}, {X(130), 6}, {X(170), 6.5}}},
        {"four points, three of them in one row, after one",
         {Point(At(0), 3), Point(At(60), 5.1), Point(At(75), 5.9), Point(At(90), 5.4), Point(At(105), 7.2)},
         {{X(0), 3}, {X(60), 3}, {X(60), 5.1}, {X(60), 7.2}, {X(60), 7.2}},
         {{X(0), 3}, {X(60), 5.1}, {X(90), 5.4}, {X(105), 7.2}}},
        {"two points a column",
         {Point(At(0), 1), Point(At(30), 2), Point(At(60), 3), Point(At(90), 4)},
         {{X(0), 1}, {X(30), 1}, {X(30), 2}, {X(60), 2}, {X(60), 3}, {X(90), 3}, {X(90), 4}},
         {{X(0), 1}, {X(30), 2}, {X(60), 3}, {X(90), 4}}},
    };
    for (const TColumnCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TGraphPoints points = GraphPoints(c.points, grid);
        EXPECT_EQ(points.Line, c.line);
        EXPECT_EQ(points.Marks, c.marks);
    }
}

// The chart draws no line to a value that is no finite number (a "nan" or "inf" read from a
// file), nor a mark: the points on its two sides are never folded into one column, so that the
// line breaks there as it would with every point. The grid of hourly columns and one-degree rows
// from 10:00.
TEST(GraphPointsTest, AValueThatIsNoNumberIsNeverFoldedIntoAColumn)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const TPlotGrid grid = HourlyGrid();
    // Points compared as text: NaN equals nothing, itself included.
    const auto texts = [](const QList<QPointF>& points) {
        std::vector<std::string> texts;
        for (const QPointF& point : points)
            texts.push_back(Format("%.0f %g", point.x(), point.y()));
        return texts;
    };
    const TColumnCase cases[] = {
        // The second column's first value is none: the three after it are folded on their own.
        {"a column starting with no number",
         {Point(At(0), 3), Point(At(60), nan), Point(At(70), 5), Point(At(80), 7), Point(At(90), 6)},
         {{X(0), 3}, {X(60), 3}, {X(60), nan}, {X(70), nan}, {X(70), 5}, {X(70), 7}, {X(70), 6}},
         {{X(0), 3}, {X(70), 5}, {X(80), 7}, {X(90), 6}}},
        // Two points before it are kept as they are, three after it folded.
        {"an infinity amid a column",
         {Point(At(0), 5), Point(At(10), 7), Point(At(20), inf), Point(At(30), 6), Point(At(40), 8), Point(At(50), 4)},
         {{X(0), 5}, {X(10), 5}, {X(10), 7}, {X(20), 7}, {X(20), inf}, {X(30), inf}, {X(30), 4}, {X(30), 8}, {X(30), 4}},
         {{X(0), 5}, {X(10), 7}, {X(30), 6}, {X(40), 8}, {X(50), 4}}},
    };
    for (const TColumnCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TGraphPoints points = GraphPoints(c.points, grid);
        EXPECT_EQ(texts(points.Line), texts(c.line));
        EXPECT_EQ(texts(points.Marks), texts(c.marks));
    }
}

TEST(GraphPointsTest, ChartTimesComeBackAsTheSameLocalTimes)
{
    for (const TDateTime time : {kDay + 10 * kHour, EncodeDateTime(2026, 7, 1, 23, 59, 59, 500),
             EncodeDateTime(2025, 12, 31, 0, 0, 0, 1), EncodeDateTime(1999, 1, 1, 12, 0, 0, 999)}) {
        EXPECT_DOUBLE_EQ(ChartX(time), QtX(time));
        EXPECT_NEAR(ChartXToDateTime(ChartX(time)), time, 0.5 / kMSecsPerDay);
    }
}

// Whole days convert at once; the days the clocks change go point by point.
TEST(GraphPointsTest, DaysWhenTheClocksChangeConvertPointByPoint)
{
    const QByteArray savedTz = qgetenv("TZ");
    const bool hadTz = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");   // needs no time-zone files
    tzset();
    std::vector<TTITPoint> points;
    for (const TDateTime day : {EncodeDate(2026, 3, 28), EncodeDate(2026, 3, 29), EncodeDate(2026, 10, 25)})
        for (int quarter = 0; quarter < 4 * 24; ++quarter)
            points.push_back(Point(day + quarter / 96.0, quarter));
    const TGraphPoints graph = GraphPoints(points);
    ASSERT_EQ(graph.Marks.size(), static_cast<qsizetype>(points.size()));
    for (size_t i = 0; i < points.size(); ++i)
        ASSERT_EQ(graph.Marks[static_cast<qsizetype>(i)].x(), ChartX(points[i].Time)) << i;
    // 03:00 on the day summer time begins is an hour of the clock but no hour of the axis later.
    EXPECT_EQ(ChartX(EncodeDateTime(2026, 3, 29, 3, 0, 0, 0)) - ChartX(EncodeDateTime(2026, 3, 29, 1, 0, 0, 0)),
        3600000.0);
    if (hadTz)
        qputenv("TZ", savedTz);
    else
        qunsetenv("TZ");
    tzset();
}

// The room the automatic scale leaves beyond the fixture's values (-999 to 7): a twentieth of
// their span on either side.
constexpr double kRoom = (7 - -999) / 20.0;

TEST_F(SiloGraphTest, ShowsEverySensorOfTheSuspensionAndHidesTheRest)
{
    graph.ShowSilo(silos);
    EXPECT_EQ(graph.chart()->title(), QStringLiteral("Температура силоса С-7"));
    for (int k = 0; k < TSiloGraph::kSeriesCount; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(graph.Line(k)->name(), QStringLiteral("№%1").arg(k + 1));
        EXPECT_EQ(graph.Line(k)->isVisible(), k < 4);
        EXPECT_EQ(LegendShows(graph.Line(k)), k < 4);
        EXPECT_FALSE(LegendShows(graph.Marks(k)));   // the legend lists lines only
    }
    EXPECT_EQ(graph.Line(0)->points(), GraphPoints(silos->GetTIT(0)->Points()).Line);
    EXPECT_EQ(graph.Line(0)->count(), 5);
    EXPECT_EQ(graph.Marks(0)->count(), 3);
    EXPECT_EQ(graph.Line(1)->points(), QList<QPointF>{QPointF(QtX(kDay + 11 * kHour), -40)});
    EXPECT_EQ(graph.Line(2)->count(), 0);

    // Sentinels are drawn as they are, so the automatic scale reaches them, and a twentieth of
    // the span beyond.
    EXPECT_DOUBLE_EQ(graph.AxisT()->min(), -999 - kRoom);
    EXPECT_DOUBLE_EQ(graph.AxisT()->max(), 7.0 + kRoom);
    EXPECT_EQ(graph.AxisTime()->min().toMSecsSinceEpoch(), QtX(kDay + 10 * kHour));
    EXPECT_EQ(graph.AxisTime()->max().toMSecsSinceEpoch(), QtX(kDay + 13 * kHour));
}

// Two years of hourly polls give the chart no more line points than its plot has pixel columns
// to show them, drawn alike to within a pixel, and a wider plot gets more.
TEST_F(SiloGraphTest, YearsOfPollsArePlottedAsThePixelsShowThem)
{
    const std::vector<TTITPoint> points = TwoYearsOfPolls();
    const int kPoints = static_cast<int>(points.size());
    silos->GetTIT(0)->AssignPoints(points);
    graph.ShowSilo(silos);
    const auto columns = [&] { return static_cast<int>(std::ceil(graph.chart()->plotArea().width() * graph.devicePixelRatioF())); };
    EXPECT_LE(graph.Line(0)->count(), 4 * columns() + 1);
    EXPECT_LT(graph.Marks(0)->count(), kPoints / 2);
    EXPECT_EQ(graph.AxisTime()->min().toMSecsSinceEpoch(), QtX(points.front().Time));
    EXPECT_EQ(graph.AxisTime()->max().toMSecsSinceEpoch(), QtX(points.back().Time));

    // Every pixel the series change plainly in the one image has one so changed next to it in
    // the other.
    const QImage reduced = graph.viewport()->grab().toImage();
    const TGraphPoints every = GraphPoints(points);
    graph.Line(0)->replace(every.Line);
    graph.Marks(0)->replace(every.Marks);
    const QImage whole = graph.viewport()->grab().toImage();
    graph.Line(0)->clear();
    graph.Marks(0)->clear();
    const QImage bare = graph.viewport()->grab().toImage();
    ASSERT_EQ(reduced.size(), whole.size());
    const TInkCompared compared = CompareInk(whole, reduced, bare);
    EXPECT_GT(compared.Inked, 5000);
    EXPECT_EQ(compared.Alone, 0);

    graph.ShowSilo(silos);
    const int narrow = graph.Line(0)->count();
    graph.resize(1600, 500);
    ASSERT_TRUE(WaitFor([&] { return graph.Line(0)->count() > narrow; }));
    EXPECT_LE(graph.Line(0)->count(), 4 * columns() + 1);
}

// A page has many more pixels than the screen (four times the view's here, as a printer's high
// resolution has), and the pens are as many times wider: printed, the chart draws what the whole
// history draws, with hairlines, lines of the settings' widths and marks, and shows on the screen
// what it did before.
TEST_F(SiloGraphTest, APrintedChartDrawsTheWholeHistory)
{
    constexpr int kPageScale = 4;
    struct Case {
        int width;
        bool marks;
    };
    const Case cases[] = {{0, false}, {1, false}, {1, true}};
    const std::vector<TTITPoint> points = TwoYearsOfPolls();
    silos->GetTIT(0)->AssignPoints(points);
    const TGraphPoints every = GraphPoints(points);
    QImage page(graph.viewport()->size() * kPageScale, QImage::Format_RGB32);
    const auto draw = [&](const std::function<void(QPainter&)>& paint) {
        page.fill(Qt::white);
        QPainter painter(&page);
        paint(painter);
        painter.end();
        return page.copy();
    };
    const auto asItIs = [&](QPainter& painter) { graph.render(&painter, QRectF(page.rect()), graph.viewport()->rect()); };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << (c.marks ? ", marks" : ""));
        Parameters settings;
        for (TLineStyle& style : settings.Lines) {
            style.Width = c.width;
            style.ShowPoints = c.marks;
        }
        graph.ApplySettings(settings);
        graph.ShowSilo(silos);
        const QList<QPointF> line = graph.Line(0)->points();
        const QList<QPointF> marks = graph.Marks(0)->points();

        const QImage printed = draw([&](QPainter& painter) { graph.Paint(painter, page.rect()); });
        EXPECT_EQ(graph.Line(0)->points(), line);
        EXPECT_EQ(graph.Marks(0)->points(), marks);
        graph.Line(0)->replace(every.Line);
        graph.Marks(0)->replace(every.Marks);
        const QImage whole = draw(asItIs);
        graph.Line(0)->clear();
        graph.Marks(0)->clear();
        const QImage bare = draw(asItIs);
        const TInkCompared compared = CompareInk(whole, printed, bare);
        EXPECT_GT(compared.Inked, 5000 * kPageScale);
        EXPECT_EQ(compared.Alone, 0);
    }
}

TEST_F(SiloGraphTest, NoSuspensionEmptiesEverySeries)
{
    graph.ShowSilo(silos);
    graph.ShowSilo(nullptr);
    EXPECT_EQ(graph.chart()->title(), QStringLiteral("Температура силоса"));
    for (int k = 0; k < TSiloGraph::kSeriesCount; ++k) {
        EXPECT_FALSE(graph.Line(k)->isVisible());
        EXPECT_FALSE(graph.Marks(k)->isVisible());
        EXPECT_EQ(graph.Line(k)->count(), 0);
        EXPECT_FALSE(LegendShows(graph.Line(k)));
    }
    EXPECT_LT(graph.AxisT()->min(), graph.AxisT()->max());
    EXPECT_LT(graph.AxisTime()->min(), graph.AxisTime()->max());
}

TEST_F(SiloGraphTest, SingleReadingGetsRoomOnBothAxes)
{
    silos->GetTIT(0)->ClearPoints();
    graph.ShowSilo(silos);   // only sensor 2's single point remains
    EXPECT_LT(graph.AxisT()->min(), -40);
    EXPECT_GT(graph.AxisT()->max(), -40);
    const qint64 at = static_cast<qint64>(QtX(kDay + 11 * kHour));
    EXPECT_LT(graph.AxisTime()->min().toMSecsSinceEpoch(), at);
    EXPECT_GT(graph.AxisTime()->max().toMSecsSinceEpoch(), at);
}

TEST_F(SiloGraphTest, TemperatureScaleFromTheSettings)
{
    Parameters settings;
    graph.ShowSilo(silos);
    graph.AxisT()->setRange(50, 60);

    struct Case {
        double min, max;
        bool automatic;
        double shownMin, shownMax;
    };
    const Case cases[] = {
        {10, 40, false, 10, 40},     // set below the axis's current range
        {0, 0, true, -999 - kRoom, 7 + kRoom},   // both 0: the data's range
        {45, 80, false, 45, 80},
        {40, 10, false, 10, 40},     // given the wrong way round
        {20, 20, true, -999 - kRoom, 7 + kRoom},   // no width: automatic
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.min);
        settings.ScaleMinT = c.min;
        settings.ScaleMaxT = c.max;
        graph.ApplySettings(settings);
        EXPECT_EQ(graph.AutoScaleT(), c.automatic);
        EXPECT_DOUBLE_EQ(graph.AxisT()->min(), c.shownMin);
        EXPECT_DOUBLE_EQ(graph.AxisT()->max(), c.shownMax);
    }

    // A fixed scale stays when another suspension is shown.
    settings.ScaleMinT = -10;
    settings.ScaleMaxT = 30;
    graph.ApplySettings(settings);
    graph.ShowSilo(nullptr);
    graph.ShowSilo(silos);
    EXPECT_DOUBLE_EQ(graph.AxisT()->min(), -10);
    EXPECT_DOUBLE_EQ(graph.AxisT()->max(), 30);
}

TEST_F(SiloGraphTest, SeriesLookFromTheSettings)
{
    Parameters settings;
    for (int k = 0; k < TSiloGraph::kSeriesCount; ++k)
        settings.Lines[static_cast<size_t>(k)] = TLineStyle{k + 1, TColor(0x10203 * (k + 1)), k % 2 == 0, k + 4};
    settings.Lines[2].PointStyle = psNothing;
    settings.Lines[4].PointStyle = 42;   // no such style
    silos->GetTIT(1)->AssignPoints({Point(kDay + 11 * kHour, -40), Point(kDay + 12 * kHour, -41)});
    graph.ApplySettings(settings);
    graph.ShowSilo(silos);

    for (int k = 0; k < TSiloGraph::kSeriesCount; ++k) {
        SCOPED_TRACE(k);
        const TColor colour = TColor(0x10203 * (k + 1));
        EXPECT_EQ(graph.Line(k)->pen().width(), k + 1);
        EXPECT_EQ(graph.Line(k)->color(), QColor(colour & 0xFF, (colour >> 8) & 0xFF, colour >> 16));
        EXPECT_EQ(graph.MarkSize(k), k + 3);
        EXPECT_DOUBLE_EQ(graph.Marks(k)->markerSize(), 2 * (k + 3) + 1);
    }
    // Marks show where asked for, with a style that draws something, on a shown line.
    EXPECT_TRUE(graph.Marks(0)->isVisible());
    EXPECT_FALSE(graph.Marks(1)->isVisible());   // not asked for
    EXPECT_FALSE(graph.Marks(2)->isVisible());   // style "none"
    EXPECT_FALSE(graph.Marks(4)->isVisible());   // sensor 5 is missing
    EXPECT_EQ(graph.Marks(4)->lightMarker(), PointMarkImage(psRectangle, graph.Line(4)->color()));
    EXPECT_EQ(graph.Marks(0)->lightMarker(), PointMarkImage(psCross, graph.Line(0)->color()));

    // Marks that are off hold no points (years of polls would cost every click on a silo), and
    // get them when asked for: sensor 1's three readings, sensor 2's two.
    EXPECT_EQ(graph.Marks(0)->count(), 3);
    EXPECT_EQ(graph.Marks(1)->count(), 0);
    settings.Lines[1].ShowPoints = true;
    graph.ApplySettings(settings);
    EXPECT_TRUE(graph.Marks(1)->isVisible());
    EXPECT_EQ(graph.Marks(1)->count(), 2);
}

// A sensor read once has no line to draw: its reading shows as a mark, even with marks off.
TEST_F(SiloGraphTest, AReadingAloneShowsItsMark)
{
    Parameters settings;   // no marks
    settings.Lines[1].PointStyle = psNothing;
    graph.ApplySettings(settings);
    graph.ShowSilo(silos);
    EXPECT_FALSE(graph.Marks(0)->isVisible());
    ASSERT_TRUE(graph.Marks(1)->isVisible());

    const QPointF at = graph.chart()->mapToPosition(QPointF(QtX(kDay + 11 * kHour), -40), graph.Line(1));
    const QPoint centre = graph.mapFromScene(graph.chart()->mapToScene(at));
    const QImage shot = graph.viewport()->grab().toImage();
    const QColor colour = graph.Line(1)->color();
    int marked = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const QColor seen = shot.pixelColor(centre + QPoint(dx, dy));
            marked += std::abs(seen.red() - colour.red()) + std::abs(seen.green() - colour.green())
                    + std::abs(seen.blue() - colour.blue()) < 60;
        }
    EXPECT_GE(marked, 4);
}

// A value that is no finite number (a "nan" or "inf" read from a file) has no place on the plot:
// no mark, on a line with marks nor for a reading alone, whose mark shows where marks are off (Qt
// brings the window down drawing a mark at NaN), and the automatic scale spans the numbers, 5 to
// 7 and a twentieth of that beyond.
TEST_F(SiloGraphTest, AValueThatIsNoNumberHasNoMarkAndNoScale)
{
    Parameters settings;   // marks on sensor 1's line only
    settings.Lines[0].ShowPoints = true;
    graph.ApplySettings(settings);
    silos->GetTIT(0)->AssignPoints({Point(kDay + 10 * kHour, 5.0),
                                    Point(kDay + 11 * kHour, std::numeric_limits<double>::infinity()),
                                    Point(kDay + 12 * kHour, 7.0)});
    silos->GetTIT(1)->AssignPoints({Point(kDay + 11 * kHour, std::numeric_limits<double>::quiet_NaN())});
    graph.ShowSilo(silos);
    ASSERT_EQ(graph.Marks(1)->count(), 0);
    EXPECT_TRUE(graph.Marks(1)->isVisible());
    EXPECT_EQ(graph.Marks(0)->points(),
              (QList<QPointF>{{QtX(kDay + 10 * kHour), 5.0}, {QtX(kDay + 12 * kHour), 7.0}}));
    EXPECT_DOUBLE_EQ(graph.AxisT()->min(), 4.9);
    EXPECT_DOUBLE_EQ(graph.AxisT()->max(), 7.1);
    EXPECT_FALSE(graph.viewport()->grab().isNull());
}

// The time axis labels every tick differently, as briefly as the range allows.
TEST(TimeAxisFormatTest, ShortestFormatThatTellsTheTicksApart)
{
    const QDate day(2026, 3, 10);
    const struct {
        QDateTime min, max;
        const char* format;
    } cases[] = {
        {QDateTime(day, QTime(10, 0)), QDateTime(day, QTime(13, 0)), "hh:mm"},
        {QDateTime(day, QTime(16, 4)), QDateTime(day, QTime(16, 6)), "hh:mm:ss"},
        {QDateTime(day, QTime(16, 4)), QDateTime(day, QTime(16, 4, 3)), "hh:mm:ss.zzz"},
        {QDateTime(day, QTime(23, 0)), QDateTime(day.addDays(1), QTime(2, 0)), "dd.MM hh:mm"},
        {QDateTime(day, QTime(0, 0)), QDateTime(day.addDays(3), QTime(0, 0)), "dd.MM hh:mm"},
        {QDateTime(day, QTime(0, 0)), QDateTime(day.addMonths(1), QTime(0, 0)), "dd.MM.yy"},
    };
    constexpr int kTicks = 7;
    for (const auto& c : cases) {
        const QString format = TimeAxisFormat(c.min, c.max, kTicks);
        EXPECT_EQ(format, QString::fromLatin1(c.format)) << c.max.toString().toStdString();
        QStringList labels;
        for (int i = 0; i < kTicks; ++i)
            labels << c.min.addMSecs(c.min.msecsTo(c.max) * i / (kTicks - 1)).toString(format);
        labels.removeDuplicates();
        EXPECT_EQ(labels.size(), kTicks) << format.toStdString();
    }
}

TEST_F(SiloGraphTest, TimeAxisLabelsFollowTheShownRange)
{
    graph.ShowSilo(silos);   // 10:00 to 13:00
    EXPECT_EQ(graph.AxisTime()->format(), QStringLiteral("hh:mm"));
    silos->GetTIT(0)->AssignPoints({Point(kDay + 10 * kHour, 5.0), Point(kDay + 40 * kHour, 6.0)});
    graph.ShowSilo(silos);
    EXPECT_EQ(graph.AxisTime()->format(), QStringLiteral("dd.MM hh:mm"));
}

TEST(PointMarkTest, EveryStyleDrawsItsOwnMark)
{
    const QColor colour(Qt::red);
    const QImage none = PointMarkImage(psNothing, colour);
    std::vector<QImage> seen;
    for (int style = psRectangle; style <= psRightTriangle; ++style) {
        SCOPED_TRACE(style);
        const QImage mark = PointMarkImage(static_cast<TPointStyle>(style), colour);
        if (style == psNothing)
            continue;
        EXPECT_NE(mark, none);
        for (const QImage& other : seen)
            EXPECT_NE(mark, other);
        seen.push_back(mark);
    }
    EXPECT_EQ(PointStyleOf(-1), psRectangle);
    EXPECT_EQ(PointStyleOf(12), psRectangle);
    EXPECT_EQ(PointStyleOf(7), psDiamond);
}

TEST(GraphCursorTextTest, PrecisionAndDateTime)
{
    const TDateTime time = EncodeDateTime(2026, 3, 10, 9, 5, 7, 0);
    const struct {
        int precision;
        double value;
        const char* text;
    } cases[] = {
        {2, 5.0, "время: 10.03.2026 9:05:07; значение:  5.00°C "},
        {3, -12.3456, "время: 10.03.2026 9:05:07; значение: -12.346°C "},
        {5, 21.26, "время: 10.03.2026 9:05:07; значение:  21.3°C "},   // the half-degree setting
        {0, 7.4, "время: 10.03.2026 9:05:07; значение:     7°C "},
        {-1, 7.4, "время: 10.03.2026 9:05:07; значение: 7.400°C "},  // damaged setting
    };
    for (const auto& c : cases)
        EXPECT_EQ(GraphCursorText(time, c.value, c.precision), QString::fromUtf8(c.text)) << c.precision;
}

TEST_F(SiloGraphTest, CursorPositionGivesTimeAndTemperature)
{
    graph.ShowSilo(silos);
    const QPointF at = graph.chart()->mapToPosition(QPointF(QtX(kDay + 11 * kHour), -500), graph.Line(0));
    const QPointF viewPos = graph.mapFromScene(graph.chart()->mapToScene(at));
    const TSiloGraph::TCursorValue value = graph.ValueAt(viewPos);
    // One pixel of the view is a few minutes and a few degrees here.
    EXPECT_NEAR(value.Time, kDay + 11 * kHour, 0.1 * kHour);
    EXPECT_NEAR(value.Value, -500, 10);
}

TEST_F(SiloGraphTest, PrintsToPdf)
{
    graph.ShowSilo(silos);
    QTemporaryDir dir;
    const QString file = dir.filePath("chart.pdf");
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    graph.Print(printer);
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(4) == "%PDF");
    EXPECT_GT(pdf.size(), 1000);
}

// A printer that does not take the chart (a PDF file whose folder is a regular file, which stops
// root too) is told in a warning box naming the file; one that takes it says nothing.
TEST_F(SiloGraphTest, APrinterThatDoesNotTakeTheChartIsTold)
{
    TScriptedModal modal;
    graph.ShowSilo(silos);
    QTemporaryDir dir;
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    struct Case {
        const char* what;
        QString file;
        bool printed;
    };
    const Case cases[] = {
        {"a file that can be written", dir.filePath("chart.pdf"), true},
        {"a file in a folder that is a file", dir.filePath("file/chart.pdf"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        modal.questions.clear();
        if (!c.printed)
            modal.ThenAnswer(QMessageBox::Ok);
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(c.file);
        EXPECT_EQ(PrintGraph(graph, printer, &modal.Window), c.printed);
        EXPECT_EQ(QFile::exists(c.file), c.printed);
        if (c.printed) {
            EXPECT_TRUE(modal.questions.empty());
            continue;
        }
        ASSERT_EQ(modal.questions.size(), 1u);
        EXPECT_EQ(modal.questions.front(),
                  QStringLiteral("График не напечатан: файл «%1» не принял печать").arg(c.file));
        EXPECT_EQ(modal.icons.back(), QMessageBox::Warning);
    }
}

// A print queue that does not accept jobs (a CUPS server of the test's own) refuses the chart as
// the chart's job is handed over: told in a warning box naming the printer and the server's answer,
// as a report's print is; a queue that takes the job prints it and says nothing.
TEST_F(SiloGraphTest, AChartThePrintServerRefusesIsTold)
{
    TPrivateCups cups;
    if (!cups.Started())
        GTEST_SKIP() << cups.Why();
    TScriptedModal modal;
    graph.ShowSilo(silos);
    struct Case {
        const char* queue;
        bool printed;
    };
    for (const Case& c : {Case{"FilePrinter", true}, Case{"Rejecting", false}}) {
        SCOPED_TRACE(c.queue);
        modal.questions.clear();
        if (!c.printed)
            modal.ThenAnswer(QMessageBox::Ok);
        QPrinter printer;
        printer.setPrinterName(QString::fromLatin1(c.queue));
        ASSERT_EQ(printer.outputFormat(), QPrinter::NativeFormat);
        EXPECT_EQ(PrintGraph(graph, printer, &modal.Window), c.printed);
        if (c.printed) {
            EXPECT_TRUE(modal.questions.empty());
            EXPECT_TRUE(cups.WaitForJob(cups.LastJob(QStringLiteral("FilePrinter"))));
            QFile pdf(cups.OutputFile(QStringLiteral("FilePrinter")));
            ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << cups.ErrorLog();
            EXPECT_EQ(pdf.read(4), QByteArray("%PDF"));
            continue;
        }
        ASSERT_EQ(modal.questions.size(), 1u);
        // The server's own words follow the sentence: "Destination "Rejecting" is not accepting jobs."
        const QString told = modal.questions.front();
        EXPECT_TRUE(told.startsWith(QStringLiteral("График не напечатан: принтер «Rejecting» не принял задание: ")))
            << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("not accepting jobs"))) << told.toStdString();
        EXPECT_EQ(modal.icons.back(), QMessageBox::Warning);
    }
}

// The chart printed as the operator prints it, from its preview, on a default queue without a
// driver (asked for its driver, the server answers "Not Found"): the preview draws the chart
// through the printer and hands nothing over, so it tells nothing; the print from it is told once, in the
// server's own words, when the queue does not accept jobs, and not at all when it does.
TEST_F(SiloGraphTest, AChartPrintedFromItsPreviewIsToldInTheServersWords)
{
    TPrivateCups cups;
    if (!cups.Started())
        GTEST_SKIP() << cups.Why();
    TScriptedModal modal;
    graph.ShowSilo(silos);
    struct Case {
        const char* queue;
        bool printed;
    };
    for (const Case& c : {Case{"RawQueue", true}, Case{"RawRejecting", false}}) {
        SCOPED_TRACE(c.queue);
        const QString queue = QString::fromLatin1(c.queue);
        modal.questions.clear();
        if (!c.printed)
            modal.ThenAnswer(QMessageBox::Ok);
        const int jobs = cups.LastJob(queue);
        // The queue is the user's default, so the preview opens on it.
        const ScopedEnv byDefault("PRINTER", c.queue);
        modal.ThenDialog([](QDialog& dialog) { return dialog.exec(); });
        WhenShown<QPrintPreviewDialog>([queue](QPrintPreviewDialog& preview) {
            WhenShown<QPrintDialog>([queue](QPrintDialog& dialog) {
                for (QComboBox* printers : dialog.findChildren<QComboBox*>())
                    if (const int index = printers->findText(queue); index >= 0)
                        printers->setCurrentIndex(index);
                dialog.accept();
            });
            const QString print = QCoreApplication::translate("QPrintPreviewDialog", "Print");
            for (QAction* action : preview.findChildren<QAction*>())
                if (action->text() == print) {
                    action->trigger();
                    return;
                }
            ADD_FAILURE() << "the preview has no print button";
            preview.reject();
        });
        PreviewGraphPrint(graph, QStringLiteral("График"), &modal.Window);
        if (c.printed) {
            EXPECT_TRUE(modal.questions.empty()) << modal.questions.front().toStdString();
            EXPECT_GT(cups.LastJob(queue), jobs);
            continue;
        }
        ASSERT_EQ(modal.questions.size(), 1u) << modal.questions.front().toStdString();
        EXPECT_EQ(modal.questions.front(), QStringLiteral("График не напечатан: принтер «RawRejecting» не принял задание: "
                                                          "Destination \"RawRejecting\" is not accepting jobs."));
    }
}

class MainWindowGraphTest : public ::testing::Test {
protected:
    MainWindowGraphTest() : board(1, 1, 6), window(QStringList{"/opt/Tavik_zuzid/Tavik_zuzid"}, modal)
    {
        board.Silos(0, 0)->GetTIT(5)->AssignPoints({Point(kDay, 12.5), Point(kDay + kHour, 13)});
    }

    TAppFolders folders;
    TScriptedModal modal;
    TBoardFixture board;
    TMainWindowUnderTest window;
};

TEST_F(MainWindowGraphTest, ChosenSuspensionShownWithoutSwitchingThePage)
{
    window.ShowSiloGraph(board.Silos(0, 0));
    EXPECT_NE(window.pcMain->currentWidget(), window.tsGraph);
    EXPECT_EQ(window.Chart->Line(5)->count(), 3);
    EXPECT_EQ(window.Chart->chart()->title(), QStringLiteral("Температура силоса 1-1"));
    EXPECT_EQ(window.CursorLabel->text(), QStringLiteral("(вне графика)"));
}

TEST_F(MainWindowGraphTest, MouseMoveShowsTheCursorReadOut)
{
    window.Settings.Precision = 1;
    window.ShowSiloGraph(board.Silos(0, 0));
    window.Chart->resize(600, 400);
    EXPECT_TRUE(window.Chart->viewport()->hasMouseTracking());
    QMouseEvent move(QEvent::MouseMove, QPointF(300, 200), QPointF(300, 200), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.Chart->viewport(), &move);
    const QString text = window.CursorLabel->text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("время: 10.03.2026 "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("значение: +1[23]\\.\\d°C $")))) << text.toStdString();
}

// A read-out taken over one suspension's lines is not left standing over another's.
TEST_F(MainWindowGraphTest, AnotherSuspensionClearsTheReadOut)
{
    window.ShowSiloGraph(board.Silos(0, 0));
    window.Chart->resize(600, 400);
    QMouseEvent move(QEvent::MouseMove, QPointF(300, 200), QPointF(300, 200), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.Chart->viewport(), &move);
    ASSERT_TRUE(window.CursorLabel->text().startsWith(QStringLiteral("время: ")));
    window.ShowSiloGraph(nullptr);
    EXPECT_EQ(window.CursorLabel->text(), QStringLiteral("(вне графика)"));
}

// The sixth sensor, the only one read here, spans the scale: its highest and lowest steps keep a
// twentieth of the span off the plot's border instead of lying on it.
TEST_F(MainWindowGraphTest, TheTopLineKeepsOffThePlotsBorder)
{
    window.ShowSiloGraph(board.Silos(0, 0));
    EXPECT_DOUBLE_EQ(window.Chart->AxisT()->max(), 13 + 0.5 / 20);
    EXPECT_DOUBLE_EQ(window.Chart->AxisT()->min(), 12.5 - 0.5 / 20);
}

TEST_F(MainWindowGraphTest, PrintActionOpensThePreviewOnTheChartPage)
{
    window.Execute(window.acGraphView);
    EXPECT_EQ(window.pcMain->currentWidget(), window.tsGraph);
    window.aList.UpdateAll();
    ASSERT_TRUE(window.acPrintGraph->isEnabled());
    bool shown = false;
    modal.ThenDialog([&](QDialog& dialog) {
        shown = qobject_cast<QPrintPreviewDialog*>(&dialog) != nullptr;
        return int(QDialog::Rejected);
    });
    window.Execute(window.acPrintGraph);
    EXPECT_TRUE(shown);

    window.Execute(window.acMainView);
    window.aList.UpdateAll();
    EXPECT_FALSE(window.acPrintGraph->isEnabled());
}

} // namespace
