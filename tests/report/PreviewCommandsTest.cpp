// The preview's commands that work through the report: saving as a prepared report and opening
// it again, export under the filter chosen, printing, page setup with its rebuild, the embedded
// preview lending the pages back, and the separate window with its buttons and place.
#include <gtest/gtest.h>

#include <algorithm>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "PageBuildFixture.h"
#include "PreviewFixture.h"
#include "platform/qt/KeyValueStore.h"
#include "report/export/TextExport.h"
#include "report/objects/ObjectRegistry.h"
#include "report/paper/PaperTable.h"
#include "report/print/QtPrinter.h"
#include "report/ui/PageSetupForm.h"
#include "report/ui/PrintForm.h"
#include "report/ui/Preview.h"
#include "report/ui/SpeedButton.h"

namespace {

// Five records, two a page: three pages on the virtual printer, which prints into a PDF file.
class PreviewCommands : public ::testing::Test, public ReportBuild {
protected:
    // The platform printer is replaced before StartReportPrinter, the same pair later tests repeat
    // when they swap printers; the PDF dialog answers with a file in the temporary folder, and
    // every message box is recorded in boxes and answered with 1, so a test can check that nothing
    // was reported.
    PreviewCommands()
    {
        context.PlatformPrinter = std::make_unique<TrpQtPrinter>([] { return QStringList(); });
        StartReportPrinter(context);
        context.PdfFileDialog = [this](const QString&) { return Path("printed.pdf"); };
        context.MessageBox = [this](const QString& text, const QString&, int) {
            boxes << text;
            return 1;
        };
        // Rows С1 to С5; the memo's expression [tbSilo.Silo] gives each page's first memo the name
        // of the first record on that page.
        for (int i = 1; i <= 5; ++i)
            AddRow(QStringLiteral("С%1").arg(i), i);
        AddBand(btMasterData, 0, 400, QStringLiteral("Row"));
        AddMemo(0, 0, 200, 20, QStringLiteral("[tbSilo.Silo]"), QStringLiteral("fSilo"));
        // No progress window during the builds the tests run.
        report->ShowProgress = false;
        report->Title = QStringLiteral("Протокол");
    }

    // The report built and its pages shown in the window.
    void ShowBuilt()
    {
        // The window is set to normal state and a fixed size before it is shown, so the view's
        // layout does not depend on the screen.
        ASSERT_TRUE(report->BuildReportPages());
        // TakePages hands the report's built pages to the window; later tests check that
        // report->EMFPages is empty after such hand-overs.
        form.TakePages(*report);
        form.SetupButtons();
        form.setWindowState(Qt::WindowNoState);
        form.resize(800, 600);
        form.show();
        form.ResetView(true);
    }

    QString Path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

    // The design page: a build reads the template back, so the page is a new one after it.
    TrpPage& Design() const { return *report->Pages.front(); }

    // The file dialog answered: the type of that index and the name typed.
    void ChooseFile(int type, const QString& fileName, QString* preselected = nullptr)
    {
        // The handler captures by value, so type, fileName and the pointer stay valid when the
        // dialog comes up after ChooseFile has returned; nameFilters().value gives an empty filter
        // for an index out of range.
        WhenShown<QFileDialog>([=](QFileDialog& dialog) {
            // Receives the filter the dialog opened with, before the handler changes it.
            if (preselected)
                *preselected = dialog.selectedNameFilter();
            dialog.selectNameFilter(dialog.nameFilters().value(type));
            dialog.selectFile(fileName);
            static_cast<QDialog&>(dialog).accept();
        });
    }

    // The first memo's text on each page the window holds.
    QStringList ShownTexts()
    {
        QStringList texts;
        TrpEMFPages& pages = *form.Pages();
        for (int i = 0; i < pages.Count(); ++i) {
            // RestoreObjects(i) runs before the page's LivePage is read; the memo's lines are
            // joined and the paragraph marks removed, giving for example С3.
            pages.RestoreObjects(i);
            texts << pages.Page(i).LivePage->Objects.front()->Memo.join(QString()).remove(kParagraphEnd);
        }
        return texts;
    }

    QTemporaryDir folder;
    QStringList boxes;
    TrpPreviewForm form{context};
};

TEST_F(PreviewCommands, TheToolbarShowsTheButtonsTheReportAsksFor)
{
    // Parented to Panel1, so Qt deletes it with the panel; it is left out of the visible list
    // below but must still be grayed.
    auto* own = new TrpTBButton(form.Panel1);   // as the program adds its buttons
    const struct {
        TrpPreviewButtons buttons;
        QStringList shown;
    } cases[] = {
        {pbZoom | pbLoad | pbSave | pbPrint | pbFind | pbHelp | pbExit,
         {"ZoomBtn", "rpTBSeparator1", "LoadBtn", "SaveBtn", "PrintBtn", "rpTBSeparator2", "FindBtn", "HelpBtn",
          "rpTBSeparator3", "ExitBtn"}},
        {pbPrint | pbPageSetup, {"PrintBtn", "PageSetupBtn", "rpTBSeparator2"}},
        {pbHelp, {"rpTBSeparator2", "HelpBtn", "rpTBSeparator3"}},
        {pbZoom | pbExit, {"ZoomBtn", "rpTBSeparator1", "rpTBSeparator2", "ExitBtn"}},
    };
    // Built once; each case only changes PreviewButtons and reruns SetupButtons on the same pages.
    ASSERT_TRUE(report->BuildReportPages());
    form.TakePages(*report);
    for (const auto& c : cases) {
        report->PreviewButtons = c.buttons;
        form.SetupButtons();
        QStringList shown;
        // Only widget children that are not hidden count, in child order; the separators follow
        // the buttons around them, so pbHelp alone still shows rpTBSeparator2 and rpTBSeparator3.
        for (QObject* child : form.Panel1->children())
            if (auto* control = qobject_cast<QWidget*>(child); control && control != own && !control->isHidden())
                shown << control->objectName();
        EXPECT_EQ(shown, c.shown) << c.buttons;
    }
    // GrayedButtons reaches every button on the panel, the program's own included.
    report->GrayedButtons = true;
    form.SetupButtons();
    EXPECT_TRUE(own->GrayedInactive());
    EXPECT_TRUE(form.ZoomBtn->GrayedInactive());
    EXPECT_TRUE(form.PrintBtn->isEnabled()) << "the virtual printer prints";
}

TEST_F(PreviewCommands, SavedAsAPreparedReportAndOpenedAgain)
{
    ShowBuilt();
    const QStringList built = ShownTexts();
    // The pages start at records 1, 3 and 5.
    ASSERT_EQ(built, (QStringList{QStringLiteral("С1"), QStringLiteral("С3"), QStringLiteral("С5")}));

    // Filter 0 is the prepared report; the typed .rtf is replaced by that format's .rpp.
    ChooseFile(0, Path("protocol.rtf"));
    form.SaveBtnClick();
    EXPECT_TRUE(QFile::exists(Path("protocol.rpp"))) << "the prepared report's own extension";
    EXPECT_FALSE(QFile::exists(Path("protocol.rtf")));
    EXPECT_EQ(form.PageCount(), 3) << "the pages came back to the window";
    EXPECT_EQ(report->EMFPages->Count(), 0);

    // Something else shown, then the file opened.
    form.ReturnPages();
    // Deleting down to one record makes the rebuild a single page, so the load's return to three
    // pages can be seen.
    table.First();
    while (table.RecordCount() > 1)
        table.Delete();
    ASSERT_TRUE(report->BuildReportPages());
    form.TakePages(*report);
    form.ResetView(true);
    ASSERT_EQ(form.PageCount(), 1);
    ChooseFile(0, Path("protocol.rpp"));
    form.LoadBtnClick();
    EXPECT_EQ(ShownTexts(), built);
    // Opening moves the view to the first page, and the label ends with the new total, /3.
    EXPECT_EQ(form.CurPage, 1);
    EXPECT_FALSE(report->Rebuildable) << "opened, not built";
    EXPECT_EQ(form.Label1->text().right(2), QStringLiteral("/3"));

    // A file that does not read is told, naming it, and leaves what is shown.
    QFile bad(Path("bad.rpp"));
    // Plain text under the .rpp name does not read; the message names the file and the three pages
    // stay shown.
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a prepared report");
    bad.close();
    ChooseFile(0, Path("bad.rpp"));
    form.LoadBtnClick();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.front().startsWith(QStringLiteral("Сохранённый отчёт «%1» не открыт: ").arg(Path("bad.rpp"))))
        << boxes.front().toStdString();
    EXPECT_EQ(ShownTexts(), built);
}

TEST_F(PreviewCommands, ExportUnderTheFilterChosenWithItsExtension)
{
    // ShowDialog false runs the export without its settings dialog; Default true makes the text
    // filter the one the file dialog opens with, which preselected checks.
    TrpTextExport text(context);
    text.ShowDialog = false;
    text.Default = true;
    ShowBuilt();
    form.PgDownClick();
    QString preselected;
    // The text filter's file-dialog index is 1 plus its place in ExportFilterTable, index 0 being
    // the prepared report.
    const int textType = 1 + int(std::find_if(ExportFilterTable().begin(), ExportFilterTable().end(),
                                              [&](const TrpExportFilterInfo& info) { return info.Filter == &text; }) -
                                 ExportFilterTable().begin());
    // A name typed with .rpp under the text filter is saved as protocol.txt.
    ChooseFile(textType, Path("protocol.rpp"), &preselected);
    form.SaveBtnClick();
    EXPECT_TRUE(preselected.contains(QStringLiteral("*.txt"))) << "the default filter comes first";
    QFile exported(Path("protocol.txt"));
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(exported.readAll());
    EXPECT_TRUE(written.contains(QStringLiteral("С1")) && written.contains(QStringLiteral("С5")));
    EXPECT_FALSE(QFile::exists(Path("protocol.rpp")));
    EXPECT_EQ(form.PageCount(), 3);
    EXPECT_EQ(form.CurPage, 2) << "the view stays where it was";
}

TEST_F(PreviewCommands, PrintingLendsThePagesToTheJob)
{
    std::vector<int> printed;
    ShowBuilt();
    // One call per page printed, copies included, so the second run records each page twice.
    report->OnProgress = [&printed](int pageNo) { printed.push_back(pageNo); };
    form.PgDownClick();
    // The handler runs when PrintBtnClick opens the dialog, after DefaultCopies is set to 2 below,
    // which is why the copies field reads 2.
    WhenShown<TrpPrintForm>([](TrpPrintForm& dialog) {
        EXPECT_EQ(dialog.E1->text(), QStringLiteral("2")) << "the report's copies";
        dialog.E1->setText(QStringLiteral("1"));
        dialog.RB2->setChecked(true);   // the current page
        dialog.Button1->click();
    });
    report->DefaultCopies = 2;
    form.PrintBtnClick();
    // One copy of the current page, page 2 after PgDown.
    EXPECT_EQ(printed, std::vector<int>{2});
    EXPECT_EQ(form.PageCount(), 3);
    EXPECT_EQ(report->EMFPages->Count(), 0);

    printed.clear();
    report->ShowPrintDialog = false;   // the report's own copies, every page
    // Collated: the whole run of three pages once per copy rather than each page twice in a row.
    report->DefaultCollate = true;
    form.PrintBtnClick();
    EXPECT_EQ(printed, (std::vector<int>{1, 2, 3, 1, 2, 3}));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PreviewCommands, PageSetupRebuildsWithTheMarginsAndPaperChosen)
{
    page->LeftMargin = 20;
    page->TopMargin = 15;
    page->RightMargin = 10;
    page->BottomMargin = 10;
    ShowBuilt();
    form.PgDownClick();
    // Worked: 20 × 5 / 18 = 5.56 mm, 15 gives 4.17 and 10 gives 2.78, shown in hundredths as 556,
    // 417 and 278.
    WhenShown<TrpPageSetupForm>([](TrpPageSetupForm& dialog) {
        // 20, 15 and 10 units at 5 mm to 18, to the nearest hundredth.
        EXPECT_EQ(dialog.Margins(), QMargins(556, 417, 278, 278));
        dialog.Button2->click();
    });
    form.PageSetupBtnClick();
    EXPECT_EQ(Design().LeftMargin, 20) << "Cancel changes nothing";
    EXPECT_EQ(form.CurPage, 2);

    WhenShown<TrpPageSetupForm>([](TrpPageSetupForm& dialog) {
        // 10 mm is 36 units by the same ratio, 10 × 18 / 5.
        dialog.ELeft->setValue(10.0);
        dialog.RBLandscape->setChecked(true);
        dialog.Button1->click();
    });
    form.PageSetupBtnClick();
    EXPECT_EQ(Design().LeftMargin, 36) << "10 mm as typed";
    EXPECT_EQ(Design().TopMargin, 15) << "a margin confirmed unchanged stays";
    EXPECT_EQ(Design().Orientation, poLandscape);
    ASSERT_GT(form.PageCount(), 0);
    const TrpEMFPage& first = form.Pages()->Page(0);
    EXPECT_EQ(first.LeftMargin, 36) << "built again";
    EXPECT_GT(first.PaperGeometry.PageWidth, first.PaperGeometry.PageHeight);
    // The rebuild returns the view to page 1.
    EXPECT_EQ(form.CurPage, 1);
    EXPECT_EQ(report->EMFPages->Count(), 0);

    // A rebuild that prints no page leaves an empty preview.
    report->PrintIfEmpty = false;
    table.First();
    // With PrintIfEmpty off and every record deleted the rebuild yields no page; the label empties
    // and a repaint with no pages must still work.
    while (table.RecordCount() > 0)
        table.Delete();
    WhenShown<TrpPageSetupForm>([](TrpPageSetupForm& dialog) { dialog.Button1->click(); });
    form.PageSetupBtnClick();
    EXPECT_EQ(form.PageCount(), 0);
    EXPECT_TRUE(form.Label1->text().isEmpty());
    form.PBox->repaint();
}

TEST_F(PreviewCommands, PageSetupChoosesThePrinterTheRebuildKeeps)
{
    context.PlatformPrinter = std::make_unique<TrpQtPrinter>([] { return QStringList{"PDF A", "PDF B"}; });
    StartReportPrinter(context);
    report->PrinterName = QStringLiteral("PDF A");   // the template names its printer
    ShowBuilt();
    WhenShown<TrpPageSetupForm>([](TrpPageSetupForm& dialog) {
        dialog.CBPrinter->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, so the signal is sent by hand as a user's
        // choice would send it.
        emit dialog.CBPrinter->activated(1);
        dialog.RBLandscape->setChecked(true);
        dialog.Button1->click();
    });
    form.PageSetupBtnClick();
    EXPECT_EQ(context.ReportPrinter.CurrentIndex, 1) << "the rebuild chose the report's printer";
    EXPECT_EQ(report->PrinterName, QStringLiteral("PDF B"));
    ASSERT_GT(form.PageCount(), 0);
    const TPaperGeometry& sheet = form.Pages()->Page(0).PaperGeometry;
    EXPECT_GT(sheet.PageWidth, sheet.PageHeight) << "built on the paper chosen with it";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
}

// A custom size is asked in millimetres. The record band is 400 units high; a sheet of h tenths
// of a millimetre is round(h x 91.6256157635468 / 254) units high with the margins off, so
// 110.7 mm give round(399.3) = 399 units, one short, and 110.8 mm give round(399.7) = 400:
// one record a page, five pages.
TEST_F(PreviewCommands, PageSetupRefusesACustomSheetTooSmallForTheBandsAndTakesTheNearestThatFits)
{
    ShowBuilt();
    TrpPrinter& printer = context.ReportPrinter;
    const int paper = printer.PaperSize;
    bool refused = false;
    WhenShown<TrpPageSetupForm>([&](TrpPageSetupForm& dialog) {
        // findData picks the custom entry by its data, kCustomPaper, which enables the width and
        // height fields.
        dialog.CBPaper->setCurrentIndex(dialog.CBPaper->findData(kCustomPaper));
        EXPECT_TRUE(dialog.EWidth->isEnabled());
        dialog.EWidth->setValue(210.0);
        dialog.EHeight->setValue(110.7);
        dialog.Button1->click();
        // After OK with 110.7 mm the dialog is still visible: refused, with the printer and the
        // design page untouched.
        refused = dialog.isVisible();
        EXPECT_EQ(printer.PaperSize, paper) << "the printer keeps its paper";
        EXPECT_EQ(Design().Size, paper) << "nothing applied";
        // 110.8 mm fits, so the second OK closes the dialog and rebuilds.
        dialog.EHeight->setValue(110.8);
        dialog.Button1->click();
    });
    form.PageSetupBtnClick();
    EXPECT_TRUE(refused);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.front().contains(QStringLiteral("не помещаются"))) << boxes.front().toStdString();
    EXPECT_EQ(Design().Size, kCustomPaper);
    EXPECT_EQ(Design().PaperWidth, 2100);
    // Tenths of a millimetre: 210 mm is 2100 and 110.8 mm is 1108.
    EXPECT_EQ(Design().PaperHeight, 1108);
    ASSERT_EQ(form.PageCount(), 5);
    EXPECT_EQ(form.Pages()->Page(0).PaperGeometry.PageHeight, 400);
}

// The page setup and print dialogs start at the printer and paper the pages are shown on, "PDF A"
// and a custom 210 x 170 mm sheet, though another report left the printer at "PDF B" on A4
// landscape since.
TEST_F(PreviewCommands, TheDialogsStartAtThePrinterAndPaperOfThePagesShown)
{
    context.PlatformPrinter = std::make_unique<TrpQtPrinter>([] { return QStringList{"PDF A", "PDF B"}; });
    StartReportPrinter(context);
    report->PrinterName = QStringLiteral("PDF A");
    // ApplyPaper takes tenths of a millimetre, so 2100 x 1700 is 210 x 170 mm, with bin -1.
    Design().ApplyPaper(kCustomPaper, 2100, 1700, -1, poPortrait);
    ShowBuilt();
    ASSERT_EQ(form.Pages()->Page(0).PaperHeight, 1700);
    TrpPrinter& printer = context.ReportPrinter;
    // Leaves the shared printer as another report would: the second printer, A4 landscape.
    const auto anotherReportsPrinter = [&printer] {
        printer.ChoosePrinter(1);
        printer.SetPaper(kPaperA4, 0, 0, -1, poLandscape, true);
    };
    anotherReportsPrinter();
    WhenShown<TrpPageSetupForm>([](TrpPageSetupForm& dialog) {
        EXPECT_EQ(dialog.CBPrinter->currentText(), QStringLiteral("PDF A"));
        EXPECT_EQ(dialog.PaperSize(), kCustomPaper);
        EXPECT_EQ(dialog.Orientation(), poPortrait);
        EXPECT_TRUE(dialog.EHeight->isEnabled());
        EXPECT_EQ(dialog.EWidth->value(), 210.0);
        EXPECT_EQ(dialog.EHeight->value(), 170.0);
        dialog.Button2->click();
    });
    form.PageSetupBtnClick();

    // Run again before the print dialog, so that dialog also starts from the other report's
    // settings and not from what the page setup left.
    anotherReportsPrinter();
    WhenShown<TrpPrintForm>([&printer](TrpPrintForm& dialog) {
        EXPECT_EQ(dialog.CB1->currentText(), QStringLiteral("PDF A"));
        EXPECT_EQ(printer.PaperSize, kCustomPaper) << "the job's paper, which the printer's own settings show";
        EXPECT_EQ(printer.PaperHeight, 1700);
        dialog.Button2->click();
    });
    form.PrintBtnClick();
}

// A build that fails leaves the window without pages; its page setup still opens, and a paper
// the bands fit on builds the pages again.
TEST_F(PreviewCommands, PageSetupStaysReachableAfterAFailedBuild)
{
    // A title band 92 high and a page header 89 high on the first and last pages add to what each
    // sheet must hold.
    AddBand(btReportTitle, 0, 92, QStringLiteral("ReportTitle1"));
    AddBand(btPageHeader, 0, 89, QStringLiteral("PageHeader1"))->Flags = bfOnFirstPage | bfOnLastPage;
    ShowBuilt();
    ASSERT_GT(form.PageCount(), 0);
    // A custom size without its size, set by hand: no band fits on the sheet.
    Design().ApplyPaper(kCustomPaper, 0, 0, -1, poPortrait);
    form.ReturnPages();
    // The build fails, and TakePages leaves the window with no pages.
    EXPECT_FALSE(report->BuildReportPages());
    form.TakePages(*report);
    ASSERT_EQ(form.PageCount(), 0);
    // Messages from the failed build are dropped so only the page setup's would count.
    boxes.clear();
    bool shown = false;
    WhenShown<TrpPageSetupForm>([&](TrpPageSetupForm& dialog) {
        shown = true;
        EXPECT_EQ(dialog.PaperSize(), kCustomPaper);
        // A4 has a size, so the bands fit and OK rebuilds without a message.
        dialog.CBPaper->setCurrentIndex(dialog.CBPaper->findData(kPaperA4));
        dialog.Button1->click();
    });
    form.PageSetupBtnClick();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Design().Size, kPaperA4);
    EXPECT_GT(form.PageCount(), 0) << "built again";
}

TEST_F(PreviewCommands, PageSetupLeavesPagesOpenedFromAFile)
{
    ShowBuilt();
    // Saving and opening the same file makes the window show pages that came from a file, not from
    // a build.
    ChooseFile(0, Path("kept.rpp"));
    form.SaveBtnClick();
    ChooseFile(0, Path("kept.rpp"));
    form.LoadBtnClick();
    const QStringList opened = ShownTexts();
    // A record deleted from the table would change a build, so an unchanged text list below shows
    // no build ran.
    table.First();
    table.Delete();
    const double ownMargin = Design().LeftMargin;
    WhenShown<TrpPageSetupForm>([](TrpPageSetupForm& dialog) {
        dialog.ELeft->setValue(10.0);
        dialog.Button1->click();
    });
    form.PageSetupBtnClick();
    EXPECT_EQ(Design().LeftMargin, ownMargin) << "the template is not what the window shows";
    ASSERT_GT(form.PageCount(), 0);
    for (int index = 0; index < form.PageCount(); ++index)
        EXPECT_EQ(form.Pages()->Page(index).LeftMargin, 36) << "the pages shown take the setup and print with it";
    EXPECT_EQ(ShownTexts(), opened) << "the pages opened are not replaced by a build of the template";
}

TEST_F(PreviewCommands, BuiltPagesAreRebuiltWhileTheReportShowsAFileInAnotherWindow)
{
    ShowBuilt();
    ChooseFile(0, Path("saved.rpp"));
    form.SaveBtnClick();
    // The report reads a saved file into its own (empty) list for a window of its own.
    report->LoadReportPages(Path("saved.rpp"));
    {
        // A second window takes the report's loaded pages and is destroyed at the block's end,
        // while the first window still holds its built pages.
        TrpPreviewForm other(context);
        other.TakePages(*report);
    }
    // Deleting the first record leaves four, so a rebuild gives two pages.
    table.First();
    table.Delete();
    WhenShown<TrpPageSetupForm>([](TrpPageSetupForm& dialog) { dialog.Button1->click(); });
    form.PageSetupBtnClick();
    EXPECT_EQ(form.PageCount(), 2) << "built again without the record deleted";
    EXPECT_EQ(report->EMFPages->Count(), 0);
}

TEST_F(PreviewCommands, TheEmbeddedPreviewHoldsThePagesAndLendsThemBack)
{
    // An embedded preview widget; SetPreview makes ShowReport show the pages in it rather than in
    // a separate window.
    TrpPreview preview(context);
    preview.resize(700, 500);
    preview.show();
    std::vector<int> told;
    // Records the page numbers the embedded preview reports as its page changes.
    preview.OnPageChanged = [&told](TrpPreview*, int pageNo) { told.push_back(pageNo); };
    report->SetPreview(&preview);
    report->PreviewButtons |= pbPageSetup;
    report->ShowReport();
    EXPECT_EQ(preview.ShownReport(), report.get());
    EXPECT_EQ(preview.Window->PageCount(), 3);
    EXPECT_EQ(report->EMFPages->Count(), 0);
    EXPECT_FALSE(told.empty());
    // The window's preview panel is placed inside the embedded widget; its toolbar panel is not,
    // by default.
    EXPECT_EQ(preview.Window->PreviewPanel->parentWidget(), &preview);
    EXPECT_NE(preview.Window->TPanel->parentWidget(), &preview) << "no tool bar unless asked for";

    TrpTextExport text(context);
    text.ShowDialog = false;
    // RunExport with a file name writes shown.txt without a dialog, and the preview then holds the
    // same three pages.
    ASSERT_TRUE(report->RunExport(text, Path("shown.txt")));
    EXPECT_TRUE(QFile::exists(Path("shown.txt")));
    EXPECT_EQ(preview.Window->PageCount(), 3) << "shown again after the export";

    // SetShowToolbar(true) puts the toolbar panel into the widget; ShowReport again sets its
    // buttons, pbPageSetup included since it was added to PreviewButtons above.
    preview.SetShowToolbar(true);
    ASSERT_EQ(preview.Window->TPanel->parentWidget(), &preview);
    report->ShowReport();
    const TrpPreviewForm& window = *preview.Window;
    for (QWidget* button : {static_cast<QWidget*>(window.ZoomBtn), static_cast<QWidget*>(window.PageSetupBtn),
                            static_cast<QWidget*>(window.PrintBtn)})
        EXPECT_TRUE(button->isVisible()) << button->objectName().toStdString();
    EXPECT_FALSE(window.HelpBtn->isVisible()) << "help and close belong to a window of its own";
    EXPECT_FALSE(window.ExitBtn->isVisible());
    preview.SetShowToolbar(false);
    EXPECT_FALSE(window.TPanel->isVisible());
    EXPECT_EQ(window.PageCount(), 3) << "the pages show without the buttons";
}

TEST_F(PreviewCommands, AReportWithoutAnEmbeddedPreviewShowsAWindowOfItsOwn)
{
    QTemporaryDir home;
    // The window's place is kept in an ini file under a temporary home, shared with
    // InstallPreviewWindow; store reads and writes the same file.
    const auto shared = std::make_shared<KeyValueStore>(home.filePath(QStringLiteral("user.ini")));
    KeyValueStore& store = *shared;
    InstallPreviewWindow(context, shared);
    const QString key = QStringLiteral("Software\\ReportEngine\\Form\\TrpPreviewForm");

    report->InitialZoom = pzTwoPages;
    bool shown = false;
    WhenShown<TrpPreviewForm>([&](TrpPreviewForm& window) {
        shown = true;
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Preview - Протокол"));
        EXPECT_EQ(window.PageCount(), 3);
        EXPECT_TRUE(window.isMaximized()) << "no place stored yet";
        EXPECT_EQ(window.ScaleMode, smTwoPages) << "the report's first zoom";
        EXPECT_TRUE(window.HelpBtn->isVisible());
        EXPECT_TRUE(window.ExitBtn->isVisible());
        EXPECT_FALSE(window.PageSetupBtn->isVisible()) << "not among the report's buttons";
        // Closes the window; ShowReport returns only after that.
        window.ExitBtnClick();
    });
    report->ShowReport();
    EXPECT_TRUE(shown);
    EXPECT_EQ(report->EMFPages->Count(), 0) << "the window freed the pages with itself";
    // Closing stores Maximized as 1, the state the window was in.
    EXPECT_EQ(store.ReadString(key, QStringLiteral("Maximized")), QStringLiteral("1"));

    // A stored normal place of 600 x 400 is used on the next show.
    store.WriteString(key, QStringLiteral("Maximized"), QStringLiteral("0"));
    store.WriteString(key, QStringLiteral("Width"), QStringLiteral("600"));
    store.WriteString(key, QStringLiteral("Height"), QStringLiteral("400"));
    WhenShown<TrpPreviewForm>([](TrpPreviewForm& window) {
        EXPECT_FALSE(window.isMaximized());
        EXPECT_EQ(window.size(), QSize(600, 400));
        // Escape sent to the scroll box closes the window, as the Exit button did.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(window.ScrollBox1, &escape);
    });
    report->ShowReport();
    // The size is written back on close: still 600 wide.
    EXPECT_EQ(store.ReadString(key, QStringLiteral("Width")), QStringLiteral("600"));
}

} // namespace
