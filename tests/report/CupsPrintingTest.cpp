// Printing through a real CUPS server of the test's own (support/PrivateCups.h): what a job asks
// the print system for, read back from the server's job attributes, and the pages it hands over,
// read from the file the queue prints into.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFile>
#include <QTimer>

#include <optional>

#include <set>

#include "QtPrinters.h"
#include "report/engine/EMFPages.h"
#include "report/engine/Report.h"
#include "report/objects/MemoView.h"
#include "report/paper/PaperTable.h"
#include "report/print/QtPrinter.h"
#include "report/runtime/RunContext.h"
#include "report/ui/PrinterProperties.h"
#include "support/PdfPages.h"
#include "support/PrivateCups.h"

namespace {

// A report of prepared A4 pages, each with a memo naming its number, printed on the private
// server's printers.
class CupsPrinting : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!cups.Started())
            GTEST_SKIP() << cups.Why();
        context.MessageBox = [this](const QString& text, const QString&, int) {
            messages << text;
            return 1;
        };
        AttachInstalledPrinters(context);
        report.Title = QStringLiteral("Протокол");
        design = report.AddPage();
        design->ApplyPaper(kPaperA4, 0, 0, -1, poPortrait);
    }

    void AddPages(int count)
    {
        for (int i = 0; i < count; ++i) {
            report.EMFPages->AddPage(*design);
            auto* memo = static_cast<TrpMemoView*>(design->AddObject(std::make_unique<TrpMemoView>()));
            memo->SetBounds(36, 36, 200, 40);
            memo->Memo = QStringList{QStringLiteral("Страница %1").arg(i + 1)};
            memo->PrintedForm = true;
            memo->PrintToStream(report.EMFPages->Page(report.EMFPages->Count() - 1).ObjectStream);
        }
    }

    void Choose(const QString& queue)
    {
        TrpPrinter& printer = context.ReportPrinter;
        printer.ChoosePrinter(int(printer.Printers.indexOf(queue)));
        ASSERT_EQ(printer.Printers.value(printer.CurrentIndex), queue);
    }

    TPrivateCups cups;
    TrpRunContext context;
    TrpReport report{context};
    TrpPage* design = nullptr;
    QStringList messages;
};

// Copies that are not collated are made by the printer, which the job asks not to collate: each
// page of the list is sent once with the number of copies. Collated copies are sent as the
// whole list once per copy, one copy asked.
TEST_F(CupsPrinting, CopiesAskThePrinterToCollateOnlyWhenCollated)
{
    AddPages(5);
    Choose(QStringLiteral("FilePrinter"));
    struct Case {
        bool collate;
        const char* copies;    // the job's "copies", "" when it asks for none
        const char* collated;  // the job's "Collate", "" when it says nothing
        int sheets;            // pages handed over
    };
    const Case cases[] = {{false, "2", "false", 4}, {true, "", "", 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.collate ? "collated" : "not collated");
        const int before = cups.LastJob(QStringLiteral("FilePrinter"));
        ASSERT_TRUE(report.PrintReportPages(QStringLiteral("1,3-5"), 2, c.collate, ppAll))
            << messages.join('\n').toStdString();
        const int job = cups.LastJob(QStringLiteral("FilePrinter"));
        ASSERT_EQ(job, before + 1) << "one job";
        ASSERT_TRUE(cups.WaitForJob(job)) << cups.ErrorLog();
        std::map<std::string, std::string> attributes = cups.JobAttributes(job);
        EXPECT_EQ(attributes["job-state"], "completed");
        EXPECT_EQ(attributes["copies"], c.copies);
        EXPECT_EQ(attributes["Collate"], c.collated);
        EXPECT_EQ(ReadPdf(cups.OutputFile(QStringLiteral("FilePrinter"))).Pages, c.sheets);
    }
}

// A driver's papers are its sizes, and the custom size where it allows sheets of any size; a
// queue without a driver names no paper and takes the standard papers, the custom size with them.
// A custom sheet prints on the driver's printer at its size.
TEST_F(CupsPrinting, PapersAreTheDriversOrTheStandardOnes)
{
    TrpPrinter& printer = context.ReportPrinter;
    const auto ids = [&printer] { return std::set<int>(printer.PaperIds.begin(), printer.PaperIds.end()); };
    Choose(QStringLiteral("FilePrinter"));
    // A4 9, A5 11, A3 8, Letter 1, B5 (JIS) 13, and the custom size.
    EXPECT_EQ(ids(), (std::set<int>{1, 8, 9, 11, 13, kCustomPaper}));
    ASSERT_EQ(printer.PaperNames.size(), qsizetype(printer.PaperIds.size()));
    EXPECT_EQ(printer.PaperIds.back(), kCustomPaper);

    Choose(QStringLiteral("RawQueue"));
    std::set<int> table;
    for (const TPaperInfo& paper : PaperTable())
        table.insert(paper.Id);
    EXPECT_EQ(ids(), table);
    EXPECT_EQ(printer.PaperNames.size(), qsizetype(table.size()));

    // 210 x 170 mm upright is 595 x 482 points.
    Choose(QStringLiteral("FilePrinter"));
    AddPages(1);
    report.EMFPages->Page(0).Size = kCustomPaper;
    report.EMFPages->Page(0).PaperWidth = 2100;
    report.EMFPages->Page(0).PaperHeight = 1700;
    ASSERT_TRUE(report.PrintReportPages(QString(), 1, true, ppAll)) << messages.join('\n').toStdString();
    ASSERT_TRUE(cups.WaitForJob(cups.LastJob(QStringLiteral("FilePrinter"))));
    EXPECT_EQ(ReadPdf(cups.OutputFile(QStringLiteral("FilePrinter"))).MediaBoxes, QStringList{"595x482"});
}

// What the printer's own settings ("Свойства" in the print dialog) show is the job's: they open
// at the report's sheet, a custom 210 x 170 mm one, which the driver does not list. A5 and two
// pages a sheet taken there print that job on A5 (420 x 595 points) two up, and the next job is
// the report's again: its own sheet (595 x 482 points), one page a sheet.
TEST_F(CupsPrinting, ThePrintersOwnSettingsAreTheJobsAndGoWithItOnly)
{
    AddPages(2);
    for (int index = 0; index < 2; ++index) {
        TrpEMFPage& page = report.EMFPages->Page(index);
        page.Size = kCustomPaper;
        page.PaperWidth = 2100;
        page.PaperHeight = 1700;
    }
    Choose(QStringLiteral("FilePrinter"));
    TrpPrinter& printer = context.ReportPrinter;
    printer.SetPaper(kCustomPaper, 2100, 1700, -1, poPortrait, true);
    struct Shown {
        QString size;
        double width = 0, height = 0;
    } shown;
    QTimer::singleShot(0, [&shown] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* sizes = dialog->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
        auto* perSheet = dialog->findChild<QComboBox*>(QStringLiteral("pagesPerSheetCombo"));
        ASSERT_TRUE(sizes && perSheet);
        shown = {sizes->currentText(), dialog->findChild<QDoubleSpinBox*>(QStringLiteral("pageWidth"))->value(),
                 dialog->findChild<QDoubleSpinBox*>(QStringLiteral("pageHeight"))->value()};
        sizes->setCurrentIndex(sizes->findText(QStringLiteral("A5")));
        perSheet->setCurrentIndex(1);   // 2 (2x1)
        dialog->accept();
    });
    std::optional<TrpJobProperties> job(std::in_place, printer);
    ASSERT_TRUE(job->Edit(nullptr));
    EXPECT_EQ(shown.size, QStringLiteral("Custom"));
    EXPECT_EQ(shown.width, 210.0);
    EXPECT_EQ(shown.height, 170.0);
    ASSERT_TRUE(job->Sheet());
    EXPECT_EQ(job->Sheet()->PaperSize, 11);

    struct Print {
        const char* what;
        const char* numberUp;   // "" when the job asks for none
        const char* sheet;
    };
    for (const Print& p : {Print{"with the job's settings", "2", "420x595"}, Print{"the next job", "", "595x482"}}) {
        SCOPED_TRACE(p.what);
        ASSERT_TRUE(report.PrintReportPages(QString(), 1, true, ppAll, job ? job->Sheet() : std::nullopt))
            << messages.join('\n').toStdString();
        const int printed = cups.LastJob(QStringLiteral("FilePrinter"));
        ASSERT_TRUE(cups.WaitForJob(printed)) << cups.ErrorLog();
        EXPECT_EQ(cups.JobAttributes(printed)["number-up"], p.numberUp);
        EXPECT_EQ(ReadPdf(cups.OutputFile(QStringLiteral("FilePrinter"))).MediaBoxes, QStringList(2, p.sheet));
        job.reset();   // the print dialog goes with its job
    }
    EXPECT_EQ(printer.PaperSize, kCustomPaper) << "the report's paper again";
}

}  // namespace
