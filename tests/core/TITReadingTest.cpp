/*
 * Tests how a TIT sensor turns raw octet replies or archive values into temperatures, then into
 * stored points and period averages. Each test takes the same sensor from the fixture's
 * configuration and feeds it through AddRawReading or AddValue, which fill the current pass's
 * values. StorePoint then turns those values into one point and updates the averages. Rules()
 * supplies the calculation from the four words to a resistance, and the settings' own procedure is
 * used when that calculation is empty. ClearValues, ClearPoints and ClearAverages each empty a
 * different part of this state.
 */
#include "SensorTestSupport.h"

#include "base/Exception.h"
#include "core/Device/Device.h"

#include <gtest/gtest.h>

namespace {

class TITReading : public SensorTest {
protected:
    THardConfig tree{4, 12, 6};
    // The sensor at indices 2, 4 and 1; the raw log names it 3.5.2, each index plus one.
    TTIT& tit = *tree.GetMB(2)->GetSilos(4)->GetTIT(1);
    // A fixed time, so points and LastTime compare exactly; TDateTime counts in days, so passStart
    // + 1 below is the next day.
    const TDateTime passStart = EncodeDateTime(2024, 5, 10, 9, 0, 0, 0);
};

} // namespace

TEST_F(TITReading, RawWordsAreSignedLittleEndianAndCalibrated)
{
    TRawWords seen;
    TReadingRules rules = Rules();
    // Records the words it was given and returns a resistance of 56.1 whatever they are, so
    // decoding and calibration are checked apart.
    rules.Calc = [&](const TRawWords& w) {
        seen = w;
        return 56.1;
    };
    tit.SetOff(kR0Ohm50);
    tit.SetMult(kMultOhm50);
    tit.SetTk(0.5);
    // Each pair of octets is one 16-bit word, low octet first; only the first eight octets are
    // read.
    const std::vector<uint8_t> raw{0xE8, 0x03, 0x00, 0x80, 0xFF, 0xFF, 0x14, 0x05, 0xAA};   // 9th octet ignored
    tit.AddRawReading(raw, passStart, rules);

    EXPECT_EQ(seen.U1, 1000);
    EXPECT_EQ(seen.U2, -32768);   // 0x8000 and above are negative
    EXPECT_EQ(seen.U3, -1);
    EXPECT_EQ(seen.U4, 1300);
    ASSERT_EQ(tit.Values().size(), 1u);
    // The expectation works the calibration through: (56.1 - 50) * 4.6729 + 0.5, about 29.005.
    EXPECT_DOUBLE_EQ(tit.GetValue(), (56.1 - 50.0) * 4.6729 + 0.5);
    EXPECT_EQ(tit.LastTime(), passStart);

    const auto log = Log();
    ASSERT_EQ(log.size(), 1u);
    // The trace prints the four words and T, the calculated resistance, with three decimals.
    EXPECT_EQ(log[0].first, "3.5.2 : U1=1000 U2=-32768 U3=-1 U4=1300 T=56.100");
    EXPECT_EQ(log[0].second, kLogRawTrace);
}

TEST_F(TITReading, ShortReadingAndFailingCalculationRaiseAndAddNothing)
{
    EXPECT_THROW(
        {
            try {
                // Seven octets are one short of four words, so the reading is refused.
                tit.AddRawReading(std::vector<uint8_t>(7, 0), passStart, Rules());
            } catch (const Exception& e) {
                EXPECT_STREQ(e.what(), "нет данных");
                // Rethrown so EXPECT_THROW still sees the Exception once its message is checked.
                throw;
            }
        },
        Exception);
    TReadingRules failing = Rules();
    failing.Calc = [](const TRawWords&) -> double { throw Exception("Скрипт не выполнен. (деление на ноль)"); };
    // An exception from the calculation passes out of AddRawReading, and, like the short reading,
    // adds no value.
    EXPECT_THROW(tit.AddRawReading(Raw(1), passStart, failing), Exception);
    EXPECT_TRUE(tit.Values().empty());
}

TEST_F(TITReading, AReplyClearsTheNoReplyMarkAndTimeZeroMeansNow)
{
    // SetValid(false) sets the no-reply flag; a reply that is read must clear it.
    tit.SetValid(false);
    EXPECT_EQ(tit.Flags() & kTITNoReply, kTITNoReply);
    const TDateTime before = Now();
    // A time of 0 stands for the current time, so LastTime is no earlier than the moment taken
    // just before.
    tit.AddRawReading(Raw(250), 0, Rules());
    EXPECT_EQ(tit.Flags() & kTITNoReply, 0);
    EXPECT_GE(tit.LastTime(), before);
}

TEST_F(TITReading, APassStoresTheRobustMeanAndKeepsItsValuesUntilCleared)
{
    tit.SetOff(1.0);   // installed, with R - 1 as the temperature
    for (int16_t u1 : {210, 211, 260})
        tit.AddRawReading(Raw(u1), passStart, Rules());
    // StorePoint makes one point at passStart from the three pass values, though 260 lies far from
    // the other two.
    tit.StorePoint(passStart, Rules());
    ASSERT_EQ(tit.PointCount(), 1);
    EXPECT_NEAR(tit.GetPoint(0)->Value, 20.07037037037037, 1e-9);
    EXPECT_EQ(tit.GetPoint(0)->Time, passStart);
    EXPECT_EQ(tit.Values().size(), 3u);   // they keep deciding colour and text

    tit.ClearValues();
    tit.SetValid(false);
    // A day later, with no values and the sensor marked invalid, the point holds kNoData instead
    // of a number.
    tit.StorePoint(passStart + 1, Rules());   // a pass without any reply stores "no data"
    EXPECT_EQ(tit.GetPoint(1)->Value, kNoData);
}

TEST_F(TITReading, ArchiveValuesAreKeptAsTheyCome)
{
    tit.SetOff(kR0Ohm53);
    tit.SetMult(kMultOhm53);
    // An archive value is taken as the final temperature: the offset and multiplier set above
    // change nothing, and no raw trace is logged.
    tit.AddValue(true, passStart, 12.25, Settings);
    tit.StorePoint(tit.LastTime(), Rules());
    EXPECT_EQ(tit.GetValue(), 12.25);
    EXPECT_EQ(tit.GetPoint(0)->Value, 12.25);
    EXPECT_TRUE(Log().empty());
    // An archive value marked false sets the no-reply flag.
    tit.AddValue(false, passStart, 13.25, Settings);
    EXPECT_EQ(tit.Flags() & kTITNoReply, kTITNoReply);
}

TEST_F(TITReading, PointAccessOutsideTheHistoryGivesNone)
{
    tit.AddValue(true, passStart, 1, Settings);
    tit.StorePoint(passStart, Rules());
    // Indices on either side of the history give an empty result rather than throwing.
    EXPECT_FALSE(tit.GetPoint(-1));
    EXPECT_FALSE(tit.GetPoint(1));
    EXPECT_FALSE(tit.GetAverage(-1));
    EXPECT_FALSE(tit.GetAverage(1));
    EXPECT_TRUE(tit.GetAverage(0));
    // Deleting at -1 or past the end is ignored; deleting the only point also drops the average
    // built from it.
    tit.DeletePoint(-1, Settings.AveragePeriod);
    tit.DeletePoint(3, Settings.AveragePeriod);
    EXPECT_EQ(tit.PointCount(), 1);
    tit.DeletePoint(0, Settings.AveragePeriod);
    EXPECT_EQ(tit.PointCount(), 0);
    EXPECT_EQ(tit.AverageCount(), 0);
}

TEST_F(TITReading, ClearPointsAlsoEmptiesThePassValues)
{
    tit.AddValue(true, passStart, 1, Settings);
    tit.StorePoint(passStart, Rules());
    tit.ClearPoints();
    EXPECT_EQ(tit.PointCount(), 0);
    EXPECT_EQ(tit.AverageCount(), 0);
    EXPECT_TRUE(tit.Values().empty());
}

// A sensor whose last pass raised the rate alarm and then found it silent is painted black (no
// reply, its value 14 within -36..70); emptied, it is painted as one without data.
TEST_F(TITReading, ClearPointsLeavesNothingOfTheLastPass)
{
    Settings.UseCheckSpeed = true;
    Settings.CheckSpeed = 0.5;
    tit.SetOff(kR0Ohm50);
    // 10 on four days, then 14: (14 - 10) / 4 = 1 degree a day, over 0.5.
    for (int day = 0; day < 5; ++day) {
        // Each day's pass starts empty, so StorePoint sees only that day's value.
        tit.ClearValues();
        tit.AddValue(true, passStart + day, day == 4 ? 14 : 10, Settings);
        tit.StorePoint(passStart + day, Rules());
    }
    ASSERT_TRUE(tit.SpeedAlarm());
    tit.SetValid(false);
    ASSERT_EQ(tit.GetColor(Settings), clBlack);

    tit.ClearPoints();
    // Clearing also resets the no-reply flag, the rate alarm and LastTime, which together had made
    // the sensor black.
    EXPECT_EQ(tit.Flags() & kTITNoReply, 0);
    EXPECT_FALSE(tit.SpeedAlarm());
    EXPECT_EQ(tit.LastTime(), 0);
    EXPECT_EQ(tit.GetColor(Settings), clGreen) << "no data";
}

TEST_F(TITReading, AveragesFollowTheConfiguredPeriod)
{
    // Averages cover 60-minute spans that include their end: minutes 30 and 60 share one, (10 +
    // 20) / 2 = 15, and minute 80 starts the next, 40.
    Settings.AveragePeriod = 60;
    const TDateTime day = EncodeDate(2024, 5, 10);
    for (auto [minute, value] : {std::pair{30, 10.0}, {60, 20.0}, {80, 40.0}}) {
        tit.ClearValues();
        // minute / 1440.0 turns minutes into the fraction of a day that TDateTime counts in.
        tit.AddValue(true, day + minute / 1440.0, value, Settings);
        tit.StorePoint(day + minute / 1440.0, Rules());
    }
    ASSERT_EQ(tit.AverageCount(), 2);
    EXPECT_EQ(tit.GetAverage(0)->Value, 15.0);
    EXPECT_EQ(tit.GetAverage(1)->Value, 40.0);

    Settings.AveragePeriod = 0;
    EXPECT_EQ(tit.AverageCount(), 2);   // the averages stay until rebuilt
    // With period 0 each point becomes its own average, so three.
    tit.RebuildAverages(Settings.AveragePeriod);
    EXPECT_EQ(tit.AverageCount(), 3);
    tit.ClearAverages();
    EXPECT_EQ(tit.AverageCount(), 0);
}

TEST_F(TITReading, AssignedPointsAreSortedAndAveraged)
{
    std::vector<TTITPoint> points(2);
    points[0].SetTime(passStart + 1);
    points[0].Value = 2;
    points[1].SetTime(passStart);
    points[1].Value = 1;
    tit.AddValue(true, passStart, 7, Settings);
    // The points are sorted by time, so the one at passStart comes first, and averaged; the
    // current value from AddValue stays 7.
    tit.AssignPoints(points);
    ASSERT_EQ(tit.PointCount(), 2);
    EXPECT_EQ(tit.GetPoint(0)->Value, 1);
    EXPECT_EQ(tit.AverageCount(), 2);
    EXPECT_EQ(tit.GetValue(), 7);
}

TEST_F(TITReading, TheSettingsProcedureTurnsTheWordsIntoTheResistance)
{
    TReadingRules own = Rules();
    own.Calc = {};   // the settings' own procedure
    Settings.CalcProc = BuiltInCalcProc();
    Settings.Ri = 51;
    tit.SetOff(kR0Ohm50);
    tit.SetMult(kMultOhm50);
    // The built-in procedure turns these four words into the resistance 56.1, which is then
    // calibrated; Tk is left at zero here.
    tit.AddRawReading(Raw(1000, 0, 100, 1300), passStart, own);
    EXPECT_NEAR(tit.GetValue(), (56.1 - 50.0) * 4.6729, 1e-9);
    EXPECT_EQ(Log().back().first, "3.5.2 : U1=1000 U2=0 U3=100 U4=1300 T=56.100");

    // A procedure edited in the settings counts from the next reading on.
    Settings.CalcProc = QStringLiteral("U1 + U4");
    tit.ClearValues();
    // The edited text applies to this reading: -2 + 60 gives 58.
    tit.AddRawReading(Raw(-2, 0, 0, 60), passStart, own);
    EXPECT_NEAR(tit.GetValue(), (58 - 50.0) * 4.6729, 1e-9);

    // A failing procedure passes its error on and adds no value.
    Settings.CalcProc = QStringLiteral("U1 div U2");
    // U2 is 0, so the division fails; the next procedure is incomplete and fails likewise.
    EXPECT_THROW(tit.AddRawReading(Raw(5, 0), passStart, own), Exception);
    Settings.CalcProc = QStringLiteral("U1 +");
    EXPECT_THROW(tit.AddRawReading(Raw(5, 0), passStart, own), Exception);
    // Only the value read with the edited procedure remains; neither failure added one.
    EXPECT_EQ(tit.Values().size(), 1u);
}
