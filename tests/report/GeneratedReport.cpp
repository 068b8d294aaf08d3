/*
 * Builds and runs a report from a generated template. The constructor fills an in-memory table
 * with one row per record and wires three data sources: the table for masters, and counted sources
 * for details and sub-details whose lengths come from the template. It then lays the bands and
 * memos out on one design page, plus one page per sub-report. Build runs the report, and Pages or
 * PagesAfterSaveAndLoad read the prepared pages back as named objects with their lines. OnGetValue
 * supplies the keys of the current detail and sub-detail records, and OnBeginPage ends a run that
 * passes kPageLimit pages.
 */
#include "GeneratedReport.h"

#include <algorithm>

#include <QBuffer>

#include "report/engine/EMFPages.h"
#include "report/objects/BandView.h"
#include "report/objects/LineBreaking.h"
#include "report/objects/MemoView.h"
#include "report/objects/PictureView.h"
#include "report/objects/SubReportView.h"

namespace {

// Each added band moves the running y down by its height plus this gap, so design bands never
// overlap: heights 20 and 30 put bands at y 0, 30 and then 70.
constexpr int kGap = 10;   // between the bands of the design page
// The cross footer band starts at 360 + 80 = 440, right where the data cell ends.
constexpr int kCrossCellWidth = 80;

// A footer's totals, as three lines after its first.
const QString kAggregates = QStringLiteral("s=[SUM([tbData.V])] c=[COUNT()]\nn=[MIN([tbData.V])] x=[MAX([tbData.V])]\na=[AVG([tbData.V])]");

}  // namespace

// The order matters: the table is filled before the source points at it, and MakeBands comes last
// because it reads the page's geometry and columns.
TGeneratedReport::TGeneratedReport(const TGenTemplate& t) : t_(t)
{
    // Every message the run would show is kept instead of shown; returning 1 lets the run go on,
    // and Build then fails on any kept text.
    context_.MessageBox = [this](const QString& text, const QString&, int) {
        errors_ << text;
        return 1;
    };
    report_ = std::make_unique<TrpReport>(context_, &owner_);
    report_->setObjectName(QStringLiteral("rpGenerated"));
    report_->ShowProgress = false;
    report_->TwoPass = t.twoPass;
    // Counts each page begun; past kPageLimit it stops the run once and records the cut in
    // cutOff_, so a layout that never ends still returns.
    report_->OnBeginPage = [this](int) {
        if (++pagesBegun_ > kPageLimit && !report_->Terminated) {
            cutOff_ = true;
            report_->Terminated = true;
        }
    };
    table_.setObjectName(QStringLiteral("tbData"));
    table_.AddField(QStringLiteral("N"), ftInteger);
    table_.AddField(QStringLiteral("K1"), ftString, 4);
    table_.AddField(QStringLiteral("K2"), ftString, 4);
    table_.AddField(QStringLiteral("V"), ftInteger);
    table_.Open();
    const QString names[] = {QStringLiteral("N"), QStringLiteral("K1"), QStringLiteral("K2"), QStringLiteral("V")};
    for (size_t i = 0; i < t.records.size(); ++i) {
        const TGenRecord& r = t.records[i];
        table_.Append();
        // N is the record's position from 1: the third record gets N = 3. The handlers below map N
        // back to t_.records[N - 1].
        const QVariant values[] = {int(i + 1), r.key1, r.key2, r.value};
        for (int f = 0; f < 4; ++f)
            table_.Field(names[f])->SetValue(values[f]);
        table_.Post();
    }
    source_.setObjectName(QStringLiteral("dsData"));
    source_.setParent(&owner_);
    source_.SetDataSet(&table_);
    report_->Dataset = &source_;
    // Detail records of the current master record, sub-detail records of the current detail.
    detail_.setObjectName(QStringLiteral("dsDetail"));
    detail_.setParent(&owner_);
    // With reCount the source yields RangeEndCount records, and OnFirst sets that count afresh for
    // each master record.
    detail_.RangeEnd = reCount;
    detail_.OnFirst = [this](QObject*) {
        const int n = table_.Field(QStringLiteral("N"))->Value().toInt();
        // A master record has as many details as it has entries in subCounts; without a current
        // record (N below 1) there are none.
        detail_.RangeEndCount = n >= 1 ? int(t_.records[size_t(n - 1)].subCounts.size()) : 0;
    };
    subDetail_.setObjectName(QStringLiteral("dsSubDetail"));
    subDetail_.setParent(&owner_);
    subDetail_.RangeEnd = reCount;
    subDetail_.OnFirst = [this](QObject*) {
        const int n = table_.Field(QStringLiteral("N"))->Value().toInt();
        // The sub-detail count is the current detail's entry: with subCounts {2, 0, 3} and the
        // detail on record 2, there are 3 sub-details. An index out of range gives 0.
        const int d = detail_.RecNo();
        const auto& counts = n >= 1 ? t_.records[size_t(n - 1)].subCounts : std::vector<int>{};
        subDetail_.RangeEndCount = d >= 0 && d < int(counts.size()) ? counts[size_t(d)] : 0;
    };
    // The group keys of the current detail and sub-detail records, and their numbers from 1; a
    // source past its end stands on its last record, as a table does. A master record without
    // details has empty keys.
    report_->OnGetValue = [this](const QString& name, QVariant& value) {
        static const QStringList names = {"DK1", "DK2", "SK1", "SK2", "DN", "SN"};
        // All handled names have two or three letters, so longer names leave at once; names are
        // matched ignoring case through toUpper.
        if (name.size() > 3)   // every name an expression reads comes here first
            return;
        const QString upper = name.toUpper();
        if (!names.contains(upper))
            return;
        // The value is cleared first, so every early return below yields an empty key.
        value = QString();
        const int n = table_.Field(QStringLiteral("N"))->Value().toInt();
        const TGenRecord* r = n >= 1 && n <= int(t_.records.size()) ? &t_.records[size_t(n - 1)] : nullptr;
        if (!r || r->subCounts.empty())
            return;
        // Clamps a source's record number into [0, count - 1]: a negative RecNo gives 0 and RecNo
        // 5 with count 3 gives 2. Callers pass a count above 0, which the empty checks guarantee.
        const auto at = [](const TrpDataset& source, size_t count) {
            return std::min(size_t(std::max(source.RecNo(), 0)), count - 1);
        };
        const size_t d = at(detail_, r->subCounts.size());
        // Names ending in 1 take the key's first character, the others its second: with detail key
        // "ab", DK2 gives "b".
        const int key = upper.endsWith(QLatin1Char('1')) ? 0 : 1;
        // DN uses the clamped detail index, while SN uses the sub-detail's raw record number.
        if (upper == QLatin1String("DN"))
            value = int(d + 1);
        else if (upper == QLatin1String("SN"))
            value = subDetail_.RecNo() + 1;
        else if (upper.startsWith(QLatin1Char('D')) && d < r->detailKeys.size())
            value = r->detailKeys[d].mid(key, 1);
        else if (upper.startsWith(QLatin1Char('S')) && d < r->subKeys.size() && !r->subKeys[d].empty())
            value = r->subKeys[d][at(subDetail_, r->subKeys[d].size())].mid(key, 1);
    };
    // The margins are set only when the template turns them on; the paper size is read after that.
    page_ = report_->AddPage();
    page_->MarginsOn = t.margins;
    if (t.margins) {
        page_->TopMargin = t.marginTop;
        page_->BottomMargin = t.marginBottom;
        page_->LeftMargin = t.marginLeft;
        page_->RightMargin = t.marginRight;
    }
    pageWidth_ = page_->PaperGeometry.PageWidth;
    pageHeight_ = page_->PaperGeometry.PageHeight;
    page_->Columns = t.columns;
    page_->ColumnGap = kColumnGap;
    MakeBands();
}

TGeneratedReport::~TGeneratedReport()
{
    // The report goes first: it still reaches the data sources while it ends.
    report_.reset();
}

// Bands go down the design page in print order, each placed at the running y; the order of the
// calls below therefore fixes the band order.
void TGeneratedReport::MakeBands()
{
    int y = 0;
    // A single column leaves room for a 300-wide memo; with more columns the memo shrinks to 170.
    const int columnMemoWidth = t_.columns > 1 ? 170 : 300;   // the picture beside it stays in the column
    // Adds a full-width band at y and one memo inside it at kMemoLeft, then returns the band and
    // its top so callers can place sub-reports, pictures or cross cells beside it.
    const auto addBand = [&](int type, const TGenBand& shape, const QString& name, const QString& text,
                             const QString& source = {}, int memoWidth = 0) {
        if (memoWidth == 0)
            memoWidth = columnMemoWidth;
        auto* band = static_cast<TrpBandView*>(page_->AddObject(std::make_unique<TrpBandView>()));
        band->FrameTyp = uint16_t(type);
        band->SetBounds(0, y, 758, shape.height);
        band->Name = name + QStringLiteral("Band");
        band->Flags = shape.flags;
        band->FormatText = source;
        auto* memo = static_cast<TrpMemoView*>(page_->AddObject(std::make_unique<TrpMemoView>()));
        memo->SetBounds(kMemoLeft, y, memoWidth, shape.memoHeight);
        memo->Memo = text.split(QLatin1Char('\n'));
        memo->Name = name;
        memo->Flags = shape.stretchedMemo ? kFlagStretched : 0;
        // With breakBelow 500 the band's script reads "if CURY > 500 then NEWPAGE", or NEWCOLUMN
        // when breakColumn is set, which forces a break once the band prints below that point.
        if (shape.breakBelow)
            band->ScriptLines = {QStringLiteral("if CURY > %1 then %2")
                                     .arg(shape.breakBelow)
                                     .arg(shape.breakColumn ? QStringLiteral("NEWCOLUMN") : QStringLiteral("NEWPAGE"))};
        const int top = y;
        y += shape.height + kGap;
        return std::pair{band, top};
    };
    // The tail, such as the three total lines of kAggregates, is placed right after the first
    // line, ahead of the lines MemoLines adds.
    const auto lines = [](const QString& first, const TGenBand& shape, const QString& tail = {}) {
        QStringList text = MemoLines(first, shape.lines);
        if (!tail.isEmpty())
            text.insert(1, tail);
        return text.join(QLatin1Char('\n'));
    };
    // The child band of a band, when it has one, its memo of that name reading the text.
    const auto addChild = [&](TrpBandView* parent, const std::optional<TGenBand>& child, const QString& name,
                              const QString& text) {
        if (!child)
            return;
        // The child is found by name, which must match the name + "Band" that addBand gives it.
        parent->ChildBand = name + QStringLiteral("Band");
        addBand(btChild, *child, name, lines(text, *child));
    };
    if (t_.title) {
        // A title sub-report is at most 25 high and never taller than the title band.
        const int top = addBand(btReportTitle, *t_.title, QStringLiteral("T"), lines(QStringLiteral("T"), *t_.title)).second;
        if (t_.subReportRows)
            MakeSubReport(QRect(400, top, 200, std::min(t_.title->height, 25)), t_.subReportRows, QStringLiteral("SR"), 100);
    }
    if (t_.pageHeader)
        addBand(btPageHeader, *t_.pageHeader, QStringLiteral("PH"),
                t_.twoPass ? QStringLiteral("PH[PAGE#]/[TOTALPAGES]") : QStringLiteral("PH[PAGE#]"));
    if (t_.columnHeader)
        addBand(btColumnHeader, *t_.columnHeader, QStringLiteral("CH"), QStringLiteral("CH[PAGE#]"));
    if (t_.masterHeader)
        addBand(btMasterHeader, *t_.masterHeader, QStringLiteral("MH"), lines(QStringLiteral("MH"), *t_.masterHeader));
    // A group header with its child, of the data band of that level; its text names the group
    // by the record it lies in and its keys. A group's condition is its own key; the inner
    // group's text shows the outer key too.
    const QString where[kGenLevels] = {{}, QStringLiteral("[tbData.N] "), QStringLiteral("[tbData.N].[DN] ")};
    // Each %1 is replaced by 1 or 2 to name the first or second key of that level.
    const QString keyNames[kGenLevels] = {QStringLiteral("[tbData.K%1]"), QStringLiteral("[DK%1]"), QStringLiteral("[SK%1]")};
    const QString dataBands[kGenLevels] = {{}, QStringLiteral("DBand"), QStringLiteral("SBand")};
    // The first group of a level shows only key 1, later groups both: at the detail level, group 1
    // shows "[DK1][DK2]".
    const auto groupKeys = [&keyNames](int level, size_t g) {
        return g == 0 ? keyNames[level].arg(1) : keyNames[level].arg(1) + keyNames[level].arg(2);
    };
    const auto addGroupHeaders = [&](int level) {
        for (size_t g = 0; g < t_.groups[level].size(); ++g) {
            const TGenGroup& group = t_.groups[level][g];
            const QString name = GroupWord(gwHeaderMemo, level, g), text = where[level] + groupKeys(level, g);
            TrpBandView* band = addBand(btGroupHeader, group.header, name,
                                        lines(GroupWord(gwHeaderText, level, g) + QLatin1Char(' ') + text, group.header))
                                    .first;
            // Group g breaks on key g + 1, so group 0 follows K1 and group 1 follows K2. Master
            // ties the group to its level's data band, and is empty for the master level.
            band->FormatText = keyNames[level].arg(g + 1);
            band->Master = dataBands[level];
            addChild(band, group.child, name + QStringLiteral("Child"), GroupWord(gwChildText, level, g) + QLatin1Char(' ') + text);
        }
    };
    const auto addGroupFooters = [&](int level) {
        // Walks the groups from the last to the first, so the innermost group's footer lies
        // highest and closes first.
        for (size_t g = t_.groups[level].size(); g-- > 0;)
            addBand(btGroupFooter, t_.groups[level][g].footer, GroupWord(gwFooterMemo, level, g),
                    lines(GroupWord(gwFooterText, level, g) + QLatin1Char(' ') + where[level] + groupKeys(level, g),
                          t_.groups[level][g].footer, level == glMaster ? kAggregates : QString()));
    };
    // When set, the detail and sub-detail group headers all lie above the master's; otherwise each
    // lies just above its own level's data band.
    if (t_.innerGroupsFirst) {
        addGroupHeaders(glDetail);
        addGroupHeaders(glSubDetail);
    }
    addGroupHeaders(glMaster);
    // Sub-reports stand beside a narrower memo, within the narrowest column.
    const bool besideMemo = !t_.masterSubReports.empty() && !t_.masterSubReportsBelow;
    // Beside the sub-reports the master memo ends 5 units short of kSubReportLeft.
    const auto [master, masterTop] = addBand(btMasterData, t_.master, QStringLiteral("R"),
                                             lines(QStringLiteral("R[tbData.N]/[LINE#]"), t_.master), {},
                                             besideMemo ? kSubReportLeft - kMemoLeft - 5 : 0);
    for (size_t i = 0; i < t_.masterSubReports.size(); ++i) {
        // Below the memo, sub-reports sit in a row 55 apart, gap-spaced under it; beside it, they
        // start at kSubReportLeft and are no taller than the master band or 25.
        const QRect bounds = t_.masterSubReportsBelow
                                 ? QRect(kMemoLeft + int(i) * 55, masterTop + t_.master.memoHeight + kSubReportGap, 50, 25)
                                 : QRect(kSubReportLeft + int(i) * 55, masterTop, 50, std::min(t_.master.height, 25));
        // The first sub-report is named MA and any after it MB.
        MakeSubReport(bounds, t_.masterSubReports[i], i == 0 ? QStringLiteral("MA") : QStringLiteral("MB"), 45);
    }
    if (t_.pictureHeight) {
        TrpView* picture = page_->AddObject(std::make_unique<TrpPictureView>());
        // Between the memo and the cross table's first cell.
        picture->SetBounds(columnMemoWidth + 7, masterTop + t_.pictureTop, 12, t_.pictureHeight);
        picture->Name = QStringLiteral("Pic");
    }
    addChild(master, t_.child, QStringLiteral("C"), QStringLiteral("C[tbData.N]"));
    if (!t_.innerGroupsFirst)
        addGroupHeaders(glDetail);
    if (t_.detailHeader)
        addBand(btDetailHeader, *t_.detailHeader, QStringLiteral("DH"), lines(QStringLiteral("DH[tbData.N]"), *t_.detailHeader));
    if (t_.detail) {
        // The band's FormatText names the dsDetail source, whose length the constructor's OnFirst
        // handler sets per master record.
        TrpBandView* detail = addBand(btDetailData, *t_.detail, QStringLiteral("D"),
                                      lines(QStringLiteral("D[tbData.N].[LINE#]"), *t_.detail), QStringLiteral("dsDetail"))
                                  .first;
        addChild(detail, t_.detailChild, QStringLiteral("DC"), QStringLiteral("DC[tbData.N].[DN]"));
    }
    if (!t_.innerGroupsFirst)
        addGroupHeaders(glSubDetail);
    if (t_.subDetailHeader)
        addBand(btSubDetailHeader, *t_.subDetailHeader, QStringLiteral("SH"),
                lines(QStringLiteral("SH[tbData.N]"), *t_.subDetailHeader));
    if (t_.subDetail) {
        TrpBandView* subDetail = addBand(btSubDetailData, *t_.subDetail, QStringLiteral("S"),
                                         lines(QStringLiteral("S[LINE#]"), *t_.subDetail), QStringLiteral("dsSubDetail"))
                                     .first;
        addChild(subDetail, t_.subDetailChild, QStringLiteral("SC"), QStringLiteral("SC[tbData.N].[DN].[SN]"));
    }
    if (t_.subDetailFooter)
        addBand(btSubDetailFooter, *t_.subDetailFooter, QStringLiteral("SF"),
                lines(QStringLiteral("SF[tbData.N] c=[COUNT()]"), *t_.subDetailFooter));
    if (t_.detailFooter)
        addBand(btDetailFooter, *t_.detailFooter, QStringLiteral("DF"),
                lines(QStringLiteral("DF[tbData.N] c=[COUNT()]"), *t_.detailFooter));
    // The footer of the last group header lies first: footers pair with headers inside out.
    if (t_.innerGroupsFirst)
        addGroupFooters(glMaster);
    addGroupFooters(glSubDetail);
    addGroupFooters(glDetail);
    if (!t_.innerGroupsFirst)
        addGroupFooters(glMaster);
    if (t_.masterFooter) {
        const auto [footer, footerTop] =
            addBand(btMasterFooter, *t_.masterFooter, QStringLiteral("MF"), lines(QStringLiteral("MF"), *t_.masterFooter, kAggregates));
        // The cross cells sit in the rows of the master band and, when it exists, of the master
        // footer.
        if (t_.crossColumns)
            MakeCross(masterTop, t_.master.height, footerTop, t_.masterFooter->height);
    } else if (t_.crossColumns) {
        // Without a master footer a negative footer top tells MakeCross to add no totals row.
        MakeCross(masterTop, t_.master.height, -1, 0);
    }
    if (t_.summary) {
        const int top = addBand(btReportSummary, *t_.summary, QStringLiteral("Z"), lines(QStringLiteral("Z"), *t_.summary, kAggregates)).second;
        for (size_t i = 0; i < t_.summarySubReports.size(); ++i)
            MakeSubReport(QRect(kMemoLeft + int(i) * 55, top + t_.summary->memoHeight + kSubReportGap, 50, 25), t_.summarySubReports[i],
                          i == 0 ? QStringLiteral("ZA") : QStringLiteral("ZB"), 45);
    }
    if (t_.columnFooter)
        addBand(btColumnFooter, *t_.columnFooter, QStringLiteral("CF"), QStringLiteral("CF[PAGE#]"));
    if (t_.pageFooter)
        addBand(btPageFooter, *t_.pageFooter, QStringLiteral("PF"), QStringLiteral("PF[PAGE#]"));
}

// Cross bands beside the record's memo: a header cell, a data cell per column, a footer cell
// (the row's total); in the master footer's row, each column's total and the grand total.
void TGeneratedReport::MakeCross(int masterTop, int masterHeight, int footerTop, int footerHeight)
{
    // Each cell prints V times 10 plus the column number: V = 3 in column 2 gives 32.
    const QString cell = QStringLiteral("[tbData.V] * 10 + [COLUMN#]");
    const struct {
        int type, left;
        QString row, total, name;
    } crosses[] = {
        {btCrossHeader, 320, QStringLiteral("[tbData.N]"), QStringLiteral("H"), QStringLiteral("XH")},
        {btCrossData, 360, QStringLiteral("[tbData.N]:[COLUMN#]=[%1]").arg(cell),
         QStringLiteral("[COLUMN#]=[SUM(%1)]").arg(cell), QStringLiteral("XD")},
        {btCrossFooter, 360 + kCrossCellWidth, QStringLiteral("[tbData.N]=[SUM(%1)]").arg(cell),
         QStringLiteral("C=[SUM(%1)]").arg(cell), QStringLiteral("XF")},
    };
    for (const auto& cross : crosses) {
        // The 40-wide header at 320 ends at 360, where the data cells begin.
        const int width = cross.type == btCrossHeader ? 40 : kCrossCellWidth;
        auto* band = static_cast<TrpBandView*>(page_->AddObject(std::make_unique<TrpBandView>()));
        band->FrameTyp = uint16_t(cross.type);
        band->SetBounds(cross.left, 0, width, 20);
        band->Name = cross.name + QStringLiteral("Band");
        band->Flags = 0;
        // The data band's FormatText is the number of cross columns.
        if (cross.type == btCrossData)
            band->FormatText = QString::number(t_.crossColumns);
        const auto addMemo = [&](int top, int height, const QString& text, const QString& name) {
            auto* memo = static_cast<TrpMemoView*>(page_->AddObject(std::make_unique<TrpMemoView>()));
            // Each memo is inset 2 on each side of its cell and capped at 19 high inside the
            // 20-high cross band.
            memo->SetBounds(cross.left + 2, top, width - 4, std::min(height, 19));
            memo->Memo = {text};
            memo->Name = name;
            memo->Flags = 0;
        };
        addMemo(masterTop, masterHeight, cross.row, cross.name);
        if (footerTop >= 0)
            addMemo(footerTop, footerHeight, cross.total, cross.name + QStringLiteral("T"));
    }
}

// Adds a new report page for the sub-report; SubPageIndex is that page's index, which is the last
// one because it was just appended.
void TGeneratedReport::MakeSubReport(QRect bounds, int rows, const QString& name, int memoWidth)
{
    auto* sub = static_cast<TrpSubReportView*>(page_->AddObject(std::make_unique<TrpSubReportView>()));
    sub->SetBounds(bounds.left(), bounds.top(), bounds.width(), bounds.height());
    sub->Name = name + QStringLiteral("Sub");
    TrpPage* target = report_->AddPage();
    sub->SubPageIndex = int(report_->Pages.size()) - 1;
    target->MarginsOn = false;
    auto* band = static_cast<TrpBandView*>(target->AddObject(std::make_unique<TrpBandView>()));
    band->FrameTyp = btMasterData;
    band->SetBounds(0, 0, 758, 25);
    band->Name = name + QStringLiteral("Band");
    band->Flags = 0;
    // The sub-report's data band prints rows records, and each prints its name followed by its
    // line number.
    band->FormatText = QString::number(rows);
    auto* memo = static_cast<TrpMemoView*>(target->AddObject(std::make_unique<TrpMemoView>()));
    // Memos 100 or wider start at 10, narrower ones at 2.
    memo->SetBounds(memoWidth >= 100 ? 10 : 2, 0, memoWidth, 25);
    memo->Memo = {name + QStringLiteral("[LINE#]")};
    memo->Name = name;
    memo->Flags = 0;
}

bool TGeneratedReport::Build()
{
    page_ = nullptr;
    // Succeeds only when the report built its pages and no message was shown during the run.
    return report_->BuildReportPages() && errors_.isEmpty();
}

std::vector<TGenPage> TGeneratedReport::Pages() const
{
    std::vector<TGenPage> pages;
    for (int i = 0; i < report_->EMFPages->Count(); ++i)
        pages.push_back(ReadPage(*report_->EMFPages, i));
    return pages;
}

std::vector<TGenPage> TGeneratedReport::PagesAfterSaveAndLoad() const
{
    // Saves the prepared pages to memory and loads them into a fresh report with its own context
    // and owner. The seek back to the start is needed before loading, or the load would read from
    // the end.
    QBuffer file;
    file.open(QIODevice::ReadWrite);
    report_->EMFPages->SaveToStream(&file);
    file.seek(0);
    TrpRunContext context;
    QObject owner;
    TrpReport copy(context, &owner);
    copy.EMFPages->LoadFromStream(&file);
    std::vector<TGenPage> pages;
    for (int i = 0; i < copy.EMFPages->Count(); ++i)
        pages.push_back(ReadPage(*copy.EMFPages, i));
    return pages;
}

// The limits give the printable area: the page edges, moved inward by the margins when margins are
// on.
int TGeneratedReport::TopLimit() const { return t_.margins ? t_.marginTop : 0; }
int TGeneratedReport::LeftLimit() const { return t_.margins ? t_.marginLeft : 0; }
int TGeneratedReport::BottomLimit() const
{
    return t_.margins ? pageHeight_ - t_.marginBottom : pageHeight_;
}
int TGeneratedReport::ColumnWidth() const
{
    const int width = pageWidth_ - (t_.margins ? t_.marginLeft + t_.marginRight : 0);
    // The printable width less the gaps between columns, split evenly; integer division drops any
    // remainder.
    return (width - (t_.columns - 1) * kColumnGap) / t_.columns;
}

TGenPage ReadPage(TrpEMFPages& pages, int index)
{
    // Objects of a prepared page are reachable only between RestoreObjects and ReleaseObjects.
    // Paragraph-end markers are removed, and lines left empty are dropped.
    pages.RestoreObjects(index);
    TGenPage objects;
    for (const auto& view : pages.Page(index).LivePage->Objects) {
        QStringList lines;
        for (QString line : view->Memo) {
            line.remove(kParagraphEnd);
            if (!line.isEmpty())
                lines << line;
        }
        objects.push_back({view->Name, view->Left, view->Top, view->Width, view->Height, lines});
    }
    pages.ReleaseObjects(index);
    return objects;
}
