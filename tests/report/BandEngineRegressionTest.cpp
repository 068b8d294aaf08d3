// Faults the band engine once had, each shown by a template of a few bands built in code, with
// what it must print worked out by hand from the bands' heights and the data. A fault found
// later gets a row of its own: a name, a builder and a check.
//
// The page is the virtual printer's A4 sheet with margins off (758 x 1071 units); a memo of the
// default font has lines of 15 units (13 pixels and 2 of spacing) and gaps of 1 above and below
// its text, and its smallest part (one line with gaps and the frame's 2) is 19 high. A part of a
// memo cut at the foot of a page gets the room left below its top and 1 more; the room is the
// page's limit less the Column footer, the band's top and 2.
#include <functional>
#include <memory>

#include "PageBuildFixture.h"
#include "QtPrinters.h"
#include "report/data/Dataset.h"
#include "report/objects/PictureView.h"
#include "report/objects/SubReportView.h"

namespace {

struct TRegressionCase {
    const char* fault;   // what the engine printed wrong
    std::function<void(ReportBuild&)> build;   // the bands, their objects and the data
    std::function<void(ReportBuild&)> check;   // what the prepared pages must hold
};

QString Place(int page, int left, int top, int height, const QString& text)
{
    return QStringLiteral("%1@%2,%3+%4 %5").arg(page).arg(left).arg(top).arg(height).arg(text);
}

// Every printed object of that name, over all pages in order, as "page@left,top+height text".
QStringList Placed(ReportBuild& build, const QString& name)
{
    QStringList placed;
    for (int p = 0; p < build.PageCount(); ++p)
        for (const TPrinted& object : build.Printed(p))
            if (object.Name == name)
                placed << Place(p, object.Left, object.Top, object.Height, object.Text);
    return placed;
}

void ExpectBuilt(const ReportBuild& build)
{
    EXPECT_FALSE(build.context.ErrorFlag) << build.context.ErrorText.toStdString();
}

void AddRecords(ReportBuild& build, int count)
{
    for (int i = 1; i <= count; ++i)
        build.AddRow(QString::number(i), i);
}

// The readings of three silos, in the order a protocol lists them.
void AddReadings(ReportBuild& build)
{
    for (auto [silo, temp] : std::vector<std::pair<const char*, double>>{
             {"А", -2}, {"А", -4}, {"Б", 5}, {"Б", 1}, {"Б", -3}, {"В", 7}})
        build.AddRow(QString::fromUtf8(silo), temp);
}

// A data band that may split, below a report title of that height (none for 0), holding a memo
// of the record's lines "<record>.1" to "<record>.<lines>" at its top.
void SplitBandBelowTitle(ReportBuild& build, int title, int band, int memo, int lines)
{
    if (title > 0)
        build.AddBand(btReportTitle, 0, title);
    build.AddBand(btMasterData, 2000, band, QStringLiteral("Rows"))->Flags |= bfBreaked;
    QStringList text;
    for (int i = 1; i <= lines; ++i)
        text << QStringLiteral("[tbSilo.Silo].%1").arg(i);
    build.AddMemo(10, 2000, 300, memo, text.join(QLatin1Char('\n')), QStringLiteral("Cell"));
}

// The texts "<record>.1|...|<record>.<lines>", of records first to last.
QStringList WholeRecords(int first, int last, int lines)
{
    QStringList records;
    for (int r = first; r <= last; ++r) {
        QStringList text;
        for (int i = 1; i <= lines; ++i)
            text << QStringLiteral("%1.%2").arg(r).arg(i);
        records << text.join(QLatin1Char('|'));
    }
    return records;
}

// Records first to last, each whole at top, top + step, ... of that page, 10 from the left.
QStringList RecordsFrom(int page, int top, int step, int height, int first, int last, int lines)
{
    QStringList placed;
    for (const QString& text : WholeRecords(first, last, lines)) {
        placed << Place(page, 10, top, height, text);
        top += step;
    }
    return placed;
}

// Cross bands across a master band at 0: a header of 100 (memo "H"), data cells of 150 from
// 100, as many as columns, and a footer of 100; each memo 10 from its band's left, at top and
// that high.
void AddCrossBands(ReportBuild& build, int columns, const QString& data, const QString& footer, int top = 0,
                   int height = 20)
{
    const struct {
        int type, left, width;
        QString text, name;
    } crosses[] = {{btCrossHeader, 0, 100, QStringLiteral("H"), QStringLiteral("Header")},
                   {btCrossData, 100, 150, data, QStringLiteral("Data")},
                   {btCrossFooter, 250, 100, footer, QStringLiteral("Footer")}};
    for (const auto& cross : crosses) {
        TrpBandView* band = build.AddBand(cross.type, 0, 20);
        band->SetBounds(cross.left, 0, cross.width, 20);
        if (cross.type == btCrossData)
            band->FormatText = QString::number(columns);
        build.AddMemo(cross.left + 10, top, 80, height, cross.text, cross.name);
    }
}

// A report title of that height holding at its top, 400 from the left, a sub-report whose page
// prints rows of 25 ("Row", its line number), that many.
TrpBandView* AddSubReportTitle(ReportBuild& build, int height, int rows)
{
    TrpBandView* title = build.AddBand(btReportTitle, 0, height);
    auto* sub = static_cast<TrpSubReportView*>(build.page->AddObject(std::make_unique<TrpSubReportView>()));
    sub->SetBounds(400, 0, 200, 25);
    sub->SubPageIndex = 1;
    TrpPage* target = build.NewPage();
    build.AddBand(target, btMasterData, 0, 25)->FormatText = QString::number(rows);
    build.AddMemo(target, 10, 0, 100, 25, QStringLiteral("[LINE#]"), QStringLiteral("Row"));
    return title;
}

// A group header of 20 on the silo, repeated on new pages; its memo "Group" reads "Силос <silo>".
void AddRepeatingGroupHeader(ReportBuild& build, int top)
{
    TrpBandView* header = build.AddBand(btGroupHeader, top, 20);
    header->FormatText = QStringLiteral("[tbSilo.Silo]");
    header->Flags |= bfRepeatHeader;
    build.AddMemo(10, top, 300, 20, QStringLiteral("Силос [tbSilo.Silo]"), QStringLiteral("Group"));
}

// A title of 1200, split: its memo at 1150 goes to the next page ("TitleEnd"), before a group
// on the silo that repeats its header on new pages and a master band of the silo.
void SplitTitleAboveGroups(ReportBuild& build)
{
    build.AddBand(btReportTitle, 0, 1200);
    build.AddMemo(10, 0, 300, 20, QStringLiteral("Отчёт"), QStringLiteral("Title"));
    build.AddMemo(10, 1150, 300, 20, QStringLiteral("Конец"), QStringLiteral("TitleEnd"));
    AddRepeatingGroupHeader(build, 1300);
    build.AddBand(btMasterData, 1400, 20);
    build.AddMemo(10, 1400, 300, 20, QStringLiteral("[tbSilo.Silo]"), QStringLiteral("Cell"));
}

// The lines first to last of a record's memo, as SplitBandBelowTitle's memos print them.
QString RecordLines(int record, int first, int last)
{
    QStringList text;
    for (int i = first; i <= last; ++i)
        text << QStringLiteral("%1.%2").arg(record).arg(i);
    return text.join(QLatin1Char('|'));
}

// Page columns with a gap of 20, a page footer of 38 ("подвал"; the limit is 1071 - 38 = 1033)
// and a column footer of 20 ("колонка"; the room above it ends at 1013). A master band holds a
// memo "Cell" of lines "<record>.1" ... (15 each, 15 x lines + 4 high, 200 wide at 10) and,
// gap below it, a sub-report (at 10, 100 x 25) whose page prints two rows of 25 ("Row", at 10
// of its page); the band ends with the sub-report.
void SplitBandWithSubReportBelow(ReportBuild& b, int columns, int records, int lines, int gap)
{
    b.page->Columns = columns;
    b.page->ColumnGap = 20;
    AddRecords(b, records);
    const int memo = 15 * lines + 4;
    b.AddBand(btMasterData, 0, memo + gap + 25);
    QStringList text;
    for (int i = 1; i <= lines; ++i)
        text << QStringLiteral("[tbSilo.Silo].%1").arg(i);
    b.AddMemo(10, 0, 200, memo, text.join(QLatin1Char('\n')), QStringLiteral("Cell"));
    auto* sub = static_cast<TrpSubReportView*>(b.page->AddObject(std::make_unique<TrpSubReportView>()));
    sub->SetBounds(10, memo + gap, 100, 25);
    sub->SubPageIndex = 1;
    b.AddBand(btColumnFooter, 3000, 20);
    b.AddMemo(10, 3000, 100, 20, QStringLiteral("колонка"), QStringLiteral("ColumnFooter"));
    b.AddBand(btPageFooter, 3100, 38);
    b.AddMemo(10, 3100, 100, 38, QStringLiteral("подвал"), QStringLiteral("PageFooter"));
    TrpPage* target = b.NewPage();
    b.AddBand(target, btMasterData, 0, 25)->FormatText = QStringLiteral("2");
    b.AddMemo(target, 10, 0, 100, 25, QStringLiteral("[LINE#]"), QStringLiteral("Row"));
}

// Every printed object of those names, over all pages in order, as "name:text".
QStringList Sequence(ReportBuild& build, const QStringList& names)
{
    QStringList sequence;
    for (int p = 0; p < build.PageCount(); ++p)
        for (const TPrinted& object : build.Printed(p))
            if (names.contains(object.Name))
                sequence << object.Name + QLatin1Char(':') + object.Text;
    return sequence;
}

// Records of silos А, Б, ... one per entry of subs, record m with subs[m].size() records of a
// detail source "dsDetail", the d-th of them with subs[m][d] records of "dsSubDetail".
void AddLevelSources(ReportBuild& b, const std::vector<std::vector<int>>& subs)
{
    for (size_t m = 0; m < subs.size(); ++m)
        b.AddRow(QString(QChar(u'А' + int(m))), 0);
    auto* detail = new TrpUserDataset(&b.owner);
    detail->setObjectName(QStringLiteral("dsDetail"));
    detail->RangeEnd = reCount;
    detail->OnFirst = [&b, detail, subs](QObject*) { detail->RangeEndCount = int(subs[size_t(b.table.RecNo())].size()); };
    auto* subDetail = new TrpUserDataset(&b.owner);
    subDetail->setObjectName(QStringLiteral("dsSubDetail"));
    subDetail->RangeEnd = reCount;
    subDetail->OnFirst = [&b, detail, subDetail, subs](QObject*) {
        subDetail->RangeEndCount = subs[size_t(b.table.RecNo())][size_t(detail->RecNo())];
    };
}

// A master band "M" ("<silo> <LINE#>"), a detail band "D" ("D<LINE#>") and a sub-detail band
// "S" ("S<LINE#>"), 20 high each, at 100, 130 and 160.
void AddThreeLevels(ReportBuild& b, uint16_t masterFlags)
{
    b.AddBand(btMasterData, 100, 20)->Flags |= masterFlags;
    b.AddMemo(10, 100, 100, 20, QStringLiteral("[tbSilo.Silo] [LINE#]"), QStringLiteral("M"));
    b.AddBand(btDetailData, 130, 20)->FormatText = QStringLiteral("dsDetail");
    b.AddMemo(10, 130, 100, 20, QStringLiteral("D[LINE#]"), QStringLiteral("D"));
    b.AddBand(btSubDetailData, 160, 20)->FormatText = QStringLiteral("dsSubDetail");
    b.AddMemo(10, 160, 100, 20, QStringLiteral("S[LINE#]"), QStringLiteral("S"));
}

// Masters А and Б with one detail record each, below a title of that height (a band without
// objects), in that many page columns (369 wide, the second at 389): a master band of 20
// ("Cell": the silo), or of 34 that may split holding the lines "<silo>.1" and "<silo>.2"; a
// child of the master band of 20 ("Child": "C<silo>") when asked; a group on the detail level,
// one per master, whose header of 20 repeats on new pages ("Group": "Группа <silo>"); the
// detail band of 20 ("Detail": "D<LINE#>"); a detail footer of 20 ("Footer": "DF") when asked.
struct TDetailGroupShape {
    int title, columns;
    bool child, footer, split;
};
void DetailGroupBelowTitle(ReportBuild& b, const TDetailGroupShape& shape)
{
    b.page->Columns = shape.columns;
    b.page->ColumnGap = 20;
    AddLevelSources(b, {{0}, {0}});
    b.AddBand(btReportTitle, 0, shape.title);
    TrpBandView* master = b.AddBand(btMasterData, 1100, shape.split ? 34 : 20);
    if (shape.split) {
        master->Flags |= bfBreaked;
        b.AddMemo(10, 1100, 100, 34, QStringLiteral("[tbSilo.Silo].1\n[tbSilo.Silo].2"), QStringLiteral("Cell"));
    } else {
        b.AddMemo(10, 1100, 100, 20, QStringLiteral("[tbSilo.Silo]"), QStringLiteral("Cell"));
    }
    if (shape.child) {
        master->ChildBand = QStringLiteral("ChildBand");
        b.AddBand(btChild, 1140, 20, QStringLiteral("ChildBand"));
        b.AddMemo(10, 1140, 100, 20, QStringLiteral("C[tbSilo.Silo]"), QStringLiteral("Child"));
    }
    TrpBandView* group = b.AddBand(btGroupHeader, 1170, 20);
    group->FormatText = QStringLiteral("[tbSilo.Silo]");
    group->Master = QStringLiteral("Details");
    group->Flags |= bfRepeatHeader;
    b.AddMemo(10, 1170, 100, 20, QStringLiteral("Группа [tbSilo.Silo]"), QStringLiteral("Group"));
    b.AddBand(btDetailData, 1200, 20, QStringLiteral("Details"))->FormatText = QStringLiteral("dsDetail");
    b.AddMemo(10, 1200, 100, 20, QStringLiteral("D[LINE#]"), QStringLiteral("Detail"));
    if (shape.footer) {
        b.AddBand(btDetailFooter, 1230, 20);
        b.AddMemo(10, 1230, 100, 20, QStringLiteral("DF"), QStringLiteral("Footer"));
    }
}

// Silos А (reading 1) and Б (2) below a title of 971 (a band without objects), in that many page
// columns: a group on the silo whose header of 20 ("Outer": "Силос <silo>") repeats on new
// pages and has a child band of 20 ("Child": "C<silo>"); a group on the reading inside it whose
// header of 20 ("Inner": "T<reading>") repeats too; the master band of 20 ("Cell").
void GroupHeaderWithChild(ReportBuild& b, int columns)
{
    b.page->Columns = columns;
    b.page->ColumnGap = 20;
    b.AddRow(QStringLiteral("А"), 1);
    b.AddRow(QStringLiteral("Б"), 2);
    b.AddBand(btReportTitle, 0, 971);
    TrpBandView* outer = b.AddBand(btGroupHeader, 1100, 20);
    outer->FormatText = QStringLiteral("[tbSilo.Silo]");
    outer->Flags |= bfRepeatHeader;
    outer->ChildBand = QStringLiteral("ChildBand");
    b.AddMemo(10, 1100, 100, 20, QStringLiteral("Силос [tbSilo.Silo]"), QStringLiteral("Outer"));
    TrpBandView* inner = b.AddBand(btGroupHeader, 1130, 20);
    inner->FormatText = QStringLiteral("[tbSilo.Temp]");
    inner->Flags |= bfRepeatHeader;
    b.AddMemo(10, 1130, 100, 20, QStringLiteral("T[tbSilo.Temp]"), QStringLiteral("Inner"));
    b.AddBand(btMasterData, 1160, 20);
    b.AddMemo(10, 1160, 100, 20, QStringLiteral("[tbSilo.Silo]"), QStringLiteral("Cell"));
    b.AddBand(btChild, 1190, 20, QStringLiteral("ChildBand"));
    b.AddMemo(10, 1190, 100, 20, QStringLiteral("C[tbSilo.Silo]"), QStringLiteral("Child"));
}

std::vector<TRegressionCase> Cases()
{
    std::vector<TRegressionCase> cases;

    // A band of 30 with a one-line memo of 20 after a title of 15: records 1 to 35 fill the
    // first page (15 + 35 x 30 = 1065), record 36 finds 1071 - 1065 - 2 = 4 below it, the memo
    // is cut at 5, less than its smallest part of 19: nothing of it prints there, and all of
    // the cut part goes on (20 + 5 = 25, moved up by 4: from -4 to 21 on the next page).
    cases.push_back({"a band that may split was refused at a page break: the rest of a cut memo was "
                     "compared with the room at the foot of the page, not with a fresh page's",
                     [](ReportBuild& b) {
                         AddRecords(b, 40);
                         SplitBandBelowTitle(b, 15, 30, 20, 1);
                     },
                     [](ReportBuild& b) {
                         ExpectBuilt(b);
                         QStringList expected = RecordsFrom(0, 15, 30, 20, 1, 35, 1);
                         expected << Place(1, 10, 0, 21, QStringLiteral("36.1"));
                         expected << RecordsFrom(1, 21, 30, 20, 37, 40, 1);
                         EXPECT_EQ(Placed(b, QStringLiteral("Cell")), expected);
                     }});

    // The guard against objects that fit on no page, at its boundary for memos: a band of 1080,
    // taller than the page, with a one-line memo of 1080 whose gaps are g above and below its
    // text. Its smallest part is 2 + 2g + 15; a fresh page has room for 1071 - 2 = 1069.
    // g = 526: 1069 fits; the memo is cut at 1070 and its line prints there, the rest part
    // keeping the gaps and frame, 1054 of the 1070 (1080 + 1055 - 1069 = 1066 on page 2).
    // g = 527: 1071 fits on no page, and the build ends at once naming the memo.
    for (int gap : {526, 527}) {
        const bool fits = gap == 526;
        cases.push_back({fits ? "a memo whose smallest part fits a fresh page is cut across pages, never refused"
                              : "a memo whose smallest part is taller than a fresh page fits on no page and ends "
                                "the build at once",
                         [gap](ReportBuild& b) {
                             AddRecords(b, 1);
                             b.AddBand(btMasterData, 0, 1080, QStringLiteral("Tall"));
                             b.AddMemo(10, 0, 300, 1080, QStringLiteral("[tbSilo.Silo]"), QStringLiteral("Text"))->GapY = gap;
                         },
                         [fits](ReportBuild& b) {
                             if (fits) {
                                 ExpectBuilt(b);
                                 EXPECT_EQ(Placed(b, QStringLiteral("Text")),
                                           (QStringList{Place(0, 10, 0, 1070, "1"), Place(1, 10, 0, 1066, "")}));
                             } else {
                                 EXPECT_EQ(b.PageCount(), 1);
                                 EXPECT_TRUE(b.context.ErrorText.endsWith(QStringLiteral(
                                     "Object Text of band Tall fits on no page: it is 1071 high, a page has room for 1069")))
                                     << b.context.ErrorText.toStdString();
                             }
                         }});
    }

    // Records of 5 lines (77 of text) in bands of 81 after a title of 970 - 81 x k: record
    // k + 2 starts at 1051, 18 above the page's end; its memo is cut at 19, which holds its
    // smallest part: line 1 prints there. What is left is the 4 of gaps and frame the cut part
    // had besides the line (81 + 4 moved up by 18: 67 on the next page, lines 2 to 5), and
    // the next records follow at 67, 148, ...
    for (int k : {0, 4}) {
        const int title = 970 - 81 * k;
        cases.push_back({"a split band lost the last line of a record: a memo's part as high as its "
                         "smallest part was not printed, yet counted as printed",
                         [title](ReportBuild& b) {
                             AddRecords(b, 6);
                             SplitBandBelowTitle(b, title, 81, 81, 5);
                         },
                         [k, title](ReportBuild& b) {
                             ExpectBuilt(b);
                             const int cut = k + 2;
                             QStringList expected = RecordsFrom(0, title, 81, 81, 1, cut - 1, 5);
                             expected << Place(0, 10, 1051, 19, QStringLiteral("%1.1").arg(cut));
                             expected << Place(1, 10, 0, 67, QStringLiteral("%1.2|%1.3|%1.4|%1.5").arg(cut));
                             expected << RecordsFrom(1, 67, 81, 81, cut + 1, 6, 5);
                             EXPECT_EQ(Placed(b, QStringLiteral("Cell")), expected);
                         }});
    }

    // A band of 30 after a title of 1051: its one-line memo is cut at 19 and its line prints
    // there; the 4 of gaps and frame go on (20 + 4 moved up by 18: 0 to 6 on the next page,
    // no line left), and the second record follows at 6.
    cases.push_back({"a split band lost a whole record: its only line was counted as printed on a page "
                     "where it did not print",
                     [](ReportBuild& b) {
                         AddRecords(b, 2);
                         SplitBandBelowTitle(b, 1051, 30, 20, 1);
                     },
                     [](ReportBuild& b) {
                         ExpectBuilt(b);
                         EXPECT_EQ(Placed(b, QStringLiteral("Cell")),
                                   (QStringList{Place(0, 10, 1051, 19, "1.1"), Place(1, 10, 0, 6, ""),
                                                Place(1, 10, 6, 20, "2.1")}));
                     }});
    // Readings -2, -4 | 5, 1, -3 | 7 of silos А, Б, В: the groups' means are -3, 1 and 7; the
    // summary's is 4 / 6 = 0.667 over all six, whatever footers printed before it.
    const QString summary = QStringLiteral("[FORMATFLOAT('0.000', AVG([tbSilo.Temp]))] [SUM([tbSilo.Temp])] [COUNT()]");
    cases.push_back({"the report summary's average after group footers printed 0: each footer's reset "
                     "zeroed the one record count all averages of the data band divided by",
                     [summary](ReportBuild& b) {
                         AddReadings(b);
                         b.AddBand(btGroupHeader, 0, 20)->FormatText = QStringLiteral("[tbSilo.Silo]");
                         b.AddBand(btMasterData, 30, 20, QStringLiteral("Rows"));
                         b.AddBand(btGroupFooter, 60, 20);
                         b.AddMemo(0, 60, 300, 20, QStringLiteral("[tbSilo.Silo]: [AVG([tbSilo.Temp])]"),
                                   QStringLiteral("Group"));
                         b.AddBand(btReportSummary, 90, 20);
                         b.AddMemo(0, 90, 300, 20, summary, QStringLiteral("Summary"));
                     },
                     [](ReportBuild& b) {
                         ExpectBuilt(b);
                         EXPECT_EQ(b.Texts(QStringLiteral("Group")), (QStringList{"А: -3", "Б: 1", "В: 7"}));
                         EXPECT_EQ(b.Texts(QStringLiteral("Summary")), QStringList{"0.667 4 6"});
                     }});
    cases.push_back({"the report summary's average after the master footer printed 0",
                     [summary](ReportBuild& b) {
                         AddReadings(b);
                         b.AddBand(btMasterData, 0, 20, QStringLiteral("Rows"));
                         b.AddBand(btMasterFooter, 30, 20);
                         b.AddMemo(0, 30, 300, 20, summary, QStringLiteral("Footer"));
                         b.AddBand(btReportSummary, 60, 20);
                         b.AddMemo(0, 60, 300, 20, summary, QStringLiteral("Summary"));
                     },
                     [](ReportBuild& b) {
                         ExpectBuilt(b);
                         EXPECT_EQ(b.Texts(QStringLiteral("Footer")), QStringList{"0.667 4 6"});
                         EXPECT_EQ(b.Texts(QStringLiteral("Summary")), QStringList{"0.667 4 6"});
                     }});
    // Silos А1, А1, А2 | Б1, Б1, Б2 in two outer groups by their letter: the inner means are
    // -3, 5, -1, 7; the outer ones (-2 - 4 + 5) / 3 = -0.333 and (1 - 3 + 7) / 3 = 1.667.
    cases.push_back({"an outer group footer's average after an inner group footer printed 0",
                     [](ReportBuild& b) {
                         for (auto [silo, temp] : std::vector<std::pair<const char*, double>>{
                                  {"А1", -2}, {"А1", -4}, {"А2", 5}, {"Б1", 1}, {"Б1", -3}, {"Б2", 7}})
                             b.AddRow(QString::fromUtf8(silo), temp);
                         b.AddBand(btGroupHeader, 0, 20)->FormatText = QStringLiteral("COPY([tbSilo.Silo], 1, 1)");
                         b.AddBand(btGroupHeader, 30, 20)->FormatText = QStringLiteral("[tbSilo.Silo]");
                         b.AddBand(btMasterData, 60, 20, QStringLiteral("Rows"));
                         b.AddBand(btGroupFooter, 90, 20);
                         b.AddMemo(0, 90, 300, 20, QStringLiteral("[tbSilo.Silo]: [AVG([tbSilo.Temp])]"),
                                   QStringLiteral("Inner"));
                         b.AddBand(btGroupFooter, 120, 20);
                         b.AddMemo(0, 120, 300, 20,
                                   QStringLiteral("[COPY([tbSilo.Silo], 1, 1)]: [FORMATFLOAT('0.000', AVG([tbSilo.Temp]))]"),
                                   QStringLiteral("Outer"));
                     },
                     [](ReportBuild& b) {
                         ExpectBuilt(b);
                         EXPECT_EQ(b.Texts(QStringLiteral("Inner")), (QStringList{"А1: -3", "А2: 5", "Б1: -1", "Б2: 7"}));
                         EXPECT_EQ(b.Texts(QStringLiteral("Outer")), (QStringList{"А: -0.333", "Б: 1.667"}));
                     }});

    // A band of 1041 between a Column footer of 27 and a Page footer of 17: the room above the
    // Column footer is 1071 - 17 - 27 = 1027, so the band is split even at the top of a page.
    // Its memo at 0 prints; the one at 1021 is cut at 1025 - 1021 + 1 = 5, less than its
    // smallest part, and goes on whole (20 + 5 moved up by 1025: 0 to 21 on the next page).
    // The Column footer stands at the foot of the column, 1027, below the part that printed;
    // the second record does not fit below 21 and starts a page of its own.
    cases.push_back({"a band a little shorter than a page printed into the Column footer's room, the "
                     "Column footer over the Page footer and alone on a page",
                     [](ReportBuild& b) {
                         b.AddRow(QStringLiteral("А"), 0);
                         b.AddRow(QStringLiteral("Б"), 0);
                         b.AddBand(btMasterData, 0, 1041, QStringLiteral("Tall"));
                         b.AddMemo(10, 0, 300, 20, QStringLiteral("[tbSilo.Silo]"), QStringLiteral("Cell"));
                         b.AddMemo(10, 1021, 300, 20, QStringLiteral("конец [tbSilo.Silo]"), QStringLiteral("End"));
                         b.AddBand(btColumnFooter, 1100, 27);
                         b.AddMemo(10, 1100, 300, 27, QStringLiteral("колонка"), QStringLiteral("ColumnFooter"));
                         b.AddBand(btPageFooter, 1200, 17)->Flags |= bfOnFirstPage | bfOnLastPage;
                         b.AddMemo(10, 1200, 300, 17, QStringLiteral("стр. [PAGE#]"), QStringLiteral("PageFooter"));
                     },
                     [](ReportBuild& b) {
                         ExpectBuilt(b);
                         ASSERT_EQ(b.PageCount(), 4);
                         EXPECT_EQ(Placed(b, QStringLiteral("Cell")),
                                   (QStringList{Place(0, 10, 0, 20, "А"), Place(2, 10, 0, 20, "Б")}));
                         EXPECT_EQ(Placed(b, QStringLiteral("End")), (QStringList{Place(1, 10, 0, 21, "конец А"),
                                                                                  Place(3, 10, 0, 21, "конец Б")}));
                         QStringList columnFooters, pageFooters;
                         for (int p = 0; p < 4; ++p) {
                             columnFooters << Place(p, 10, p % 2 ? 21 : 1027, 27, QStringLiteral("колонка"));
                             pageFooters << Place(p, 10, 1054, 17, QStringLiteral("стр. %1").arg(p + 1));
                         }
                         EXPECT_EQ(Placed(b, QStringLiteral("ColumnFooter")), columnFooters);
                         EXPECT_EQ(Placed(b, QStringLiteral("PageFooter")), pageFooters);
                     }});

    // Two page columns of 369 with a gap of 20; rows of 25 above a Column footer of 20: the 40
    // rows end at 1000, the Column footer prints at 1000, and the summary of 60 does not fit
    // below it (1020 + 60 > 1071) and moves to the second column, at its top.
    cases.push_back({"the Column footer printed twice when the report summary moved to the next column, "
                     "the second copy over the page's end",
                     [](ReportBuild& b) {
                         b.page->Columns = 2;
                         b.page->ColumnGap = 20;
                         AddRecords(b, 40);
                         b.AddBand(btMasterData, 0, 25, QStringLiteral("Rows"));
                         b.AddMemo(10, 0, 100, 25, QStringLiteral("[tbSilo.Silo]"), QStringLiteral("Cell"));
                         b.AddBand(btColumnFooter, 40, 20);
                         b.AddMemo(10, 40, 100, 20, QStringLiteral("колонка"), QStringLiteral("ColumnFooter"));
                         b.AddBand(btReportSummary, 70, 60);
                         b.AddMemo(10, 70, 100, 60, QStringLiteral("итог"), QStringLiteral("Summary"));
                     },
                     [](ReportBuild& b) {
                         ExpectBuilt(b);
                         ASSERT_EQ(b.PageCount(), 1);
                         EXPECT_EQ(Placed(b, QStringLiteral("ColumnFooter")),
                                   QStringList{Place(0, 10, 1000, 20, "колонка")});
                         EXPECT_EQ(Placed(b, QStringLiteral("Summary")),
                                   QStringList{Place(0, 10 + 369 + 20, 0, 60, "итог")});
                         EXPECT_EQ(Placed(b, QStringLiteral("Cell")).size(), 40);
                     }});

    // A group header and the data band both start a new page: every record prints on a page of
    // its own, below the page header, with its group's header when a group starts there.
    cases.push_back({"a group header and its data band both starting a new page made a page with "
                     "nothing but the page header at every group change",
                     [](ReportBuild& b) {
                         AddReadings(b);
                         b.AddBand(btPageHeader, 0, 20)->Flags |= bfOnFirstPage;
                         b.AddMemo(10, 0, 100, 20, QStringLiteral("шапка"), QStringLiteral("PageHeader"));
                         TrpBandView* group = b.AddBand(btGroupHeader, 30, 20);
                         group->FormatText = QStringLiteral("[tbSilo.Silo]");
                         group->Flags |= bfFormNewPage;
                         b.AddMemo(10, 30, 100, 20, QStringLiteral("[tbSilo.Silo]"), QStringLiteral("Group"));
                         b.AddBand(btMasterData, 60, 20, QStringLiteral("Rows"))->Flags |= bfFormNewPage;
                         b.AddMemo(10, 60, 100, 20, QStringLiteral("[tbSilo.Temp]"), QStringLiteral("Row"));
                     },
                     [](ReportBuild& b) {
                         ExpectBuilt(b);
                         ASSERT_EQ(b.PageCount(), 6);
                         EXPECT_EQ(Placed(b, QStringLiteral("Group")),
                                   (QStringList{Place(0, 10, 20, 20, "А"), Place(2, 10, 20, 20, "Б"),
                                                Place(5, 10, 20, 20, "В")}));
                         EXPECT_EQ(Placed(b, QStringLiteral("Row")),
                                   (QStringList{Place(0, 10, 40, 20, "-2"), Place(1, 10, 20, 20, "-4"),
                                                Place(2, 10, 40, 20, "5"), Place(3, 10, 20, 20, "1"),
                                                Place(4, 10, 20, 20, "-3"), Place(5, 10, 40, 20, "7")}));
                         EXPECT_EQ(Placed(b, QStringLiteral("PageHeader")).size(), 6);
                     }});

    // A band of 1500 holding a picture, below a page header of 20 on every page: the band is
    // taller than any page and is split where it stands, at 20, on the first page, which holds
    // nothing else. The room below the header is 1071 - 20 - 2 = 1049: a picture of 1048 prints
    // there; one of 1049 fits on no page, and the build ends naming it once the page it is
    // pushed to shows the same room.
    for (int height : {1048, 1049}) {
        const bool fits = height == 1048;
        cases.push_back({fits ? "a band too tall for the room below the page header of a page holding nothing else "
                                "made a page of the header alone before it"
                              : "a picture as tall as the room below every page's header fits on no page",
                         [height](ReportBuild& b) {
                             AddRecords(b, 1);
                             b.AddBand(btPageHeader, 0, 20)->Flags |= bfOnFirstPage;
                             b.AddMemo(10, 0, 100, 20, QStringLiteral("шапка"), QStringLiteral("PageHeader"));
                             b.AddBand(btMasterData, 100, 1500, QStringLiteral("Tall"));
                             TrpView* picture = b.page->AddObject(std::make_unique<TrpPictureView>());
                             picture->SetBounds(10, 100, 100, height);
                             picture->Name = QStringLiteral("Picture");
                         },
                         [fits](ReportBuild& b) {
                             if (fits) {
                                 ExpectBuilt(b);
                                 EXPECT_EQ(Placed(b, QStringLiteral("Picture")), QStringList{Place(0, 10, 20, 1048, "")});
                             } else {
                                 EXPECT_TRUE(b.context.ErrorText.endsWith(QStringLiteral(
                                     "Object Picture of band Tall fits on no page: it is 1049 high, a page has room for 1049")))
                                     << b.context.ErrorText.toStdString();
                             }
                         }});
    }

    // A band holding a sub-report whose page lists 4500 rows of 25: 42 rows fill a page
    // (42 x 25 = 1050, a 43rd would end at 1075), so 108 pages, the last holding the 6 rows
    // 4495 to 4500. What the sub-report prints is the parent page's content: its page breaks
    // are no breaks with nothing printed between them.
    cases.push_back({"a sub-report longer than a hundred pages ended the build as a band that never fits",
                     [](ReportBuild& b) {
                         b.AddBand(btMasterData, 0, 30)->FormatText = QStringLiteral("1");
                         auto* sub = static_cast<TrpSubReportView*>(b.page->AddObject(std::make_unique<TrpSubReportView>()));
                         sub->SetBounds(0, 0, 300, 30);
                         sub->SubPageIndex = 1;
                         TrpPage* target = b.NewPage();
                         b.AddBand(target, btMasterData, 0, 25)->FormatText = QStringLiteral("4500");
                         b.AddMemo(target, 10, 0, 100, 25, QStringLiteral("[LINE#]"), QStringLiteral("Line"));
                     },
                     [](ReportBuild& b) {
                         ExpectBuilt(b);
                         ASSERT_EQ(b.PageCount(), 108);
                         EXPECT_EQ(b.Texts(QStringLiteral("Line")).size(), 4500);
                         QStringList last;
                         for (int line = 4495; line <= 4500; ++line)
                             last << Place(107, 10, (line - 4495) * 25, 25, QString::number(line));
                         EXPECT_EQ(Placed(b, QStringLiteral("Line")).mid(4494), last);
                     }});

    // A cross table of three silos by three columns, cell = temperature x 10 + column:
    //   -2: -19 -18 -17;  5: 51 52 53;  1: 11 12 13.
    // The Master footer's row totals each column (43, 46, 49); both its corners, under the
    // Cross header and under the Cross footer, total the whole table: sum 138, minimum -19,
    // maximum 53, 9 cells, mean 138 / 9 = 15.333.
    cases.push_back({"the corners of a Cross footer's and a Cross header's column in a footer row printed "
                     "a value of the data set past its last record, or nothing",
                     [](ReportBuild& b) {
                         for (auto [silo, temp] : std::vector<std::pair<const char*, double>>{{"А", -2}, {"Б", 5}, {"В", 1}})
                             b.AddRow(QString::fromUtf8(silo), temp);
                         b.AddBand(btMasterData, 0, 20, QStringLiteral("Rows"));
                         const QString cell = QStringLiteral("[tbSilo.Temp] * 10 + [COLUMN#]");
                         const QString totals =
                             QStringLiteral("[SUM(%1)]/[MIN(%1)]/[MAX(%1)]/[COUNT()]/[FORMATFLOAT('0.000', AVG(%1))]").arg(cell);
                         const struct {
                             int type, left, width;
                             QString row;
                         } crosses[] = {
                             {btCrossHeader, 0, 100, QStringLiteral("[tbSilo.Silo]")},
                             {btCrossData, 100, 150, QStringLiteral("[%1]").arg(cell)},
                             {btCrossFooter, 250, 150, QStringLiteral("[SUM(%1)]").arg(cell)},
                         };
                         for (const auto& cross : crosses) {
                             TrpBandView* band = b.AddBand(cross.type, 0, 20);
                             band->SetBounds(cross.left, 0, cross.width, 20);
                             if (cross.type == btCrossData)
                                 band->FormatText = QStringLiteral("3");
                             const int width = cross.width - 20;   // inside the cross band
                             b.AddMemo(cross.left + 10, 0, width, 20, cross.row, QStringLiteral("Cell%1").arg(cross.type));
                             b.AddMemo(cross.left + 10, 40, width, 20, totals, QStringLiteral("Total%1").arg(cross.type));
                         }
                         b.AddBand(btMasterFooter, 40, 20, QStringLiteral("Totals"));
                     },
                     [](ReportBuild& b) {
                         ExpectBuilt(b);
                         EXPECT_EQ(b.Texts(QStringLiteral("Cell%1").arg(btCrossFooter)), (QStringList{"-54", "156", "36"}));
                         EXPECT_EQ(b.Texts(QStringLiteral("Total%1").arg(btCrossData)),
                                   (QStringList{"43/-19/51/3/14.333", "46/-18/52/3/15.333", "49/-17/53/3/16.333"}));
                         const QStringList corner{"138/-19/53/9/15.333"};
                         EXPECT_EQ(b.Texts(QStringLiteral("Total%1").arg(btCrossHeader)), corner);
                         EXPECT_EQ(b.Texts(QStringLiteral("Total%1").arg(btCrossFooter)), corner);
                     }});
    // A cross table on a master band that may split, one record: the row fits, and its cells
    // print beside it as on any band, the header's at 10, the two data cells' at 110 and 260
    // (cells of 150 from 100), the footer's at 410.
    cases.push_back({"a band that may split printed none of its cross table's cells",
                     [](ReportBuild& b) {
                         b.AddRow(QStringLiteral("А"), 0);
                         b.AddBand(btMasterData, 0, 20)->Flags |= bfBreaked;
                         AddCrossBands(b, 2, QStringLiteral("D[COLUMN#]"), QStringLiteral("F"));
                     },
                     [](ReportBuild& b) {
                         ExpectBuilt(b);
                         EXPECT_EQ(Placed(b, QStringLiteral("Header")), QStringList{Place(0, 10, 0, 20, "H")});
                         EXPECT_EQ(Placed(b, QStringLiteral("Data")),
                                   (QStringList{Place(0, 110, 0, 20, "D1"), Place(0, 260, 0, 20, "D2")}));
                         EXPECT_EQ(Placed(b, QStringLiteral("Footer")), QStringList{Place(0, 410, 0, 20, "F")});
                     }});

    // A stretched master band measures its cross cells before it prints them; a reading of -2
    // in three columns prints -2 x 10 + 1, + 2, + 3 = -19, -18, -17 and the row's total -54.
    cases.push_back({"a stretched band's cross table printed its first cell with the last column's number and "
                     "its row total as 0",
                     [](ReportBuild& b) {
                         b.AddRow(QStringLiteral("А"), -2);
                         b.AddBand(btMasterData, 0, 20)->Flags |= kFlagStretched;
                         const QString cell = QStringLiteral("[tbSilo.Temp] * 10 + [COLUMN#]");
                         AddCrossBands(b, 3, QStringLiteral("[%1]").arg(cell), QStringLiteral("[SUM(%1)]").arg(cell));
                     },
                     [](ReportBuild& b) {
                         ExpectBuilt(b);
                         EXPECT_EQ(b.Texts(QStringLiteral("Data")), (QStringList{"-19", "-18", "-17"}));
                         EXPECT_EQ(b.Texts(QStringLiteral("Footer")), QStringList{"-54"});
                     }});

    // A title of 1060 leaves 11 of the page: the page header of 20 asked for on the first page
    // goes to the second, where the break that made it has printed it at 0; the record follows
    // at 20.
    cases.push_back({"a page header that the title pushed to the next page printed twice there",
                     [](ReportBuild& b) {
                         b.AddRow(QStringLiteral("А"), 0);
                         b.AddBand(btReportTitle, 0, 1060);
                         b.AddMemo(10, 0, 300, 20, QStringLiteral("Отчёт"), QStringLiteral("Title"));
                         b.AddBand(btPageHeader, 1100, 20)->Flags |= bfOnFirstPage;
                         b.AddMemo(10, 1100, 300, 20, QStringLiteral("Стр. [PAGE#]"), QStringLiteral("Header"));
                         b.AddBand(btMasterData, 1200, 20);
                         b.AddMemo(10, 1200, 300, 20, QStringLiteral("[tbSilo.Silo]"), QStringLiteral("Cell"));
                     },
                     [](ReportBuild& b) {
                         ExpectBuilt(b);
                         EXPECT_EQ(Placed(b, QStringLiteral("Header")), QStringList{Place(1, 10, 0, 20, "Стр. 2")});
                         EXPECT_EQ(Placed(b, QStringLiteral("Cell")), QStringList{Place(1, 10, 20, 20, "А")});
                     }});

    // One group of 42 records of 25 below its header of 20 fills the page to 1070; the master
    // footer of 20 goes to the next page. The group has ended there: its header, repeated on
    // new pages, does not print above the footer.
    cases.push_back({"a master footer moved to a new page repeated the header of a group that had ended",
                     [](ReportBuild& b) {
                         for (int i = 0; i < 42; ++i)
                             b.AddRow(QStringLiteral("А"), 1);
                         AddRepeatingGroupHeader(b, 0);
                         b.AddBand(btMasterData, 30, 25);
                         b.AddMemo(10, 30, 300, 25, QStringLiteral("[tbSilo.Temp]"), QStringLiteral("Cell"));
                         b.AddBand(btMasterFooter, 60, 20);
                         b.AddMemo(10, 60, 300, 20, QStringLiteral("Итого [SUM([tbSilo.Temp])]"), QStringLiteral("Total"));
                     },
                     [](ReportBuild& b) {
                         ExpectBuilt(b);
                         EXPECT_EQ(Placed(b, QStringLiteral("Group")), QStringList{Place(0, 10, 0, 20, "Силос А")});
                         EXPECT_EQ(Placed(b, QStringLiteral("Total")), QStringList{Place(1, 10, 0, 20, "Итого 42")});
                     }});

    // A title of 1200 is split: its second memo, at 1150, goes to the next page. No group has
    // begun then, so the group header that repeats on new pages prints once, before its record.
    cases.push_back({"a title's page break repeated a group header before the group began",
                     [](ReportBuild& b) {
                         b.AddRow(QStringLiteral("А"), 0);
                         SplitTitleAboveGroups(b);
                     },
                     [](ReportBuild& b) {
                         ExpectBuilt(b);
                         EXPECT_EQ(b.Texts(QStringLiteral("Group")), QStringList{"Силос А"});
                         EXPECT_EQ(b.Texts(QStringLiteral("TitleEnd")), QStringList{"Конец"});
                     }});

    // The same over silos А and Б in a build of two passes: the second pass begins its groups
    // again, so the title's break repeats no header of the group the first pass ended with.
    {
        auto groups = std::make_shared<QStringList>();
        cases.push_back({"in a build of two passes, a title's page break repeated the group header the first "
                         "pass ended with",
                         [groups](ReportBuild& b) {
                             b.AddRow(QStringLiteral("А"), 0);
                             b.AddRow(QStringLiteral("Б"), 0);
                             SplitTitleAboveGroups(b);
                             b.report->TwoPass = true;
                             b.report->ShowProgress = false;
                             EXPECT_TRUE(b.report->BuildReportPages());
                             *groups = b.Texts(QStringLiteral("Group"));
                         },
                         [groups](ReportBuild&) { EXPECT_EQ(*groups, (QStringList{"Силос А", "Силос Б"})); }});
    }

    // A title of 400 holds a sub-report of 50 rows of 25 at its top; a Column footer of 30
    // keeps 1071 - 30 = 1041 for them: rows 1 to 41 (to 1025) on the first page, the Column
    // footer below them at 1025; rows 42 to 50 at 0 to 225 on the second, where the title ends
    // with them, the Column footer at 225 and the summary below it at 255.
    cases.push_back({"sub-report rows printed into the Column footer's room, the Column footer over them at the "
                     "band's top, and the band took its whole height again on the page they ended",
                     [](ReportBuild& b) {
                         AddSubReportTitle(b, 400, 50);
                         b.AddBand(btColumnFooter, 1000, 30);
                         b.AddMemo(10, 1000, 100, 30, QStringLiteral("колонка"), QStringLiteral("ColumnFooter"));
                         b.AddBand(btReportSummary, 1100, 20);
                         b.AddMemo(10, 1100, 100, 20, QStringLiteral("итог"), QStringLiteral("Summary"));
                     },
                     [](ReportBuild& b) {
                         ExpectBuilt(b);
                         ASSERT_EQ(b.PageCount(), 2);
                         const QStringList rows = Placed(b, QStringLiteral("Row"));
                         ASSERT_EQ(rows.size(), 50);
                         EXPECT_EQ(rows[40], Place(0, 410, 1000, 25, "41"));
                         EXPECT_EQ(rows[41], Place(1, 410, 0, 25, "42"));
                         EXPECT_EQ(Placed(b, QStringLiteral("ColumnFooter")),
                                   (QStringList{Place(0, 10, 1025, 30, "колонка"), Place(1, 10, 225, 30, "колонка")}));
                         EXPECT_EQ(Placed(b, QStringLiteral("Summary")), QStringList{Place(1, 10, 255, 20, "итог")});
                     }});

    // The same title of 100, allowed to split, with 3 rows (to 75): it takes its height of 100
    // once, and the summary follows at 100.
    cases.push_back({"a band that may split added its height again below its sub-reports' rows",
                     [](ReportBuild& b) {
                         AddSubReportTitle(b, 100, 3)->Flags |= bfBreaked;
                         b.AddBand(btReportSummary, 1100, 20);
                         b.AddMemo(10, 1100, 100, 20, QStringLiteral("итог"), QStringLiteral("Summary"));
                     },
                     [](ReportBuild& b) {
                         ExpectBuilt(b);
                         EXPECT_EQ(Placed(b, QStringLiteral("Summary")), QStringList{Place(0, 10, 100, 20, "итог")});
                     }});

    // A Column header of 20, 41 records of 25 (to 1045), the Column footer of 20 at 1045: the
    // summary of 20 does not fit below it and starts the second page, at its top, with neither
    // Column header nor Column footer there.
    cases.push_back({"the page the report summary moved to had a Column header and no Column footer",
                     [](ReportBuild& b) {
                         AddRecords(b, 41);
                         b.AddBand(btColumnHeader, 0, 20);
                         b.AddMemo(10, 0, 100, 20, QStringLiteral("шапка"), QStringLiteral("ColumnHeader"));
                         b.AddBand(btMasterData, 30, 25);
                         b.AddMemo(10, 30, 100, 25, QStringLiteral("[tbSilo.Silo]"), QStringLiteral("Cell"));
                         b.AddBand(btColumnFooter, 60, 20);
                         b.AddMemo(10, 60, 100, 20, QStringLiteral("колонка"), QStringLiteral("ColumnFooter"));
                         b.AddBand(btReportSummary, 90, 20);
                         b.AddMemo(10, 90, 100, 20, QStringLiteral("итог"), QStringLiteral("Summary"));
                     },
                     [](ReportBuild& b) {
                         ExpectBuilt(b);
                         EXPECT_EQ(Placed(b, QStringLiteral("ColumnHeader")), QStringList{Place(0, 10, 0, 20, "шапка")});
                         EXPECT_EQ(Placed(b, QStringLiteral("ColumnFooter")),
                                   QStringList{Place(0, 10, 1045, 20, "колонка")});
                         EXPECT_EQ(Placed(b, QStringLiteral("Summary")), QStringList{Place(1, 10, 0, 20, "итог")});
                     }});

    // A master footer that starts a new page after it, as the report's last band: the new page
    // would hold nothing of the report's body, and is not made.
    cases.push_back({"the report's last band, starting a new page after it, left an empty page",
                     [](ReportBuild& b) {
                         AddRecords(b, 2);
                         b.AddBand(btMasterData, 0, 20);
                         b.AddMemo(10, 0, 100, 20, QStringLiteral("[tbSilo.Silo]"), QStringLiteral("Cell"));
                         b.AddBand(btMasterFooter, 30, 20)->Flags |= bfFormNewPage;
                         b.AddMemo(10, 30, 100, 20, QStringLiteral("итог"), QStringLiteral("Total"));
                         b.AddBand(btPageFooter, 100, 20)->Flags |= bfOnFirstPage | bfOnLastPage;
                         b.AddMemo(10, 100, 100, 20, QStringLiteral("стр. [PAGE#]"), QStringLiteral("PageFooter"));
                     },
                     [](ReportBuild& b) {
                         ExpectBuilt(b);
                         EXPECT_EQ(b.PageCount(), 1);
                         EXPECT_EQ(Placed(b, QStringLiteral("Total")), QStringList{Place(0, 10, 40, 20, "итог")});
                     }});

    // Two page columns inside margins of 50 at top and bottom and 20 at the sides: a title of
    // 2000 is split, its memo at 1100 cut from the room 1021 - 50 - 2 = 969 and moved up by
    // it, to 131 below the second column's top, the top margin: 181.
    cases.push_back({"a title that ran into the next page column went on there above the top margin",
                     [](ReportBuild& b) {
                         b.page->MarginsOn = true;
                         b.page->TopMargin = b.page->BottomMargin = 50;
                         b.page->LeftMargin = b.page->RightMargin = 20;
                         b.page->Columns = 2;
                         b.page->ColumnGap = 20;
                         b.AddBand(btReportTitle, 0, 2000);
                         b.AddMemo(10, 0, 100, 20, QStringLiteral("Отчёт"), QStringLiteral("Title"));
                         b.AddMemo(10, 1100, 100, 20, QStringLiteral("Конец"), QStringLiteral("TitleEnd"));
                     },
                     [](ReportBuild& b) {
                         ExpectBuilt(b);
                         const std::vector<TPrinted> printed = b.Printed(0);
                         const auto end = std::find_if(printed.begin(), printed.end(), [](const TPrinted& object) {
                             return object.Name == QLatin1String("TitleEnd");
                         });
                         ASSERT_NE(end, printed.end());
                         EXPECT_EQ(end->Top, 181);
                     }});

    // A master band of 20 below a title, its cross row of a header (0-100) and five cells of 150
    // from 100: four fit the page's 758 (to 700), the fifth and the footer go on at 0 and 150 of
    // the page the row adds, at the row's place. That page has the page header of 20 at its top
    // when the row, below the title, leaves it room (a title of 20, not of 19); page 1 has none
    // (not asked for the first page). Page footers of 20 at 1051, by their flags: a page the row
    // adds is the report's last or a middle one like any other.
    const struct {
        int title, records;
        uint16_t footerFlags;
        std::vector<int> headers, footers;   // pages that have them, from 0
        const char* fault;
    } wideRows[] = {
        {20, 1, bfOnFirstPage, {1}, {0},
         "a page a cross row added had its page header at the row's place, and the Page footer the last-page "
         "flag does not allow"},
        {19, 1, bfOnFirstPage | bfOnLastPage, {}, {0, 1},
         "a page a cross row added had its page header over the row, which left it no room"},
        // The master band starts a new page: record 2 at 20 on page 2 (below its header), its
        // row going on to page 3; pages 1 and 2 are the middle ones.
        {20, 2, 0, {1, 2, 3}, {1, 2}, "the page a cross row added before a page break missed its Page footer"},
    };
    for (const auto& wide : wideRows)
        cases.push_back({wide.fault,
                         [wide](ReportBuild& b) {
                             AddRecords(b, wide.records);
                             b.AddBand(btReportTitle, 100, wide.title);
                             TrpBandView* rows = b.AddBand(btMasterData, 0, 20);
                             if (wide.records > 1)
                                 rows->Flags |= bfFormNewPage;
                             AddCrossBands(b, 5, QStringLiteral("[tbSilo.Silo]:[COLUMN#]"), QStringLiteral("F[tbSilo.Silo]"));
                             const uint16_t pageFlags = bfOnFirstPage | bfOnLastPage;
                             b.AddBand(btPageHeader, 200, 20)->Flags &= uint16_t(~bfOnFirstPage);
                             b.AddMemo(10, 200, 100, 20, QStringLiteral("PH[PAGE#]"), QStringLiteral("PageHeader"));
                             TrpBandView* footer = b.AddBand(btPageFooter, 300, 20);
                             footer->Flags = uint16_t((footer->Flags & ~pageFlags) | wide.footerFlags);
                             b.AddMemo(10, 300, 100, 20, QStringLiteral("PF[PAGE#]"), QStringLiteral("PageFooter"));
                         },
                         [wide](ReportBuild& b) {
                             ExpectBuilt(b);
                             ASSERT_EQ(b.PageCount(), 2 * wide.records);
                             QStringList data, footers, headers, pageFooters;
                             for (int r = 1; r <= wide.records; ++r) {
                                 const int page = 2 * (r - 1), top = r == 1 ? wide.title : 20;
                                 for (int column = 1; column <= 4; ++column)
                                     data << Place(page, 110 + 150 * (column - 1), top, 20, QStringLiteral("%1:%2").arg(r).arg(column));
                                 data << Place(page + 1, 10, top, 20, QStringLiteral("%1:5").arg(r));
                                 footers << Place(page + 1, 160, top, 20, QStringLiteral("F%1").arg(r));
                             }
                             for (int page : wide.headers)
                                 headers << Place(page, 10, 0, 20, QStringLiteral("PH%1").arg(page + 1));
                             for (int page : wide.footers)
                                 pageFooters << Place(page, 10, 1051, 20, QStringLiteral("PF%1").arg(page + 1));
                             EXPECT_EQ(Placed(b, QStringLiteral("Data")), data);
                             EXPECT_EQ(Placed(b, QStringLiteral("Footer")), footers);
                             EXPECT_EQ(Placed(b, QStringLiteral("PageHeader")), headers);
                             EXPECT_EQ(Placed(b, QStringLiteral("PageFooter")), pageFooters);
                         }});

    // A master band of 1200, taller than the page's 1071, is split where it stands: its own
    // memo at 0 (at 600 from the left) prints on the first part, whose room is 1071 - 2 = 1069.
    // Its cross row at 0 prints there too: the header's cell at 10, the data cells at 110 and
    // 260, the footer's at 410. A row at 1060 to 1080 is cut by the part's end and goes on whole
    // at the next page's top. The band ends below the row, at 20, so the second record, which
    // does not fit below it, starts a page of its own.
    for (int rowTop : {0, 1060}) {
        cases.push_back({"a band taller than a page printed none of its cross table's cells",
                         [rowTop](ReportBuild& b) {
                             AddRecords(b, 2);
                             b.AddBand(btMasterData, 0, 1200, QStringLiteral("Tall"));
                             b.AddMemo(600, 0, 100, 20, QStringLiteral("[tbSilo.Silo]"), QStringLiteral("Cell"));
                             AddCrossBands(b, 2, QStringLiteral("[tbSilo.Silo]:[COLUMN#]"), QStringLiteral("F"), rowTop);
                         },
                         [rowTop](ReportBuild& b) {
                             ExpectBuilt(b);
                             const bool cut = rowTop > 0;
                             ASSERT_EQ(b.PageCount(), cut ? 4 : 2);
                             QStringList cells, headers, data, footers;
                             for (int r = 1; r <= 2; ++r) {
                                 const int page = cut ? 2 * (r - 1) : r - 1, rowPage = cut ? page + 1 : page;
                                 cells << Place(page, 600, 0, 20, QString::number(r));
                                 headers << Place(rowPage, 10, 0, 20, QStringLiteral("H"));
                                 data << Place(rowPage, 110, 0, 20, QStringLiteral("%1:1").arg(r))
                                      << Place(rowPage, 260, 0, 20, QStringLiteral("%1:2").arg(r));
                                 footers << Place(rowPage, 410, 0, 20, QStringLiteral("F"));
                             }
                             EXPECT_EQ(Placed(b, QStringLiteral("Cell")), cells);
                             EXPECT_EQ(Placed(b, QStringLiteral("Header")), headers);
                             EXPECT_EQ(Placed(b, QStringLiteral("Data")), data);
                             EXPECT_EQ(Placed(b, QStringLiteral("Footer")), footers);
                         }});
    }

    // The same band with a cross row as tall as the room a page gives, 1069: it fits on no
    // page, and the build ends at once naming its first object; a row of 1068 prints on the
    // first part.
    for (int height : {1068, 1069}) {
        const bool fits = height == 1068;
        cases.push_back({fits ? "a cross row as tall as a page's room but one prints with the first part of its band"
                              : "a cross row taller than any page's room fits on no page",
                         [height](ReportBuild& b) {
                             AddRecords(b, 1);
                             b.AddBand(btMasterData, 0, 1200, QStringLiteral("Tall"));
                             AddCrossBands(b, 1, QStringLiteral("D"), QStringLiteral("F"), 0, height);
                         },
                         [fits](ReportBuild& b) {
                             if (fits) {
                                 ExpectBuilt(b);
                                 EXPECT_EQ(Placed(b, QStringLiteral("Data")), QStringList{Place(0, 110, 0, 1068, "D")});
                             } else {
                                 EXPECT_TRUE(b.context.ErrorText.endsWith(QStringLiteral(
                                     "Object Header of band Tall fits on no page: it is 1069 high, a page has room for 1069")))
                                     << b.context.ErrorText.toStdString();
                             }
                         }});
    }

    // A title of 1200, taller than the page's 1071, holds a sub-report of 3 rows of 25 at its
    // top and is split: its memo at 0 prints on the first page; the room there is
    // 1071 - 0 - 2 = 1069, so its memo at 1150 goes on at 1150 - 1069 = 81 of the second page,
    // where the title's last part ends at 81 + 20 = 101. The rows print beside that part, at
    // 0, 25 and 50, once each; the summary follows at max(101, 75) = 101.
    cases.push_back({"a band split across pages printed none of its sub-report's rows",
                     [](ReportBuild& b) {
                         AddSubReportTitle(b, 1200, 3);
                         b.AddMemo(10, 0, 300, 20, QStringLiteral("Отчёт"), QStringLiteral("Title"));
                         b.AddMemo(10, 1150, 300, 20, QStringLiteral("Конец"), QStringLiteral("TitleEnd"));
                         b.AddBand(btReportSummary, 1300, 20);
                         b.AddMemo(10, 1300, 100, 20, QStringLiteral("итог"), QStringLiteral("Summary"));
                     },
                     [](ReportBuild& b) {
                         ExpectBuilt(b);
                         ASSERT_EQ(b.PageCount(), 2);
                         EXPECT_EQ(Placed(b, QStringLiteral("Title")), QStringList{Place(0, 10, 0, 20, "Отчёт")});
                         EXPECT_EQ(Placed(b, QStringLiteral("TitleEnd")), QStringList{Place(1, 10, 81, 20, "Конец")});
                         EXPECT_EQ(Placed(b, QStringLiteral("Row")),
                                   (QStringList{Place(1, 410, 0, 25, "1"), Place(1, 410, 25, 25, "2"),
                                                Place(1, 410, 50, 25, "3")}));
                         EXPECT_EQ(Placed(b, QStringLiteral("Summary")), QStringList{Place(1, 10, 101, 20, "итог")});
                     }});

    // A title of 30 that starts a new page after it, a page header of 20 asked for the first
    // page too, three records of 20: the title has the first page alone; the second has the
    // page header at 0 and the records at 20, 40 and 60.
    cases.push_back({"a title that starts a new page after it shared its page with the page header",
                     [](ReportBuild& b) {
                         AddRecords(b, 3);
                         b.AddBand(btReportTitle, 0, 30)->Flags |= bfFormNewPage;
                         b.AddMemo(10, 0, 100, 30, QStringLiteral("Отчёт"), QStringLiteral("Title"));
                         b.AddBand(btPageHeader, 100, 20)->Flags |= bfOnFirstPage;
                         b.AddMemo(10, 100, 100, 20, QStringLiteral("шапка [PAGE#]"), QStringLiteral("PageHeader"));
                         b.AddBand(btMasterData, 200, 20);
                         b.AddMemo(10, 200, 100, 20, QStringLiteral("[tbSilo.Silo]"), QStringLiteral("Cell"));
                     },
                     [](ReportBuild& b) {
                         ExpectBuilt(b);
                         ASSERT_EQ(b.PageCount(), 2);
                         EXPECT_EQ(Placed(b, QStringLiteral("Title")), QStringList{Place(0, 10, 0, 30, "Отчёт")});
                         EXPECT_EQ(Placed(b, QStringLiteral("PageHeader")), QStringList{Place(1, 10, 0, 20, "шапка 2")});
                         EXPECT_EQ(Placed(b, QStringLiteral("Cell")), (QStringList{Place(1, 10, 20, 20, "1"),
                                                                                   Place(1, 10, 40, 20, "2"),
                                                                                   Place(1, 10, 60, 20, "3")}));
                     }});

    // Three levels whose records may all print nothing below them: a master prints only over a
    // detail that prints, a detail only over a sub-detail record (unless "print if subset empty"
    // asks). Headers go with the first record that prints, footers only under records that
    // printed, and LINE# counts the printed records only.
    const struct {
        const char* fault;
        std::vector<std::vector<int>> subs;   // per master: the sub-detail records of each detail
        uint16_t masterFlags;
        bool masterHeader, group, detailFooter, masterFooter;
        QStringList expected;
    } levels[] = {
        {"the master header vanished when the first master printed nothing, and a master that printed nothing "
         "was counted in LINE#",
         {{0, 0}, {0, 1}, {0}, {2}}, 0, true, false, false, false,
         {"MH:шапка", "M:Б 1", "D:D1", "S:S1", "M:Г 2", "D:D1", "S:S1", "S:S2", "Z:итог"}},
        {"a detail footer printed with empty totals under a master whose details printed nothing",
         {{0}, {1}}, bfPrintIfSubsetEmpty, false, false, true, false,
         {"M:А 1", "M:Б 2", "D:D1", "S:S1", "DF:DF 1", "Z:итог"}},
        {"the master footer printed with empty totals when no master printed",
         {{0}, {0, 0}}, 0, false, false, false, true, {"Z:итог"}},
        {"a group whose records all printed nothing printed its footer with empty totals, and the next group's "
         "first record had LINE# 0",
         {{1}, {0}, {1}}, 0, false, true, false, true,
         {"GH:А", "M:А 1", "D:D1", "S:S1", "GF:А 1", "GH:В", "M:В 1", "D:D1", "S:S1", "GF:В 1", "MF:2", "Z:итог"}},
        {"the master header printed alone when the only group printed nothing", {{0}}, 0, true, true, false, false,
         {"Z:итог"}},
        {"the master header printed above the group header when the first group printed nothing",
         {{0}, {1}}, 0, true, true, false, false, {"GH:Б", "MH:шапка", "M:Б 1", "D:D1", "S:S1", "GF:Б 1", "Z:итог"}},
    };
    for (const auto& level : levels)
        cases.push_back({level.fault,
                         [level](ReportBuild& b) {
                             AddLevelSources(b, level.subs);
                             if (level.masterHeader) {
                                 b.AddBand(btMasterHeader, 40, 20);
                                 b.AddMemo(10, 40, 100, 20, QStringLiteral("шапка"), QStringLiteral("MH"));
                             }
                             if (level.group) {
                                 b.AddBand(btGroupHeader, 70, 20)->FormatText = QStringLiteral("[tbSilo.Silo]");
                                 b.AddMemo(10, 70, 100, 20, QStringLiteral("[tbSilo.Silo]"), QStringLiteral("GH"));
                                 b.AddBand(btGroupFooter, 250, 20);
                                 b.AddMemo(10, 250, 100, 20, QStringLiteral("[tbSilo.Silo] [COUNT()]"), QStringLiteral("GF"));
                             }
                             AddThreeLevels(b, level.masterFlags);
                             if (level.detailFooter) {
                                 b.AddBand(btDetailFooter, 190, 20);
                                 b.AddMemo(10, 190, 100, 20, QStringLiteral("DF [COUNT()]"), QStringLiteral("DF"));
                             }
                             if (level.masterFooter) {
                                 b.AddBand(btMasterFooter, 280, 20);
                                 b.AddMemo(10, 280, 100, 20, QStringLiteral("[COUNT()]"), QStringLiteral("MF"));
                             }
                             b.AddBand(btReportSummary, 310, 20);
                             b.AddMemo(10, 310, 100, 20, QStringLiteral("итог"), QStringLiteral("Z"));
                         },
                         [level](ReportBuild& b) {
                             ExpectBuilt(b);
                             EXPECT_EQ(Sequence(b, {"MH", "GH", "M", "D", "S", "DF", "GF", "MF", "Z"}), level.expected);
                         }});

    // A column header of 20 and masters of 20 that start a new page after them, each with a
    // detail of 20: А and Б have one detail, В (the last) none and prints nothing. А prints on
    // page 1 at 20, Б on page 2, and the master footer under Б at 60: no page for В. The same
    // with a group per silo that starts a new page, and masters without the flag.
    for (bool groupBreaks : {false, true}) {
        cases.push_back({groupBreaks ? "a group starting a new page before a group whose records print nothing left a "
                                       "page of the column header alone"
                                     : "a master starting a new page before masters that print nothing left a page "
                                       "of the column header alone",
                         [groupBreaks](ReportBuild& b) {
                             AddLevelSources(b, {{0}, {0}, {}});
                             b.AddBand(btColumnHeader, 0, 20);
                             b.AddMemo(10, 0, 100, 20, QStringLiteral("колонки"), QStringLiteral("CH"));
                             if (groupBreaks) {
                                 TrpBandView* group = b.AddBand(btGroupHeader, 40, 0);
                                 group->FormatText = QStringLiteral("[tbSilo.Silo]");
                                 group->Flags |= bfFormNewPage;
                             }
                             b.AddBand(btMasterData, 100, 20)->Flags |= uint16_t(groupBreaks ? 0 : bfFormNewPage);
                             b.AddMemo(10, 100, 100, 20, QStringLiteral("[tbSilo.Silo]"), QStringLiteral("M"));
                             b.AddBand(btDetailData, 130, 20)->FormatText = QStringLiteral("dsDetail");
                             b.AddMemo(10, 130, 100, 20, QStringLiteral("D[LINE#]"), QStringLiteral("D"));
                             b.AddBand(btMasterFooter, 280, 20);
                             b.AddMemo(10, 280, 100, 20, QStringLiteral("итог [COUNT()]"), QStringLiteral("MF"));
                         },
                         [](ReportBuild& b) {
                             ExpectBuilt(b);
                             ASSERT_EQ(b.PageCount(), 2);
                             EXPECT_EQ(Placed(b, QStringLiteral("M")),
                                       (QStringList{Place(0, 10, 20, 20, "А"), Place(1, 10, 20, 20, "Б")}));
                             EXPECT_EQ(Placed(b, QStringLiteral("MF")), QStringList{Place(1, 10, 60, 20, "итог 2")});
                         }});
    }

    // Two page columns of 369 with a gap of 20 (the second at 389) below a title of 30 (where
    // columns start), records of 20 ("Cell", at 10) each holding at 200 a sub-report of five
    // rows of 25 ("Row", at 10 of its page: 210 in the first column, 599 in the second): each
    // record takes 125. Record 9 at 1030 has row 1 there, row 2 would end at 1080, past 1071:
    // rows 2 to 5 go on at the second column's top, 30, and record 10 follows at 130. Record
    // 17 at 1005 has rows 1 and 2 there, rows 3 to 5 go on at the next page's top in its first
    // column, and record 18 follows at 75.
    cases.push_back({"the rows of a sub-report that ran past a page column's foot went on in another column than "
                     "their band, beside the records of that one",
                     [](ReportBuild& b) {
                         b.page->Columns = 2;
                         b.page->ColumnGap = 20;
                         AddRecords(b, 18);
                         b.AddBand(btReportTitle, 0, 30);
                         b.AddBand(btMasterData, 100, 20);
                         b.AddMemo(10, 100, 100, 20, QStringLiteral("[tbSilo.Silo]"), QStringLiteral("Cell"));
                         auto* sub = static_cast<TrpSubReportView*>(b.page->AddObject(std::make_unique<TrpSubReportView>()));
                         sub->SetBounds(200, 100, 100, 20);
                         sub->SubPageIndex = 1;
                         TrpPage* target = b.NewPage();
                         b.AddBand(target, btMasterData, 0, 25)->FormatText = QStringLiteral("5");
                         b.AddMemo(target, 10, 0, 100, 25, QStringLiteral("[LINE#]"), QStringLiteral("Row"));
                     },
                     [](ReportBuild& b) {
                         ExpectBuilt(b);
                         ASSERT_EQ(b.PageCount(), 2);
                         QStringList cells, rows;
                         // Each record: its page, its column's left and its top; rows from the
                         // first that goes on, to where they go on.
                         const auto record = [&](int number, int page, int x, int top, int cut, int nextPage, int nextX,
                                                 int nextTop) {
                             cells << Place(page, x + 10, top, 20, QString::number(number));
                             for (int r = 1; r <= 5; ++r)
                                 rows << (r < cut ? Place(page, x + 210, top + 25 * (r - 1), 25, QString::number(r))
                                                  : Place(nextPage, nextX + 210, nextTop + 25 * (r - cut), 25,
                                                          QString::number(r)));
                         };
                         for (int n = 1; n <= 8; ++n)
                             record(n, 0, 0, 30 + 125 * (n - 1), 6, 0, 0, 0);
                         record(9, 0, 0, 1030, 2, 0, 389, 30);
                         for (int n = 10; n <= 16; ++n)
                             record(n, 0, 389, 130 + 125 * (n - 10), 6, 0, 0, 0);
                         record(17, 0, 389, 1005, 3, 1, 0, 0);
                         record(18, 1, 0, 75, 6, 0, 0, 0);
                         EXPECT_EQ(Placed(b, QStringLiteral("Cell")), cells);
                         EXPECT_EQ(Placed(b, QStringLiteral("Row")), rows);
                     }});

    // A title of 1060, a page header of 20 asked for the first page, a column header of 20:
    // the page header does not fit below the title (1080 > 1071) and begins the second page,
    // which has it at 0 and the column header at 20, once; the record follows at 40. With two
    // page columns it begins the second column (at 389), which has its column header at the
    // columns' top, 0, once, the page header below it at 20 and the record at 40.
    for (int columns : {1, 2}) {
        cases.push_back({"a page header that did not fit below the title printed the column header twice where it went on",
                         [columns](ReportBuild& b) {
                             b.page->Columns = columns;
                             b.page->ColumnGap = 20;
                             AddRecords(b, 1);
                             b.AddBand(btReportTitle, 0, 1060);
                             b.AddBand(btPageHeader, 1100, 20)->Flags |= bfOnFirstPage;
                             b.AddMemo(10, 1100, 100, 20, QStringLiteral("шапка"), QStringLiteral("PageHeader"));
                             b.AddBand(btColumnHeader, 1200, 20);
                             b.AddMemo(10, 1200, 100, 20, QStringLiteral("колонки"), QStringLiteral("ColumnHeader"));
                             b.AddBand(btMasterData, 1300, 20);
                             b.AddMemo(10, 1300, 100, 20, QStringLiteral("[tbSilo.Silo]"), QStringLiteral("Cell"));
                         },
                         [columns](ReportBuild& b) {
                             ExpectBuilt(b);
                             const int page = columns == 1 ? 1 : 0, left = columns == 1 ? 10 : 399;
                             const int header = columns == 1 ? 0 : 20, columnHeader = columns == 1 ? 20 : 0;
                             EXPECT_EQ(Placed(b, QStringLiteral("PageHeader")), QStringList{Place(page, left, header, 20, "шапка")});
                             EXPECT_EQ(Placed(b, QStringLiteral("ColumnHeader")),
                                       QStringList{Place(page, left, columnHeader, 20, "колонки")});
                             EXPECT_EQ(Placed(b, QStringLiteral("Cell")), QStringList{Place(page, left, 40, 20, "1")});
                         }});
    }

    // A title of 1020, a record of 30 ("Cell") holding at 200 a sub-report of two rows of 40
    // ("Row", at 210), a column footer of 20: the record fits above the column footer (1050),
    // its first row does not (1060): the column footer prints below the record, at 1050, the
    // rows go on at 0 and 40 of the next page, and its column footer follows them at 80.
    cases.push_back({"the column footer printed over a band whose sub-report's rows went on in the next column",
                     [](ReportBuild& b) {
                         AddRecords(b, 1);
                         b.AddBand(btReportTitle, 0, 1020);
                         b.AddBand(btMasterData, 1100, 30);
                         b.AddMemo(10, 1100, 100, 30, QStringLiteral("[tbSilo.Silo]"), QStringLiteral("Cell"));
                         auto* sub = static_cast<TrpSubReportView*>(b.page->AddObject(std::make_unique<TrpSubReportView>()));
                         sub->SetBounds(200, 1100, 100, 30);
                         sub->SubPageIndex = 1;
                         b.AddBand(btColumnFooter, 1200, 20);
                         b.AddMemo(10, 1200, 100, 20, QStringLiteral("колонка"), QStringLiteral("ColumnFooter"));
                         TrpPage* target = b.NewPage();
                         b.AddBand(target, btMasterData, 0, 40)->FormatText = QStringLiteral("2");
                         b.AddMemo(target, 10, 0, 100, 40, QStringLiteral("[LINE#]"), QStringLiteral("Row"));
                     },
                     [](ReportBuild& b) {
                         ExpectBuilt(b);
                         EXPECT_EQ(Placed(b, QStringLiteral("Cell")), QStringList{Place(0, 10, 1020, 30, "1")});
                         EXPECT_EQ(Placed(b, QStringLiteral("Row")),
                                   (QStringList{Place(1, 210, 0, 40, "1"), Place(1, 210, 40, 40, "2")}));
                         EXPECT_EQ(Placed(b, QStringLiteral("ColumnFooter")),
                                   (QStringList{Place(0, 10, 1050, 20, "колонка"), Place(1, 10, 80, 20, "колонка")}));
                     }});

    // Two page columns of 369 (the second at 389). The band is 15 x 70 + 4 = 1054 of memo, 5,
    // the sub-report's 25: 1084, taller than the room of 1013, and split. In the first column the
    // room is 1013 - 2 = 1011; the memo is cut at 1012 and prints lines 1 to 67 (67 x 15 + 4 =
    // 1009); the 1008 of text leave 1008 mod 15 = 3, with gaps and frame 7, for the next part.
    // The sub-report below the memo moves down with it by 7 and up by 1011: to 1059 + 7 - 1011 =
    // 55; the memo's last part, lines 68 to 70, is 1054 + 7 - 1011 = 50 high at the second
    // column's top. The rows print below it, at 55 and 80 (389 + 10 + 10 = 409 from the left),
    // the column footer below them at 105. The second record does not fit below and begins the
    // next page the same way.
    cases.push_back({"the sub-report below the memo of a band split across page columns began below the page, "
                     "and the column footer printed off the sheet",
                     [](ReportBuild& b) { SplitBandWithSubReportBelow(b, 2, 2, 70, 5); },
                     [](ReportBuild& b) {
                         ExpectBuilt(b);
                         ASSERT_EQ(b.PageCount(), 2);
                         QStringList cells, rows, columnFooters, pageFooters;
                         for (int p = 0; p < 2; ++p) {
                             cells << Place(p, 10, 0, 1012, RecordLines(p + 1, 1, 67))
                                   << Place(p, 399, 0, 50, RecordLines(p + 1, 68, 70));
                             rows << Place(p, 409, 55, 25, "1") << Place(p, 409, 80, 25, "2");
                             columnFooters << Place(p, 10, 1013, 20, "колонка") << Place(p, 399, 105, 20, "колонка");
                             pageFooters << Place(p, 10, 1033, 38, "подвал");
                         }
                         EXPECT_EQ(Placed(b, QStringLiteral("Cell")), cells);
                         EXPECT_EQ(Placed(b, QStringLiteral("Row")), rows);
                         EXPECT_EQ(Placed(b, QStringLiteral("ColumnFooter")), columnFooters);
                         EXPECT_EQ(Placed(b, QStringLiteral("PageFooter")), pageFooters);
                     }});

    // A memo of 134 lines (2014) with the sub-report 40 below it: lines 1 to 67 print in the
    // first column as above, lines 68 to 134 in the second, 2014 + 7 - 1011 = 1010 high. The
    // sub-report would begin at 2054 + 7 - 1011 = 1050, below the room (1013): the second
    // column's footer stands at the foot of the room, 1013, not over the page footer at 1033,
    // and the rows go on in the next column. In three columns of 239 (at 0, 259 and 518) that
    // is the third, at its top (518 + 20 = 538 from the left), its footer below them at 50; in
    // two (at 0 and 389) the second is the last, and the rows go on at the next page's top.
    for (int columns : {3, 2}) {
        cases.push_back({"a sub-report that was to begin below the room of a page column put that column's footer "
                         "over the page footer",
                         [columns](ReportBuild& b) { SplitBandWithSubReportBelow(b, columns, 1, 134, 40); },
                         [columns](ReportBuild& b) {
                             ExpectBuilt(b);
                             const int second = columns == 3 ? 259 : 389;
                             const int rowsPage = columns == 3 ? 0 : 1, rowsColumn = columns == 3 ? 518 : 0;
                             ASSERT_EQ(b.PageCount(), rowsPage + 1);
                             EXPECT_EQ(Placed(b, QStringLiteral("Cell")),
                                       (QStringList{Place(0, 10, 0, 1012, RecordLines(1, 1, 67)),
                                                    Place(0, second + 10, 0, 1010, RecordLines(1, 68, 134))}));
                             EXPECT_EQ(Placed(b, QStringLiteral("Row")),
                                       (QStringList{Place(rowsPage, rowsColumn + 20, 0, 25, "1"),
                                                    Place(rowsPage, rowsColumn + 20, 25, 25, "2")}));
                             EXPECT_EQ(Placed(b, QStringLiteral("ColumnFooter")),
                                       (QStringList{Place(0, 10, 1013, 20, "колонка"),
                                                    Place(0, second + 10, 1013, 20, "колонка"),
                                                    Place(rowsPage, rowsColumn + 10, 50, 20, "колонка")}));
                             QStringList pageFooters;
                             for (int p = 0; p <= rowsPage; ++p)
                                 pageFooters << Place(p, 10, 1033, 38, "подвал");
                             EXPECT_EQ(Placed(b, QStringLiteral("PageFooter")), pageFooters);
                         }});
    }

    // A group on the detail level repeats its header on new pages; each master opens one. Below
    // the title the bands of master А fill the page to its end, 1071; what comes next of master
    // Б does not fit and asks for the break. The detail group of А has ended there, and that of
    // Б has not begun: the page or column the break begins holds no group header before Б's own,
    // which prints below Б's master band.
    //  - The master band of Б (title 1011: А at 1011, its group at 1031, D1 at 1051) moves to
    //    the next page's top, its group following at 20, D1 at 40; or to the second column's
    //    (10 + 389 = 399 from the left), where the columns start, below the title: Б at 1011, its
    //    group at 1031, D1 at 1051.
    //  - The child of Б's master band (title 971: А at 971, its child at 991, group 1011, D1
    //    1031; Б at 1051) moves; the group follows it at 20, D1 at 40.
    //  - The detail footer under Б (title 931: А 931, group 951, D1 971, footer 991; Б 1011,
    //    group 1031, D1 1051) moves, alone, to the next page's top.
    //  - Б's master band of 34, which may split (title 977: А at 977, group 1011, D1 1031; Б at
    //    1051): the room below it is 1071 - 1051 - 2 = 18, its memo is cut at 19, its smallest
    //    part, and prints its first line there; the second goes on at the next page's top, 34 +
    //    4 of gaps and frame - 18 = 20 high; the group follows at 20, D1 at 40.
    const struct {
        const char* fault;
        TDetailGroupShape shape;
        QStringList cells, children, groups, details, footers;
    } detailGroups[] = {
        {"a master band moved to a new page repeated the header of a detail group before the master that opens it",
         {1011, 1, false, false, false},
         {Place(0, 10, 1011, 20, "А"), Place(1, 10, 0, 20, "Б")},
         {},
         {Place(0, 10, 1031, 20, "Группа А"), Place(1, 10, 20, 20, "Группа Б")},
         {Place(0, 10, 1051, 20, "D1"), Place(1, 10, 40, 20, "D1")},
         {}},
        {"a master band moved to the next page column repeated the header of a detail group before the master "
         "that opens it",
         {1011, 2, false, false, false},
         {Place(0, 10, 1011, 20, "А"), Place(0, 399, 1011, 20, "Б")},
         {},
         {Place(0, 10, 1031, 20, "Группа А"), Place(0, 399, 1031, 20, "Группа Б")},
         {Place(0, 10, 1051, 20, "D1"), Place(0, 399, 1051, 20, "D1")},
         {}},
        {"a master band's child moved to a new page repeated the header of a detail group that had not begun",
         {971, 1, true, false, false},
         {Place(0, 10, 971, 20, "А"), Place(0, 10, 1051, 20, "Б")},
         {Place(0, 10, 991, 20, "CА"), Place(1, 10, 0, 20, "CБ")},
         {Place(0, 10, 1011, 20, "Группа А"), Place(1, 10, 20, 20, "Группа Б")},
         {Place(0, 10, 1031, 20, "D1"), Place(1, 10, 40, 20, "D1")},
         {}},
        {"a detail footer moved to a new page repeated the header of the detail group that had ended",
         {931, 1, false, true, false},
         {Place(0, 10, 931, 20, "А"), Place(0, 10, 1011, 20, "Б")},
         {},
         {Place(0, 10, 951, 20, "Группа А"), Place(0, 10, 1031, 20, "Группа Б")},
         {Place(0, 10, 971, 20, "D1"), Place(0, 10, 1051, 20, "D1")},
         {Place(0, 10, 991, 20, "DF"), Place(1, 10, 0, 20, "DF")}},
        {"a master band split across two pages printed the header of a detail group between its lines",
         {977, 1, false, false, true},
         {Place(0, 10, 977, 34, "А.1|А.2"), Place(0, 10, 1051, 19, "Б.1"), Place(1, 10, 0, 20, "Б.2")},
         {},
         {Place(0, 10, 1011, 20, "Группа А"), Place(1, 10, 20, 20, "Группа Б")},
         {Place(0, 10, 1031, 20, "D1"), Place(1, 10, 40, 20, "D1")},
         {}},
    };
    for (const auto& row : detailGroups)
        cases.push_back({row.fault, [row](ReportBuild& b) { DetailGroupBelowTitle(b, row.shape); },
                         [row](ReportBuild& b) {
                             ExpectBuilt(b);
                             EXPECT_EQ(Placed(b, QStringLiteral("Cell")), row.cells);
                             EXPECT_EQ(Placed(b, QStringLiteral("Child")), row.children);
                             EXPECT_EQ(Placed(b, QStringLiteral("Group")), row.groups);
                             EXPECT_EQ(Placed(b, QStringLiteral("Detail")), row.details);
                             EXPECT_EQ(Placed(b, QStringLiteral("Footer")), row.footers);
                         }});

    // The group of silo А fills the page to 1051 below the title of 971 (its header at 971, the
    // child at 991, the reading's header at 1011, the record at 1031); Б's header fits at 1051,
    // its child does not and asks for the break. The group of Б began before the break and goes
    // on: its header repeats at the top of the next page, at 0 (or of the second column, 389 to
    // the right, where the columns start below the title, at 971), without the child, which
    // prints once below it, 20 lower; the group of Б's reading has not begun and prints once,
    // where it starts, 40 below the top; the record follows 60 below it.
    for (int columns : {1, 2}) {
        cases.push_back({columns == 1 ? "a group header's child moved to a new page printed twice there, below inner "
                                        "group headers that had not begun"
                                      : "a group header's child moved to the next page column printed twice there, "
                                        "below inner group headers that had not begun",
                         [columns](ReportBuild& b) { GroupHeaderWithChild(b, columns); },
                         [columns](ReportBuild& b) {
                             ExpectBuilt(b);
                             const int page = columns == 1 ? 1 : 0, left = columns == 1 ? 10 : 399;
                             const int top = columns == 1 ? 0 : 971;
                             EXPECT_EQ(Placed(b, QStringLiteral("Outer")),
                                       (QStringList{Place(0, 10, 971, 20, "Силос А"), Place(0, 10, 1051, 20, "Силос Б"),
                                                    Place(page, left, top, 20, "Силос Б")}));
                             EXPECT_EQ(Placed(b, QStringLiteral("Child")),
                                       (QStringList{Place(0, 10, 991, 20, "CА"), Place(page, left, top + 20, 20, "CБ")}));
                             EXPECT_EQ(Placed(b, QStringLiteral("Inner")),
                                       (QStringList{Place(0, 10, 1011, 20, "T1"), Place(page, left, top + 40, 20, "T2")}));
                             EXPECT_EQ(Placed(b, QStringLiteral("Cell")),
                                       (QStringList{Place(0, 10, 1031, 20, "А"), Place(page, left, top + 60, 20, "Б")}));
                         }});
    }

    // A group on the detail level whose header lies above the master level's in the template;
    // master А has three details. Below the title of 971: the master group's header at 971, the
    // master band at 991, the detail group's header at 1011, D1 at 1031, D2 at 1051; D3 does
    // not fit and asks for the break. Both groups go on: their headers repeat on the next page,
    // the outer (master level) first at 0, the detail group's at 20, and D3 follows at 40.
    cases.push_back({"a detail band's page break repeated the group headers in the template's order, a detail "
                     "group's above the master group it lies in",
                     [](ReportBuild& b) {
                         AddLevelSources(b, {{0, 0, 0}});
                         b.AddBand(btReportTitle, 0, 971);
                         TrpBandView* detailGroup = b.AddBand(btGroupHeader, 1100, 20);
                         detailGroup->FormatText = QStringLiteral("[tbSilo.Silo]");
                         detailGroup->Master = QStringLiteral("Details");
                         detailGroup->Flags |= bfRepeatHeader;
                         b.AddMemo(10, 1100, 100, 20, QStringLiteral("Детали [tbSilo.Silo]"), QStringLiteral("Inner"));
                         TrpBandView* masterGroup = b.AddBand(btGroupHeader, 1130, 20);
                         masterGroup->FormatText = QStringLiteral("[tbSilo.Silo]");
                         masterGroup->Flags |= bfRepeatHeader;
                         b.AddMemo(10, 1130, 100, 20, QStringLiteral("Силос [tbSilo.Silo]"), QStringLiteral("Outer"));
                         b.AddBand(btMasterData, 1160, 20);
                         b.AddMemo(10, 1160, 100, 20, QStringLiteral("[tbSilo.Silo]"), QStringLiteral("Cell"));
                         b.AddBand(btDetailData, 1190, 20, QStringLiteral("Details"))->FormatText = QStringLiteral("dsDetail");
                         b.AddMemo(10, 1190, 100, 20, QStringLiteral("D[LINE#]"), QStringLiteral("Detail"));
                     },
                     [](ReportBuild& b) {
                         ExpectBuilt(b);
                         EXPECT_EQ(Placed(b, QStringLiteral("Outer")),
                                   (QStringList{Place(0, 10, 971, 20, "Силос А"), Place(1, 10, 0, 20, "Силос А")}));
                         EXPECT_EQ(Placed(b, QStringLiteral("Inner")),
                                   (QStringList{Place(0, 10, 1011, 20, "Детали А"), Place(1, 10, 20, 20, "Детали А")}));
                         EXPECT_EQ(Placed(b, QStringLiteral("Detail")),
                                   (QStringList{Place(0, 10, 1031, 20, "D1"), Place(0, 10, 1051, 20, "D2"),
                                                Place(1, 10, 40, 20, "D3")}));
                     }});

    // Two records of a master band of 20 ("Cell") whose child bands come back to a band of the
    // chain: the master band its own child, or a chain of two children of 20 ("First", "Second")
    // whose last names the master band. Each band of the chain prints once a record: the
    // master at 0 and 20, or at 0 and 60 with its children at 20, 40 and 80, 100.
    for (bool throughChildren : {false, true}) {
        cases.push_back({throughChildren ? "a chain of child bands coming back to the master band ended the program"
                                         : "a band named as its own child ended the program",
                         [throughChildren](ReportBuild& b) {
                             AddRecords(b, 2);
                             TrpBandView* master = b.AddBand(btMasterData, 0, 20, QStringLiteral("Rows"));
                             b.AddMemo(10, 0, 100, 20, QStringLiteral("[tbSilo.Silo]"), QStringLiteral("Cell"));
                             master->ChildBand = throughChildren ? QStringLiteral("FirstBand") : QStringLiteral("Rows");
                             if (!throughChildren)
                                 return;
                             b.AddBand(btChild, 30, 20, QStringLiteral("FirstBand"))->ChildBand = QStringLiteral("SecondBand");
                             b.AddMemo(10, 30, 100, 20, QStringLiteral("1-[tbSilo.Silo]"), QStringLiteral("First"));
                             b.AddBand(btChild, 60, 20, QStringLiteral("SecondBand"))->ChildBand = QStringLiteral("Rows");
                             b.AddMemo(10, 60, 100, 20, QStringLiteral("2-[tbSilo.Silo]"), QStringLiteral("Second"));
                         },
                         [throughChildren](ReportBuild& b) {
                             ExpectBuilt(b);
                             const int step = throughChildren ? 60 : 20;
                             EXPECT_EQ(Placed(b, QStringLiteral("Cell")),
                                       (QStringList{Place(0, 10, 0, 20, "1"), Place(0, 10, step, 20, "2")}));
                             if (throughChildren) {
                                 EXPECT_EQ(Placed(b, QStringLiteral("First")),
                                           (QStringList{Place(0, 10, 20, 20, "1-1"), Place(0, 10, 80, 20, "1-2")}));
                                 EXPECT_EQ(Placed(b, QStringLiteral("Second")),
                                           (QStringList{Place(0, 10, 40, 20, "2-1"), Place(0, 10, 100, 20, "2-2")}));
                             }
                         }});
    }

    return cases;
}

}  // namespace

TEST(BandEngineRegressions, EachFaultStaysMended)
{
    for (const TRegressionCase& c : Cases()) {
        SCOPED_TRACE(c.fault);
        ReportBuild build;
        c.build(build);
        build.Build();
        c.check(build);
    }
}
