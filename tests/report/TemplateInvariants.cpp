#include "TemplateInvariants.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include <QElapsedTimer>

#include "ExpectedBody.h"
#include "GeneratedReport.h"
#include "report/objects/BandView.h"

namespace {

constexpr qint64 kBuildSeconds = 20;
// The most pages a title, its sub-report and the headers can fill before the first record.
constexpr int kPagesBeforeTheFirstRecord = 8;

// Equal, or equal but for numbers after "=" that differ only in their last digits.
bool LinesMatch(const QString& expected, const QString& printed)
{
    if (expected == printed)
        return true;
    const QStringList a = expected.split(QLatin1Char(' ')), b = printed.split(QLatin1Char(' '));
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (a[i] == b[i])
            continue;
        const int ea = int(a[i].indexOf(QLatin1Char('='))), eb = int(b[i].indexOf(QLatin1Char('=')));
        if (ea < 0 || ea != eb || a[i].left(ea) != b[i].left(eb))
            return false;
        bool okA = false, okB = false;
        const double x = a[i].mid(ea + 1).toDouble(&okA), y = b[i].mid(eb + 1).toDouble(&okB);
        if (!okA || !okB || std::fabs(x - y) > 1e-9 * std::max(1.0, std::fabs(x)))
            return false;
    }
    return true;
}

std::string Str(const QString& text) { return text.toStdString(); }

class TChecker {
public:
    explicit TChecker(const TGenTemplate& t) : t_(t), report_(t) {}

    std::vector<std::string> Run();

private:
    void Fail(const std::string& what) { broken_.push_back(what); }
    bool PrintedMaster(const TGenRecord& r) const { return ::PrintedMaster(t_, r); }
    QStringList ExpectedCross() const;
    // The room a page's top gives the picture at best and at worst (headers repeated above it).
    int PictureRoom(bool worst) const;
    void CheckBuildOutcome(bool built, qint64 elapsed);
    void CheckBody(const std::vector<TGenPage>& pages);
    // Whether the band of that memo's name prints its header again on new pages.
    bool Repeats(const QString& name) const;
    // Whether every page or column break within the records repeats the headers of the groups
    // going on: none but the title and the summary starts a new page by its flag, and the master
    // band has no sub-reports, whose rows run on to a new page without repeats.
    bool EveryBreakRepeats() const;
    void CheckPageBands(const std::vector<TGenPage>& pages);
    void CheckGeometry(const std::vector<TGenPage>& pages);
    void CheckCrossAndPictures(const std::vector<TGenPage>& pages);
    void CheckSideSubReports(const std::vector<TGenPage>& pages);
    void CheckColumns(const std::vector<TGenPage>& pages);
    bool IsPageBand(const QString& name) const
    {
        return name == QLatin1String("PH") || name == QLatin1String("PF") || name == QLatin1String("CH") ||
               name == QLatin1String("CF");
    }
    // The top of the highest cross cell of a page that holds nothing but cross cells of rows
    // that went on from the page before and the page's own bands; -1 for any other page.
    int CrossRowsTop(const TGenPage& page) const
    {
        int top = -1;
        for (const TGenPrinted& object : page) {
            if (IsPageBand(object.name))
                continue;
            if (!object.name.startsWith(QLatin1Char('X')))
                return -1;
            top = top < 0 ? object.top : std::min(top, object.top);
        }
        return top;
    }
    int Column(const TGenPrinted& object) const
    {
        // Page columns shift the objects by their width and gap from the design's left.
        return t_.columns == 1 ? 0
                               : std::max(0, (object.left - TGeneratedReport::kMemoLeft + 10) /
                                                 (report_.ColumnWidth() + TGeneratedReport::kColumnGap));
    }

    const TGenTemplate& t_;
    TGeneratedReport report_;
    std::vector<std::string> broken_;
};

QStringList TChecker::ExpectedCross() const
{
    QStringList cells;
    if (!t_.crossColumns)
        return cells;
    std::vector<long long> columnTotals(size_t(t_.crossColumns), 0);
    bool any = false;
    for (size_t i = 0; i < t_.records.size(); ++i) {
        const TGenRecord& r = t_.records[i];
        if (!PrintedMaster(r))
            continue;
        any = true;
        const QString n = QString::number(i + 1);
        cells << QStringLiteral("XH ") + n;
        long long row = 0;
        for (int c = 1; c <= t_.crossColumns; ++c) {
            const int cell = r.value * 10 + c;
            cells << QStringLiteral("XD %1:%2=%3").arg(n).arg(c).arg(cell);
            row += cell;
            columnTotals[size_t(c - 1)] += cell;
        }
        cells << QStringLiteral("XF %1=%2").arg(n).arg(row);
    }
    if (t_.masterFooter && any) {
        cells << QStringLiteral("XHT H");
        long long total = 0;
        for (int c = 1; c <= t_.crossColumns; ++c) {
            cells << QStringLiteral("XDT %1=%2").arg(c).arg(columnTotals[size_t(c - 1)]);
            total += columnTotals[size_t(c - 1)];
        }
        cells << QStringLiteral("XFT C=%1").arg(total);
    }
    cells.sort();
    return cells;
}

int TChecker::PictureRoom(bool worst) const
{
    int limit = report_.BottomLimit() - (t_.pageFooter ? t_.pageFooter->height : 0);
    limit -= t_.columnFooter ? t_.columnFooter->height : 0;
    // At worst below every header that may repeat above it.
    const int top = worst ? TopBeforeBody(t_, glMaster) : report_.TopLimit();
    // A picture that does not fit where it stands in its band begins the band's next part at
    // that part's top: at best it has the whole room, at worst it keeps its place in the band.
    return limit - top - 2 - (worst ? t_.pictureTop : 0);
}

void TChecker::CheckBuildOutcome(bool built, qint64 elapsed)
{
    if (elapsed > kBuildSeconds * 1000)
        Fail("the build took " + std::to_string(elapsed) + " ms, more than " + std::to_string(kBuildSeconds) + " s");
    if (report_.CutOff())
        Fail("the build made more than " + std::to_string(TGeneratedReport::kPageLimit) + " pages and was cut off");
    bool anyPrinted = false;
    for (const TGenRecord& r : t_.records)
        anyPrinted = anyPrinted || PrintedMaster(r);
    const bool mustFail = t_.pictureHeight && anyPrinted && t_.pictureHeight >= PictureRoom(false);
    const bool mayFail = t_.pictureHeight && anyPrinted && t_.pictureHeight >= PictureRoom(true);
    if (built && mustFail)
        Fail("the picture, " + std::to_string(t_.pictureHeight) + " high, fits on no page (room " +
             std::to_string(PictureRoom(false)) + " at best), yet the build succeeded");
    if (!built && !mayFail)
        Fail("the build failed: " + Str(report_.Error()));
    if (!built && mayFail) {
        const QString error = report_.Error();
        if (!error.contains(QStringLiteral("Object Pic ")) || !error.contains(QStringLiteral("fits on no page")))
            Fail("the build failed without naming the picture that fits on no page: " + Str(error));
        // At the first record it meets, or the second where the first found a page without the
        // headers that repeat above the second: the pages before are those of the title and of
        // a record with the pages its cross row adds at most.
        const int rowPages = t_.crossColumns ? (360 + 80 * (t_.crossColumns + 1)) / 758 + 1 : 1;
        if (report_.PagesBegun() > kPagesBeforeTheFirstRecord + rowPages)
            Fail("the build failed for the picture only after " + std::to_string(report_.PagesBegun()) + " pages");
    }
}

bool TChecker::Repeats(const QString& name) const
{
    const std::optional<TGenBand>* dataHeaders[] = {&t_.masterHeader, &t_.detailHeader, &t_.subDetailHeader};
    const char* const dataHeaderNames[] = {"MH", "DH", "SH"};
    for (int level = glMaster; level < kGenLevels; ++level) {
        if (name == QLatin1String(dataHeaderNames[level]))
            return *dataHeaders[level] && ((*dataHeaders[level])->flags & bfRepeatHeader);
        for (size_t g = 0; g < t_.groups[level].size(); ++g)
            if (name == GroupWord(gwHeaderMemo, level, g))
                return t_.groups[level][g].header.flags & bfRepeatHeader;
    }
    return false;
}

bool TChecker::EveryBreakRepeats() const
{
    if (!t_.masterSubReports.empty())
        return false;
    const std::vector<const TGenBand*> bands = RecordBands(t_);
    return std::none_of(bands.begin(), bands.end(), [](const TGenBand* band) { return band->flags & bfFormNewPage; });
}

namespace {

// What a break prints at the top of a page or column before the body goes on there: the headers
// of the spans that began before it and go on past it, each once and outer groups first, each
// with its child unless that moved there itself. Told apart from the body's lines by where they
// stand and by the lines the records expect next.
class TTopRepeats {
public:
    // With everyBreakRepeats, every break of the body repeats the headers due (no band starts a
    // page of its own accord, no sub-report's rows run on): a header that is due and missing is
    // a fault too.
    TTopRepeats(const TExpectedBody& body, bool everyBreakRepeats) : body_(body), everyBreakRepeats_(everyBreakRepeats)
    {
    }

    // A column begins; its body may go on with a band split before it whose part there holds
    // no line (a record's span reaches it with none of its lines).
    void NewColumn(bool emptyPartFirst)
    {
        atTop_ = true;
        emptyPartFirst_ = emptyPartFirst;
        repeated_.clear();
        outerBegin_ = -1;
        lastName_.clear();
    }
    // The body goes on with its line `next`; at the top of a page or column, what a break there
    // should have repeated and did not, in words, or "".
    std::string BodyGoesOn(int next, const std::function<bool(const QString&)>& repeats)
    {
        std::string fault;
        if (atTop_ && everyBreakRepeats_)
            fault = Missing(next, repeats);
        atTop_ = false;
        lastName_.clear();
        return fault;
    }
    // An object of a header, of a header's child or a later part of them, which the records do
    // not expect at their line `next`, prints again: what is wrong with that in words, or "".
    std::string Fault(const TGenPrinted& object, int next, bool repeats)
    {
        const QString& first = object.lines.front();
        if (object.name == lastName_ && first.contains(QLatin1Char(':')))
            return {};   // a later part of a split repeat
        const bool child = object.name.endsWith(QLatin1String("Child"));
        const QString header = child ? object.name.chopped(5) : object.name;
        const TBodySpan* span = nullptr;
        for (const TBodySpan& candidate : body_.spans)
            if (candidate.name == header && candidate.begin < next &&
                (next < candidate.end || (next == candidate.end && emptyPartFirst_)))
                span = &candidate;
        const std::string what = (child ? "the child \"" : "the header \"") + first.toStdString() + "\" of " +
                                 header.toStdString() + " printed again";
        std::string fault;
        if (!span)
            fault = what + " where its run has not begun or has ended";
        else if ((child ? span->child : span->header) != first)
            fault = what + " where its run goes on under \"" + (child ? span->child : span->header).toStdString() + "\"";
        else if (!atTop_)
            fault = what + " below the top of its page or column";
        else if (!repeats && !child)
            fault = what + ", though its band does not repeat";
        else if (child && lastName_ != header)
            fault = what + " without its header";
        else if (!repeated_.insert({span, child}).second)
            fault = what + " twice at the top of its page or column";
        else if (span->group && !child && span->begin < outerBegin_)
            fault = what + " below the header of a group inside its own";
        if (span && span->group && !child)
            outerBegin_ = std::max(outerBegin_, span->begin);
        lastName_ = object.name;
        return fault;
    }

private:
    // Certainly due: the header of a group that repeats, whose own lines (its header's, and for
    // the child its child's) all printed before the break, while lines of the group's records or
    // footer follow it. The band that asked for the break then lies inside the group, or is its
    // child or footer; a header or child that asked and moved without a line printed is not told.
    std::string Missing(int next, const std::function<bool(const QString&)>& repeats) const
    {
        std::string missing;
        for (const TBodySpan& span : body_.spans) {
            if (!span.group || !repeats(span.name) || next >= span.end || next <= span.headerEnd)
                continue;
            if (!repeated_.count({&span, false}))
                missing += (missing.empty() ? "" : ", ") + ("the header \"" + span.header.toStdString() + "\" of ") +
                           span.name.toStdString();
            else if (span.childEnd > span.headerEnd && next > span.childEnd && !repeated_.count({&span, true}))
                missing += (missing.empty() ? "" : ", ") + ("the child \"" + span.child.toStdString() + "\" of ") +
                           span.name.toStdString();
        }
        return missing.empty() ? missing : "a break did not repeat " + missing;
    }

    const TExpectedBody& body_;
    const bool everyBreakRepeats_;
    bool atTop_ = false;   // nothing but repeats in the page's column yet
    bool emptyPartFirst_ = false;
    std::set<std::pair<const TBodySpan*, bool>> repeated_;   // header (false) or child (true) of a span
    int outerBegin_ = -1;   // where the innermost group repeated here begins
    QString lastName_;      // of the last repeat
};

}  // namespace

void TChecker::CheckBody(const std::vector<TGenPage>& pages)
{
    QStringList names = {"T", "SR", "MH", "R", "MA", "C", "DH", "D", "DC", "SH", "S", "SC", "SF", "DF", "MF", "Z", "ZA"};
    QStringList headers = {"MH", "DH", "SH"};   // of spans: a break may repeat them
    for (int level = glMaster; level < kGenLevels; ++level)
        for (size_t g = 0; g < t_.groups[level].size(); ++g) {
            const QString header = GroupWord(gwHeaderMemo, level, g);
            names << header << header + QStringLiteral("Child") << GroupWord(gwFooterMemo, level, g);
            headers << header << header + QStringLiteral("Child");
        }
    const TExpectedBody body = ExpectedBody(t_);
    const QStringList& expected = body.lines;
    TTopRepeats top(body, EveryBreakRepeats());
    QStringList printed;
    std::vector<int> pageOf;
    std::pair<size_t, int> place{SIZE_MAX, 0};   // the page and column of the last body object
    // Whether the body of the column the object at first begins goes on first, below the headers
    // a break may have repeated, with a part of a split band that holds none of the lines: a
    // memo's part without one, a picture, a cross cell, a row of the master's second sub-report.
    const auto emptyPartFirst = [&](const TGenPage& page, size_t first) {
        for (size_t i = first; i < page.size(); ++i) {
            const TGenPrinted& object = page[i];
            if (Column(object) != Column(page[first]) || IsPageBand(object.name))
                continue;
            if (object.lines.isEmpty() || !headers.contains(object.name))
                return object.lines.isEmpty() || !names.contains(object.name);
        }
        return false;
    };
    for (size_t p = 0; p < pages.size(); ++p)
        for (size_t i = 0; i < pages[p].size(); ++i) {
            const TGenPrinted& object = pages[p][i];
            if (!names.contains(object.name))
                continue;
            if (place != std::pair{p, Column(object)}) {
                place = {p, Column(object)};
                top.NewColumn(emptyPartFirst(pages[p], i));
            }
            const int next = int(printed.size());
            const bool expectedNext = next < expected.size() && !object.lines.isEmpty() &&
                                      LinesMatch(expected[next], object.lines.front());
            if (!expectedNext && headers.contains(object.name) && !object.lines.isEmpty()) {
                if (const std::string fault = top.Fault(object, next, Repeats(object.name)); !fault.empty())
                    Fail(fault + " on page " + std::to_string(p + 1));
                continue;
            }
            if (const std::string fault = top.BodyGoesOn(next, [this](const QString& name) { return Repeats(name); });
                !fault.empty())
                Fail(fault + " on page " + std::to_string(p + 1));
            for (const QString& line : object.lines) {
                printed << line;
                pageOf.push_back(int(p) + 1);
            }
        }
    const int common = int(std::min(expected.size(), printed.size()));
    int i = 0;
    while (i < common && LinesMatch(expected[i], printed[i]))
        ++i;
    if (i == common && expected.size() == printed.size())
        return;
    std::ostringstream out;
    out << "the body printed differs from the records from line " << i + 1 << " on: expected \""
        << (i < expected.size() ? Str(expected[i]) : "(nothing more)") << "\", printed \""
        << (i < printed.size() ? Str(printed[i]) + "\" on page " + std::to_string(pageOf[size_t(i)]) : "(nothing more)\"")
        << " (" << expected.size() << " lines expected, " << printed.size() << " printed)";
    if (i > 0)
        out << "; the line before: \"" << Str(printed[i - 1]) << "\" on page " << pageOf[size_t(i - 1)];
    Fail(out.str());
}

void TChecker::CheckPageBands(const std::vector<TGenPage>& pages)
{
    const int n = int(pages.size());
    if (n == 0) {
        Fail("the build made no page");
        return;
    }
    const auto texts = [](const TGenPage& page, const char* name) {
        QStringList found;
        for (const TGenPrinted& object : page)
            if (object.name == QLatin1String(name))
                found << object.lines.join(QLatin1Char('|'));
        return found;
    };
    for (int p = 1; p <= n; ++p) {
        const TGenPage& page = pages[size_t(p - 1)];
        const std::string where = " on page " + std::to_string(p) + " of " + std::to_string(n);
        if (t_.pageHeader) {
            // The first page has it when asked, unless the title took that page on: the page
            // breaks then print it on the pages that follow only. A page a cross row went on to
            // has it where the rows it goes on with leave it room.
            const int rowsTop = CrossRowsTop(page);
            // A title that starts a new page after it has the first page alone.
            const bool cover = p == 1 && t_.title && (t_.title->flags & bfFormNewPage);
            const bool due = rowsTop >= 0 ? rowsTop >= report_.TopLimit() + t_.pageHeader->height
                                          : p > 1 || ((t_.pageHeader->flags & bfOnFirstPage) && !cover);
            const bool optional = p == 1 && t_.title && !cover;
            QStringList expected;
            if (due && !(optional && texts(page, "PH").isEmpty()))
                expected << (t_.twoPass ? QStringLiteral("PH%1/%2").arg(p).arg(n) : QStringLiteral("PH%1").arg(p));
            if (texts(page, "PH") != expected)
                Fail("page header \"" + Str(texts(page, "PH").join(',')) + "\" instead of \"" + Str(expected.join(',')) + "\"" + where);
        }
        if (t_.pageFooter) {
            const uint16_t flags = t_.pageFooter->flags;
            bool due = true;
            if (p == 1 && !(flags & bfOnFirstPage))
                due = p == n && (flags & bfOnLastPage);
            if (p == n && !(flags & bfOnLastPage))
                due = p == 1 && (flags & bfOnFirstPage);
            const QStringList expected = due ? QStringList{QStringLiteral("PF%1").arg(p)} : QStringList{};
            if (texts(page, "PF") != expected)
                Fail("page footer \"" + Str(texts(page, "PF").join(',')) + "\" instead of \"" + Str(expected.join(',')) + "\"" + where);
        }
        bool body = false;
        std::map<int, int> columnHeaders, columnFooters;
        for (const TGenPrinted& object : page) {
            body = body || !IsPageBand(object.name);
            if (object.name == QLatin1String("CH"))
                ++columnHeaders[Column(object)];
            if (object.name == QLatin1String("CF"))
                ++columnFooters[Column(object)];
        }
        // A report with nothing of its body to print still makes its one page.
        const bool emptyReport = n == 1 && ExpectedBody(t_).lines.isEmpty() && ExpectedCross().isEmpty();
        if (!body && !emptyReport)
            Fail("no band of the report's body" + where);
        for (const auto& [column, count] : columnFooters)
            if (count > 1)
                Fail(std::to_string(count) + " column footers in column " + std::to_string(column + 1) + where);
        for (const auto& [column, count] : columnHeaders)
            if (count > 1)
                Fail(std::to_string(count) + " column headers in column " + std::to_string(column + 1) + where);
        if (t_.columnHeader && t_.columnFooter)
            for (const auto& [column, count] : columnHeaders)
                if (columnFooters[column] != count)
                    Fail("column " + std::to_string(column + 1) + " has a column header and no column footer" + where);
    }
}

void TChecker::CheckGeometry(const std::vector<TGenPage>& pages)
{
    const int top = report_.TopLimit(), bottom = report_.BottomLimit();
    for (size_t p = 0; p < pages.size(); ++p) {
        const std::string where = " on page " + std::to_string(p + 1);
        const TGenPage& page = pages[p];
        for (const TGenPrinted& object : page) {
            const std::string what = Str(object.name) + " \"" + Str(object.lines.join(QLatin1Char('|')).left(40)) +
                                     "\" at " + std::to_string(object.top) + ".." +
                                     std::to_string(object.top + object.height);
            if (object.top < top || object.top + object.height > bottom)
                Fail(what + " lies outside the print limits " + std::to_string(top) + ".." + std::to_string(bottom) + where);
            if (IsPageBand(object.name))
                continue;
            for (const TGenPrinted& footer : page) {
                if (footer.name != QLatin1String("PF") && footer.name != QLatin1String("CF") &&
                    footer.name != QLatin1String("PH"))
                    continue;
                const bool across = object.left < footer.left + footer.width && footer.left < object.left + object.width;
                const bool down = object.top < footer.top + footer.height && footer.top < object.top + object.height;
                if (across && down)
                    Fail(what + " lies over the " +
                         (footer.name == QLatin1String("PH")   ? "page header"
                          : footer.name == QLatin1String("PF") ? "page footer"
                                                               : "column footer") +
                         " at " + std::to_string(footer.top) + ".." + std::to_string(footer.top + footer.height) + where);
            }
        }
        for (const TGenPrinted& columnFooter : page)
            for (const TGenPrinted& pageFooter : page)
                if (columnFooter.name == QLatin1String("CF") && pageFooter.name == QLatin1String("PF") &&
                    columnFooter.top + columnFooter.height > pageFooter.top)
                    Fail("the column footer at " + std::to_string(columnFooter.top) + " lies over the page footer at " +
                         std::to_string(pageFooter.top) + where);
    }
}

void TChecker::CheckCrossAndPictures(const std::vector<TGenPage>& pages)
{
    QStringList cells;
    int pictures = 0;
    for (const TGenPage& page : pages)
        for (const TGenPrinted& object : page) {
            if (object.name.startsWith(QLatin1String("X")))
                cells << object.name + QLatin1Char(' ') + object.lines.join(QLatin1Char('|'));
            if (object.name == QLatin1String("Pic")) {
                ++pictures;
                if (object.height != t_.pictureHeight)
                    Fail("a picture prints " + std::to_string(object.height) + " high");
            }
        }
    cells.sort();
    const QStringList expected = ExpectedCross();
    if ((cells.size() != expected.size() ||
        !std::equal(cells.begin(), cells.end(), expected.begin(), [](const QString& a, const QString& b) { return LinesMatch(b, a); }))) {
        QStringList missing, extra;
        for (const QString& cell : expected)
            if (!cells.contains(cell))
                missing << cell;
        for (const QString& cell : cells)
            if (!expected.contains(cell))
                extra << cell;
        Fail("cross cells differ: missing " + Str(missing.mid(0, 8).join(' ')) + "; printed besides " +
             Str(extra.mid(0, 8).join(' ')));
    }
    int records = 0;
    for (const TGenRecord& r : t_.records)
        records += PrintedMaster(r);
    if (t_.pictureHeight && pictures != records)
        Fail(std::to_string(pictures) + " pictures printed for " + std::to_string(records) + " records");
}

void TChecker::CheckSideSubReports(const std::vector<TGenPage>& pages)
{
    // The second of two sub-reports side by side prints all its rows too, once each.
    const auto check = [&](const QString& name, const std::vector<int>& rows, int prints) {
        if (rows.size() < 2)
            return;
        QStringList expected, printed;
        for (int i = 0; i < prints; ++i)
            for (int row = 1; row <= rows[1]; ++row)
                expected << name + QString::number(row);
        for (const TGenPage& page : pages)
            for (const TGenPrinted& object : page)
                if (object.name == name)
                    printed << object.lines.join(QLatin1Char('|'));
        if (printed != expected)
            Fail("the rows of the sub-report " + Str(name) + " differ: " + std::to_string(printed.size()) + " printed, " +
                 std::to_string(expected.size()) + " expected");
    };
    int masters = 0;
    for (const TGenRecord& r : t_.records)
        masters += PrintedMaster(r);
    check(QStringLiteral("MB"), t_.masterSubReports, masters);
    check(QStringLiteral("ZB"), t_.summarySubReports, t_.summary ? 1 : 0);
}

void TChecker::CheckColumns(const std::vector<TGenPage>& pages)
{
    const int step = report_.ColumnWidth() + TGeneratedReport::kColumnGap;
    const int columnRight = report_.LeftLimit() + report_.ColumnWidth();   // as the design page has it
    for (size_t p = 0; p < pages.size(); ++p) {
        const std::string where = " on page " + std::to_string(p + 1);
        const TGenPage& page = pages[p];
        const auto what = [](const TGenPrinted& object) {
            return Str(object.name) + " \"" + Str(object.lines.join(QLatin1Char('|')).left(40)) + "\" at " +
                   std::to_string(object.left) + "," + std::to_string(object.top) + " (" + std::to_string(object.width) +
                   " x " + std::to_string(object.height) + ")";
        };
        // Nothing prints over anything else: the generated bands' objects never overlap by design.
        std::vector<const TGenPrinted*> byTop;
        for (const TGenPrinted& object : page)
            byTop.push_back(&object);
        std::stable_sort(byTop.begin(), byTop.end(), [](const TGenPrinted* a, const TGenPrinted* b) { return a->top < b->top; });
        int overlaps = 0;
        for (size_t i = 0; i < byTop.size() && overlaps < 3; ++i)
            for (size_t j = i + 1; j < byTop.size() && byTop[j]->top < byTop[i]->top + byTop[i]->height && overlaps < 3; ++j) {
                const TGenPrinted &a = *byTop[i], &b = *byTop[j];
                if (a.left < b.left + b.width && b.left < a.left + a.width && b.height > 0) {
                    Fail(what(b) + " lies over " + what(a) + where);
                    ++overlaps;
                }
            }
        if (t_.columns == 1)
            continue;
        int column = 0;   // of the body's flow, which never goes back to a column it left
        for (const TGenPrinted& object : page) {
            const int c = object.left / step;
            if (c >= t_.columns || object.left - c * step + object.width > columnRight)
                Fail(what(object) + " lies outside its page column" + where);
            if (IsPageBand(object.name))
                continue;
            if (Column(object) < column) {
                Fail(what(object) + " prints in column " + std::to_string(Column(object) + 1) +
                     " after the body went on in column " + std::to_string(column + 1) + where);
                break;   // once a page
            }
            column = Column(object);
        }
    }
}

std::vector<std::string> TChecker::Run()
{
    QElapsedTimer timer;
    timer.start();
    const bool built = report_.Build();
    CheckBuildOutcome(built, timer.elapsed());
    if (!built)
        return broken_;
    const std::vector<TGenPage> pages = report_.Pages();
    CheckBody(pages);
    CheckPageBands(pages);
    CheckGeometry(pages);
    CheckCrossAndPictures(pages);
    CheckSideSubReports(pages);
    CheckColumns(pages);
    if (report_.PagesAfterSaveAndLoad() != pages)
        Fail("the prepared report saved and loaded gives other pages");
    return broken_;
}

}  // namespace

std::vector<std::string> CheckGeneratedTemplate(const TGenTemplate& t)
{
    return TChecker(t).Run();
}
