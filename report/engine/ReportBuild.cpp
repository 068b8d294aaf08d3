// The build of a report's prepared pages: the template kept aside and restored, one or two
// passes under the progress window or without one, and the pass itself over every page.
#include <vector>

#include <QBuffer>
#include <QMarginsF>
#include <QPainter>

#include "report/data/Dataset.h"
#include "report/engine/EMFPages.h"
#include "report/engine/PreviewHost.h"
#include "report/engine/ProgressWindow.h"
#include "report/engine/Report.h"
#include "report/runtime/CurrentScope.h"
#include "report/runtime/EngineRoutines.h"
#include "report/runtime/ErrorBox.h"
#include "report/runtime/RunContext.h"
#include "report/runtime/WorkClaim.h"

namespace {

// Logged, with the report's objectName in place of %1, when the context's work claim is already
// held.
const QString kBusy = QStringLiteral("Отчёт «%1» не начат: другой отчёт ещё строится, печатается или экспортируется");

}  // namespace

bool TrpReport::BuildReportPages()
{
    TrpRunContext& c = context_;
    // The claim covers the whole function. When it is refused, the prepared pages stay untouched
    // and lastBuild_ records a failure.
    const TrpWorkClaim claim(c);
    if (!claim.Taken()) {
        c.Log(kBusy.arg(objectName()));
        lastBuild_ = TBuildOutcome::Failed;
        return false;
    }
    SelectPrinter(PrinterName);
    c.PrintModeFlag = true;
    // CurTime is the part of Now() past today's date, so that the build's DATE and TIME come from
    // one moment.
    c.CurDate = Date();
    c.CurTime = Now() - c.CurDate;
    const TrpCurrentScope<TrpPage> currentPage(c.CurrentPage, nullptr);
    const TrpCurrentScope<TrpBand> currentBand(c.CurrentBand, nullptr);
    const TrpCurrentScope<TrpReport> rootReport(c.RootReport, this);
    const TrpCurrentScope<TrpReport> currentReport(c.CurrentReport, this);
    // Bound again here because another report may have bound the context's parser since this one
    // last did.
    BindParser();

    // The template as it stood before the build. It is read back after the build, so that nothing
    // the build changes in the design pages outlasts it.
    QBuffer snapshot;
    snapshot.open(QIODevice::ReadWrite);
    // The snapshot keeps margins to the whole unit, as a template file does; typed ones keep their
    // fraction.
    std::vector<QMarginsF> margins;
    bool saved = false;
    bool built = false;
    try {
        // Run before the snapshot, so the positions the aligned objects take are the ones saved
        // and restored.
        PreDrawAligned();
        SaveToStream(snapshot);
        for (const auto& page : Pages)
            margins.emplace_back(page->LeftMargin, page->TopMargin, page->RightMargin, page->BottomMargin);
        // The template is read back only once the snapshot is complete. A throw from
        // PreDrawAligned or SaveToStream leaves the pages as they then stand.
        saved = true;
        // A ring has already set the error, so neither the document events nor the build run.
        if (CheckSubReportRings()) {
            if (OnBeginDoc)
                OnBeginDoc();
            built = BuildWithProgress();
            if (OnEndDoc)
                OnEndDoc();
        }
    } catch (const std::exception& error) {
        // The exception becomes the context's error flag and text, which are shown after the
        // template is restored.
        SetCalculationError(c, error);
    }
    const bool failed = c.ErrorFlag;
    const QString errorText = c.ErrorText;
    if (saved) {
        // The snapshot names the printer that was current; the template's own choice stays.
        const QString printerName = PrinterName;
        // Writing left the buffer at its end, and LoadFromStream reads from the position onward.
        snapshot.seek(0);
        LoadFromStream(snapshot);
        PrinterName = printerName;
        // Both sizes bound the index because a reload that goes wrong can leave a different number
        // of pages than were saved.
        for (size_t i = 0; i < margins.size() && i < Pages.size(); ++i) {
            TrpPage& page = *Pages[i];
            page.LeftMargin = margins[i].left();
            page.TopMargin = margins[i].top();
            page.RightMargin = margins[i].right();
            page.BottomMargin = margins[i].bottom();
        }
    }
    c.PrintModeFlag = true;
    FinalPass = false;
    c.FirstPassFlag = false;
    c.CurrentBand = nullptr;
    // A dialog page that was cancelled also ends the build with no pages, but shows no error box.
    if (failed || c.DialogCancelled) {
        // No earlier build's pages may stand in for this one: nothing is left to show, print,
        // export or save, also in the preview that shows this report.
        ClearPreparedPages();
        lastBuild_ = TBuildOutcome::Failed;
        if (failed)
            ShowErrorBox(c, errorText);
        return false;
    }
    // Not failed but not built means Cancel or Terminated stopped it, and the pages built so far
    // are kept.
    lastBuild_ = built ? TBuildOutcome::Built : TBuildOutcome::Stopped;
    return built;
}

void TrpReport::ClearPreparedPages()
{
    EMFPages->Clear();
    TrpPreviewHost* preview = Preview();
    // Only a preview that shows this report is told. One showing another report keeps its pages.
    if (preview && preview->ShownReport() == this)
        preview->Connect(*this);   // it takes the empty list in place of the pages it held
}

bool TrpReport::BuildWithProgress()
{
    TrpRunContext& c = context_;
    Terminated = false;
    c.TotalPages = 0;
    TrpProgressWindow* window = ProgressWindow();
    // Without a window, the passes run here, and their exceptions reach BuildReportPages' catch.
    if (!window) {
        RunPasses();
        return !Terminated;
    }
    window->BeginWork(TwoPass ? TProgressWork::FirstPass : TProgressWork::Build, Title);
    // The passes run inside the window's modal loop. An exception is stored as the build's error
    // there, and the loop still closes with a result.
    window->OnWork = [this, window] {
        try {
            RunPasses();
        } catch (const std::exception& error) {
            SetCalculationError(context_, error);
        }
        window->SetModalResult(Terminated ? mrCancel : mrOk);
    };
    const int result = window->ShowProgress(*this);
    // Cleared so that the window keeps no handler capturing this report after the build.
    window->OnWork = nullptr;
    return result != mrCancel && !Terminated;
}

void TrpReport::RunPasses()
{
    TrpRunContext& c = context_;
    if (TwoPass) {
        // The first pass counts the pages for TOTALPAGES; its pages are dropped.
        c.FirstPassFlag = true;
        FinalPass = false;
        BuildPass();
        // TOTALPAGES for the final pass is the first pass's page count.
        c.TotalPages = EMFPages->Count();
        EMFPages->Clear();
        // A first pass that was stopped skips the final pass altogether.
        if (Terminated)
            return;
        if (TrpProgressWindow* window = ProgressWindow())
            window->BeginWork(TProgressWork::Build, Title);
    }
    c.FirstPassFlag = false;
    FinalPass = true;
    BuildPass();
}

void TrpReport::BuildPass()
{
    TrpRunContext& c = context_;
    c.AppendMode = false;
    c.PageNo = 0;
    EMFPages->Clear();
    // Lets the window paint before the pass starts, since the pass can run long.
    if (TrpProgressWindow* window = ProgressWindow())
        window->ProcessEvents();
    BuildAllPages();
}

TrpProgressWindow* TrpReport::ProgressWindow() const
{
    // An OnProgress handler takes the progress steps in place of the window.
    return ShowProgress && !OnProgress ? context_.ProgressWindow : nullptr;
}

void TrpReport::BuildAllPages()
{
    TrpRunContext& c = context_;
    Rebuildable = true;
    c.PrintModeFlag = true;
    const TrpCurrentScope<TrpReport> currentReport(c.CurrentReport, this);
    const TrpCurrentScope<TrpPage> currentPage(c.CurrentPage);
    Dictionary.ClearCache();
    BindParser();
    c.ErrorFlag = false;
    const bool walk = Dataset && ReportType == rtMultiple;
    const bool secondPass = TwoPass && FinalPass;
    // Only the first (or single) pass resets these. The final pass of a two-pass build keeps the
    // cross data, sub-report marks and dialog answer the first pass left.
    if (!secondPass) {
        c.CrossPassList.clear();
        for (const auto& page : Pages)
            page->IsSubTarget = false;
        c.DialogCancelled = false;
    }
    const auto eachPage = [this](uint8_t type, auto&& step) {
        for (const auto& page : Pages)
            if (page->Type == type)
                step(*page);
    };
    try {
        // With rtMultiple, each record of Dataset builds every page once more.
        if (walk) {
            Dataset->Init();
            Dataset->First();
        }
        // Dialog pages start first and in order. A cancel skips the remaining dialogs and the
        // whole report part.
        for (const auto& page : Pages)
            if (page->Type == ptDialog && !c.DialogCancelled)
                page->StartReport();
        if (!c.DialogCancelled) {
            eachPage(ptReport, [](TrpPage& page) { page.StartReport(); });
            eachPage(ptReport, [](TrpPage& page) { page.PrepareObjects(); });
            do {
                ShowProgressPage(c.PageNo + 1);
                for (size_t j = 0; j < Pages.size() && !Terminated; ++j) {
                    TrpPage& page = *Pages[j];
                    c.CurrentPage = &page;
                    // A hidden report page runs its script on each round, and the script can make
                    // it visible.
                    if (!page.Visible && page.Type == ptReport) {
                        try {
                            page.RunScript(page.Script);   // it may make the page visible
                        } catch (const std::exception& error) {
                            SetCalculationError(c, error);
                        }
                    }
                    // Sub-report targets are built by the pages that place them, and dialog pages
                    // print nothing.
                    if (page.IsSubTarget || page.Type == ptDialog || !page.Visible)
                        continue;
                    page.BuildMode = bmDirect;
                    page.BuildPage();
                    c.AppendMode = false;
                    // When the next page continues on this one's last sheet, PageNo steps back and
                    // AppendMode makes that page append rather than start a new sheet.
                    if (j + 1 < Pages.size() && Pages[j + 1]->PrintToPrevPage) {
                        --c.PageNo;
                        c.AppendMode = true;
                    } else {
                        // Otherwise PageNo becomes the number of prepared pages, e.g. 3 once three
                        // pages exist.
                        c.PageNo = EMFPages->Count();
                        ShowProgressPage(c.PageNo);
                    }
                }
                ShowProgressPage(c.PageNo);
                if (walk)
                    Dataset->Next();
            } while (!Terminated && walk && !Dataset->Eof());
        }
    } catch (const std::exception& error) {
        SetCalculationError(c, error);
    }
    // Runs after the catch, so every page ends its report even when the pass failed.
    eachPage(ptReport, [](TrpPage& page) { page.EndReport(); });
    eachPage(ptDialog, [](TrpPage& page) { page.EndReport(); });
    if (walk)
        Dataset->Exit();
}

void TrpReport::PreDrawAligned()
{
    TrpRunContext& c = context_;
    // The drawing goes to the context's scratch bitmap; it is done only for its effect on the
    // objects' placement.
    QPainter canvas(&c.ScratchBitmap);
    const TrpCurrentScope<TrpPage> currentPage(c.CurrentPage);
    for (const auto& page : Pages) {
        c.CurrentPage = page.get();
        for (const auto& object : page->Objects)
            if (object->BandAlign != baNone)
                object->Draw(&canvas);
    }
}
