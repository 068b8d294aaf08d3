#include "TemplateGenerator.h"

#include <algorithm>
#include <random>
#include <sstream>

#include "report/objects/BandView.h"
#include "report/objects/View.h"

namespace {

class TChooser {
public:
    explicit TChooser(uint32_t seed) : engine_(seed) {}
    int Range(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }
    bool Chance(int percent) { return Range(1, 100) <= percent; }

private:
    std::mt19937 engine_;
};

constexpr int kLineHeight = 15;   // a line of the memos' default font
constexpr int kTotalLines = 3;    // a footer's sum and count, minimum and maximum, average

// A band with a memo of lines lines and totalLines more (a footer's totals): tall enough for
// them, or stretched to them.
TGenBand MakeBand(TChooser& choose, uint16_t allowedFlags, int maxLines, int totalLines = 0)
{
    TGenBand band;
    band.lines = choose.Chance(70) ? 1 : choose.Range(1, maxLines);
    if ((allowedFlags & kFlagStretched) && choose.Chance(35))
        band.flags |= kFlagStretched;
    for (uint16_t flag : {uint16_t(bfFormNewPage), uint16_t(bfBreaked), uint16_t(bfRepeatHeader),
                          uint16_t(bfPrintIfSubsetEmpty)})
        if ((allowedFlags & flag) && choose.Chance(flag == bfFormNewPage ? 10 : 30))
            band.flags |= flag;
    band.totalLines = totalLines;
    const int needed = (band.lines + totalLines) * kLineHeight + 4;
    if (band.flags & kFlagStretched) {
        // Stretched with the band: a memo that does not stretch keeps to its own frame and
        // shows only the lines that fit there.
        band.memoHeight = choose.Range(5, 30);
        band.stretchedMemo = true;
    } else {
        band.memoHeight = needed;
    }
    band.height = band.memoHeight + (choose.Chance(60) ? 0 : choose.Range(1, 40));
    return band;
}

std::optional<TGenBand> MaybeBand(TChooser& choose, int percent, uint16_t allowedFlags, int maxLines = 3,
                                  int totalLines = 0)
{
    if (!choose.Chance(percent))
        return std::nullopt;
    return MakeBand(choose, allowedFlags, maxLines, totalLines);
}

// Page-level bands: one line, no options but those of first and last page.
TGenBand PageBand(TChooser& choose)
{
    TGenBand band;
    band.height = band.memoHeight = choose.Range(16, 40);
    if (choose.Chance(75))
        band.flags |= bfOnFirstPage;
    if (choose.Chance(75))
        band.flags |= bfOnLastPage;
    return band;
}

void MakeRecords(TChooser& choose, TGenTemplate& t, bool emptyDetails, bool emptySubDetails)
{
    int count = choose.Range(0, 40);
    if (choose.Chance(20))
        count = choose.Range(0, 300);
    if (t.detail)   // a detail level multiplies the lines
        count = std::min(count, 60);
    const int keys1 = choose.Range(1, 5), keys2 = choose.Range(1, 3);
    QString key1 = QStringLiteral("A"), key2 = QStringLiteral("a");
    for (int i = 0; i < count; ++i) {
        // Runs of keys: a key holds on with some chance, else takes any of a few values.
        if (choose.Chance(30))
            key1 = QString(QChar(u'A' + choose.Range(0, keys1 - 1)));
        if (choose.Chance(40))
            key2 = QString(QChar(u'a' + choose.Range(0, keys2 - 1)));
        TGenRecord record{key1, key2, choose.Range(-50, 50), {}, {}, {}};
        if (t.detail) {
            const int details = choose.Range(emptyDetails ? 0 : 1, 4);
            for (int d = 0; d < details; ++d)
                record.subCounts.push_back(t.subDetail ? choose.Range(emptySubDetails ? 0 : 1, 3) : 0);
        }
        t.records.push_back(record);
    }
}

// Group keys of count records in runs, two letters each: the first of `outer` letters from
// outerFirst, the second of `inner` letters from innerFirst.
std::vector<QString> MakeKeys(TChooser& choose, int count, QChar outerFirst, QChar innerFirst)
{
    const int outer = choose.Range(1, 3), inner = choose.Range(1, 3);
    QChar a = outerFirst, b = innerFirst;
    std::vector<QString> keys;
    for (int i = 0; i < count; ++i) {
        if (choose.Chance(35))
            a = QChar(outerFirst.unicode() + choose.Range(0, outer - 1));
        if (choose.Chance(40))
            b = QChar(innerFirst.unicode() + choose.Range(0, inner - 1));
        keys.push_back(QString(a) + b);
    }
    return keys;
}

TGenGroup MakeGroup(TChooser& choose, uint16_t bodyFlags)
{
    TGenGroup group{MakeBand(choose, bodyFlags | bfRepeatHeader, 2), MakeBand(choose, bodyFlags, 2), std::nullopt};
    if (choose.Chance(50))
        group.header.flags |= bfRepeatHeader;
    return group;
}

// Groups on the detail and sub-detail levels with their records' keys, and child bands under
// group headers and under the detail and sub-detail bands. The headers that a break may repeat
// stay few, so that they leave a page room for the body.
void AddInnerGroupsAndChildren(TChooser& choose, TGenTemplate& t)
{
    const uint16_t bodyFlags = kFlagStretched | bfBreaked | bfFormNewPage;
    const uint16_t childFlags = kFlagStretched | bfBreaked;
    constexpr int kMostGroups = 3;
    const auto room = [&t] {
        return kMostGroups - int(t.groups[glMaster].size() + t.groups[glDetail].size() + t.groups[glSubDetail].size());
    };
    if (t.detail && room() > 0 && choose.Chance(50))
        t.groups[glDetail].resize(size_t(choose.Range(1, std::min(2, room()))));
    if (t.subDetail && room() > 0 && choose.Chance(40))
        t.groups[glSubDetail].resize(size_t(choose.Range(1, std::min(2, room()))));
    for (int level : {glDetail, glSubDetail})
        for (TGenGroup& group : t.groups[level])
            group = MakeGroup(choose, bodyFlags);
    for (auto& level : t.groups)
        for (TGenGroup& group : level)
            if (choose.Chance(25))
                group.child = MakeBand(choose, childFlags, 3);
    if (t.detail)
        t.detailChild = MaybeBand(choose, 25, childFlags);
    if (t.subDetail)
        t.subDetailChild = MaybeBand(choose, 25, childFlags);
    if (t.subDetailHeader && choose.Chance(30))
        t.subDetailHeader->flags |= bfRepeatHeader;
    t.innerGroupsFirst = (!t.groups[glDetail].empty() || !t.groups[glSubDetail].empty()) && choose.Chance(30);
    if (t.groups[glDetail].empty() && t.groups[glSubDetail].empty())
        return;
    for (TGenRecord& record : t.records) {
        record.detailKeys = MakeKeys(choose, int(record.subCounts.size()), u'p', u'x');
        for (int count : record.subCounts)
            record.subKeys.push_back(MakeKeys(choose, count, u'u', u'i'));
    }
}

// Scripts asking for a new page or column, on any band of the body, where a band begins below a
// position the page's own headers and the repeated ones never reach: every break leaves some of
// the body behind it, and the band that asked prints at the top of the next.
void AddBreakScripts(TChooser& choose, TGenTemplate& t)
{
    if (!choose.Chance(20))
        return;
    std::vector<TGenBand*> bands = RecordBands(t);
    if (t.summary)   // drawn second, as it always was: the seeds keep their templates
        bands.insert(bands.begin() + 1, &*t.summary);
    const int top = TopBeforeBody(t, glSubDetail);
    for (TGenBand* band : bands)
        if (choose.Chance(25)) {
            band->breakBelow = top + choose.Range(20, 600);
            band->breakColumn = t.columns > 1 && choose.Chance(50);
        }
}

}  // namespace

QString GroupWord(TGenGroupWord word, int level, size_t g)
{
    static const char* const kWords[][kGenLevels] = {
        {"GH", "DGH", "SGH"}, {"GF", "DGF", "SGF"}, {"G", "DG", "SG"}, {"GC", "DGC", "SGC"}, {"F", "DE", "SE"}};
    return QLatin1String(kWords[word][level]) + QString::number(g + 1);
}

QStringList MemoLines(const QString& first, int count)
{
    QStringList lines{first};
    for (int i = 2; i <= count; ++i)
        lines << first + QStringLiteral(":%1").arg(i);
    return lines;
}

TGenTemplate GenerateTemplate(uint32_t seed)
{
    TChooser choose(seed);
    TGenTemplate t;
    t.seed = seed;
    t.columns = choose.Chance(70) ? 1 : choose.Range(2, 3);
    t.margins = choose.Chance(30);
    if (t.margins) {
        t.marginTop = choose.Range(10, 60);
        t.marginBottom = choose.Range(10, 60);
        t.marginLeft = choose.Range(10, 40);
        t.marginRight = choose.Range(10, 40);
    }
    t.twoPass = choose.Chance(25);

    const uint16_t bodyFlags = kFlagStretched | bfBreaked | bfFormNewPage;
    t.title = MaybeBand(choose, 50, kFlagStretched | bfBreaked | bfFormNewPage, 4);
    if (t.title && choose.Chance(20))
        t.title->height += choose.Range(0, 1000);   // pushes what follows down the first page
    t.summary = MaybeBand(choose, 50, kFlagStretched | bfBreaked | bfFormNewPage, 4, kTotalLines);
    if (choose.Chance(60))
        t.pageHeader = PageBand(choose);
    if (choose.Chance(60))
        t.pageFooter = PageBand(choose);
    if (choose.Chance(30))
        t.columnHeader = PageBand(choose);
    if (choose.Chance(30))
        t.columnFooter = PageBand(choose);

    t.master = MakeBand(choose, bodyFlags | bfPrintIfSubsetEmpty, 8);
    if (choose.Chance(15)) {   // a memo of many lines, to be cut across pages
        t.master.lines = choose.Range(10, 90);
        if (!(t.master.flags & kFlagStretched))
            t.master.height = t.master.memoHeight = t.master.lines * kLineHeight + 4;
    }
    if (choose.Chance(15)) {
        t.pictureTop = choose.Range(0, 10);
        t.pictureHeight = choose.Chance(70) ? choose.Range(5, 200) : choose.Range(200, 1300);
        t.master.height = std::max(t.master.height, t.pictureTop + t.pictureHeight);
    }
    t.masterHeader = MaybeBand(choose, 40, bodyFlags | bfRepeatHeader);
    t.masterFooter = MaybeBand(choose, 50, bodyFlags, 3, kTotalLines);
    t.child = MaybeBand(choose, 20, kFlagStretched | bfBreaked);

    const int groups = choose.Chance(50) ? 0 : choose.Range(1, 2);
    for (int g = 0; g < groups; ++g) {
        TGenBand header = MakeBand(choose, bodyFlags | bfRepeatHeader, 2);
        t.groups[glMaster].push_back({header, MakeBand(choose, bodyFlags, 2, kTotalLines), std::nullopt});
    }

    if (choose.Chance(25)) {
        t.detail = MakeBand(choose, bodyFlags | bfPrintIfSubsetEmpty, 3);
        if (choose.Chance(40)) {
            t.subDetail = MakeBand(choose, bodyFlags, 2);
            // Not repeated: the headers of one master's details read alike.
            t.subDetailHeader = MaybeBand(choose, 40, bodyFlags);
            t.subDetailFooter = MaybeBand(choose, 40, bodyFlags);
        }
        t.detailHeader = MaybeBand(choose, 40, bodyFlags | bfRepeatHeader);
        t.detailFooter = MaybeBand(choose, 40, bodyFlags);
    }
    // Masters without details and details without sub-details, which print only with "print
    // if subset empty"; often enough that whole groups and levels print nothing.
    MakeRecords(choose, t, choose.Chance(60), choose.Chance(60));

    if (t.columns == 1 && choose.Chance(10))   // beside the title's memo, in the one column
        t.subReportRows = choose.Range(1, 120);
    // Sub-reports of the master band beside its memo, in every column; their rows may run on
    // over columns and pages. The summary's below its memo, which then does not stretch.
    // Long runs of rows only where they print a few times: the whole run stays quick.
    const auto subReports = [&choose](bool few) {
        std::vector<int> rows(size_t(choose.Range(1, 2)));
        for (int& count : rows)
            count = few && choose.Chance(30) ? choose.Range(9, 90) : choose.Range(1, 4);
        return rows;
    };
    if (choose.Chance(12)) {
        t.masterSubReports = subReports(t.records.size() <= 12);
        t.pictureHeight = 0;   // the sub-reports stand where it would
        if (t.master.lines < 10 && choose.Chance(30)) {   // a memo cut across pages and columns
            t.master.lines = choose.Range(10, 90);
            if (!(t.master.flags & kFlagStretched))
                t.master.height = t.master.memoHeight = t.master.lines * kLineHeight + 4;
        }
        // Below a memo that does not stretch, which holds all its lines, in a band as tall.
        if (choose.Chance(40)) {
            t.masterSubReportsBelow = true;
            t.master.flags &= uint16_t(~kFlagStretched);
            t.master.stretchedMemo = false;
            t.master.memoHeight = t.master.lines * kLineHeight + 4;
            t.master.height = t.master.memoHeight + 30;
        }
    }
    if (t.summary && choose.Chance(15)) {
        t.summarySubReports = subReports(true);
        t.summary->flags &= uint16_t(~kFlagStretched);
        t.summary->stretchedMemo = false;
        t.summary->memoHeight = (t.summary->lines + t.summary->totalLines) * kLineHeight + 4;
        t.summary->height = std::max(t.summary->height, t.summary->memoHeight + 25);
    }
    // A cross table, also on a band taller than a page (its cells print with the part that
    // holds their row). Half of its rows stay within the page's width, the others go on over
    // pages they add to the right (cells of 80 from 360).
    if (t.columns == 1 && t.masterSubReports.empty() && choose.Chance(10))
        t.crossColumns = choose.Chance(50) ? choose.Range(1, 3) : choose.Range(4, 24);
    if (t.subReportRows > 0 && !t.title)
        t.title = MakeBand(choose, 0, 1);
    // Drawn last, so that the templates above stay what they were.
    AddInnerGroupsAndChildren(choose, t);
    AddBreakScripts(choose, t);
    return t;
}

int TopBeforeBody(const TGenTemplate& t, TGenLevel level)
{
    // As tall as a band may stretch: its memo's lines below its design height.
    const auto tallest = [](const TGenBand& band) { return band.height + band.lines * kLineHeight; };
    int top = t.margins ? t.marginTop : 0;
    for (const auto* band : {&t.pageHeader, &t.columnHeader})
        if (*band)
            top += tallest(**band);
    const std::optional<TGenBand>* headers[kGenLevels] = {&t.masterHeader, &t.detailHeader, &t.subDetailHeader};
    for (int l = glMaster; l <= level; ++l) {
        if (*headers[l])
            top += tallest(**headers[l]);
        for (const TGenGroup& group : t.groups[l])
            top += tallest(group.header) + (group.child ? tallest(*group.child) : 0);
    }
    return top;
}

namespace {

std::string Flags(uint16_t flags)
{
    std::string text;
    const struct {
        uint16_t bit;
        const char* name;
    } names[] = {{kFlagStretched, "stretched"},     {bfFormNewPage, "new page"},
                 {bfPrintIfSubsetEmpty, "print if subset empty"}, {bfBreaked, "may split"},
                 {bfOnFirstPage, "first page"},      {bfOnLastPage, "last page"},
                 {bfRepeatHeader, "repeat header"}};
    for (const auto& n : names)
        if (flags & n.bit)
            text += std::string(text.empty() ? "" : ", ") + n.name;
    return text.empty() ? "no flags" : text;
}

void DescribeBand(std::ostringstream& out, const char* name, const std::optional<TGenBand>& band)
{
    if (!band)
        return;
    out << "  " << name << ": " << band->height << " high, " << Flags(band->flags) << "; memo of " << band->lines
        << " line(s)" << (band->totalLines ? " and the totals" : "") << ", " << band->memoHeight << " high"
        << (band->stretchedMemo ? ", stretched" : "");
    if (band->breakBelow)
        out << "; script: " << (band->breakColumn ? "new column" : "new page") << " below " << band->breakBelow;
    out << "\n";
}

const char* const kLevelNames[kGenLevels] = {"master", "detail", "sub-detail"};

void DescribeGroupHeaders(std::ostringstream& out, const TGenTemplate& t, int level)
{
    for (size_t g = 0; g < t.groups[level].size(); ++g) {
        const std::string name = std::string(kLevelNames[level]) + " group header on key " + std::to_string(g + 1);
        DescribeBand(out, name.c_str(), t.groups[level][g].header);
        DescribeBand(out, ("child of the " + name).c_str(), t.groups[level][g].child);
    }
}

void DescribeGroupFooters(std::ostringstream& out, const TGenTemplate& t, int level)
{
    for (size_t g = t.groups[level].size(); g-- > 0;)
        DescribeBand(out, (std::string(kLevelNames[level]) + " group footer on key " + std::to_string(g + 1)).c_str(),
                     t.groups[level][g].footer);
}

// A record's detail keys and its sub-detail keys, as "px(ui,uj) qx()".
std::string DescribeKeys(const TGenRecord& r)
{
    std::string text;
    for (size_t d = 0; d < r.detailKeys.size(); ++d) {
        text += (d ? " " : "") + r.detailKeys[d].toStdString() + "(";
        for (size_t s = 0; d < r.subKeys.size() && s < r.subKeys[d].size(); ++s)
            text += (s ? "," : "") + r.subKeys[d][s].toStdString();
        text += ")";
    }
    return text;
}

}  // namespace

std::string Describe(const TGenTemplate& t)
{
    std::ostringstream out;
    out << "template of seed " << t.seed << ": " << t.columns << " page column(s), margins "
        << (t.margins ? "on" : "off");
    if (t.margins)
        out << " (top " << t.marginTop << ", bottom " << t.marginBottom << ", left " << t.marginLeft << ", right "
            << t.marginRight << ")";
    out << (t.twoPass ? ", two passes" : "") << "\n";
    DescribeBand(out, "report title", t.title);
    if (t.subReportRows)
        out << "  sub-report in the title: " << t.subReportRows << " rows of 25\n";
    DescribeBand(out, "page header", t.pageHeader);
    DescribeBand(out, "column header", t.columnHeader);
    DescribeBand(out, "master header", t.masterHeader);
    if (t.innerGroupsFirst) {
        DescribeGroupHeaders(out, t, glDetail);
        DescribeGroupHeaders(out, t, glSubDetail);
    }
    DescribeGroupHeaders(out, t, glMaster);
    DescribeBand(out, "master data", t.master);
    if (t.pictureHeight)
        out << "  picture in master data at " << t.pictureTop << ", " << t.pictureHeight << " high\n";
    if (t.crossColumns)
        out << "  cross table on master data: header, " << t.crossColumns << " data cells, footer\n";
    for (int rows : t.masterSubReports)
        out << "  sub-report " << (t.masterSubReportsBelow ? "below" : "beside") << " the memo of master data: " << rows
            << " rows of 25\n";
    DescribeBand(out, "child of master data", t.child);
    if (!t.innerGroupsFirst)
        DescribeGroupHeaders(out, t, glDetail);
    DescribeBand(out, "detail header", t.detailHeader);
    DescribeBand(out, "detail data", t.detail);
    DescribeBand(out, "child of detail data", t.detailChild);
    if (!t.innerGroupsFirst)
        DescribeGroupHeaders(out, t, glSubDetail);
    DescribeBand(out, "sub-detail header", t.subDetailHeader);
    DescribeBand(out, "sub-detail data", t.subDetail);
    DescribeBand(out, "child of sub-detail data", t.subDetailChild);
    DescribeBand(out, "sub-detail footer", t.subDetailFooter);
    DescribeBand(out, "detail footer", t.detailFooter);
    // Footers pair with headers inside out.
    const int footerOrder[2][kGenLevels] = {{glSubDetail, glDetail, glMaster}, {glMaster, glSubDetail, glDetail}};
    for (int level : footerOrder[t.innerGroupsFirst])
        DescribeGroupFooters(out, t, level);
    DescribeBand(out, "master footer", t.masterFooter);
    DescribeBand(out, "report summary", t.summary);
    for (int rows : t.summarySubReports)
        out << "  sub-report below the memo of the report summary: " << rows << " rows of 25\n";
    DescribeBand(out, "column footer", t.columnFooter);
    DescribeBand(out, "page footer", t.pageFooter);
    out << "  " << t.records.size() << " record(s) (key 1, key 2, value[, sub-detail counts per detail][ keys: of each detail (of its "
           "sub-details)]):";
    for (size_t i = 0; i < t.records.size(); ++i) {
        const TGenRecord& r = t.records[i];
        out << (i % 8 == 0 ? "\n    " : " ") << r.key1.toStdString() << r.key2.toStdString() << ' ' << r.value;
        if (t.detail) {
            out << '[';
            for (size_t d = 0; d < r.subCounts.size(); ++d)
                out << (d ? "," : "") << r.subCounts[d];
            out << ']';
            if (!r.detailKeys.empty())
                out << " keys " << DescribeKeys(r);
        }
        out << ';';
    }
    out << "\n";
    return out.str();
}
