// The data loop of a page build: every data band of a level walks its source, printing its
// headers, its records with the levels below them, its group headers and footers as groups
// change, and its footer. Bands wait in a queue until a record below them prints, so headers
// of a record whose detail is empty never print alone.
#include <algorithm>
#include <functional>

#include "report/data/Dataset.h"
#include "report/engine/Page.h"
#include "report/engine/Report.h"
#include "report/expr/ReportVariant.h"
#include "report/expr/VariantOps.h"
#include "report/runtime/EngineRoutines.h"
#include "report/runtime/RunContext.h"

namespace {

void StartGroup(TrpBand& header)
{
    header.SetLineNo(header.LineNo + 1);
    ++header.LineThroughNo;
}

// The group of that header and the groups inside it end.
void EndGroups(TrpBand* header)
{
    for (; header; header = header->NextGroup)
        header->GroupBegun = false;
}

// The group header whose footer that band is, among the groups of the data band.
TrpBand* GroupOfFooter(const TrpBand& footer, const TrpBand& dataBand)
{
    TrpBand* header = dataBand.FirstGroup;
    while (header && header->GroupFooter != &footer)
        header = header->NextGroup;
    return header;
}

}  // namespace

void TrpPage::Queue(TrpBand* band, TrpBand* owner)
{
    if (band)
        queue_.push_back({band, owner});
}

void TrpPage::FlushQueue()
{
    // Printing may queue nothing, but take the list first: a band's script may print others.
    std::vector<TQueued> bands;
    bands.swap(queue_);
    if (breakBefore_) {
        // A record of the band that asked for the break prints (its group footers do not count:
        // they end the page before).
        const bool due = std::any_of(bands.begin(), bands.end(), [this](const TQueued& queued) {
            return queued.Owner == breakBefore_ && queued.Band->BandType != btGroupFooter;
        });
        if (due) {
            breakBefore_ = nullptr;
            NewPage();
        }
    }
    for (const TQueued& queued : bands) {
        TrpBand* band = queued.Band;
        // A group begins as its header prints; its footer prints after the groups inside it
        // ended, and ends it. A break meanwhile repeats the headers of the groups that go on.
        TrpBand* ending = band->BandType == btGroupFooter ? GroupOfFooter(*band, *queued.Owner) : nullptr;
        if (band->BandType == btGroupHeader)
            band->GroupBegun = true;
        if (ending)
            EndGroups(ending->NextGroup);
        if (band->Exists())
            PrintBand(band);
        if (ending)
            ending->GroupBegun = false;
    }
}

bool TrpPage::IsQueued(const TrpBand* band) const
{
    return std::any_of(queue_.begin(), queue_.end(), [band](const TQueued& queued) { return queued.Band == band; });
}

void TrpPage::DropQueued(const std::function<bool(const TQueued&)>& dropped)
{
    const auto kept = std::stable_partition(queue_.begin(), queue_.end(), [&dropped](const TQueued& queued) {
        return !dropped(queued);
    });
    for (auto it = kept; it != queue_.end(); ++it)
        if (it->Band->BandType == btGroupHeader) {
            // Its group printed nothing and is not counted.
            it->Band->SetLineNo(it->Band->LineNo - 1);
            --it->Band->LineThroughNo;
        }
    queue_.erase(kept, queue_.end());
}

void TrpPage::QueueGroupHeader(TrpBand* header, TrpBand& band)
{
    // Before the data band's header, which still waits when no record printed yet.
    const auto before = std::find_if(queue_.begin(), queue_.end(), [&band](const TQueued& queued) {
        return queued.Band == band.HeaderBand;
    });
    queue_.insert(before, {header, &band});
}

void TrpPage::Record(TrpBand* band, TrpDeferredKind kind)
{
    DeferredList.push_back({band, kind});
}

void TrpPage::RunDataLoop(int level, int deepest)
{
    TrpRunContext& c = Context();
    const TrpReport& root = *c.RootReport;
    const bool direct = BuildMode == bmDirect;
    for (TrpBand* band = Bands[size_t(kDataBandOfLevel[level - 1])]; band; band = band->Next) {
        if (!band->DataSet || root.Terminated)
            continue;
        TrpDataset& source = *band->DataSet;
        source.First();
        if (direct) {
            band->SetLineNo(1);
            band->LineThroughNo = 1;
        } else {
            Record(band, dkFirst);
        }
        for (TrpBand* header = band->FirstGroup; header; header = header->NextGroup) {
            header->SetLineNo(0);
            header->LineThroughNo = 0;
        }
        if (source.Eof())
            continue;
        for (TrpBand* header = band->FirstGroup; header; header = header->NextGroup) {
            StartGroup(*header);
            Queue(header, band);
        }
        Queue(band->HeaderBand, band);
        if (band->FooterBand)
            band->FooterBand->ResetAggregates();
        bool anyPrinted = false;
        while (!root.Terminated && !source.Eof()) {
            Queue(band, band);
            if (band->PrintIfSubsetEmpty)
                FlushQueue();
            bool printed = true;
            if (level < deepest) {
                // The level below leaves the queue as it found it when none of its records printed.
                RunDataLoop(level + 1, deepest);
                if (!queue_.empty()) {
                    if (band->PrintIfSubsetEmpty) {
                        FlushQueue();
                    } else {
                        queue_.pop_back();
                        printed = false;
                    }
                }
            } else {
                FlushQueue();
            }
            anyPrinted = anyPrinted || printed;
            source.Next();
            CheckGroups(*band, printed || !direct);
            if (!direct) {
                Record(band, dkNext);
            } else if (printed) {
                ++CurrentNo;
                ++band->LineThroughNo;
                band->SetLineNo(band->LineNo + 1);
                if (!source.Eof() && band->FormNewPage && band->Visible)
                    breakBefore_ = band;
            }
        }
        // Headers no record printed under go, and a break no record followed; the footer
        // prints under records only.
        DropQueued([band](const TQueued& queued) { return queued.Owner == band; });
        if (breakBefore_ == band)
            breakBefore_ = nullptr;
        if (anyPrinted)
            PrintBand(band->FooterBand);
    }
}

void TrpPage::CheckGroups(TrpBand& band, bool counted)
{
    TrpRunContext& c = Context();
    TrpDataset& source = *band.DataSet;
    for (TrpBand* header = band.FirstGroup; header; header = header->NextGroup) {
        const bool atEnd = source.Eof();
        bool breaks = atEnd || VarIsEmpty(header->GroupValue);
        if (!breaks) {
            try {
                breaks = VarCompare(c.ReportParser.EvaluatePostfix(header->Condition), header->GroupValue) != 0;
            } catch (const std::exception& error) {
                SetCalculationError(c, error);
                return;
            }
        }
        if (!breaks)
            continue;
        // The footers print with the last record of their group.
        bool steppedBack = false;
        if (!atEnd) {
            try {
                source.Prior();
                steppedBack = true;
            } catch (const std::exception&) {
                steppedBack = false;
            }
        }
        // A group whose header still waits printed no record: it goes with the groups inside
        // it, and their footers do not print.
        TrpBand* silent = nullptr;
        for (TrpBand* ending = header; ending && !silent; ending = ending->NextGroup)
            if (IsQueued(ending))
                silent = ending;
        DropQueued([silent](const TQueued& queued) {
            for (const TrpBand* group = silent; group; group = group->NextGroup)
                if (queued.Band == group)
                    return true;
            return false;
        });
        bool quiet = silent != nullptr;
        for (TrpBand* inner = band.LastGroup; inner && inner != header; inner = inner->PrevGroup) {
            if (!quiet)
                Queue(inner->GroupFooter, &band);
            quiet = quiet && inner != silent;
            inner->SetLineNo(0);
            if (inner->GroupFooter)
                inner->GroupFooter->SetLineNo(0);
        }
        if (!quiet)
            Queue(header->GroupFooter, &band);
        // When every group that ends printed nothing, what still waits waits for a record.
        if (silent != header)
            FlushQueue();
        EndGroups(header);
        if (atEnd)
            return;
        if (steppedBack)
            source.Next();
        if (header->FormNewPage && header->Visible)
            breakBefore_ = &band;   // with the group's first record that prints
        for (TrpBand* started = header; started; started = started->NextGroup) {
            StartGroup(*started);
            QueueGroupHeader(started, band);
        }
        band.SetLineNo(counted ? 0 : 1);   // the record before counts itself when it printed
        return;
    }
}
