/*
 * Computes, from a generated template, the lines a report body is expected to print and the spans
 * of its group and data headers. TBody walks the master records, and for each printed master its
 * details and their sub-details, through one routine, WriteWalk. WriteWalk opens group headers
 * before a level's first printed record, calls back for each record and closes groups where keys
 * change. TBodyWriter appends to one TExpectedBody shared by all levels, so a nested walk writes
 * its lines among the outer record's own. Footers carry aggregate lines built from the values of
 * the master records they cover.
 */
#include "ExpectedBody.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "report/objects/BandView.h"

namespace {

// The aggregates a footer prints over the values it covers.
QStringList AggregateLines(const std::vector<int>& values)
{
    // The minimum and maximum start from the first value, so an empty list leaves both 0 and the
    // average 0 too; {3, 7, 2} gives "s=12 c=3", "n=2 x=7" and "a=4".
    long long sum = 0;
    int low = 0, high = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        sum += values[i];
        low = i == 0 ? values[i] : std::min(low, values[i]);
        high = i == 0 ? values[i] : std::max(high, values[i]);
    }
    const double average = values.empty() ? 0.0 : double(sum) / double(values.size());
    // The 'g' format with 15 significant digits writes a whole average as "4" and others such as
    // "3.5" without trailing zeros.
    return {QStringLiteral("s=%1 c=%2").arg(sum).arg(values.size()), QStringLiteral("n=%1 x=%2").arg(low).arg(high),
            QStringLiteral("a=%1").arg(average, 0, 'g', 15)};
}

// A footer's lines: its first, the aggregates, then the rest of its own.
QStringList FooterLines(const QString& first, const TGenBand& band, const QStringList& aggregates)
{
    QStringList lines = MemoLines(first, band.lines);
    // Inserting at 1 + i keeps the aggregates in their order right after the first line, ahead of
    // the band's other lines.
    for (int i = 0; i < aggregates.size(); ++i)
        lines.insert(1 + i, aggregates[i]);
    return lines;
}

// Appends expected lines and records spans over them; a span's end stays 0 until End is called
// with the index Begin returned.
class TBodyWriter {
public:
    TExpectedBody body;

    void Add(const QStringList& lines) { body.lines << lines; }
    // A span begins with its header's lines and its child's.
    size_t Begin(const QString& name, const QStringList& header, const QStringList& child, bool group)
    {
        // Span bounds are line indexes: with 4 lines written, a 2-line header and a 1-line child,
        // the span starts at 4, its header ends at 6 and its child at 7.
        const int begin = int(body.lines.size());
        const int headerEnd = begin + int(header.size());
        // header.front() needs a header of at least one line; an empty child is recorded with an
        // empty first line.
        body.spans.push_back({name, header.front(), child.isEmpty() ? QString() : child.front(), begin, 0, headerEnd,
                              headerEnd + int(child.size()), group});
        Add(header);
        Add(child);
        return body.spans.size() - 1;
    }
    // The end is the current line count, so it covers everything written since Begin; calling End
    // again moves it further.
    void End(size_t span) { body.spans[span].end = int(body.lines.size()); }
};

// The walk of one data level's band over its records.
struct TWalk {
    TGenLevel level;
    const std::vector<TGenGroup>& groups;
    int count;
    // A record's key of a group: the inner group's holds the outer's.
    std::function<QString(int record, size_t group)> key;
    std::function<bool(int record)> printed;
    QString where;   // what names the walk's groups besides their keys: the records they lie in
    // The totals a group's footer prints over the records of it that printed.
    std::function<QStringList(const std::vector<int>& records)> totals;
    const std::optional<TGenBand>& header;
    QString headerName, headerText;
    // A record that prints, with its LINE#: its bands and the levels below.
    std::function<void(int record, int line)> record;
    // The data band's footer under the records that printed, that many.
    std::function<void(int printed)> footer;
};

// A group is a run of records of one key; it prints its header before its first record that
// prints and its footer after its last, and nothing when none of them prints. The data band's
// header comes with the first record that prints, below the headers of its groups.
void WriteWalk(TBodyWriter& writer, const TWalk& walk)
{
    // open holds each group's span index while the group is open; members holds the records that
    // printed in each group, passed to totals at its footer.
    const size_t groups = walk.groups.size();
    std::vector<std::optional<size_t>> open(groups);
    std::vector<std::vector<int>> members(groups);
    std::optional<size_t> headed;
    int line = 0, printed = 0;   // LINE#: the records printed since the last group change
    for (int i = 0; i < walk.count; ++i) {
        // Records that do not print open nothing and take no LINE#, but the key check below still
        // runs for them, so a group can end on a record that did not print.
        if (walk.printed(i)) {
            // Groups open outermost first, so an outer header precedes the inner ones; a group
            // already open is left as it is.
            for (size_t g = 0; g < groups; ++g) {
                if (open[g])
                    continue;
                const TGenGroup& group = walk.groups[g];
                const QString keys = QLatin1Char(' ') + walk.where + walk.key(i, g);
                open[g] = writer.Begin(GroupWord(gwHeaderMemo, walk.level, g),
                                       MemoLines(GroupWord(gwHeaderText, walk.level, g) + keys, group.header.lines),
                                       group.child ? MemoLines(GroupWord(gwChildText, walk.level, g) + keys, group.child->lines)
                                                   : QStringList{},
                                       true);
            }
            // The data band's header span opens once per walk, at its first printed record.
            if (walk.header && !headed)
                headed = writer.Begin(walk.headerName, MemoLines(walk.headerText, walk.header->lines), {}, false);
            walk.record(i, ++line);
            // Ending the header span after every record stretches it over all lines written so
            // far, those of nested levels included.
            if (headed)
                writer.End(*headed);
            for (std::vector<int>& records : members)
                records.push_back(i);
            ++printed;
        }
        // A group ends where its key or an outer one changes next, inner groups first.
        for (size_t g = groups; g-- > 0;) {
            // A group stays open while the next record has the same key, and the last record
            // closes every group; an inner key contains the outer one, so an outer change ends the
            // inner group too. Keys A, A, B with one group: record 0 continues, record 1 closes
            // the A group, record 2 closes B.
            if (i + 1 < walk.count && walk.key(i + 1, g) == walk.key(i, g))
                continue;
            // A group none of whose records printed was never opened and writes no footer.
            if (open[g]) {
                const QString first = GroupWord(gwFooterText, walk.level, g) + QLatin1Char(' ') + walk.where + walk.key(i, g);
                writer.Add(FooterLines(first, walk.groups[g].footer, walk.totals ? walk.totals(members[g]) : QStringList{}));
                writer.End(*open[g]);
            }
            members[g].clear();
            open[g].reset();
            // LINE# restarts at every group end, so records are numbered within the innermost
            // group; a walk with no groups numbers straight through.
            line = 0;
        }
    }
    // The band's footer appears only when some record printed, and gets their count.
    if (printed > 0 && walk.footer)
        walk.footer(printed);
}

class TBody {
public:
    explicit TBody(const TGenTemplate& t) : t_(t) {}

    TExpectedBody Write();

private:
    void Masters();
    void Details(const TGenRecord& r, const QString& n);
    void SubDetails(const TGenRecord& r, size_t d, const QString& n);

    const TGenTemplate& t_;
    TBodyWriter writer_;
    // Filled in print order by the master record callback, so the summary and the master footer
    // aggregate every printed master.
    std::vector<int> values_;   // of the master records that printed
};

TExpectedBody TBody::Write()
{
    if (t_.title) {
        writer_.Add(MemoLines(QStringLiteral("T"), t_.title->lines));
        for (int i = 1; i <= t_.subReportRows; ++i)
            writer_.Add({QStringLiteral("SR%1").arg(i)});
    }
    Masters();
    if (t_.summary) {
        writer_.Add(FooterLines(QStringLiteral("Z"), *t_.summary, AggregateLines(values_)));
        // Only the first entry of summarySubReports gives a row count.
        if (!t_.summarySubReports.empty())
            for (int row = 1; row <= t_.summarySubReports[0]; ++row)
                writer_.Add({QStringLiteral("ZA%1").arg(row)});
    }
    return writer_.body;
}

void TBody::Masters()
{
    const std::vector<TGenRecord>& records = t_.records;
    // Maps a group's member indexes to their records' values for the group footer's aggregates.
    const auto values = [&records](const std::vector<int>& members) {
        std::vector<int> values;
        for (int i : members)
            values.push_back(records[size_t(i)].value);
        return values;
    };
    // The outer master group keys on key1 and the inner on key1 + key2, so the inner key holds the
    // outer; the where is empty, so groups are named by their keys alone.
    TWalk walk{glMaster,
               t_.groups[glMaster],
               int(records.size()),
               [&records](int i, size_t g) { return g == 0 ? records[size_t(i)].key1 : records[size_t(i)].key1 + records[size_t(i)].key2; },
               [this, &records](int i) { return PrintedMaster(t_, records[size_t(i)]); },
               {},
               [&values](const std::vector<int>& members) { return AggregateLines(values(members)); },
               t_.masterHeader,
               QStringLiteral("MH"),
               QStringLiteral("MH"),
               [&](int i, int line) {
                   const TGenRecord& r = records[size_t(i)];
                   const QString n = QString::number(i + 1);
                   // Master lines are named by 1-based record number and LINE#: "R3/1" is the
                   // third record, first in its group.
                   writer_.Add(MemoLines(QStringLiteral("R%1/%2").arg(n).arg(line), t_.master.lines));
                   if (!t_.masterSubReports.empty())
                       for (int row = 1; row <= t_.masterSubReports[0]; ++row)
                           writer_.Add({QStringLiteral("MA%1").arg(row)});
                   if (t_.child)
                       writer_.Add(MemoLines(QStringLiteral("C") + n, t_.child->lines));
                   // Details are written right after the master's own lines, so they fall inside
                   // the master's group and header spans.
                   if (t_.detail)
                       Details(r, n);
                   values_.push_back(r.value);
               },
               [&](int) {
                   // The master footer aggregates all printed masters, not only those of a group.
                   if (t_.masterFooter)
                       writer_.Add(FooterLines(QStringLiteral("MF"), *t_.masterFooter, AggregateLines(values_)));
               }};
    WriteWalk(writer_, walk);
}

void TBody::Details(const TGenRecord& r, const QString& n)
{
    // Detail groups key on the first one and first two characters of each detail key, so the inner
    // key begins with the outer; group names are prefixed with the master number.
    TWalk walk{glDetail,
               t_.groups[glDetail],
               int(r.subCounts.size()),
               [&r](int d, size_t g) { return r.detailKeys[size_t(d)].left(g == 0 ? 1 : 2); },
               [this, &r](int d) { return PrintedDetail(t_, r, size_t(d)); },
               n + QLatin1Char(' '),
               {},
               t_.detailHeader,
               QStringLiteral("DH"),
               QStringLiteral("DH") + n,
               [&](int d, int line) {
                   // Detail lines use LINE#, but a detail's child uses its 1-based index among all
                   // the master's details, printed or not.
                   writer_.Add(MemoLines(QStringLiteral("D%1.%2").arg(n).arg(line), t_.detail->lines));
                   if (t_.detailChild)
                       writer_.Add(MemoLines(QStringLiteral("DC%1.%2").arg(n).arg(d + 1), t_.detailChild->lines));
                   if (t_.subDetail)
                       SubDetails(r, size_t(d), n);
               },
               [&](int printed) {
                   if (t_.detailFooter)
                       writer_.Add(MemoLines(QStringLiteral("DF%1 c=%2").arg(n).arg(printed), t_.detailFooter->lines));
               }};
    WriteWalk(writer_, walk);
}

void TBody::SubDetails(const TGenRecord& r, size_t d, const QString& n)
{
    // Names sub-detail groups by master number and 1-based detail index, as in "3.2 ".
    const QString where = QStringLiteral("%1.%2 ").arg(n).arg(d + 1);
    // Every sub-detail record prints, so this walk never skips one.
    TWalk walk{glSubDetail,
               t_.groups[glSubDetail],
               r.subCounts[d],
               [&r, d](int s, size_t g) { return r.subKeys[d][size_t(s)].left(g == 0 ? 1 : 2); },
               [](int) { return true; },
               where,
               {},
               t_.subDetailHeader,
               QStringLiteral("SH"),
               QStringLiteral("SH") + n,
               [&](int s, int line) {
                   // Sub-detail lines carry only LINE#; their children carry the master, detail
                   // and sub-record indexes.
                   writer_.Add(MemoLines(QStringLiteral("S%1").arg(line), t_.subDetail->lines));
                   if (t_.subDetailChild)
                       writer_.Add(MemoLines(QStringLiteral("SC%1.%2.%3").arg(n).arg(d + 1).arg(s + 1), t_.subDetailChild->lines));
               },
               [&](int printed) {
                   if (t_.subDetailFooter)
                       writer_.Add(MemoLines(QStringLiteral("SF%1 c=%2").arg(n).arg(printed), t_.subDetailFooter->lines));
               }};
    WriteWalk(writer_, walk);
}

}  // namespace

bool PrintedDetail(const TGenTemplate& t, const TGenRecord& r, size_t d)
{
    // A detail prints when there is no sub-detail band, when the detail band has
    // bfPrintIfSubsetEmpty set, or when it has sub records.
    return !t.subDetail || (t.detail->flags & bfPrintIfSubsetEmpty) || r.subCounts[d] > 0;
}

bool PrintedMaster(const TGenTemplate& t, const TGenRecord& r)
{
    // Without a detail band, or with the master flagged bfPrintIfSubsetEmpty, every master prints;
    // otherwise only when one of its details does, so with a sub-detail band and no flags
    // subCounts {0, 0} gives false, {0, 2} true, and a master without details never prints.
    if (!t.detail || (t.master.flags & bfPrintIfSubsetEmpty))
        return true;
    for (size_t d = 0; d < r.subCounts.size(); ++d)
        if (PrintedDetail(t, r, d))
            return true;
    return false;
}

TExpectedBody ExpectedBody(const TGenTemplate& t)
{
    return TBody(t).Write();
}
