// Data files with which the fuzz targets (tools/fuzz) found faults, each read as the program
// reads its data file, into a tree whose sensors already hold two readings each: each ends in a
// whole load or a partial one that says why, within the bounds of a reader of outside data, and
// the stream reader alone gives the same result, words and points.
#include "DataFileReaders.h"
#include "support/BoundedRun.h"

#include <QString>

#include <optional>

namespace {

QString Finding(const char* name)
{
    return QStringLiteral(TZ_CORE_TEST_DATA "/fuzz_findings/") + QString::fromLatin1(name);
}

// Two readings in every sensor, as after two passes.
void FillTwoReadingsEach(const THardConfig& tree)
{
    for (int b = 0; b < tree.MBCount(); ++b)
        for (int s = 0; s < tree.SilosPerMB(); ++s)
            for (int t = 0; t < tree.TITPerSilos(); ++t)
                tree.GetMB(b)->GetSilos(s)->GetTIT(t)->AssignPoints(HourlyPoints(1 + t, 10.0 * b + s, 2));
}

} // namespace

TEST(DataFileFuzzFindings, EachEndsInAWholeOrAPartialLoadThatSaysWhyAndBothReadersAgree)
{
    const auto own = HourlyPoints(1, 0, 2);   // what sensor 0-0-0 holds before the load
    const struct {
        const char* file;
        TDataFileLoad::Result result;
        const char* reason;   // a part of the reason of a partial load
        TPointsRead read;
        std::optional<std::vector<TTITPoint>> first;   // sensor 0-0-0 afterwards, when checked
    } cases[] = {
        // A point whose text time is no date and whose unix time lies some 10^20 years on.
        {"datafile-unix-time-beyond-the-years.dxml", TDataFileLoad::Result::Partial, "не является датой и временем",
         {1, 0}, std::nullopt},
        // A time text ending in a no-break space beside a unix time of 2024-03-01 00:00:00: the
        // text, trimmed, is the time.
        {"datafile-time-with-a-blank-beyond-ascii-beside-unixtime.dxml", TDataFileLoad::Result::Complete, "",
         {1, 1}, std::vector{MakePoint(EncodeDateTime(2024, 2, 29, 23, 59, 59, 900), 1)}},
        // The same blank before the time, beside a unix time of 0 (1970).
        {"datafile-time-with-a-blank-beyond-ascii-beside-unixtime-zero.dxml", TDataFileLoad::Result::Complete, "",
         {1, 1}, std::vector{MakePoint(EncodeDateTime(2024, 5, 1, 10, 0, 0, 0), 1)}},
        // Sensor 0-0-0's element sits in a device with an attribute name of 4097 characters, and a
        // later point has a time nobody reads: the stream reader stops at the name, before the
        // sensor, which keeps its own readings.
        {"datafile-name-over-4096-characters-after-a-sensor.dxml", TDataFileLoad::Result::Partial, "ошибка XML в строке 2",
         {0, 0}, own},
        // A point holding an element whose name has 4,097 characters, then another suspension:
        // the stream reader stops inside the point, its time and value read, and the next
        // suspension unread.
        {"datafile-element-name-over-4096-characters-in-a-point.dxml", TDataFileLoad::Result::Partial,
         "ошибка XML в строке 2", {1, 2},
         std::vector{MakePoint(EncodeDateTime(2024, 5, 1, 10, 0, 0, 0), 1), MakePoint(EncodeDateTime(2024, 5, 1, 12, 0, 0, 0), 5)}},
        // UTF-16 without a byte-order mark, starting with a line break: read as UTF-8 it is a NUL
        // at the start of line 2, and nothing is read.
        {"datafile-utf-16-without-byte-order-mark.dxml", TDataFileLoad::Result::Partial, "ошибка XML в строке 2, позиции 1",
         {0, 0}, own},
    };
    for (const auto& c : cases) {
        ExpectBounded(c.file, [&] {
            THardConfig tree(2, 6, 6);
            THardConfig alone(2, 6, 6);
            FillTwoReadingsEach(tree);
            FillTwoReadingsEach(alone);
            const TDataFileLoad load = ExpectReadersAgree(tree, alone, Finding(c.file), c.file);
            EXPECT_EQ(load.result, c.result) << c.file;
            EXPECT_TRUE(load.error.contains(QString::fromUtf8(c.reason))) << c.file << ": " << load.error.toStdString();
            EXPECT_EQ(load.read, c.read) << c.file << ": " << load.read.sensors << " " << load.read.points;
            if (c.first)
                ExpectSamePoints(tree.GetMB(0)->GetSilos(0)->GetTIT(0)->Points(), *c.first, c.file);
        });
    }
}
