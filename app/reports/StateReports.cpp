/*
 * Builds and shows the main window's state reports: the temperature protocol in one or two
 * columns, the silo card, and saved prepared reports. The constructor makes the in-memory tables,
 * their data sources, the reports read from templates and the export filters, all as children of
 * this object. Each build goes through BuildAndShow. It hides the preview panel, runs a step that
 * fills the tables and lays out the report, and shows the report. The one-column protocol's page
 * setup is applied from the settings before it is shown, and is stored back after each use of the
 * preview's page-setup button. The showingPage_ flag stops PreviewPageShown from building a second
 * time while an action is already bringing the preview page up.
 */
#include "app/reports/StateReports.h"

#include "app/main/ActionList.h"
#include "app/main/ModalRunner.h"
#include "app/reports/CellTexts.h"
#include "app/reports/FPrintColor.h"
#include "app/reports/FReportTime.h"
#include "app/reports/FSelTemperature.h"
#include "app/reports/PreviewButtons.h"
#include "app/reports/PrinterSetup.h"
#include "app/reports/ReportLayout.h"
#include "app/reports/ReportTables.h"
#include "app/reports/ReportTemplates.h"
#include "app/reports/SiloCardData.h"
#include "app/widgets/FileDialog.h"
#include "base/Exception.h"
#include "core/Parameters.h"
#include "report/data/DBDataSet.h"
#include "report/data/MemoryTable.h"
#include "report/engine/EMFPages.h"
#include "report/engine/PreviewHost.h"
#include "report/engine/Report.h"
#include "report/export/RtfAdvExport.h"
#include "report/export/TextExport.h"
#include "report/paper/PlatformPrinter.h"
#include "report/paper/ReportPrinter.h"
#include "report/runtime/ErrorBox.h"
#include "report/runtime/RunContext.h"
#include "report/runtime/TextRoutines.h"
#include "report/ui/SpeedButton.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QWidget>

namespace {

// The table gets its name before the given function sets it up, and it belongs to owner, so a
// template can look it up by that name.
TMemoryTable* MakeTable(QObject* owner, const char* name, void (*define)(TMemoryTable&))
{
    auto* table = new TMemoryTable(owner);
    table->setObjectName(QLatin1String(name));
    define(*table);
    return table;
}

TrpDBDataSet* MakeSource(QObject* owner, const char* name, TMemoryTable* table)
{
    auto* source = new TrpDBDataSet(owner);
    source->setObjectName(QLatin1String(name));
    source->SetDataSet(table);
    return source;
}

}  // namespace

// Tables and sources are made before any report, so each template read in MakeReport finds them
// among this object's children.
TStateReports::TStateReports(TrpRunContext& context, TStateReportsWindow window, QObject* parent)
    : QObject(parent), context_(context), window_(std::move(window))
{
    setObjectName(QStringLiteral("StateReports"));
    dmReport = MakeTable(this, "dmReport", DefineReportTable);
    dmReport2Col = MakeTable(this, "dmReport2Col", DefineReport2ColTable);
    dmReportSiloBin = MakeTable(this, "dmReportSiloBin", DefineSiloBinTable);
    dsReport = MakeSource(this, "dsReport", dmReport);
    dsSilBin = MakeSource(this, "dsSilBin", dmReportSiloBin);

    const QString protocol = QStringLiteral("Протокол температур");
    rpReport = MakeReport("rpReport", protocol);
    rpReport->PreviewButtons |= pbPageSetup;
    // The margins are taken right after the template is read, before ApplyPrinterSettings changes
    // the page; a template without pages leaves them all zero.
    if (!rpReport->Pages.empty()) {
        const TrpPage& page = *rpReport->Pages.front();
        templateMargins_ = QMarginsF(page.LeftMargin, page.TopMargin, page.RightMargin, page.BottomMargin);
    }
    rpReport->Dataset = dsReport;
    rpReport2Col = MakeReport("rpReport2Col", protocol);
    rpReport2Col->Dataset = dsReport;
    rpSilBin = MakeReport("rpSilBin", QStringLiteral("Силос карта"));
    rpSilBin->Dataset = dsSilBin;
    // A saved report reopened: its pages, printer and page setup are its own, never a protocol's.
    rpSaved = new TrpReport(context_, this);
    rpSaved->setObjectName(QStringLiteral("rpSaved"));
    rpSaved->PreviewButtons |= pbPageSetup;

    rpRtfAdvExport1 = new TrpRtfAdvExport(context_, this);
    rpRtfAdvExport1->setObjectName(QStringLiteral("rpRtfAdvExport1"));
    rpTextExport1 = new TrpTextExport(context_, this);
    rpTextExport1->setObjectName(QStringLiteral("rpTextExport1"));
    rpTextExport1->ScaleX = rpTextExport1->ScaleY = 1;

    // Both lambdas are read each time a cell text is asked for, so the texts follow the colour
    // toggle and the one/two-column choice without being installed again.
    const auto colourPrinting = [this] { return window_.Actions.acColorPrint->isChecked(); };
    const TCellTextSource protocolCells{[this] { return ProtocolReport(); }, colourPrinting, window_.Settings};
    InstallCellTexts(*dmReport, protocolCells);
    InstallCellTexts(*dmReport2Col, protocolCells);
    InstallCellTexts(*dmReportSiloBin, {[this] { return rpSilBin; }, colourPrinting, window_.Settings});
}

TrpReport* TStateReports::MakeReport(const char* name, const QString& title)
{
    auto* report = new TrpReport(context_, this);
    report->setObjectName(QLatin1String(name));
    report->Title = title;
    LoadStateReportTemplate(*report);
    return report;
}

void TStateReports::SetPreview(TrpPreviewHost* preview)
{
    // rpSaved is left out: a saved report keeps a preview window of its own.
    for (TrpReport* report : {rpReport, rpReport2Col, rpSilBin})
        report->SetPreview(preview);
}

void TStateReports::SetPreviewToolbar(QWidget* strip, TrpTBButton* pageSetup)
{
    toolbar_ = strip;
    pageSetup_ = pageSetup;
}

void TStateReports::SetPreviewButtons(bool twoColumns)
{
    if (!toolbar_)
        return;
    const TStateReportActions& a = window_.Actions;
    SetPreviewButton(*toolbar_, a.acReportExportRTF, ReportButtonGlyph(TReportButtonGlyph::ExportRtf), true);
    SetPreviewButton(*toolbar_, a.acReportExportTXT, ReportButtonGlyph(TReportButtonGlyph::ExportTxt), true);
    SetPreviewButton(*toolbar_, a.acReportColor, ReportButtonGlyph(TReportButtonGlyph::PrintColours), true);
    SetPreviewButton(*toolbar_, a.acReport2Col, ReportButtonGlyph(TReportButtonGlyph::TwoColumns), twoColumns);
}

void TStateReports::HookPageSetup()
{
    // With no page-setup button known yet, the hook stays uninstalled, so a later call after
    // SetPreviewToolbar can still install it.
    if (pageSetupHooked_ || !pageSetup_)
        return;
    pageSetupHooked_ = true;
    SavedPageSetupClick = pageSetup_->OnClick;
    pageSetup_->OnClick = [this](QObject* sender) { PageSetupClickHook(sender); };
}

void TStateReports::PageSetupClickHook(QObject* sender)
{
    // The button's own work runs first, so the page setup stored afterwards is the one the
    // operator has just chosen.
    if (SavedPageSetupClick)
        SavedPageSetupClick(sender);
    StorePrinterSettings(*rpReport, *window_.Settings);
}

TrpReport* TStateReports::ProtocolReport() const
{
    return window_.Settings->Print2Column ? rpReport2Col : rpReport;
}

TTITPoint TStateReports::ChosenPoll() const
{
    // A missing callback counts the same as no poll being chosen.
    const std::optional<TTITPoint> poll = window_.ChosenPoll ? window_.ChosenPoll() : std::nullopt;
    if (!poll)
        throw Exception("Не выбрано время опроса");
    return *poll;
}

void TStateReports::ShowReport(const TProtocolFilter& filter)
{
    // The poll is taken before the build, so a missing poll raises before the panel is hidden and
    // before anything is filled.
    const TTITPoint poll = ChosenPoll();
    TrpReport& report = *ProtocolReport();
    const bool twoColumns = &report == rpReport2Col;
    QStringList pageSetupTold;
    BuildAndShow(report, [&] {
        PrepareReportLayout(report, poll, filter);
        FillReportData(poll, filter);
        // This runs after the columns are placed and the data is filled, because the applied paper
        // is checked against the report's bands and columns; the two-column report keeps its
        // template's page setup.
        if (!twoColumns)
            pageSetupTold = ApplyPrinterSettings(report, *window_.Settings, templateMargins_);
    });
    // The warnings are shown only after BuildAndShow has shown the panel again; a build that
    // raises shows none of them.
    if (!pageSetupTold.isEmpty())
        AskUser(window_.Window, QMessageBox::Warning, pageSetupTold.join(QLatin1Char('\n')));
}

void TStateReports::FillReportData(const TTITPoint& poll, const TProtocolFilter& filter)
{
    const Parameters& settings = *window_.Settings;
    ::FillReportData(*dmReport, window_.Board(), poll, settings, filter,
                     window_.Actions.acSortBySilos->isChecked());
    if (!settings.Print2Column) {
        dsReport->SetDataSet(dmReport);
        return;
    }
    CopyToTwoColumn(*dmReport, *dmReport2Col);
    dsReport->SetDataSet(dmReport2Col);
}

void TStateReports::PrepareReportLayout(TrpReport& report, const TTITPoint& poll, const TProtocolFilter& filter)
{
    const TDateTime time = AskReportTime(poll.Time, window_.Actions.miReportTimeManual->isChecked(), window_.Window);
    SetProtocolHeader(report, time, filter);
    SetSiteTexts(report, window_.Settings->Elevator, window_.AirSensor ? window_.AirSensor() : nullptr,
                 *window_.Settings);
    // For example, with Print2Column set, report is rpReport2Col and the columns are placed for
    // two; the page-setup hook is installed only for the one-column report.
    PlaceReportColumns(report, &report == rpReport2Col);
    SetPreviewButtons(true);
    if (&report == rpReport)
        HookPageSetup();
}

void TStateReports::ShowSiloCard()
{
    BuildAndShow(*rpSilBin, [this] {
        FillSiloCardData(*dmReportSiloBin, window_.Board());
        SetSiteTexts(*rpSilBin, window_.Settings->Elevator, window_.AirSensor ? window_.AirSensor() : nullptr,
                     *window_.Settings);
        PlaceSilBinColumns(*rpSilBin);
        SetPreviewButtons(false);
    });
}

void TStateReports::BuildAndShow(TrpReport& report, const std::function<void()>& before)
{
    QWidget* panel = window_.PreviewPanel;
    if (panel)
        panel->hide();
    // The guard shows the panel again even when the preparation step or the build raises.
    const auto showAgain = qScopeGuard([panel] {
        if (panel)
            panel->show();
    });
    if (before)
        before();
    report.ShowReport();
    // A build that failed shows the report empty, with its own buttons: its page setup stays at
    // hand to undo what made it fail.
    TrpPreviewHost* preview = report.Preview();
    // The report is connected only when the preview still shows another report and this build
    // produced no pages.
    if (preview && preview->ShownReport() != &report && report.EMFPages->Count() == 0)
        preview->Connect(report);
}

bool TStateReports::ExportShownPages(TrpExportFilter& filter, const QString& fileName)
{
    // The report's export takes the pages its embedded preview shows, whichever report they are.
    return rpReport->RunExport(filter, fileName);
}

void TStateReports::ShowSavedReport(const QString& fileName)
{
    // The window's printer and paper are the saved report's: the protocols find theirs again.
    TrpPrinter& printer = context_.ReportPrinter;
    // The printer and its paper are captured before the saved file loads its own, so that the
    // scope guard can put them back whether loading succeeds or raises.
    const int printerIndex = printer.CurrentIndex;
    const TrpDeviceMode paper = printer.DeviceMode();
    const auto restorePrinter = qScopeGuard([&] {
        // A failure while restoring is logged, not raised: an exception leaving the guard's
        // destructor, possibly during unwinding, would end the program.
        try {
            printer.ChoosePrinter(printerIndex);
            printer.SetPaper(paper.PaperSize, paper.PaperWidth, paper.PaperHeight, paper.PaperBin, paper.Orientation,
                             true);
        } catch (const std::exception& error) {
            context_.Log(QStringLiteral("Принтер протокола не восстановлен после сохранённого отчёта: %1")
                             .arg(AsClause(QString::fromUtf8(error.what()))));
        }
    });
    rpSaved->LoadReportPages(fileName);
    rpSaved->Title = QFileInfo(fileName).fileName();
    rpSaved->ShowReportPages();
}

void TStateReports::PreviewPageShown()
{
    // When an action is already showing a report, that report stays; otherwise the protocol of all
    // readings is built with an empty filter.
    if (!showingPage_)
        ShowReport({});
}

void TStateReports::InstallActions(TActionList& actions)
{
    // RunCheckedProtocol executes through this list, so InstallActions must run before any action
    // that rebuilds a protocol.
    actions_ = &actions;
    const TStateReportActions& a = window_.Actions;
    actions.SetWork(a.acPreview, [this] { ShowProtocolPage(window_.Actions.acPreview, {}); });
    actions.SetWork(a.acPevewErr, [this] { ShowProtocolPage(window_.Actions.acPevewErr, {true, 0, 0}); });
    actions.SetWork(a.acPrevewSelTemp, [this] { acPrevewSelTempExecute(); });
    actions.SetWork(a.acPreviwSilBin, [this] { acPreviwSilBinExecute(); });
    actions.SetWork(a.acReport2Col, [this] { acReport2ColExecute(); });
    actions.SetWork(a.acReportColor, [this] { acReportColorExecute(); });
    actions.SetWork(a.acReportExportRTF, [this] { acReportExportExecute(*rpRtfAdvExport1, QStringLiteral("rtf")); });
    actions.SetWork(a.acReportExportTXT, [this] { acReportExportExecute(*rpTextExport1, QStringLiteral("txt")); });
    actions.SetWork(a.acPrint, [this] { acPrintExecute(); });
}

void TStateReports::ShowProtocolPage(QAction* action, const TProtocolFilter& filter)
{
    // The action is checked first, so RunCheckedProtocol can find it again later. If ShowReport
    // raises, the action stays checked, the preview page is not brought up, and showingPage_ is
    // never set.
    action->setChecked(true);
    ShowReport(filter);
    // The flag is set only around ShowPreviewPage; the guard clears it even if that call raises.
    showingPage_ = true;
    const auto done = qScopeGuard([this] { showingPage_ = false; });
    window_.ShowPreviewPage();
}

void TStateReports::acPrevewSelTempExecute()
{
    QAction* action = window_.Actions.acPrevewSelTemp;
    // The action stays checked even when the operator cancels the range dialog, and in that case
    // nothing is built.
    action->setChecked(true);
    const auto range = AskTemperatureRange(window_.Placement ? window_.Placement() : nullptr, window_.Window);
    if (range)
        ShowProtocolPage(action, {false, range->first, range->second});
}

void TStateReports::acPreviwSilBinExecute()
{
    window_.Actions.acPreviwSilBin->setChecked(true);
    ShowSiloCard();
    showingPage_ = true;
    const auto done = qScopeGuard([this] { showingPage_ = false; });
    window_.ShowPreviewPage();
}

void TStateReports::acReport2ColExecute()
{
    Parameters& settings = *window_.Settings;
    // Flipping the setting changes the report ProtocolReport returns. The silo card is not
    // rebuilt, because only the protocol actions are checked again.
    settings.Print2Column = !settings.Print2Column;
    window_.Actions.acReport2Col->setChecked(settings.Print2Column);
    RunCheckedProtocol();
}

void TStateReports::acReportColorExecute()
{
    TfmPrintColor dialog(*window_.Settings, window_.Window);
    ExecModal(dialog);
    RunCheckedProtocol();
}

// The protocol shown last is built again with what changed.
void TStateReports::RunCheckedProtocol()
{
    const TStateReportActions& a = window_.Actions;
    // The first checked action in this order is run again; when none is checked, nothing is built.
    for (QAction* action : {a.acPreview, a.acPrevewSelTemp, a.acPevewErr})
        if (action->isChecked()) {
            actions_->Execute(action);
            return;
        }
}

void TStateReports::acReportExportExecute(TrpExportFilter& filter, const QString& suffix)
{
    const QString fileName = AskFileName(
        window_.Window, QStringLiteral("ReportExportDialog"), QFileDialog::AcceptSave,
        {QStringLiteral("*.%1 (*.%1)").arg(suffix), QStringLiteral("Все файлы (*)")}, suffix);
    // An empty name means the operator cancelled the file dialog.
    if (fileName.isEmpty())
        return;
    const auto tell = [this, &fileName](const QString& reason) {
        AskUser(window_.Window, QMessageBox::Warning,
                QStringLiteral("Отчёт не экспортирован в файл «%1»: %2").arg(QDir::toNativeSeparators(fileName), AsClause(reason)));
    };
    try {
        // Refused while the engine still holds another build, print or export; else false is the
        // operator's cancel in the filter's own dialog.
        if (!ExportShownPages(filter, fileName) && context_.WorkRunning)
            tell(QStringLiteral("другой отчёт ещё строится, печатается или экспортируется"));
    } catch (const std::exception& error) {
        tell(QString::fromUtf8(error.what()));
    }
}

void TStateReports::acPrintExecute()
{
    const QString fileName =
        AskFileName(window_.Window, QStringLiteral("OpenReportDialog"), QFileDialog::AcceptOpen,
                    {QStringLiteral("Файлы отчетов (*.rpp)"), QStringLiteral("Все файлы (*)")}, QStringLiteral("rpp"));
    // An empty name means the operator cancelled; otherwise the file is opened as a saved report
    // and shown in its own preview window.
    if (fileName.isEmpty())
        return;
    try {
        ShowSavedReport(fileName);
    } catch (const std::exception& error) {
        // Told as the preview's "Открыть отчёт" tells the same failure.
        const QString text = SavedReportNotOpened(fileName, QString::fromUtf8(error.what()));
        // The failure goes both to the engine's log and to an error box for the operator.
        context_.Log(text);
        ShowErrorBox(context_, text);
    }
}
