#pragma once
// Report templates drawn at random from the band engine's features, each with its data, for
// the tests that check a built report against what its data alone says must print. A seed gives
// always the same template and data; Describe tells them in words, so that a failing seed can be
// read and reproduced alone.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

// One band of a generated template: its design height, its option bits and the lines of the
// memo at its top (the memo's own height, the rest of the band lies below it).
struct TGenBand {
    int height = 20;
    uint16_t flags = 0;
    int lines = 1;
    int totalLines = 0;   // of a footer's totals, after its first line
    int memoHeight = 20;
    bool stretchedMemo = false;   // the memo reaches the bottom of a stretched band
    // The band's script asks for a new page (or the next page column) when the band begins
    // below this position; 0: the band has no script.
    int breakBelow = 0;
    bool breakColumn = false;
};

// A group on one data level: its header, its footer and the child band its header may print.
struct TGenGroup {
    TGenBand header, footer;
    std::optional<TGenBand> child;
};

// The data levels: master, detail and sub-detail records.
enum TGenLevel { glMaster, glDetail, glSubDetail, kGenLevels };

// A master record: two group keys, a signed value, and the counts of its detail records and of
// each detail record's sub-detail records; the group keys of its detail records and of their
// sub-detail records, two letters each (the first the outer group's, both the inner's).
struct TGenRecord {
    QString key1, key2;
    int value = 0;
    std::vector<int> subCounts;   // one entry per detail record
    std::vector<QString> detailKeys;
    std::vector<std::vector<QString>> subKeys;
};

struct TGenTemplate {
    uint32_t seed = 0;
    // The page.
    int columns = 1;
    bool margins = false;
    int marginTop = 0, marginBottom = 0, marginLeft = 0, marginRight = 0;
    bool twoPass = false;   // the page header prints the total of pages
    // Bands the template has; a missing one is nullopt.
    std::optional<TGenBand> title, summary, pageHeader, pageFooter, columnHeader, columnFooter;
    std::optional<TGenBand> masterHeader, masterFooter, child;
    // By data level, 0-2 groups each: on the first key, then on both. The groups of the detail
    // and sub-detail levels may lie above the master level's in the template (innerGroupsFirst).
    std::vector<TGenGroup> groups[kGenLevels];
    bool innerGroupsFirst = false;
    TGenBand master;
    int pictureTop = 0, pictureHeight = 0;   // a picture in the master band; 0 high: none
    std::optional<TGenBand> detailHeader, detail, detailFooter, subDetailHeader, subDetail, subDetailFooter;
    std::optional<TGenBand> detailChild, subDetailChild;   // of the detail and sub-detail bands
    // A sub-report in the title band printing that many rows of its own page.
    int subReportRows = 0;
    // Sub-reports side by side, each printing that many rows of its own page: in the master
    // band beside its memo, in the summary below its memo.
    std::vector<int> masterSubReports, summarySubReports;
    // The master band's sub-reports stand below its memo instead of beside it: a memo cut
    // across pages and columns goes on above them.
    bool masterSubReportsBelow = false;
    // A cross table on the master band: that many data cells per row between header and footer.
    int crossColumns = 0;
    std::vector<TGenRecord> records;
};

// A memo's lines as the generated templates write them: the first, then the first followed by
// ":2", ":3" ... up to count lines.
QStringList MemoLines(const QString& first, int count);

// What names a group's bands, by data level and group (0 the outer): the memo of its header
// ("GH1", "DGH1", "SGH1" ...; of its child the header's followed by "Child") and of its footer
// ("GF1", "DGF1", "SGF1" ...), and the first words of the texts of its header ("G1", "DG1",
// "SG1" ...), of its child ("GC1", "DGC1", "SGC1" ...) and of its footer ("F1", "DE1", "SE1" ...).
enum TGenGroupWord { gwHeaderMemo, gwFooterMemo, gwHeaderText, gwChildText, gwFooterText };
QString GroupWord(TGenGroupWord word, int level, size_t g);

// The lowest position the body may begin at on a page a break began, above a band of that data
// level or outside it: below the top margin, the page and column headers, and the headers (with
// their children) the break may repeat, each as tall as it may stretch.
int TopBeforeBody(const TGenTemplate& t, TGenLevel level);

// The bands that print among the records, the master band first: the data bands' headers,
// footers and children, and the groups' headers, children and footers. Of a template or of a
// template that may not change.
template <class Template>
auto RecordBands(Template& t)
{
    std::vector<decltype(&t.master)> bands{&t.master};
    for (auto* band : {&t.masterHeader, &t.masterFooter, &t.child, &t.detailHeader, &t.detail, &t.detailChild,
                       &t.detailFooter, &t.subDetailHeader, &t.subDetail, &t.subDetailChild, &t.subDetailFooter})
        if (*band)
            bands.push_back(&**band);
    for (auto& level : t.groups)
        for (auto& group : level) {
            bands.push_back(&group.header);
            bands.push_back(&group.footer);
            if (group.child)
                bands.push_back(&*group.child);
        }
    return bands;
}

// The template and data of a seed.
TGenTemplate GenerateTemplate(uint32_t seed);
// The template and its data in words, a line per band.
std::string Describe(const TGenTemplate& t);
