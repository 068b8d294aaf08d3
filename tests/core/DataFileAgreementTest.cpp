// The data file's fast writer and reader against the stream writer and reader that the program
// used before them: the same octets for the same history, and for any file, whole, damaged or
// unusual, the same points, the same result and the same words.
#include "base/Exception.h"
#include "core/DataFile/DataFile.h"
#include "core/DataFile/DataFileScan.h"
#include "core/DataFile/PointText.h"
#include "core/DataFile/PointXml.h"
#include "DataFileReaders.h"

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <limits>

namespace {

// The writer as it was: every attribute a QString handed to QXmlStreamWriter.
QByteArray StreamWriterDocument(const THardConfig& config)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartElement(QStringLiteral("devices"));
    // Devices come out block by block and, within a block, suspension by suspension, so the
    // document's order is the tree's order.
    for (int b = 0; b < config.MBCount(); ++b)
        for (int s = 0; s < config.SilosPerMB(); ++s) {
            const TSilos& silos = *config.GetMB(b)->GetSilos(s);
            // A suspension with no points in any sensor writes no device element at all. A tree
            // without points therefore leaves only the root.
            if (!silos.HasPoints())
                continue;
            xml.writeStartElement(QStringLiteral("device"));
            xml.writeAttribute(QStringLiteral("Addr"), QString::number(silos.GetMBAddr()));
            xml.writeAttribute(QStringLiteral("No"), QString::number(silos.No()));
            xml.writeAttribute(QStringLiteral("SilosName"), silos.GetName());
            for (int t = 0; t < silos.TITCount(); ++t) {
                const std::vector<TTITPoint> points = silos.GetTIT(t)->Points();
                // An empty sensor writes no tit element, so no empty tit is ever opened.
                if (points.empty())
                    continue;
                xml.writeStartElement(QStringLiteral("tit"));
                // "No" is the sensor's index within the suspension, not a number stored in the
                // sensor.
                xml.writeAttribute(QStringLiteral("No"), QString::number(t));
                for (const TTITPoint& point : points) {
                    // One buffer serves all three formatters. Each returned view is turned into a
                    // QString within the very call that writes it, before the next formatter is
                    // called.
                    TPointTextBuffer text;
                    // The formatted texts are taken as Latin-1, one character per octet, so the
                    // stream writer writes them back as the same octets.
                    const auto latin1 = [](std::string_view v) { return QString::fromLatin1(v.data(), v.size()); };
                    xml.writeStartElement(QStringLiteral("point"));
                    xml.writeAttribute(QStringLiteral("time"), latin1(FormatPointTime(point.Time, text)));
                    xml.writeAttribute(QStringLiteral("value"), latin1(FormatPointValue(point.Value, text)));
                    xml.writeAttribute(QStringLiteral("unixtime"), latin1(FormatInteger(point.UnixTime, text)));
                    xml.writeEndElement();
                }
                xml.writeEndElement();
            }
            xml.writeEndElement();
        }
    xml.writeEndElement();
    xml.writeEndDocument();
    // If the stream writer reports an error, the test is marked failed; the bytes are still
    // returned, and the comparison shows where they differ.
    EXPECT_FALSE(xml.hasError());
    // QXmlStreamWriter was given no writeStartDocument, so the declaration is put in front by
    // hand, as a version-only line ending in a line break. That is the form the fast writer must
    // match octet for octet.
    return "<?xml version=\"1.0\"?>\n" + bytes;
}

// Each test gets its own temporary folder, and every helper works on the one path inside it.
class DataFileAgreement : public ::testing::Test {
protected:
    QString Path() const { return dir_.filePath(QStringLiteral("data.dxml")); }

    void Write(const QByteArray& bytes) const
    {
        QFile file(Path());
        // ASSERT_TRUE here returns only from Write; the test goes on, and later checks fail on the
        // file's content.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QByteArray Read() const
    {
        QFile file(Path());
        // A file that is missing or cannot be opened reads as empty, so a comparison fails instead
        // of raising.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Both readers on trees that start with points of their own (so that what a reading leaves
    // alone shows); their results, words and every sensor's points must agree.
    void ExpectSameLoad(const QByteArray& bytes, const std::string& what)
    {
        Write(bytes);
        // The two trees have the same shape and are filled alike. In each block b, suspension 2's
        // sensor b gets HourlyPoints(20 + b, b), so sensors the file names and sensors it does not
        // both start out holding readings.
        THardConfig fast(3, 3, 3);
        THardConfig stream(3, 3, 3);
        for (THardConfig* tree : {&fast, &stream})
            for (int b = 0; b < 3; ++b)
                tree->GetMB(b)->GetSilos(2)->GetTIT(b)->AssignPoints(HourlyPoints(20 + b, b));
        ExpectReadersAgree(fast, stream, Path(), what);
    }

private:
    QTemporaryDir dir_;
};

// A tree whose names and values reach every escape and every form of number.
void FillAwkwardTree(THardConfig& tree)
{
    // The names cover an empty name, quotes, angle brackets and ampersands, the three XML blanks,
    // blanks only, a four-octet UTF-8 character beside "]]>" and entity-like text, and a bare
    // digit.
    const QString names[] = {
        QString(),
        QStringLiteral("Силос \"А\" 'б' <&> №5 «зерно»"),
        QStringLiteral("tab\there\nline\rreturn"),
        QStringLiteral("   "),
        QString::fromUtf8("emoji \xF0\x9F\x8C\xBE and ]]> and &amp;"),
        QStringLiteral("0"),
    };
    // The values cover both signed zeros, the smallest subnormal, a huge value, a repeating
    // fraction, both infinities and NaN.
    const double values[] = {0.0, -0.0, 12.5, -0.1, 1e-7, 123456.789, 1.0 / 3, -273.15, 1e300, 5e-324,
                             std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
    // n counts suspensions across all blocks, so names cycle through the six and each suspension
    // starts the values at another place.
    int n = 0;
    for (int b = 0; b < tree.MBCount(); ++b)
        for (int s = 0; s < tree.SilosPerMB(); ++s) {
            TSilos& silos = *tree.GetMB(b)->GetSilos(s);
            silos.SetSilosName(names[n % std::size(names)]);
            for (int t = 0; t < silos.TITCount(); ++t) {
                // For example, suspension n = 0 leaves sensor 3 empty and n = 1 leaves sensor 2
                // empty; when a suspension has fewer sensors, it may have none left empty.
                if ((n + t) % 4 == 3)
                    continue;   // some sensors, and so some suspensions, without points
                std::vector<TTITPoint> points;
                // Dates run from year 1999 in steps of seven, with days 1 to 28, so every month is
                // valid. For i = 3 this gives 2020-04-06 21:39:51.753.
                for (int i = 0; i < 7; ++i)
                    points.push_back(MakePoint(EncodeDateTime(1999 + i * 7, 1 + (i * 5) % 12, 1 + (i * 11) % 28, (i * 7) % 24,
                                                              (i * 13) % 60, (i * 17) % 60, (i * 251) % 1000),
                                               values[(n + t + i) % std::size(values)]));
                // The value index (n + t + i) % 13 shifts with suspension, sensor and point, so
                // each value meets many positions.
                silos.GetTIT(t)->AssignPoints(std::move(points));
            }
            ++n;
        }
    // The last suspension has none at all.
    if (tree.MBCount() * tree.SilosPerMB() > 1) {
        TSilos& last = *tree.GetMB(tree.MBCount() - 1)->GetSilos(tree.SilosPerMB() - 1);
        for (int t = 0; t < last.TITCount(); ++t)
            last.GetTIT(t)->ClearPoints();
    }
}

// extra is pasted after the value's closing quote, so it must bring its own leading blank.
QByteArray Point(const char* time, const char* value, const char* extra = "")
{
    return QByteArray("<point time=\"") + time + "\" value=\"" + value + "\"" + extra + "/>";
}

// Callers pass their own declaration, without the line break, to test other declarations.
QByteArray Document(const QByteArray& devices, const QByteArray& declaration = "<?xml version=\"1.0\"?>\n")
{
    return declaration + "<devices>" + devices + "</devices>\n";
}

// The text in UTF-16, low octet first, without a byte-order mark.
QByteArray Utf16(const QByteArray& utf8)
{
    const QString text = QString::fromUtf8(utf8);
    // utf16() gives the string's code units in memory order, two octets each, and size() counts
    // those units.
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// Three devices: one read, one naming no block, one read after it.
QByteArray ThreeDevices(const QByteArray& inFirstTit = {})
{
    // The first device is read. The second names block 9, which a 3x3x3 tree lacks, so its
    // unreadable point is skipped. The third holds an older day-first time and a comma decimal.
    // Text given by the caller lands between the first tit's two points.
    return Document("<device Addr=\"0\" No=\"0\" SilosName=\"А\"><tit No=\"1\">" +
                    Point("2024-05-01T10:00:00.000", "7", " unixtime=\"0\"") + inFirstTit + Point("2024-05-01T11:00:00.000", "8") +
                    "</tit></device><device Addr=\"9\" No=\"0\"><tit No=\"0\">" + Point("x", "y") +
                    "</tit></device><device Addr=\"2\" No=\"1\"><tit No=\"2\">" + Point("02.05.2024 9:05", "1,5") +
                    "</tit></device>");
}

} // namespace

TEST_F(DataFileAgreement, TheWriterGivesTheOctetsOfTheStreamWriter)
{
    // Three shapes, one of them a single sensor, so the writer's loops meet their smallest case
    // too.
    for (const auto& [blocks, suspensions, sensors] : {std::tuple{3, 4, 6}, std::tuple{1, 1, 1}, std::tuple{2, 3, 2}}) {
        THardConfig tree(blocks, suspensions, sensors);
        FillAwkwardTree(tree);
        SaveDataFile(tree, Path());
        // The octets are compared as std::string, so a mismatch prints both documents and the
        // shape.
        EXPECT_EQ(Read().toStdString(), StreamWriterDocument(tree).toStdString()) << blocks << "x" << suspensions << "x" << sensors;
    }
    // A tree with no points checks the empty document.
    THardConfig empty(2, 2, 2);
    SaveDataFile(empty, Path());
    EXPECT_EQ(Read().toStdString(), StreamWriterDocument(empty).toStdString());
}

// About 3 MB: the writer hands its buffer to the file several times, in the middle of sensors, and
// the reader checks and parses it in several chunks.
TEST_F(DataFileAgreement, AHistoryOfSeveralMegabytesIsWrittenAndReadWhole)
{
    // There are 36 sensors with 2000 points each. For i = 1999 the time is March 28, 07:00, and
    // the minute is the sensor's index.
    THardConfig tree(2, 3, 6);
    for (int b = 0; b < 2; ++b)
        for (int s = 0; s < 3; ++s)
            for (int t = 0; t < 6; ++t) {
                std::vector<TTITPoint> points;
                for (int i = 0; i < 2000; ++i)
                    points.push_back(MakePoint(EncodeDateTime(2024, 1 + i / 24 / 28, 1 + i / 24 % 28, i % 24, t, 0, 0),
                                               b * 100 + s * 10 + t + i / 1000.0));
                tree.GetMB(b)->GetSilos(s)->GetTIT(t)->AssignPoints(std::move(points));
            }
    tree.GetMB(1)->GetSilos(1)->SetSilosName(QStringLiteral("Жёлтый"));
    SaveDataFile(tree, Path());
    const QByteArray whole = Read();
    // 3 << 20 is three mebibytes.
    ASSERT_GT(whole.size(), 3 << 20);
    // The test compares with == so a failure does not print megabytes.
    EXPECT_TRUE(whole == StreamWriterDocument(tree));
    THardConfig loaded(2, 3, 6);
    TPointsRead read;
    // ScanDataFile returns true only when the fast reader takes the file on its own. The next line
    // checks that every history came back.
    EXPECT_TRUE(ScanDataFile(loaded, Path(), 0, read));
    ExpectSameHistories(loaded, tree);

    // A badly encoded octet in a later chunk, in the middle of one and at either end of one.
    const qsizetype mib = 1 << 20;
    // The offsets fall on either side of the first mebibyte, inside the second, around 2 MiB +
    // 8192, and twenty octets before the end.
    for (const qsizetype at : {mib - 1, mib, mib + 4000, 2 * mib + 8191, 2 * mib + 8192, whole.size() - 20}) {
        QByteArray damaged = whole;
        damaged[at] = '\xFF';
        ExpectSameLoad(damaged, "0xFF at " + std::to_string(at));
        // The loop stops at the first offset where the readers disagree, so one failure is not
        // repeated.
        ASSERT_FALSE(HasFailure());
    }
}

TEST_F(DataFileAgreement, ACharacterAcrossTheEndOfAChunkIsReadWhole)
{
    // Blanks put the two octets of "Ж" on either side of the first mebibyte.
    const QByteArray head = "<?xml version=\"1.0\"?>\n<devices>";
    const QByteArray device = "<device Addr=\"0\" No=\"0\" SilosName=\"";
    // The blanks fill the file up to octet 2^20 - 1 minus the two prefixes, so the name's first
    // octet is the last one of the first mebibyte.
    const qsizetype blanks = (1 << 20) - 1 - head.size() - device.size();
    const QByteArray bytes = head + QByteArray(blanks, ' ') + device + "Ж\"><tit No=\"0\">" +
                             Point("2024-05-01T10:00:00.000", "7") + "</tit></device></devices>\n";
    ASSERT_EQ(bytes.indexOf("Ж"), (1 << 20) - 1);
    Write(bytes);
    THardConfig tree(1, 1, 1);
    TPointsRead read;
    EXPECT_TRUE(ScanDataFile(tree, Path(), 0, read));
    // Exactly one point proves the name was decoded whole and the device was read.
    EXPECT_EQ(tree.GetMB(0)->GetSilos(0)->GetTIT(0)->PointCount(), 1);
    ExpectSameLoad(bytes, "a character across the chunks");
}

TEST_F(DataFileAgreement, TheFastReaderTakesTheUsualFilesAndLeavesTheRestToTheStreamReader)
{
    const struct {
        const char* what;
        QByteArray bytes;
        // When false, the fast reader gives up and the stream reader must still load the file.
        // Either way, ExpectSameLoad demands the same outcome from both.
        bool fast;   // read by the fast reader alone
    } cases[] = {
        {"the file as written", ThreeDevices(), true},
        {"no declaration", ThreeDevices().mid(22), true},
        {"UTF-8 declared", Document("", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), true},
        {"utf-8 declared in small letters", Document("", "<?xml version='1.0' encoding='utf-8' standalone='yes'?>"), true},
        {"a character reference in a number", Document("<device Addr=\"&#48;\" No=\" 0 \"/>"), true},
        {"text and blanks between elements", Document("\r\n <device Addr=\"0\" No=\"0\">text</device> more\n"), true},
        {"elements inside a point", ThreeDevices("<point time=\"2024-05-01T10:30:00\" value=\"2\"><x><point/></x></point>"), true},
        // The stream reader misreads names past 4,096 characters; one of 256 is sure.
        {"an element name of 256 letters inside a point",
         ThreeDevices("<point time=\"2024-05-01T10:30:00\" value=\"2\"><" + QByteArray(256, 'n') + "/></point>"), true},
        {"an attribute name of 256 letters",
         ThreeDevices("<point time=\"2024-05-01T10:30:00\" value=\"2\"><x " + QByteArray(256, 'n') + "=\"1\"/></point>"), true},
        {"an element name of 257 letters inside a point",
         ThreeDevices("<point time=\"2024-05-01T10:30:00\" value=\"2\"><" + QByteArray(257, 'n') + "/></point>"), false},
        {"an attribute name of 257 letters",
         ThreeDevices("<point time=\"2024-05-01T10:30:00\" value=\"2\"><x " + QByteArray(257, 'n') + "=\"1\"/></point>"), false},
        {"an element name of 4,097 letters", ThreeDevices("<" + QByteArray(4097, 'n') + "/>"), false},
        {"an element name beyond ASCII", ThreeDevices("<x\xD0\x90/>"), false},
        {"an attribute name beyond ASCII",
         ThreeDevices("<point time=\"2024-05-01T10:30:00\" value=\"2\"><x \xD0\x90=\"1\"/></point>"), false},
        {"another encoding declared", Document("", "<?xml version=\"1.0\" encoding=\"windows-1251\"?>"), false},
        {"another version", Document("", "<?xml version=\"1.1\"?>"), false},
        {"a comment", ThreeDevices("<!-- comment -->"), false},
        {"a processing instruction", ThreeDevices("<?pi data?>"), false},
        {"a CDATA section", ThreeDevices("<x><![CDATA[a]]></x>"), false},
        {"a document type", "<!DOCTYPE devices>" + ThreeDevices().mid(22), false},
        {"a namespace prefix", ThreeDevices("<a:point time=\"1\" value=\"2\"/>"), false},
        {"a namespace declaration", ThreeDevices("<point xmlns=\"urn:x\" time=\"1\" value=\"2\"/>"), false},
        {"a blank beyond ASCII around a number", ThreeDevices(Point("2024-05-01T12:00:00", "3\xC2\xA0")), false},
        // Trimmed, the text is a time; the "unixtime" beside it says another.
        {"a blank beyond ASCII after a time beside a unixtime",
         ThreeDevices(Point("2024-05-01T12:00:00\xE2\x80\xAF", "3", " unixtime=\"0\"")), false},
        {"a blank beyond ASCII before a time beside a unixtime",
         ThreeDevices(Point("&#160;2024-05-01T12:00:00", "3", " unixtime=\"0\"")), false},
        {"a NUL", ThreeDevices(QByteArray("<x>\0</x>", 9)), false},
        {"UTF-16 without a byte-order mark", Utf16(ThreeDevices().mid(22)), false},
        {"UTF-16 without a byte-order mark after a line break", Utf16("\n" + ThreeDevices().mid(22)), false},
        {"a failure in an attribute", ThreeDevices("<point value=\"1\"/>"), false},
        {"broken markup", ThreeDevices("<point time=\"1\" value=1/>"), false},
        {"a file cut short", ThreeDevices().left(150), false},
    };
    // Each case gets a fresh empty tree, so nothing a former case read can carry over.
    for (const auto& c : cases) {
        Write(c.bytes);
        THardConfig tree(3, 3, 3);
        TPointsRead read;
        // mid(22) in the table strips the 22-octet default declaration, line break included.
        EXPECT_EQ(ScanDataFile(tree, Path(), 0, read), c.fast) << c.what;
        ExpectSameLoad(c.bytes, c.what);
        ASSERT_FALSE(HasFailure()) << c.what;
    }
}

TEST_F(DataFileAgreement, EveryDamageReadsAsTheStreamReaderReadsIt)
{
    THardConfig tree(2, 1, 2);
    for (int b = 0; b < 2; ++b)
        for (int t = 0; t < 2; ++t)
            tree.GetMB(b)->GetSilos(0)->GetTIT(t)->AssignPoints(HourlyPoints(1 + t, b, 2));
    // The quotes, angle brackets and ampersand put escaped text inside the file, so damage also
    // falls within character references.
    tree.GetMB(1)->GetSilos(0)->SetSilosName(QStringLiteral("Силос \"А\" <&>"));
    SaveDataFile(tree, Path());
    const QByteArray whole = Read();
    ExpectSameLoad(whole, "whole");

    // Cut short at every octet, and every octet replaced by two of the octets that break
    // something, taken in turn. The first disagreement is enough to tell.
    const char replacements[] = {'<', '>', '"', '&', '/', '=', 'x', ' ', '9', '\x01', '\xFF', '\xD0', ':'};
    // Every prefix length is tried, from the empty file up to one octet short.
    for (qsizetype n = 0; n < whole.size() && !HasFailure(); ++n) {
        ExpectSameLoad(whole.left(n), "cut after " + std::to_string(n));
        // Each octet gets two replacements, six apart in the 13-entry table. At n = 10, for
        // example, it becomes 0xFF and then '&'.
        for (const size_t k : {size_t(n), size_t(n) + 6}) {
            QByteArray damaged = whole;
            damaged[n] = replacements[k % std::size(replacements)];
            ExpectSameLoad(damaged, "octet " + std::to_string(n) + " made " + std::to_string(int(damaged[n])));
        }
    }
}

// A name with a character XML cannot hold fails the save, as the stream writer failed it, and
// leaves the former file whole; the blanks XML escapes are written.
TEST_F(DataFileAgreement, ANameXmlCannotHoldFailsTheSaveAndLeavesTheFormerFile)
{
    THardConfig tree(1, 1, 1);
    tree.GetMB(0)->GetSilos(0)->GetTIT(0)->AssignPoints(HourlyPoints(1, 5, 1));
    // Tab, line feed and carriage return are allowed in XML, but in an attribute they must be
    // written as character references to come back unchanged.
    tree.GetMB(0)->GetSilos(0)->SetSilosName(QStringLiteral("a\tb\nc\rd"));
    SaveDataFile(tree, Path());
    const QByteArray former = Read();
    EXPECT_TRUE(former.contains("SilosName=\"a&#9;b&#10;c&#13;d\"")) << former.toStdString();

    // A control character, the noncharacter U+FFFE and a lone high surrogate cannot appear in an
    // XML document.
    for (const QString& name : {QStringLiteral("a\x01z"), QString(QChar(0xFFFE)), QString(QChar(0xD800))}) {
        tree.GetMB(0)->GetSilos(0)->SetSilosName(name);
        try {
            SaveDataFile(tree, Path());
            // Reaching this line means the save did not raise.
            ADD_FAILURE() << "saved with " << name.toStdString();
        } catch (const Exception& e) {
            EXPECT_NE(std::string(e.what()).find("не удаётся записать файл"), std::string::npos) << e.what();
        }
        // After each refused save, the file from the first save must be left untouched.
        EXPECT_EQ(Read(), former);
    }
}
