/*
 * Sets up and releases a band's data sources and answers its data level, existence and LINE#
 * reset; SetupDataSource runs before the page is built, ReleaseDataSource after.
 */
#include "report/engine/Band.h"

#include "report/data/Dataset.h"
#include "report/engine/Report.h"
#include "report/objects/MemoView.h"
#include "report/runtime/EngineRoutines.h"
#include "report/runtime/RunContext.h"

TrpBand::TrpBand(int bandType, TrpPage* page) : BandType(bandType), Page(page) {}

TrpBand::~TrpBand() = default;

void TrpBand::SetupDataSource(TrpRunContext& context, const QString& text)
{
    if (BandType == btGroupHeader) {
        Condition = context.ReportParser.ToPostfix(text);
        // Returns early, so a group header never gets a data source, not even the simple report's.
        return;
    }
    if (!text.isEmpty() && !text.contains(QLatin1Char(';'))) {
        TFoundDataSet found = FindDataSetByName(context, text);
        DataSet = found.DataSet;
        // The band keeps what the look-up made, so DataSet never outlives the object it points at.
        ownedDataSet_ = std::move(found.Owned);
    }
    const TrpReport* report = Page ? Page->Report : nullptr;
    if (!DataSet && BandType == btMasterData && report && report->ReportType == rtSimple)
        DataSet = report->Dataset;
}

void TrpBand::SetupCrossDataSource(TrpRunContext& context, const QString& text)
{
    TFoundDataSet found = FindDataSetByName(context, text);
    CrossDataSet = found.DataSet;
    ownedCrossDataSet_ = std::move(found.Owned);
}

void TrpBand::ReleaseDataSource()
{
    // Each walk ends before its source is freed; the nulled pointers make a second call do
    // nothing.
    if (DataSet)
        DataSet->Exit();
    DataSet = nullptr;
    ownedDataSet_.reset();
    if (CrossDataSet)
        CrossDataSet->Exit();
    CrossDataSet = nullptr;
    ownedCrossDataSet_.reset();
}

int TrpBand::DataLevel() const
{
    switch (BandType) {
    case btMasterHeader: case btMasterData: case btMasterFooter:
        return 1;
    case btDetailHeader: case btDetailData: case btDetailFooter:
        return 2;
    case btSubDetailHeader: case btSubDetailData: case btSubDetailFooter:
        return 3;
    case btGroupHeader: case btGroupFooter:
        // A group whose Master names no data band is never walked.
        return DataBand && IsDataBand(DataBand->BandType) ? DataBand->DataLevel() : 0;
    case btChild:
        // A child of a detail data band prints at level 2; outside a draw ParentBand is unset and
        // the child reports 0.
        return ParentBand ? ParentBand->DataLevel() : 0;
    default:
        return 0;
    }
}

bool TrpBand::Exists() const
{
    // A None band needs no band object; its objects alone make it print.
    return View || (BandType == btNone && !Objects.empty());
}

void TrpBand::SetLineNo(int lineNo)
{
    LineNo = lineNo;
    // Every memo forgets its last value, even when the number is unchanged.
    for (TrpView* view : Objects)
        if (auto* memo = dynamic_cast<TrpMemoView*>(view))
            memo->LastValue.clear();
}
