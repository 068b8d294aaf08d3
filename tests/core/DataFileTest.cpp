#include "base/Exception.h"
#include "core/DataFile/DataFile.h"
#include "core/Parameters.h"
#include "ReadingsTestSupport.h"
#include "SensorTestSupport.h"
#include "support/UnwritableCases.h"
#include "support/Unprivileged.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>

namespace {

class DataFile : public SensorTest {
protected:
    QString Path(const char* name = "data.dxml") const { return dir_.filePath(QString::fromLatin1(name)); }

    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void Write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // The red lines posted so far.
    std::vector<std::string> RedLines()
    {
        std::vector<std::string> lines;
        for (const auto& [text, colour] : Log())
            if (colour == kLogError)
                lines.push_back(text);
        return lines;
    }

private:
    QTemporaryDir dir_;
};

const char* const kDeclaration = "<?xml version=\"1.0\"?>\n";

QByteArray Document(const QByteArray& devices)
{
    return QByteArray(kDeclaration) + "<devices>" + devices + "</devices>\n";
}

} // namespace

TEST_F(DataFile, WritesDevicesSensorsAndPointsInTheirFormAndOrder)
{
    THardConfig tree(1, 2, 4);
    const TDateTime time = EncodeDateTime(2024, 5, 1, 9, 5, 3, 250);
    tree.GetMB(0)->GetSilos(0)->GetTIT(3)->AssignPoints({MakePoint(time, 12.5), MakePoint(time + 1, -0.1)});
    SaveDataFile(tree, Path());

    const QByteArray expected =
        Document("<device Addr=\"0\" No=\"0\" SilosName=\"1-1\"><tit No=\"3\">"
                 "<point time=\"2024-05-01T09:05:03.250\" value=\"12.5\" unixtime=\"" +
                 QByteArray::number(DateTimeToUnix(time)) +
                 "\"/>"
                 "<point time=\"2024-05-02T09:05:03.250\" value=\"-0.1\" unixtime=\"" +
                 QByteArray::number(DateTimeToUnix(time + 1)) + "\"/></tit></device>");
    EXPECT_EQ(Read(Path()), expected);
}

TEST_F(DataFile, ATreeWithoutPointsWritesAnEmptyDocument)
{
    THardConfig tree(2, 2, 2);
    SaveDataFile(tree, Path());
    EXPECT_EQ(Read(Path()), QByteArray(kDeclaration) + "<devices/>\n");

    THardConfig loaded(2, 2, 2);
    EXPECT_EQ(LoadDataFile(loaded, Path(), Settings.AveragePeriod, LogSink()).result, TDataFileLoad::Result::Complete);
}

TEST_F(DataFile, ReadsBackEveryHistoryExactly)
{
    const SampleTree sample;
    SaveDataFile(sample.tree, Path());
    const QByteArray bytes = Read(Path());
    EXPECT_TRUE(bytes.contains("SilosName=\"Силос &quot;А&quot; 'б' &lt;&amp;&gt;\""));
    EXPECT_FALSE(bytes.contains("No=\"2\" SilosName=\"1-3\"")) << "a suspension without points writes nothing";

    THardConfig loaded(2, 3, 3);
    const TDataFileLoad result = LoadDataFile(loaded, Path(), Settings.AveragePeriod, LogSink());
    EXPECT_EQ(result.result, TDataFileLoad::Result::Complete);
    EXPECT_TRUE(result.error.isEmpty());
    // Sensors 0-0-0..2 with five points each, 0-1-2 with five, 1-0-0 with three, 1-0-1 with two,
    // 1-2-1 with one.
    EXPECT_EQ(result.read, (TPointsRead{7, 26}));
    ExpectSameHistories(loaded, sample.tree);
    EXPECT_TRUE(RedLines().empty());
}

TEST_F(DataFile, LoadingReplacesTheNamedSensorsAndRebuildsTheirAverages)
{
    Settings.AveragePeriod = 120;
    const SampleTree sample;
    SaveDataFile(sample.tree, Path());

    // Another tree whose names differ: suspensions are found by "Addr" and "No" alone.
    THardConfig tree(2, 3, 3);
    tree.GetMB(0)->GetSilos(0)->SetSilosName(QStringLiteral("другое имя"));
    TTIT& named = *tree.GetMB(0)->GetSilos(1)->GetTIT(2);   // in the file: replaced
    TTIT& unnamed = *tree.GetMB(0)->GetSilos(1)->GetTIT(0); // not in the file: kept
    named.AssignPoints(HourlyPoints(20, 99.0));
    unnamed.AssignPoints(HourlyPoints(21, 98.0));
    named.ClearAverages();

    EXPECT_EQ(LoadDataFile(tree, Path(), Settings.AveragePeriod, LogSink()).result, TDataFileLoad::Result::Complete);
    ExpectSamePoints(named.Points(), sample.Tit(0, 1, 2).Points(), "named");
    ExpectSamePoints(unnamed.Points(), HourlyPoints(21, 98.0), "unnamed");
    ExpectSamePoints(tree.GetMB(0)->GetSilos(0)->GetTIT(1)->Points(), sample.Tit(0, 0, 1).Points(), "renamed");
    // Five hourly points from 08:15 in windows of two hours: three averaged points.
    EXPECT_EQ(named.AverageCount(), 3);
}

TEST_F(DataFile, SkipsElementsNamingNoBlockSuspensionOrSensor)
{
    const QByteArray point = "<point time=\"2024-05-01T10:00:00.000\" value=\"7\" unixtime=\"0\"/>";
    Write(Path(), Document("<device Addr=\"5\" No=\"0\"><tit No=\"0\">" + point + "</tit></device>"
                           "<device Addr=\"99999999999\" No=\"x\"/>"
                           "<device Addr=\"0\" No=\"7\"><tit No=\"0\">" + point + "</tit></device>"
                           "<device Addr=\"0\" No=\"1\"><tit No=\"4\">" + point + "</tit>"
                           "<tit No=\"-1\">" + point + "</tit><tit No=\"1\">" + point + "</tit></device>"
                           "<anything Addr=\"1\" No=\"0\"><other No=\"0\">" + point + point + "</other></anything>"));
    THardConfig tree(2, 2, 2);
    EXPECT_EQ(LoadDataFile(tree, Path(), Settings.AveragePeriod, LogSink()).result, TDataFileLoad::Result::Complete);
    EXPECT_EQ(tree.GetMB(0)->GetSilos(1)->GetTIT(1)->PointCount(), 1);
    EXPECT_EQ(tree.GetMB(0)->GetSilos(1)->GetTIT(0)->PointCount(), 0);
    EXPECT_EQ(tree.GetMB(1)->GetSilos(0)->GetTIT(0)->PointCount(), 2);
    EXPECT_EQ(tree.GetMB(0)->GetSilos(0)->GetTIT(0)->PointCount(), 0);
    EXPECT_TRUE(RedLines().empty());
}

TEST_F(DataFile, ReadsTheTextsOfOlderFiles)
{
    const TDateTime nine = EncodeDateTime(2024, 5, 1, 9, 5, 3, 0);
    const QByteArray unixNine = QByteArray::number(DateTimeToUnix(nine));
    const struct {
        QByteArray attributes;
        TDateTime time;
        double value;
    } cases[] = {
        {"time=\"01.05.2024 9:05:03\" value=\"12,5\" unixtime=\"" + unixNine + "\"", nine, 12.5},
        {"time=\"1.5.2024 09:05\" value=\"-0,25\"", EncodeDateTime(2024, 5, 1, 9, 5, 0, 0), -0.25},
        {"time=\"01.05.2024\" value=\"3\" unixtime=\"1\"", EncodeDate(2024, 5, 1), 3},
        {"time=\"2024-05-01T09:05:03\" value=\"1,5E-3\"", nine, 1.5e-3},
        // A form no reader here knows: the Unix time stands in.
        {"time=\"5/1/2024 9:05:03 AM\" value=\"  7.75 \" unixtime=\"" + unixNine + "\"", nine, 7.75},
        {"time=\"2024.05.01 09:05:03\" value=\"0\" unixtime=\"" + unixNine + "\"", nine, 0},
    };
    for (const auto& c : cases) {
        Write(Path(), Document("<device Addr=\"0\" No=\"0\"><tit No=\"0\"><point " + c.attributes + "/></tit></device>"));
        THardConfig tree(1, 1, 1);
        ASSERT_EQ(LoadDataFile(tree, Path(), Settings.AveragePeriod, LogSink()).result, TDataFileLoad::Result::Complete) << c.attributes.constData();
        ExpectSamePoints(tree.GetMB(0)->GetSilos(0)->GetTIT(0)->Points(), {MakePoint(c.time, c.value)},
                         c.attributes.constData());
    }
    EXPECT_TRUE(RedLines().empty());
}

TEST_F(DataFile, AFailureStopsTheReadingKeepsWhatWasReadAndIsReported)
{
    const QByteArray good = "<device Addr=\"0\" No=\"0\"><tit No=\"0\">"
                            "<point time=\"2024-05-01T10:00:00.000\" value=\"7\" unixtime=\"0\"/></tit></device>";
    const QByteArray firstPoint = "<device Addr=\"0\" No=\"1\"><tit No=\"0\">"
                                  "<point time=\"2024-05-02T10:00:00.000\" value=\"8\"/>";
    const QByteArray after = "</tit></device><device Addr=\"1\" No=\"0\"><tit No=\"0\">"
                             "<point time=\"2024-05-03T10:00:00.000\" value=\"9\"/></tit></device>";
    const struct {
        const char* what;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"a point without time", Document(good + firstPoint + "<point value=\"1\"/>" + after), "нет атрибута \"time\""},
        {"a value that is no number", Document(good + firstPoint + "<point time=\"2024-05-02T11:00:00.000\" value=\"abc\"/>" + after),
         "\"abc\" не является числом"},
        {"an unreadable time without Unix time", Document(good + firstPoint + "<point time=\"5/2/2024\" value=\"1\"/>" + after),
         "\"5/2/2024\" не является датой и временем"},
        {"a missing block address", Document(good + firstPoint + "</tit></device><device No=\"0\"/>" + after),
         "нет атрибута \"Addr\""},
        {"a sensor number that is no number", Document(good + firstPoint + "</tit><tit No=\"1a\"></tit>" + after),
         "\"1a\" не является целым числом (атрибут \"No\")"},
        {"a file cut short", QByteArray(kDeclaration) + "<devices>" + good + firstPoint + "<point time=\"2024-05-0",
         "файл обрывается"},
        {"broken markup", Document(good + firstPoint + "<point time=\"2024-05-02T11:00:00\" value=1/>" + after), "ошибка XML в строке"},
    };
    for (const auto& c : cases) {
        Write(Path(), c.bytes);
        THardConfig tree(2, 2, 1);
        TTIT& notReached = *tree.GetMB(1)->GetSilos(0)->GetTIT(0);
        notReached.AssignPoints(HourlyPoints(15, 1.0));
        const auto linesBefore = RedLines().size();

        const TDataFileLoad result = LoadDataFile(tree, Path(), Settings.AveragePeriod, LogSink());
        EXPECT_TRUE(result.IsPartial()) << c.what;
        EXPECT_TRUE(result.error.startsWith(QString::fromUtf8(c.reason))) << c.what << ": " << result.error.toStdString();
        // Sensor 0-0-0 and the sensor being read, one point each.
        EXPECT_EQ(result.read, (TPointsRead{2, 2})) << c.what;
        const auto lines = RedLines();
        ASSERT_EQ(lines.size(), linesBefore + 1) << c.what;
        EXPECT_EQ(lines.back(), "При чтении файла \"" + Path().toStdString() + "\" ошибка: " + result.error.toStdString())
            << c.what;
        // What came before the failure is loaded, the sensor being read keeps its first point,
        // and what the reading did not reach keeps its own points.
        EXPECT_EQ(tree.GetMB(0)->GetSilos(0)->GetTIT(0)->PointCount(), 1) << c.what;
        EXPECT_EQ(tree.GetMB(0)->GetSilos(1)->GetTIT(0)->PointCount(), 1) << c.what;
        ExpectSamePoints(notReached.Points(), HourlyPoints(15, 1.0), c.what);
        EXPECT_EQ(Read(Path()), c.bytes) << c.what << ": the file is not touched";
    }
}

// A load tells how far it has read, so that a window can show it: the fast reading a chunk at a
// time up to the whole file; a damaged file, read again by the stream reader, starts again from
// the beginning and tells its own way through.
TEST_F(DataFile, ALoadTellsTheOctetsReadUpToTheWholeFile)
{
    // Two suspensions of some 30,000 points each: a file of a few megabytes, several chunks.
    THardConfig written(1, 2, 1);
    for (int s = 0; s < 2; ++s) {
        std::vector<TTITPoint> points(30000);
        for (int i = 0; i < 30000; ++i) {
            points[i].SetTime(EncodeDate(2024, 1, 1) + i / 24.0);
            points[i].Value = 10.0 * s + i % 7;
        }
        written.GetMB(0)->GetSilos(s)->GetTIT(0)->AssignPoints(std::move(points));
    }
    SaveDataFile(written, Path());
    const qint64 size = QFileInfo(Path()).size();
    ASSERT_GT(size, 2 * (1 << 20));

    const auto load = [&] {
        std::vector<qint64> told;
        THardConfig tree(1, 2, 1);
        LoadDataFile(tree, Path(), 0, LogSink(), [&told](qint64 read) { told.push_back(read); });
        return told;
    };
    const std::vector<qint64> whole = load();
    ASSERT_GT(whole.size(), 2u);
    EXPECT_TRUE(std::is_sorted(whole.begin(), whole.end()));
    EXPECT_EQ(whole.back(), size);

    // The second suspension's last point loses its time: the fast reading gives up there.
    QByteArray bytes = Read(Path());
    const qsizetype last = bytes.lastIndexOf("<point time=");
    bytes.replace(last, 12, "<point tame=");
    Write(Path(), bytes);
    const std::vector<qint64> damaged = load();
    ASSERT_FALSE(damaged.empty());
    EXPECT_FALSE(std::is_sorted(damaged.begin(), damaged.end())) << "the second reading starts again";
    EXPECT_LE(*std::max_element(damaged.begin(), damaged.end()), size);
}

TEST_F(DataFile, NoFileReadsNothing)
{
    THardConfig tree(1, 1, 1);
    tree.GetMB(0)->GetSilos(0)->GetTIT(0)->AssignPoints(HourlyPoints(1, 2.0));
    EXPECT_EQ(LoadDataFile(tree, Path("none.dxml")).result, TDataFileLoad::Result::Missing);
    EXPECT_EQ(LoadDataFile(tree, QString()).result, TDataFileLoad::Result::Missing);
    EXPECT_EQ(tree.GetMB(0)->GetSilos(0)->GetTIT(0)->PointCount(), 5);
    EXPECT_TRUE(Log().empty());
}

// A folder where the file is expected is told in the system's words, by both readers.
TEST_F(DataFile, AnUnreadableFileIsReported)
{
    QDir().mkdir(Path("folder.dxml"));
    THardConfig tree(1, 1, 1);
    const TDataFileLoad load = LoadDataFile(tree, Path("folder.dxml"), 0, LogSink());
    EXPECT_TRUE(load.IsPartial());
    EXPECT_EQ(load.error, QStringLiteral("Это каталог"));
    EXPECT_EQ(RedLines(), std::vector<std::string>{
                              QStringLiteral("При чтении файла \"%1\" ошибка: Это каталог").arg(Path("folder.dxml")).toStdString()});
    EXPECT_EQ(LoadDataFileByStream(tree, Path("folder.dxml")).error, QStringLiteral("Это каталог"));
}

TEST_F(DataFile, AFailedSaveLeavesTheFormerFileWhole)
{
    const SampleTree sample;
    SaveDataFile(sample.tree, Path());
    const QByteArray former = Read(Path());

    // A tree whose document is far larger than the files the process may write now: the write
    // fails part-way, as on a full disk.
    THardConfig big(4, 12, 6);
    for (int b = 0; b < 4; ++b)
        for (int s = 0; s < 12; ++s)
            big.GetMB(b)->GetSilos(s)->GetTIT(0)->AssignPoints(HourlyPoints(1, b + s, 15));
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 16 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    bool failed = false;
    try {
        SaveDataFile(big, Path());
    } catch (const Exception& e) {
        failed = true;
        EXPECT_EQ(e.what(), QStringLiteral("не удаётся записать файл \"%1\": Файл слишком велик").arg(Path()).toStdString());
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(failed);
    EXPECT_EQ(Read(Path()), former);
    EXPECT_EQ(QDir(QFileInfo(Path()).path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("data.dxml")})
        << "no half-written file is left beside it";
}

// A save killed after it wrote its temporary file and before the rename leaves the whole
// document under the temporary name; the next save removes it. A file the user made beside the
// data file stays, however alike its name.
TEST_F(DataFile, TheNextSaveRemovesWhatAKilledSaveLeftAndNothingElse)
{
    const SampleTree sample;
    SaveDataFile(sample.tree, Path());
    const QByteArray whole = Read(Path());
    Write(Path(".data.dxml.Tavik_zuzid-Kq3x9Z"), whole);   // the killed save's
    Write(Path("data.dxml.Kq3x9Z"), whole);                 // the user's copies
    Write(Path(".data.dxml.Kq3x9Z"), whole);
    SaveDataFile(sample.tree, Path());
    EXPECT_EQ(QDir(QFileInfo(Path()).path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{".data.dxml.Kq3x9Z", "data.dxml", "data.dxml.Kq3x9Z"}));
    EXPECT_EQ(Read(Path()), whole);
}

TEST_F(DataFile, SavingIntoAMissingFolderRaises)
{
    const SampleTree sample;
    EXPECT_THROW(SaveDataFile(sample.tree, Path("no such folder/data.dxml")), Exception);
}

// A save the system refuses says why by the real cause: a read-only file system in the system's
// own words, not as a file protected from writing; a file the user may not write keeps the
// library's text. Either way the file stays as it was.
TEST_F(DataFile, ASaveThatCannotWriteSaysWhyByTheRealCause)
{
    const UnwritableFiles files(QFileInfo(Path()).path().toStdString(), "data.dxml", "old");
    if (!files.Made())
        GTEST_SKIP() << "mounting a file system needs the superuser's right";
    const SampleTree sample;
    const OrdinaryUser user;   // the superuser would be let write the read-only file
    for (const UnwritableCase& c : UnwritableCases(files)) {
        SCOPED_TRACE(c.what);
        try {
            SaveDataFile(sample.tree, c.path);
            ADD_FAILURE() << "saved";
        } catch (const Exception& e) {
            EXPECT_EQ(e.what(), QStringLiteral("не удаётся создать файл \"%1\": %2").arg(c.path, c.reason).toStdString());
        }
        EXPECT_EQ(Read(c.path), "old");
    }
}
