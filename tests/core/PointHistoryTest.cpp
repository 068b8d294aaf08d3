#include "core/Device/PointHistory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

namespace {

constexpr double kSecond = 1.0 / 86400.0;

TDateTime At(int hour, int minute, int second = 0)
{
    return EncodeDateTime(2024, 5, 10, hour, minute, second, 0);
}

std::vector<double> Times(const TPointList& points)
{
    std::vector<double> times;
    for (const TTITPoint& p : points)
        times.push_back(p.Time);
    return times;
}

// The averages a history would have if built from scratch now.
std::vector<TTITPoint> Rebuilt(const TPointHistory& history, int period)
{
    TPointHistory copy;
    copy.Assign({history.Points().begin(), history.Points().end()}, period);
    return copy.Averages();
}

void ExpectSameAverages(const std::vector<TTITPoint>& actual, const std::vector<TTITPoint>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].Time, expected[i].Time) << i;
        EXPECT_EQ(actual[i].UnixTime, expected[i].UnixTime) << i;
        EXPECT_EQ(actual[i].Value, expected[i].Value) << i;
    }
}

} // namespace

TEST(PointHistory, StoresWithinAMillionthOfADayReplace)
{
    TPointHistory h;
    const TDateTime t = At(12, 0);
    h.Store(t, 1.0, 0);
    h.Store(t + 0.05 * kSecond, 2.0, 0);   // 0.05 s later: the same poll
    ASSERT_EQ(h.PointCount(), 1u);
    EXPECT_EQ(h.Point(0).Value, 2.0);
    EXPECT_EQ(h.Point(0).Time, t + 0.05 * kSecond);

    h.Store(t + 0.15 * kSecond, 3.0, 0);   // 0.1 s after the last one: another poll
    ASSERT_EQ(h.PointCount(), 2u);
    EXPECT_EQ(h.Point(1).Value, 3.0);
}

TEST(PointHistory, KeepsPointsInTimeOrderWhateverTheOrderOfStores)
{
    TPointHistory h;
    const TDateTime times[] = {At(5, 0), At(1, 0), At(9, 0), At(3, 0), At(7, 0), At(1, 0)};
    for (TDateTime t : times)
        h.Store(t, t, 0);
    EXPECT_EQ(Times(h.Points()), (std::vector<double>{At(1, 0), At(3, 0), At(5, 0), At(7, 0), At(9, 0)}));
    EXPECT_EQ(h.Point(2).UnixTime, DateTimeToUnix(At(5, 0)));
}

TEST(PointHistory, AssignSortsAndKeepsEqualTimesApart)
{
    TPointHistory h;
    std::vector<TTITPoint> points(3);
    points[0].SetTime(At(2, 0));
    points[0].Value = 1;
    points[1].SetTime(At(1, 0));
    points[1].Value = 2;
    points[2].SetTime(At(2, 0));
    points[2].Value = 3;
    h.Assign(points, 0);
    ASSERT_EQ(h.PointCount(), 3u);
    EXPECT_EQ(h.Point(0).Value, 2);
    EXPECT_EQ(h.Point(1).Value, 1);   // equal times keep the order they came in
    EXPECT_EQ(h.Point(2).Value, 3);
}

// A merged point within a millionth of a day of one the history has is the same poll: the
// history's own value stays; 0.15 s away it is another poll and goes in after it.
TEST(PointHistory, MergeAddsOnlyPointsAtTimesTheHistoryLacks)
{
    const auto point = [](TDateTime time, double value) {
        TTITPoint p;
        p.SetTime(time);
        p.Value = value;
        return p;
    };
    TPointHistory h;
    h.Assign({point(At(1, 0), 1), point(At(3, 0), 3)}, 60);
    h.Merge({point(At(3, 0) + 0.05 * kSecond, 30), point(At(4, 0), 4), point(At(0, 30), 0.5),
             point(At(1, 0) - 0.05 * kSecond, 10), point(At(3, 0) + 0.15 * kSecond, 35)},
            60);
    EXPECT_EQ(Times(h.Points()), (std::vector<double>{At(0, 30), At(1, 0), At(3, 0), At(3, 0) + 0.15 * kSecond, At(4, 0)}));
    std::vector<double> values;
    for (const TTITPoint& p : h.Points())
        values.push_back(p.Value);
    EXPECT_EQ(values, (std::vector<double>{0.5, 1, 3, 35, 4}));
    // Hour windows: 00:30 and 01:00 end at 01:00, 03:00 at 03:00, 03:00:00.15 and 04:00 at 04:00.
    ExpectSameAverages(h.Averages(), {point(At(1, 0), 0.75), point(At(3, 0), 3), point(At(4, 0), 19.5)});

    h.Merge({point(At(4, 0) + 0.05 * kSecond, 99)}, 60);
    EXPECT_EQ(h.PointCount(), 5u);
    EXPECT_EQ(h.Point(4).Value, 4);
}

TEST(PointHistory, PeriodZeroAveragesAreThePoints)
{
    TPointHistory h;
    h.Store(At(2, 0), 5, 0);
    h.Store(At(1, 0), 4, 0);
    ExpectSameAverages(h.Averages(), {h.Points().begin(), h.Points().end()});
    EXPECT_EQ(h.AverageCount(), 2u);
    EXPECT_EQ(h.Average(1).Value, 5);
}

TEST(PointHistory, HourWindowsEndOnTheHourAndTakeTheirBoundary)
{
    TPointHistory h;
    h.Store(At(0, 30), 10, 60);
    h.Store(At(1, 0), 20, 60);   // on the boundary: the earlier window
    h.Store(At(1, 20), 40, 60);
    const auto averages = h.Averages();
    ASSERT_EQ(averages.size(), 2u);
    EXPECT_EQ(averages[0].Value, 15);
    EXPECT_EQ(averages[0].UnixTime, DateTimeToUnix(At(1, 0)));
    EXPECT_EQ(averages[1].Value, 40);
    EXPECT_EQ(averages[1].UnixTime, DateTimeToUnix(At(2, 0)));
}

TEST(PointHistory, WindowsRunOnFromTheFirstDaysMidnightWithoutGaps)
{
    TPointHistory h;
    // 50-minute windows do not divide a day: the next day's windows continue the count.
    h.Store(EncodeDateTime(2024, 5, 10, 0, 10, 0, 0), 1, 50);
    h.Store(EncodeDateTime(2024, 5, 11, 0, 10, 0, 0), 2, 50);   // 1450 min: window 28 ends at 1450
    const auto averages = h.Averages();
    ASSERT_EQ(averages.size(), 2u);
    EXPECT_EQ(averages[0].UnixTime, DateTimeToUnix(EncodeDateTime(2024, 5, 10, 0, 50, 0, 0)));
    EXPECT_EQ(averages[1].UnixTime, DateTimeToUnix(EncodeDateTime(2024, 5, 11, 0, 10, 0, 0)));
}

TEST(PointHistory, PeriodsOfADayAndMoreGiveValidWindows)
{
    TPointHistory h;
    h.Store(EncodeDateTime(2024, 5, 10, 6, 0, 0, 0), 1, 2 * 1440);
    h.Store(EncodeDateTime(2024, 5, 11, 6, 0, 0, 0), 3, 2 * 1440);
    h.Store(EncodeDateTime(2024, 5, 12, 6, 0, 0, 0), 7, 2 * 1440);
    const auto averages = h.Averages();
    ASSERT_EQ(averages.size(), 2u);
    EXPECT_EQ(averages[0].Value, 2);
    EXPECT_EQ(averages[0].Time, EncodeDate(2024, 5, 12));
    EXPECT_EQ(averages[1].Value, 7);
    EXPECT_EQ(averages[1].Time, EncodeDate(2024, 5, 14));
}

TEST(PointHistory, IncrementalAveragesEqualARebuildAfterEveryStore)
{
    // Stores in random order, replacements within the span, points before the first day (which
    // move the windows' origin) and a change of period on the way.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> minute(0, 6 * 1440);
    std::uniform_int_distribution<int> centi(-500, 3500);
    TPointHistory h;
    const TDateTime origin = EncodeDate(2024, 1, 10);
    for (int i = 0; i < 400; ++i) {
        const int period = i < 200 ? 45 : 90;
        TDateTime time = origin + minute(random) / 1440.0;
        if (i % 17 == 0 && h.PointCount() > 0)
            time = h.Point(static_cast<size_t>(i) % h.PointCount()).Time + 0.4e-6;   // a replacement
        if (i == 150)
            time = origin - 3.5;   // earlier than all: the origin moves
        h.Store(time, centi(random) / 100.0, period);
        ExpectSameAverages(h.Averages(), Rebuilt(h, period));
        ASSERT_TRUE(std::is_sorted(h.Points().begin(), h.Points().end(),
                                   [](const TTITPoint& a, const TTITPoint& b) { return a.Time < b.Time; }));
    }
}

TEST(PointHistory, DeleteAndClearAverages)
{
    TPointHistory h;
    h.Store(At(0, 30), 10, 60);
    h.Store(At(1, 30), 20, 60);
    h.Delete(0, 60);
    ASSERT_EQ(h.PointCount(), 1u);
    ASSERT_EQ(h.AverageCount(), 1u);
    EXPECT_EQ(h.Average(0).Value, 20);
    h.Delete(5, 60);   // out of range: nothing
    EXPECT_EQ(h.PointCount(), 1u);

    h.ClearAverages();
    EXPECT_EQ(h.AverageCount(), 0u);
    h.Store(At(3, 0), 30, 60);   // a store brings the averages back in full
    EXPECT_EQ(h.AverageCount(), 2u);

    h.Clear();
    EXPECT_EQ(h.PointCount(), 0u);
    EXPECT_EQ(h.AverageCount(), 0u);
}

// A year of history read from a file, then a pass's point: the points kept stay where they are.
// Were a history one block of memory, the first pass after loading would move every sensor's
// history into a block twice its size at once: the whole history twice in memory.
TEST(PointHistory, APointAfterTheLastMovesNoneOfTheOthers)
{
    std::vector<TTITPoint> year(365 * 24);
    for (size_t i = 0; i < year.size(); ++i)
        year[i].SetTime(EncodeDate(2024, 1, 1) + static_cast<double>(i) / 24);
    TPointHistory h;
    h.Assign(std::move(year), 0);
    const TTITPoint* first = &h.Point(0);
    const TTITPoint* last = &h.Point(365 * 24 - 1);
    h.Store(EncodeDate(2025, 1, 1), 12.5, 0);
    ASSERT_EQ(h.PointCount(), 365u * 24 + 1);
    EXPECT_EQ(&h.Point(0), first);
    EXPECT_EQ(&h.Point(365 * 24 - 1), last);
}

// The revision stays only when the averaged points are the ones before followed by new ones (the
// last of those before may take a new value, not a new time): what a reader read of them stands.
TEST(PointHistory, TheRevisionStaysOnlyWhenAveragesGrowAfterTheLast)
{
    const auto point = [](TDateTime time) {
        TTITPoint p;
        p.SetTime(time);
        return p;
    };
    struct Case {
        const char* name;
        int period;   // of the history's three points 01:00, 02:00 and 02:30
        std::function<void(TPointHistory&)> change;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"a later point", 0, [](TPointHistory& h) { h.Store(At(3, 0), 9, 0); }, true},
        {"a later point in the last window", 60, [](TPointHistory& h) { h.Store(At(2, 45), 9, 60); }, true},
        {"a later point in a new window", 60, [](TPointHistory& h) { h.Store(At(3, 30), 9, 60); }, true},
        {"nothing new merged", 0, [&](TPointHistory& h) { h.Merge({point(At(2, 0))}, 0); }, true},
        {"an earlier point", 0, [](TPointHistory& h) { h.Store(At(1, 30), 9, 0); }, false},
        {"an earlier point in the last window", 60, [](TPointHistory& h) { h.Store(At(2, 15), 9, 60); }, false},
        {"a point before the first", 60, [](TPointHistory& h) { h.Store(At(0, 30), 9, 60); }, false},
        {"the last poll again", 0, [](TPointHistory& h) { h.Store(At(2, 30) + 0.05 * kSecond, 9, 0); }, false},
        {"a later point for another period", 60, [](TPointHistory& h) { h.Store(At(3, 0), 9, 30); }, false},
        {"a point merged", 0, [&](TPointHistory& h) { h.Merge({point(At(1, 30))}, 0); }, false},
        {"a point deleted", 0, [](TPointHistory& h) { h.Delete(2, 0); }, false},
        {"the averages rebuilt", 0, [](TPointHistory& h) { h.RebuildAverages(0); }, false},
        {"the averages cleared", 0, [](TPointHistory& h) { h.ClearAverages(); }, false},
        {"the points assigned", 0, [&](TPointHistory& h) { h.Assign({point(At(1, 0)), point(At(2, 0))}, 0); }, false},
        {"the points cleared", 0, [](TPointHistory& h) { h.Clear(); }, false},
        // Made alike, so that its own revision is the history's: other points all the same.
        {"another history swapped in", 0,
         [](TPointHistory& h) {
             TPointHistory other;
             for (const TDateTime time : {At(1, 10), At(2, 10), At(2, 40)})
                 other.Store(time, 1, 0);
             h.Swap(other);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPointHistory h;
        for (const TDateTime time : {At(1, 0), At(2, 0), At(2, 30)})
            h.Store(time, 1, c.period);
        const uint64_t revision = h.Revision();
        const std::vector<TTITPoint> before = h.Averages();
        c.change(h);
        EXPECT_EQ(h.Revision() == revision, c.kept);
        if (!c.kept)
            continue;
        const std::vector<TTITPoint> after = h.Averages();
        ASSERT_GE(after.size(), before.size());
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(after[i].Time, before[i].Time) << i;
            if (i + 1 < before.size()) {
                EXPECT_EQ(after[i].Value, before[i].Value) << i;
            }
        }
    }
}
