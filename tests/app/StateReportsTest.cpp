// The state reports built by the engine from the program's templates over a small board and
// shown in an embedded preview: the protocol's cells, header and pages, the two columns, the
// silo card, the export of the pages shown, reopening a saved report and printing to PDF.
#include "ScriptedModal.h"

#include "app/files/BackupCopy.h"
#include "app/main/ActionList.h"
#include "app/reports/CellTexts.h"
#include "app/reports/PreviewButtons.h"
#include "app/reports/PrinterSetup.h"
#include "app/reports/StateReports.h"
#include "base/Exception.h"
#include "report/engine/EMFPages.h"
#include "report/engine/PreviewHost.h"
#include "report/engine/Report.h"
#include "report/export/TextExport.h"
#include "report/runtime/TextRoutines.h"
#include "report/objects/MemoView.h"
#include "report/objects/ReportFont.h"
#include "report/objects/TextMeasure.h"
#include "report/paper/PlatformPrinter.h"
#include "report/paper/ReportPrinter.h"
#include "report/print/QtPrinter.h"
#include "report/runtime/ReportErrors.h"
#include "report/runtime/RunContext.h"
#include "report/ui/PageSetupForm.h"
#include "report/ui/PreviewForm.h"
#include "report/ui/PrintForm.h"
#include "report/ui/SpeedButton.h"
#include "support/PdfPages.h"
#include "support/ScopedUmask.h"
#include "support/WhenShown.h"
#include "tests/app/StateReportBoard.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <functional>
#include <memory>

namespace {

// The embedded preview: it holds the pages of the report it shows.
class HoldingPreview : public TrpPreviewHost {
public:
    void Connect(TrpReport& report) override
    {
        held = std::exchange(report.EMFPages, std::make_unique<TrpEMFPages>(report));
        shown = &report;
    }
    void ReleasePages() override
    {
        if (shown && held)
            shown->EMFPages = std::move(held);
    }
    TrpReport* ShownReport() const override { return shown; }

    std::unique_ptr<TrpEMFPages> held;
    TrpReport* shown = nullptr;
};

// One memo as a prepared page holds it.
struct TPrinted {
    QString Name;
    QString Text;   // its lines joined by "|"
    int Left = 0, Width = 0, Top = 0;
    TColor Fill = 0;
};

class StateReports : public ::testing::Test, public TStateReportBoard {
protected:
    explicit StateReports(int suspensions = 4) : TStateReportBoard(suspensions)
    {
        for (QAction** action : {&a.acPreview, &a.acPevewErr, &a.acPrevewSelTemp, &a.acPreviwSilBin, &a.acReport2Col,
                                 &a.acReportColor, &a.acColorPrint, &a.acSortBySilos, &a.acReportExportRTF,
                                 &a.acReportExportTXT, &a.acPrint, &a.miReportTimeManual}) {
            *action = new QAction(&owner);
            (*action)->setCheckable(true);
        }
        a.acSortBySilos->setChecked(true);
        TStateReportsWindow window;
        window.Window = &modal.Window;
        window.Settings = &Settings;
        window.Actions = a;
        window.Board = [this] { return Board(); };
        window.ChosenPoll = [this] { return chosen; };
        window.AirSensor = [] { return nullptr; };
        window.ShowPreviewPage = [this] { ++pagesShown; };
        reports = std::make_unique<TStateReports>(context, window);
        reports->SetPreview(&preview);
        reports->InstallActions(actions);
        chosen = Poll;
    }

    int PageCount() const { return preview.held ? preview.held->Count() : 0; }

    std::vector<TPrinted> Printed(int page) const
    {
        std::vector<TPrinted> objects;
        TrpEMFPages& pages = *preview.held;
        pages.RestoreObjects(page);
        for (const auto& view : pages.Page(page).LivePage->Objects) {
            QString text = view->Memo.join(QLatin1Char('|'));
            text.remove(kParagraphEnd);
            objects.push_back({view->Name, text.trimmed(), view->Left, view->Width, view->Top, view->FillColor});
        }
        pages.ReleaseObjects(page);
        return objects;
    }

    // The memos of that name over every page, in order.
    std::vector<TPrinted> Memos(const QString& name) const
    {
        std::vector<TPrinted> found;
        for (int page = 0; page < PageCount(); ++page)
            for (const TPrinted& object : Printed(page))
                if (object.Name == name)
                    found.push_back(object);
        return found;
    }
    QStringList Texts(const QString& name) const
    {
        QStringList texts;
        for (const TPrinted& memo : Memos(name))
            texts << memo.Text;
        return texts;
    }

    TScriptedModal modal;
    TrpRunContext context;
    QObject owner;
    TStateReportActions a;
    TActionList actions;
    HoldingPreview preview;
    std::unique_ptr<TStateReports> reports;
    std::optional<TTITPoint> chosen;
    int pagesShown = 0;
};

TEST_F(StateReports, ProtocolCellsShowTheirTextsAndColours)
{
    Settings.CheckT1 = 30;
    Settings.CheckT2 = 40;
    Settings.MaxT = 50;
    Settings.Precision = 1;
    Settings.PrintColorCheckT1 = 0x000011;
    Settings.PrintColorCheckT2 = 0x000022;
    Settings.PrintColorMaxT = 0x000033;
    Settings.PrintColorKz = 0x000044;
    Settings.PrintColorX = 0x000055;
    const double row1[] = {-999, -36, -36.5, 70, 70.5, 45};
    for (int k = 0; k < 6; ++k)
        Reading(0, k, row1[k]);
    Reading(1, 0, 55);   // row 2: over the maximum, the other cells empty
    a.acColorPrint->setChecked(true);
    actions.Execute(a.acPreview);
    EXPECT_TRUE(a.acPreview->isChecked());
    EXPECT_EQ(pagesShown, 1);
    struct Cell {
        QString text;
        TColor fill;
    };
    const Cell expected[2][6] = {
        {{"", kNoReadingColour}, {"-36.0", kPlainCellColour}, {"КЗ", 0x000044}, {"70.0", 0x000033},
         {"X", 0x000055}, {"45.0", 0x000022}},
        // Empty cells are white, not the colour of the cell above them.
        {{"55.0", 0x000033}, {"", kPlainCellColour}, {"", kPlainCellColour}, {"", kPlainCellColour},
         {"", kPlainCellColour}, {"", kPlainCellColour}},
    };
    for (int k = 0; k < 6; ++k) {
        const std::vector<TPrinted> cells = Memos(QStringLiteral("fTD%1").arg(k + 1));
        ASSERT_EQ(cells.size(), 2u);
        for (int row = 0; row < 2; ++row) {
            SCOPED_TRACE(testing::Message() << "row " << row + 1 << " sensor " << k + 1);
            EXPECT_EQ(cells[size_t(row)].Text, expected[row][k].text);
            EXPECT_EQ(cells[size_t(row)].Fill, expected[row][k].fill);
        }
    }
    // Without colour printing the cells keep the template's fill.
    a.acColorPrint->setChecked(false);
    actions.Execute(a.acPreview);
    EXPECT_EQ(Memos(QStringLiteral("fTD6")).front().Fill, clTransparent);
}

TEST_F(StateReports, ProtocolHeaderTellsThePollTheRangeAndErrors)
{
    Reading(0, 0, 15);
    Reading(1, 0, 25);
    reports->ShowReport({});
    EXPECT_EQ(Texts("meTime"), QStringList({"Протокол температур на 10.03.24 14:30:00"}));
    EXPECT_EQ(Texts("meTemp"), QStringList());
    EXPECT_EQ(Texts("meError"), QStringList());
    EXPECT_EQ(Texts("fSilName"), QStringList({"1-1", "1-2"}));
    reports->ShowReport({false, 20, 30});
    EXPECT_EQ(Texts("meTemp"), QStringList({"Диапазон температур от 20° до 30°"}));
    EXPECT_EQ(Texts("fSilName"), QStringList({"1-2"}));
    // Errors only with nothing over the maximum: a page without rows under the errors title.
    reports->ShowReport({true, 0, 0});
    EXPECT_EQ(PageCount(), 1);
    EXPECT_EQ(Texts("meError"), QStringList({"Аварийные измерения"}));
    EXPECT_EQ(Texts("fSilName"), QStringList());
}

TEST_F(StateReports, WithoutAChosenPollNothingIsBuilt)
{
    Reading(0, 0, 15);
    chosen.reset();
    EXPECT_THROW(actions.Execute(a.acPreview), Exception);
    EXPECT_EQ(PageCount(), 0);
    EXPECT_EQ(pagesShown, 0);
}

TEST_F(StateReports, TwoColumnsPairSuspensionsInsideThePage)
{
    for (int s = 0; s < 3; ++s)
        for (int k = 0; k < 6; ++k)
            Reading(s, k, 10 + s + k / 10.0);
    actions.Execute(a.acPreview);
    actions.Execute(a.acReport2Col);   // builds the protocol again, in two columns
    EXPECT_TRUE(Settings.Print2Column);
    EXPECT_EQ(preview.shown, reports->rpReport2Col);
    EXPECT_EQ(Texts("fSilName"), QStringList({"1-1", "1-3"}));
    EXPECT_EQ(Texts("fSilName2"), QStringList({"1-2", ""}));
    EXPECT_EQ(Texts("fTD62"), QStringList({"11.5", ""}));
    // Every column of both halves is on the paper.
    const TrpEMFPage& page = preview.held->Page(0);
    for (const TPrinted& object : Printed(0))
        EXPECT_LE(object.Left + object.Width, page.PaperGeometry.PageWidth) << object.Name.toStdString();
    EXPECT_EQ(Memos("fTD12").front().Left, Memos("lTD12").front().Left);
}

TEST_F(StateReports, SiloCardShowsMoistureAndWeightUnderTheirHeadings)
{
    TSilos& silos = Silos(0);
    silos.Weight = 13.5;   // moisture, as the record card stores it
    silos.Wet = 1250.25;   // weight
    silos.GetTIT(2)->AddValue(true, Poll.Time, 17.26, Settings);
    chosen.reset();   // the silo card needs no chosen poll
    actions.Execute(a.acPreviwSilBin);
    EXPECT_EQ(preview.shown, reports->rpSilBin);
    const auto under = [this](const QString& heading) {
        const int left = Memos(heading).front().Left;
        for (const TPrinted& memo : Printed(0))
            if (memo.Name.startsWith('f') && memo.Left == left)
                return memo.Text;
        return QStringLiteral("(none)");
    };
    EXPECT_EQ(Texts("lWet"), QStringList({"Влажность, %"}));
    EXPECT_EQ(under("lWet"), "13.50");
    EXPECT_EQ(under("lWegth"), "1250.25");
    EXPECT_EQ(under("lTD3"), "17.3");
    EXPECT_EQ(under("lTD1"), "");
}

TEST_F(StateReports, ExportWritesThePagesThePreviewShows)
{
    QTemporaryDir dir;
    TSilos& silos = Silos(0);
    silos.TypeCorn = QStringLiteral("Ячмень");
    actions.Execute(a.acPreviwSilBin);
    // The name typed, and the file written (a name without a suffix gets the filter's).
    const auto exportTo = [&](QAction* action, const QString& typed, const QString& written) {
        modal.ThenDialog([path = dir.filePath(typed)](QDialog& dialog) {
            static_cast<QFileDialog&>(dialog).selectFile(path);
            dialog.accept();
            return int(QDialog::Accepted);
        });
        actions.Execute(action);
        QFile file(dir.filePath(written));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << written.toStdString();
        return file.readAll();
    };
    const QByteArray text = exportTo(a.acReportExportTXT, QStringLiteral("card"), QStringLiteral("card.txt"));
    EXPECT_TRUE(QString::fromUtf8(text).contains(QStringLiteral("Ячмень")));
    const QByteArray rtf = exportTo(a.acReportExportRTF, QStringLiteral("card.rtf"), QStringLiteral("card.rtf"));
    EXPECT_TRUE(rtf.startsWith("{\\rtf"));
    // The preview still shows the silo card.
    EXPECT_EQ(preview.shown, reports->rpSilBin);
    EXPECT_EQ(PageCount(), 1);
}


// An export the operator asked for that writes nothing is told in a warning box naming the file
// and why: a file that cannot be made (its folder is a regular file, which stops root too) and
// an export refused while the engine still holds another report. A file written says nothing.
TEST_F(StateReports, AnExportThatWritesNothingIsToldInABox)
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Reading(0, 0, 15);
    actions.Execute(a.acPreview);
    struct Case {
        const char* what;
        QString path;
        bool busy;
        const char* reason;   // in the box; none: no box and the file is there
    };
    const Case cases[] = {
        {"written", dir.filePath(QStringLiteral("protocol")), false, nullptr},
        {"a folder that is a file", dir.filePath(QStringLiteral("file/protocol")), false, ""},
        {"another report running", dir.filePath(QStringLiteral("busy")), true, "другой отчёт ещё строится"},
    };
    for (const auto& [action, suffix] : {std::pair{a.acReportExportRTF, "rtf"}, std::pair{a.acReportExportTXT, "txt"}})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << suffix << ": " << c.what);
            modal.questions.clear();
            modal.ThenDialog([path = c.path](QDialog& dialog) {
                static_cast<QFileDialog&>(dialog).selectFile(path);
                dialog.accept();
                return int(QDialog::Accepted);
            });
            if (c.reason)
                modal.ThenAnswer(QMessageBox::Ok);
            context.WorkRunning = c.busy;
            actions.Execute(action);
            context.WorkRunning = false;
            const QString written = c.path + QLatin1Char('.') + QLatin1String(suffix);
            if (!c.reason) {
                EXPECT_TRUE(modal.questions.empty());
                EXPECT_TRUE(QFile::exists(written));
                continue;
            }
            ASSERT_EQ(modal.questions.size(), 1u);
            const QString& box = modal.questions.front();
            EXPECT_TRUE(box.startsWith(QStringLiteral("Отчёт не экспортирован в файл «%1»: ").arg(written)))
                << box.toStdString();
            EXPECT_TRUE(box.contains(QString::fromUtf8(c.reason))) << box.toStdString();
            EXPECT_EQ(modal.icons.back(), QMessageBox::Warning);
            EXPECT_FALSE(QFile::exists(written));
        }
    // The preview still shows the protocol it showed.
    EXPECT_EQ(preview.shown, reports->rpReport);
    EXPECT_GT(PageCount(), 0);
}

// "Печать сохранённого протокола..." on a file that does not read is told in a warning box
// naming the file and the reason, and in the log; no window opens and the embedded preview
// stays attached.
TEST_F(StateReports, ASavedReportThatDoesNotReadIsToldInABox)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.rpp"));
    Reading(0, 0, 15);
    actions.Execute(a.acPreview);
    preview.ReleasePages();
    preview.shown->SaveReportPages(good);
    preview.Connect(*preview.shown);
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    const QByteArray whole = goodFile.readAll();
    ASSERT_GT(whole.size(), 200);
    QByteArray scrambled = whole;
    for (qsizetype i = scrambled.size() / 2; i < scrambled.size() / 2 + 64; ++i)
        scrambled[i] = char(0xFF);
    QStringList log;
    context.OnLog = [&log](const QString& line) { log << line; };
    // Told as the preview's own "Открыть отчёт" tells it: in the engine's error box, with its title
    // and icon.
    struct TBox {
        QString text, title;
        int flags;
    };
    std::vector<TBox> boxes;
    context.MessageBox = [&boxes](const QString& text, const QString& title, int flags) {
        boxes.push_back({text, title, flags});
        return 1;
    };
    bool windowShown = false;
    context.ShowPreviewWindow = [&](TrpReport&, const QString&) { windowShown = true; };
    // The reader's sentence after the colon, from a small letter.
    const QString notAReport = QStringLiteral("файл не является сохранённым отчётом");
    struct Case {
        const char* name;
        QByteArray content;
        QString reason;   // the reason told, when it is known beforehand
    };
    const Case cases[] = {
        {"empty.rpp", {}, notAReport},
        {"text.rpp", "not a report", notAReport},
        {"cut.rpp", whole.left(whole.size() / 2), {}},
        {"scrambled.rpp", scrambled, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        boxes.clear();
        log.clear();
        modal.ThenDialog([path](QDialog& dialog) {
            static_cast<QFileDialog&>(dialog).selectFile(path);
            dialog.accept();
            return int(QDialog::Accepted);
        });
        actions.Execute(a.acPrint);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes.front().title, LoadFrResString(context, 55206));
        EXPECT_EQ(boxes.front().flags, 16) << "the error icon";
        const QString& box = boxes.front().text;
        const QString start = QStringLiteral("Сохранённый отчёт «%1» не открыт: ").arg(path);
        EXPECT_TRUE(box.startsWith(start)) << box.toStdString();
        EXPECT_GT(box.size(), start.size()) << "a reason follows";
        if (!c.reason.isEmpty()) {
            EXPECT_EQ(box, start + c.reason);
        }
        EXPECT_TRUE(log.contains(box)) << log.join('\n').toStdString();
        EXPECT_FALSE(windowShown);
        EXPECT_EQ(reports->rpReport->Preview(), &preview);
    }
}

TEST_F(StateReports, SavedReportReopensInAWindowOfItsOwn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("protocol.rpp"));
    Reading(0, 0, 15);
    actions.Execute(a.acPreview);
    preview.ReleasePages();
    preview.shown->SaveReportPages(path);
    preview.Connect(*preview.shown);

    int shownPages = -1;
    context.ShowPreviewWindow = [&](TrpReport& report, const QString&) {
        shownPages = report.EMFPages->Count();
        EXPECT_EQ(report.Preview(), nullptr);
    };
    modal.ThenDialog([path](QDialog& dialog) {
        static_cast<QFileDialog&>(dialog).selectFile(path);
        dialog.accept();
        return int(QDialog::Accepted);
    });
    actions.Execute(a.acPrint);
    EXPECT_EQ(shownPages, 1);
    EXPECT_EQ(reports->rpReport->Preview(), &preview);

    // A damaged file is refused and the embedded preview stays attached.
    QFile damaged(dir.filePath(QStringLiteral("damaged.rpp")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a report");
    damaged.close();
    EXPECT_ANY_THROW(reports->ShowSavedReport(damaged.fileName()));
    EXPECT_EQ(reports->rpReport->Preview(), &preview);
}

// A saved two-column protocol reopened in a window of its own: its page setup judges the pages it
// shows, the paper it takes is the paper they print on, and afterwards the protocols find the
// printer and paper they had. The pages' cells end at 744 units (two halves of 42 + 62 + 6 x 43
// from 16, 4 apart) and the page footer at the sheet's foot, 1071: A5 upright, 210 mm high, is
// refused, the least sheet being 296.8 mm (round(2968 x 91.6256157635468 / 254) = 1071 units,
// while 296.7 mm give 1070); A3 takes them.
TEST_F(StateReports, ASavedReportsWindowJudgesItsOwnPagesAndPrintsOnThePaperItTakes)
{
    QTemporaryDir dir;
    auto device = std::make_unique<TrpQtPrinter>([] { return QStringList{"PDF A", "PDF B"}; });
    TrpQtPrinter& qt = *device;
    context.PlatformPrinter = std::move(device);
    StartReportPrinter(context);
    QStringList boxes;
    context.MessageBox = [&boxes](const QString& text, const QString&, int) {
        boxes << text;
        return 1;
    };
    for (int s = 0; s < 3; ++s)
        Reading(s, 0, 15);
    Settings.Print2Column = true;
    actions.Execute(a.acPreview);
    const QString saved = dir.filePath(QStringLiteral("протокол.rpp"));
    preview.ReleasePages();
    preview.shown->SaveReportPages(saved);
    preview.Connect(*preview.shown);
    TrpPrinter& printer = context.ReportPrinter;
    ASSERT_EQ(printer.CurrentIndex, 0);
    ASSERT_EQ(printer.PaperSize, 9);

    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    bool shown = false;
    context.ShowPreviewWindow = [&](TrpReport& report, const QString&) {
        shown = true;
        TrpPreviewForm window(context);
        window.TakePages(report);
        window.SetupButtons();
        EXPECT_FALSE(window.PageSetupBtn->isHidden());
        WhenShown<TrpPageSetupForm>([](TrpPageSetupForm& dialog) {
            dialog.CBPrinter->setCurrentIndex(1);
            emit dialog.CBPrinter->activated(1);
            dialog.CBPaper->setCurrentIndex(dialog.CBPaper->findData(11));   // A5
            dialog.Button1->click();
            EXPECT_TRUE(dialog.isVisible()) << "A5 is refused";
            dialog.CBPaper->setCurrentIndex(dialog.CBPaper->findData(8));    // A3
            dialog.Button1->click();
            EXPECT_FALSE(dialog.isVisible()) << "A3 is taken";
        });
        window.PageSetupBtnClick();
        qt.Device().setOutputFileName(printed);
        WhenShown<TrpPrintForm>([](TrpPrintForm& dialog) {
            EXPECT_EQ(dialog.CB1->currentText(), QStringLiteral("PDF B")) << "the printer the report prints on";
            dialog.Button1->click();
        });
        window.PrintBtnClick();
    };
    reports->ShowSavedReport(saved);
    ASSERT_TRUE(shown);
    EXPECT_EQ(boxes, QStringList{"Страницы отчёта «протокол.rpp» не помещаются на листе высотой 210,0 мм: нужен "
                                 "лист высотой не меньше 296,8 мм"});
    const TPdf pdf = ReadPdf(printed);
    EXPECT_GT(pdf.Pages, 0);
    EXPECT_EQ(pdf.MediaBoxes, QStringList(pdf.Pages, QStringLiteral("842x1191")));
    EXPECT_EQ(printer.CurrentIndex, 0) << "the protocols' printer again";
    EXPECT_EQ(printer.PaperSize, 9);
    EXPECT_EQ(printer.Orientation, poPortrait);
}

TEST_F(StateReports, StoredPageSetupIsUsedByTheNextProtocol)
{
    Reading(0, 0, 15);
    Settings.PrinterOrientation = poLandscape;
    Settings.rtMarginLeft = 100;
    Settings.rtMarginRight = 0;   // the template's 72 stays
    actions.Execute(a.acPreview);
    const TrpEMFPage& page = preview.held->Page(0);
    EXPECT_GT(page.PaperWidth, page.PaperHeight);
    EXPECT_EQ(page.LeftMargin, 100);
    EXPECT_EQ(page.RightMargin, 72);
    // What the page setup leaves in the printer and the report is what the settings keep.
    Parameters stored;
    StorePrinterSettings(*reports->rpReport, stored);
    EXPECT_EQ(stored.PrinterOrientation, poLandscape);
    EXPECT_EQ(stored.rtMarginLeft, 100);
    EXPECT_EQ(stored.rtMarginRight, 72);
    EXPECT_EQ(stored.PrinterPaperSize, 9);
}

// A stored paper that cannot be used gives way to the printer's default paper (A4 on the virtual
// printer), and stored margins that would shrink the protocol past reading to the template's:
// told in a warning box as the protocol is opened, naming the papers, and in the log; the
// protocol builds. The protocol's bands need 201 units on the sheet (page footer 20 and the
// first page's title 92 and page header 89): a custom sheet of 55.6 mm is round(556 x
// 91.6256157635468 / 254) = 201 units high and is kept; 55.5 mm give round(200.2) = 200 and fall
// back. Across, its columns end at 16 + (89 + 2) + (77 + 2) + 5 x (80 + 2) + 80 = 676 units: a
// sheet 187.3 mm wide is round(675.65) = 676 units and is kept, 187.2 mm give round(675.29) = 675
// and fall back, and so does A5 upright, 148 mm or 534 units. On A4 (722 units printable across)
// the template's right margin of 72 and a stored left one of 144 (20 and 40 mm at 5 mm to 18 units)
// leave 140 mm of the 200 mm printable, two thirds of 210; a left one of 145 (40.28 mm) leaves
// 139.72 mm (told as 139,7) and gives way.
TEST_F(StateReports, AStoredPaperThatCannotBeUsedFallsBackToTheDefaultAndTheProtocolBuilds)
{
    QStringList log;
    context.OnLog = [&log](const QString& line) { log << line; };
    Reading(0, 0, 15);
    const QString onA4 = QStringLiteral(". Он построен на бумаге A4, 210 x 297 mm");
    struct Case {
        const char* what;
        int size, width, height, left;
        int built, builtWidth, builtHeight, builtLeft;
        QString told;   // empty: nothing
    };
    const Case cases[] = {
        {"a custom size without its size, as older builds stored it", 256, 0, 0, 0, 9, 2100, 2970, 72,
         "Бумаги особого размера без ширины и высоты из параметров страницы нет у принтера «Virtual printer»: "
         "протокол построен на бумаге A4, 210 x 297 mm"},
        {"a paper the virtual printer has no sheet for", 48, 0, 0, 0, 9, 2100, 2970, 72,
         "Бумаги с кодом 48 из параметров страницы нет у принтера «Virtual printer»: протокол построен на бумаге "
         "A4, 210 x 297 mm"},
        {"a custom sheet one unit short", 256, 2100, 555, 0, 9, 2100, 2970, 72,
         "Бумага 210 × 55,5 мм из параметров страницы не подходит протоколу: полосы отчёта «Протокол температур» "
         "не помещаются на листе высотой 55,5 мм: нужен лист высотой не меньше 55,6 мм" + onA4},
        {"a custom sheet with the room the bands need", 256, 2100, 556, 0, 256, 2100, 556, 72, {}},
        {"A5 upright, narrower than the columns", 11, 0, 0, 0, 9, 2100, 2970, 72,
         "Бумага A5, 148 x 210 mm из параметров страницы не подходит протоколу: столбцы отчёта «Протокол "
         "температур» не помещаются на листе шириной 148,0 мм: нужен лист шириной не меньше 187,3 мм" + onA4},
        // After A4: the printer takes a custom size within a tenth of a millimetre of its own as it.
        {"a custom sheet a unit narrower than the columns", 256, 1872, 2970, 0, 9, 2100, 2970, 72,
         "Бумага 187,2 × 297 мм из параметров страницы не подходит протоколу: столбцы отчёта «Протокол "
         "температур» не помещаются на листе шириной 187,2 мм: нужен лист шириной не меньше 187,3 мм" + onA4},
        {"a custom sheet as wide as the columns", 256, 1873, 2970, 0, 256, 1873, 2970, 72, {}},
        {"A3", 8, 0, 0, 0, 8, 2970, 4200, 72, {}},
        {"A4 with a left margin leaving two thirds", 9, 0, 0, 144, 9, 2100, 2970, 144, {}},
        {"A4 with a left margin leaving less", 9, 0, 0, 145, 9, 2100, 2970, 72,
         "Поля из параметров страницы не подходят протоколу: поля оставляют отчёту «Протокол температур» 139,7 мм "
         "в ширину, а ему нужно не меньше 140,0 мм — две трети листа, иначе его не прочесть. Он построен с полями "
         "шаблона"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        modal.questions.clear();
        Settings.PrinterPaperSize = c.size;
        Settings.PrinterPaperWidth = c.width;
        Settings.PrinterPaperHeight = c.height;
        Settings.rtMarginLeft = c.left;
        if (!c.told.isEmpty())
            modal.ThenAnswer(QMessageBox::Ok);
        actions.Execute(a.acPreview);
        ASSERT_GT(PageCount(), 0);
        const TrpEMFPage& page = preview.held->Page(0);
        EXPECT_EQ(page.Size, c.built);
        EXPECT_EQ(page.PaperWidth, c.builtWidth);
        EXPECT_EQ(page.PaperHeight, c.builtHeight);
        EXPECT_EQ(page.LeftMargin, c.builtLeft);
        const QStringList told = c.told.isEmpty() ? QStringList() : QStringList{c.told};
        EXPECT_EQ(modal.questions, std::vector<QString>(told.begin(), told.end()));
        EXPECT_EQ(log, told);
        Parameters stored;
        StorePrinterSettings(*reports->rpReport, stored);
        EXPECT_EQ(stored.PrinterPaperSize, c.built);
        EXPECT_EQ(stored.PrinterPaperWidth, c.built == 256 ? c.width : 0);
        EXPECT_EQ(stored.PrinterPaperHeight, c.built == 256 ? c.height : 0);
    }
}

// A printer that lists A4 and A5 and refuses A5 when it is set, as a driver may.
class RefusingPrinter : public TrpPlatformPrinter {
public:
    QStringList PrinterNames() override { return {QStringLiteral("Office")}; }
    QString CurrentPrinter() override { return QStringLiteral("Office"); }
    void SelectPrinter(const QString&) override {}
    std::optional<TrpDeviceSettings> ReadSettings() override
    {
        TrpDeviceSettings s;
        s.PaperSize = mode_.PaperSize;
        s.Orientation = mode_.Orientation;
        s.PaperWidth = 2100;
        s.PaperHeight = 2970;
        s.PaperBin = -1;
        s.Papers = {{9, QStringLiteral("A4")}, {11, QStringLiteral("A5")}};
        return s;
    }
    void WriteSettings(const TrpDeviceMode& mode) override
    {
        if (mode.PaperSize == 11)
            throw EPrinter(QStringLiteral("Принтер «Office» не принимает бумагу 11"));
        mode_ = mode;
    }
    // A4 at 30 dots per inch, 5 dots unprinted on every side.
    TrpDeviceMetrics Metrics() override
    {
        TrpDeviceMetrics m;
        m.DpiX = m.DpiY = 30;
        m.PhysicalWidth = 248;
        m.PhysicalHeight = 351;
        m.OffsetX = m.OffsetY = 5;
        m.PrintWidth = m.PhysicalWidth - 10;
        m.PrintHeight = m.PhysicalHeight - 10;
        return m;
    }
    bool Printing() override { return false; }
    int SetCopies(int) override { return 1; }
    QPainter& BeginDoc(const QString&) override { throw EPrinter(QStringLiteral("no jobs here")); }
    QPainter& BeginFileDoc(const QString&, const QString&, const TrpDeviceMode&) override
    {
        throw EPrinter(QStringLiteral("no jobs here"));
    }
    bool PrintsToFile() override { return false; }
    void NewPage() override {}
    void EndDoc() override {}
    void Abort() override {}

private:
    TrpDeviceMode mode_{9, 0, 0, 0, -1};
};

// A stored paper the printer lists but refuses is told in a warning box, naming the printer, both
// papers and the printer's own reason; the protocol builds on the printer's own paper. A paper it
// takes says nothing.
TEST_F(StateReports, APaperThePrinterRefusesIsToldAndTheProtocolBuildsOnItsOwn)
{
    context.PlatformPrinter = std::make_unique<RefusingPrinter>();
    StartReportPrinter(context);
    Reading(0, 0, 15);
    struct Case {
        const char* what;
        int size;
        bool told;
    };
    const Case cases[] = {{"A4, taken", 9, false}, {"A5, refused", 11, true}, {"A4 again", 9, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        modal.questions.clear();
        Settings.PrinterPaperSize = c.size;
        if (c.told)
            modal.ThenAnswer(QMessageBox::Ok);
        actions.Execute(a.acPreview);
        ASSERT_GT(PageCount(), 0);
        EXPECT_EQ(preview.held->Page(0).Size, 9);
        if (!c.told) {
            EXPECT_TRUE(modal.questions.empty());
            continue;
        }
        ASSERT_EQ(modal.questions.size(), 1u);
        EXPECT_EQ(modal.questions.front(),
                  QStringLiteral("Принтер «Office» не принял бумагу A5 из параметров страницы, отчёт построен на его "
                                 "бумаге A4: Принтер «Office» не принимает бумагу 11"));
        EXPECT_EQ(modal.icons.back(), QMessageBox::Warning);
    }
}

// A protocol whose build fails is shown empty in place of what the preview showed, so that its
// page setup is at hand.
TEST_F(StateReports, AFailedProtocolIsShownEmptyWithItsButtons)
{
    Reading(0, 0, 15);
    actions.Execute(a.acPreviwSilBin);
    ASSERT_EQ(preview.shown, reports->rpSilBin);
    context.WorkRunning = true;   // another build holds the engine: this one is refused
    actions.Execute(a.acPreview);
    context.WorkRunning = false;
    EXPECT_EQ(preview.shown, reports->rpReport);
    EXPECT_EQ(PageCount(), 0);
    actions.Execute(a.acPreview);
    EXPECT_GT(PageCount(), 0);
}

TEST_F(StateReports, PreviewToolbarGetsTheReportButtonsAndKeepsThePageSetup)
{
    QWidget strip;
    new QHBoxLayout(&strip);
    TrpTBButton pageSetup;
    int ownWork = 0;
    pageSetup.OnClick = [&](QObject*) {
        // The preview's own page setup: new margins and paper on the protocol's page.
        ++ownWork;
        TrpPage& page = *reports->rpReport->Pages.front();
        page.LeftMargin = 40;
        page.TopMargin = 30;
        page.ApplyPaper(9, 0, 0, -1, poLandscape);
    };
    reports->SetPreviewToolbar(&strip, &pageSetup);
    Reading(0, 0, 15);
    Reading(1, 0, 16);
    actions.Execute(a.acPreview);
    for (QAction* action : {a.acReportExportRTF, a.acReportExportTXT, a.acReportColor, a.acReport2Col})
        EXPECT_NE(PreviewButton(strip, action), nullptr);
    // The silo card has no two columns.
    actions.Execute(a.acPreviwSilBin);
    EXPECT_EQ(PreviewButton(strip, a.acReport2Col), nullptr);
    EXPECT_NE(PreviewButton(strip, a.acReportColor), nullptr);
    EXPECT_EQ(strip.findChildren<TrpTBButton*>().size(), 3);
    // A button runs its action.
    actions.Execute(a.acPreview);
    actions.Execute(a.acPreview);
    PreviewButton(strip, a.acReport2Col)->Click();
    EXPECT_TRUE(Settings.Print2Column);
    EXPECT_EQ(preview.shown, reports->rpReport2Col);

    // The page setup runs its own work once, then is kept.
    pageSetup.Click();
    EXPECT_EQ(ownWork, 1);
    EXPECT_EQ(Settings.rtMarginLeft, 40);
    EXPECT_EQ(Settings.rtMarginTop, 30);
    EXPECT_EQ(Settings.rtMarginRight, 72);
    EXPECT_EQ(Settings.PrinterOrientation, poLandscape);
}

// Files written for the user to share: a new one gets what the umask leaves of rw-rw-rw-, one
// written over keeps its own mode; none keeps the owner-only mode of the temporary file it is
// written under before it takes its place.
TEST_F(StateReports, WrittenFilesTakeTheUmaskOrTheModeOfTheFileTheyReplace)
{
    QTemporaryDir dir;
    QTemporaryDir sources;
    context.PlatformPrinter = std::make_unique<TrpQtPrinter>([] { return QStringList(); });
    StartReportPrinter(context);
    Reading(0, 0, 15);
    actions.Execute(a.acPreview);
    const auto exportTo = [&](QAction* action) {
        return [this, action](const QString& path) {
            modal.ThenDialog([path](QDialog& dialog) {
                auto& files = static_cast<QFileDialog&>(dialog);
                files.setOption(QFileDialog::DontConfirmOverwrite);   // the user's yes to writing over
                files.selectFile(path);
                dialog.accept();
                return int(QDialog::Accepted);
            });
            actions.Execute(action);
        };
    };
    // The preview gives the pages back for the print or the save, as its buttons do.
    const auto withPages = [this](const std::function<void(TrpReport&)>& work) {
        preview.ReleasePages();
        TrpReport& report = *preview.shown;
        work(report);
        preview.Connect(report);
    };
    struct Writer {
        const char* name;
        std::function<void(const QString& path)> write;
    };
    const Writer writers[] = {
        {"pdf",
         [&](const QString& path) {
             context.PdfFileDialog = [path](const QString&) { return path; };
             withPages([](TrpReport& report) { EXPECT_TRUE(report.PrintReportPages(QString(), 1, true, ppAll)); });
         }},
        {"rtf", exportTo(a.acReportExportRTF)},
        {"txt", exportTo(a.acReportExportTXT)},
        {"rpp", [&](const QString& path) { withPages([&](TrpReport& report) { report.SaveReportPages(path); }); }},
        {"INI",   // a backup copy of a settings file only its owner may read
         [&](const QString& path) {
             const QString source = sources.filePath(QFileInfo(path).fileName());
             QFile file(source);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("[S]\n");
             file.close();
             ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
             EXPECT_EQ(MakeBackup(QFileInfo(path).absolutePath(), {source}).Copied, QStringList{source});
         }},
    };
    struct Case {
        mode_t umask;
        mode_t existing;   // 0: no file there yet
        mode_t expected;
    };
    const Case cases[] = {{022, 0, 0644}, {027, 0, 0640}, {022, 0640, 0640}, {027, 0664, 0664}};
    int n = 0;
    for (const Writer& writer : writers)
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << writer.name << std::oct << ", umask " << c.umask << ", existing "
                                            << c.existing);
            const QString folder = dir.filePath(QString::number(++n));
            ASSERT_TRUE(QDir().mkpath(folder));
            const QString path = folder + QStringLiteral("/written.") + QLatin1String(writer.name);
            if (c.existing != 0) {
                QFile old(path);
                ASSERT_TRUE(old.open(QIODevice::WriteOnly));
                old.close();
                ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.existing), 0);
            }
            {
                const ScopedUmask mask(c.umask);
                writer.write(path);
            }
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
            EXPECT_GT(st.st_size, 0);
            EXPECT_EQ(st.st_mode & 07777, c.expected);
        }
}

// Rows per page of both protocols on the virtual printer's A4 sheet, worked out by hand.
//   sheet: 2100 x 2970 tenths of a mm; 2970 x 91.6256157635468 / 254 = 1071.4 -> 1071 units high,
//          2100 x 91.6256157635468 / 254 = 757.5 -> 758 wide
//   the protocols are laid out on the whole sheet (margins flag off): top 0, bottom 1071
//   page footer 20 high: rows end by 1071 - 20 = 1051, the footer's top
//   page 1: title 0..92, page header 92..181, rows from 181: (1051 - 181) / 22 = 39.5 -> 39
//   next pages: page header 0..89, rows from 89: (1051 - 89) / 22 = 43.7 -> 43
//   a row's cells lie 2 below its band: the first at 183 on page 1, at 91 on page 2
//   the page number centred on the sheet: left (758 - width) / 2, drawn with its text's width
constexpr int kFirstPageRows = 39;
constexpr int kNextPageRows = 43;
constexpr int kFirstRowTop[] = {183, 91};
constexpr int kPageFooterTop = 1051;
constexpr int kSheetWidth = 758;

// Enough suspensions for three pages of the two-column protocol.
class StateReportPages : public StateReports {
protected:
    StateReportPages() : StateReports(2 * (kFirstPageRows + kNextPageRows) + 12) {}

    // The first suspensions read a temperature at the poll: one protocol row each.
    void ReadingsFor(int suspensions)
    {
        for (; withReadings_ < suspensions; ++withReadings_)
            Reading(withReadings_, 0, 10);
    }

    // The memos of that name on each page.
    std::vector<std::vector<TPrinted>> PerPage(const QString& name) const
    {
        std::vector<std::vector<TPrinted>> pages(static_cast<size_t>(PageCount()));
        for (int page = 0; page < PageCount(); ++page)
            for (const TPrinted& object : Printed(page))
                if (object.Name == name)
                    pages[size_t(page)].push_back(object);
        return pages;
    }

private:
    int withReadings_ = 0;
};

TEST_F(StateReportPages, ProtocolRowsFillEachPageToItsFooter)
{
    constexpr int first = kFirstPageRows, next = kNextPageRows;
    struct Case {
        bool twoColumns;
        int suspensions;
        std::vector<int> rows;   // rows on each page
        std::vector<int> rightHalves;   // rows of two columns with a suspension on the right
    };
    // Suspensions in increasing order: each case adds readings to the ones before.
    const Case cases[] = {
        {false, first - 1, {first - 1}, {}},
        {false, first, {first}, {}},
        {false, first + 1, {first, 1}, {}},
        {true, 2 * first - 1, {first}, {first - 1}},
        {true, 2 * first, {first}, {first}},
        {true, 2 * first + 1, {first, 1}, {first, 0}},
        {false, first + next, {first, next}, {}},
        {false, first + next + 1, {first, next, 1}, {}},
        {true, 2 * (first + next) - 1, {first, next}, {first, next - 1}},
        {true, 2 * (first + next), {first, next}, {first, next}},
        {true, 2 * (first + next) + 1, {first, next, 1}, {first, next, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.twoColumns ? "two columns, " : "one column, ") << c.suspensions
                                        << " suspensions");
        Settings.Print2Column = c.twoColumns;
        ReadingsFor(c.suspensions);
        reports->ShowReport({});
        ASSERT_EQ(preview.shown, c.twoColumns ? reports->rpReport2Col : reports->rpReport);
        std::vector<int> rows, rightHalves;
        for (const auto& page : PerPage(QStringLiteral("fSilName")))
            rows.push_back(int(page.size()));
        EXPECT_EQ(rows, c.rows);
        if (c.twoColumns) {
            // A half without a suspension prints empty cells.
            for (const auto& page : PerPage(QStringLiteral("fSilName2")))
                rightHalves.push_back(int(std::count_if(page.begin(), page.end(),
                                                        [](const TPrinted& m) { return !m.Text.isEmpty(); })));
            EXPECT_EQ(rightHalves, c.rightHalves);
        }
        const auto cells = PerPage(QStringLiteral("fSilName"));
        for (size_t page = 0; page < cells.size() && page < 2; ++page)
            EXPECT_EQ(cells[page].front().Top, kFirstRowTop[page]) << "page " << page + 1;
        for (const auto& footer : PerPage(QStringLiteral("Memo6"))) {
            ASSERT_EQ(footer.size(), 1u);
            EXPECT_EQ(footer.front().Top, kPageFooterTop);
            EXPECT_EQ(footer.front().Left, (kSheetWidth - footer.front().Width) / 2);
        }
    }
}

// A name of ten characters, "Силос 1001" (59 units wide at 8 points), wraps in the two-column
// protocol's name cell (42 wide, 38 less its gaps) into "Силос" and "1001", and the row grows to
// hold both lines, every cell of it with it:
//   a line at 8 points: 11 pixels and the line spacing 2 = 13; two lines with the cell's gaps of
//   1 above and below: 2 x 13 + 2 = 28; the cells lie 2 below the row's top: a row 30 high
//   page 1: rows from 181 to 1051: 870 / 30 = 29; next pages from 89: 962 / 30 = 32.07 -> 32
// At 10 points in the one-column protocol's 89 wide cell the name takes one line and the rows
// stay 22 high.
TEST_F(StateReportPages, ARowGrowsForANameThatWraps)
{
    constexpr int first = 29, next = 32, row = 30;
    struct Case {
        bool twoColumns;
        int suspensions;
        std::vector<int> rows;
    };
    // Suspensions in increasing order: each case adds readings to the ones before.
    const Case cases[] = {
        {true, 2 * first, {first}},
        {true, 2 * first + 1, {first, 1}},
        {false, kFirstPageRows + kNextPageRows, {kFirstPageRows, kNextPageRows}},
        {true, 2 * (first + next), {first, next}},
        {true, 2 * (first + next) + 1, {first, next, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.twoColumns ? "two columns, " : "one column, ") << c.suspensions
                                        << " suspensions");
        for (int s = 0; s < c.suspensions; ++s)
            Silos(s).SetSilosName(QStringLiteral("Силос %1").arg(1001 + s));
        ReadingsFor(c.suspensions);
        Settings.Print2Column = c.twoColumns;
        reports->ShowReport({});
        std::vector<int> rows;
        for (const auto& page : PerPage(QStringLiteral("fSilName")))
            rows.push_back(int(page.size()));
        EXPECT_EQ(rows, c.rows);
        if (!c.twoColumns)
            continue;
        const std::vector<std::vector<TPrinted>> cells = PerPage(QStringLiteral("fTD1"));
        ASSERT_GE(cells.size(), 1u);
        for (size_t r = 0; r < cells[0].size(); ++r)
            EXPECT_EQ(cells[0][r].Top, kFirstRowTop[0] + int(r) * row) << "row " << r + 1;
        const std::vector<TPrinted> names = Memos(QStringLiteral("fSilName"));
        EXPECT_EQ(names.front().Text, QStringLiteral("Силос|1001"));
    }
}

// On a landscape sheet (758 units high, 1071 wide) the error caption, 264 wide, stays centred at
// (1071 - 264) / 2 = 403, and the page number at (1071 - its width) / 2, at 758 - 20 = 738.
TEST_F(StateReportPages, PageNumberAndErrorCaptionAreCentredOnTheSheet)
{
    Settings.PrinterOrientation = poLandscape;
    Reading(0, 0, Settings.MaxT + 1);
    reports->ShowReport({true, 0, 0});
    const std::vector<TPrinted> error = Memos(QStringLiteral("meError"));
    ASSERT_EQ(error.size(), 1u);
    EXPECT_EQ(error.front().Width, 264);
    EXPECT_EQ(error.front().Left, 403);
    const std::vector<TPrinted> footer = Memos(QStringLiteral("Memo6"));
    ASSERT_EQ(footer.size(), 1u);
    EXPECT_EQ(footer.front().Text, QStringLiteral("Страница № 1"));
    EXPECT_EQ(footer.front().Left, (1071 - footer.front().Width) / 2);
    EXPECT_EQ(footer.front().Top, 738);
}

TEST_F(StateReportPages, ProtocolPrintsToAPdfFileOfItsPages)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("protocol.pdf"));
    context.PlatformPrinter = std::make_unique<TrpQtPrinter>([] { return QStringList(); });
    StartReportPrinter(context);
    context.PdfFileDialog = [&](const QString&) { return path; };
    QStringList log;
    context.OnLog = [&](const QString& line) { log << line; };
    ReadingsFor(kFirstPageRows + kNextPageRows + 1);
    reports->ShowReport({});
    ASSERT_EQ(PageCount(), 3);
    // The preview gives the pages back for the print, as its print button does.
    preview.ReleasePages();
    EXPECT_TRUE(reports->rpReport->PrintReportPages(QString(), 1, true, ppAll)) << log.join('\n').toStdString();
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray content = pdf.readAll();
    EXPECT_EQ(content.count("/Type /Page\n") + content.count("/Type /Page\r") + content.count("/Type /Page "), 3)
        << content.left(200).toStdString();
}

// A full board: 256 local blocks of 12 suspensions, all in silo block 255, so that technical
// numbers run up to the widest a configuration gives, "255-256-12", and names up to "256-12";
// every third suspension is named with the ten characters a name holds, as "Силос 1024", every
// third with ten of the widest letter, and some with a name that breaks at its hyphens,
// "32-256-12"; temperatures at three decimals, the widest being
// "-36.000", "-35.999" and "-12.345".
QString WithoutBlanks(QString text)
{
    return text.remove(QLatin1Char(' ')).remove(QLatin1Char('|'));
}

class FullBoardReports : public StateReports {
protected:
    static constexpr int kSuspensions = 256 * 12;
    FullBoardReports() : StateReports(kSuspensions)
    {
        BinNo = 255;
        Settings.Precision = 3;
        Settings.TextShort = QStringLiteral("КЗ");
        Settings.TextBreak = QStringLiteral("X");
        // No reading, a short circuit, an open line, and the widest temperatures.
        const double values[] = {-999, -37, 71, -36, 69.999, -35.999, -12.345};
        for (int s = 0; s < kSuspensions; ++s) {
            for (int k = 0; k < 6; ++k) {
                const double v = values[(s + k) % 7];
                Reading(s, k, v);
                Silos(s).GetTIT(k)->AddValue(true, Poll.Time, v, Settings);
            }
            if (s % 3 == 1)
                Silos(s).SetSilosName(QStringLiteral("Силос %1").arg(1000 + s % 1000));
            else if (s % 3 == 0)
                Silos(s).SetSilosName(QString(10, QChar(0x0416)));   // "ЖЖЖЖЖЖЖЖЖЖ"
            else if (s % 9 == 5)
                Silos(s).SetSilosName(QStringLiteral("32-256-12"));   // a name that breaks at its hyphens
        }
    }

    // The texts of the data cells of every page, without their blanks (a line may end where a
    // blank was, or inside a word too long for its cell). A cell that does not show its text
    // whole is reported with its page: measured as the engine measures at 96 DPI, a value on one
    // line wider than the width the engine gives a memo for it (the text, a gap on either side,
    // the frame's line and 1), a wrapped line wider than the engine wraps to (the width less the
    // gaps), or more lines than the cell's height holds.
    QSet<QString> CellTexts(QStringList& cut)
    {
        QSet<QString> texts;
        TrpEMFPages& pages = *preview.held;
        for (int page = 0; page < pages.Count(); ++page) {
            pages.RestoreObjects(page);
            for (const auto& view : pages.Page(page).LivePage->Objects) {
                auto* memo = dynamic_cast<TrpMemoView*>(view.get());
                if (!memo || !memo->Name.startsWith(QLatin1Char('f')))
                    continue;
                const int pixels = FontPixelHeight(memo->Font.Size);
                const TrpTextMeasure measure =
                    context.TextMeasures.Measure(memo->Font, pixels, &context.ScratchBitmap, memo->CharSpacing);
                // The lines as the build wrapped them, which are the lines drawn.
                QStringList lines = memo->Memo;
                int widest = 0;
                for (QString& line : lines) {
                    line.remove(kParagraphEnd);
                    widest = std::max(widest, measure.Width(line));
                }
                const QString text = lines.join(QLatin1Char('|'));
                texts.insert(WithoutBlanks(text));
                const int needed = lines.size() == 1 ? widest + int(memo->FrameWidth) + 2 * memo->GapX + 1
                                                     : widest + 2 * memo->GapX;
                const int tall = 2 * memo->GapY + int(lines.size()) * (memo->LineSpacing + pixels);
                if (needed > memo->Width || tall > memo->Height)
                    cut << QStringLiteral("page %1 %2 \"%3\": %4 wide in %5, %6 lines %7 high in %8")
                               .arg(page + 1)
                               .arg(memo->Name, text)
                               .arg(needed)
                               .arg(memo->Width)
                               .arg(lines.size())
                               .arg(tall)
                               .arg(memo->Height);
            }
            pages.ReleaseObjects(page);
        }
        return texts;
    }
};

TEST_F(FullBoardReports, EveryValueOfEveryReportPrintsWhole)
{
    for (int s = 0; s < kSuspensions; ++s) {
        TSilos& silos = Silos(s);
        silos.TypeCorn = QStringLiteral("Пшеница");
        silos.ClassCorn = QStringLiteral("3 класс");
        silos.OperName = QStringLiteral("Иванов");
        silos.LoadData = EncodeDateTime(2024, 12, 31, 23, 59, 0, 0);
        silos.Weight = 100;       // moisture, at most 100 %
        silos.Wet = 99999.99;     // weight in tonnes
    }
    // The record card's texts at the most their fields hold: 50 characters of crop and class,
    // 30 of the operator.
    const QString crop = QStringLiteral("Пшеница мягкая озимая продовольственная, урожай 24");
    const QString grade = QStringLiteral("Третий класс по ГОСТ 9353-2016, клейковина 23-28 %");
    const QString operatorName = QStringLiteral("Константинопольская-Шереметева");
    ASSERT_EQ(crop.size(), 50);
    ASSERT_EQ(grade.size(), 50);
    ASSERT_EQ(operatorName.size(), 30);
    for (int s = 0; s < kSuspensions; s += 5) {
        Silos(s).TypeCorn = crop;
        Silos(s).ClassCorn = grade;
        Silos(s).OperName = operatorName;
    }
    for (int s = 1; s < kSuspensions; s += 5)
        Silos(s).OperName = QStringLiteral("Иванов И.И.");
    const QStringList widest = {"255-256-12", "256-12",  "Силос 1024", "ЖЖЖЖЖЖЖЖЖЖ", "32-256-12", "-36.000",
                                "-35.999",    "-12.345", "69.999",     "КЗ",         "X",         ""};
    struct Case {
        const char* report;
        std::function<void()> show;
        QStringList values;   // printed somewhere, besides the widest
    };
    const Case cases[] = {
        {"one column",
         [&] {
             Settings.Print2Column = false;
             reports->ShowReport({});
         },
         {}},
        {"two columns",
         [&] {
             Settings.Print2Column = true;
             reports->ShowReport({});
         },
         {}},
        {"silo card", [&] { actions.Execute(a.acPreviwSilBin); },
         {"Пшеница", "3 класс", "Иванов", "Иванов И.И.", "31:12:24", "100.00", "99999.99", crop, grade,
          operatorName}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        c.show();
        ASSERT_GT(PageCount(), 1);
        QStringList cut;
        const QSet<QString> texts = CellTexts(cut);
        EXPECT_TRUE(cut.isEmpty()) << cut.size() << " cells cut, the first: "
                                   << cut.mid(0, 5).join(QLatin1Char('\n')).toStdString();
        for (const QString& value : widest + c.values)
            EXPECT_TRUE(texts.contains(WithoutBlanks(value))) << value.toStdString();
    }
}

// The text export of every report of the full board never runs a cell's text into its
// neighbour's: every word of the file is a word some memo of the pages prints (a value, a label, a
// header), never two run together ("-12.34569.999"). The two-column protocol's 8-point cells are
// narrower than their values on the export's grid of 6.5 units a character; its pages get a finer
// grid.
TEST_F(FullBoardReports, TheTextExportKeepsEveryCellApart)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("report.txt"));
    struct Case {
        const char* report;
        std::function<void()> show;
    };
    const Case cases[] = {
        {"one column", [&] { Settings.Print2Column = false; reports->ShowReport({}); }},
        {"two columns", [&] { Settings.Print2Column = true; reports->ShowReport({}); }},
        {"silo card", [&] { actions.Execute(a.acPreviwSilBin); }},
    };
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        c.show();
        ASSERT_GT(PageCount(), 1);
        QSet<QString> printed;
        for (int page = 0; page < PageCount(); ++page)
            for (const TPrinted& memo : Printed(page))
                for (const QString& word : memo.Text.split(QRegularExpression(QStringLiteral("[\\s|]+")),
                                                           Qt::SkipEmptyParts))
                    printed.insert(word);
        ASSERT_TRUE(reports->ExportShownPages(*reports->rpTextExport1, file));
        QFile exported(file);
        ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
        QStringList runTogether;
        for (const QString& word : QString::fromUtf8(exported.readAll()).split(blanks, Qt::SkipEmptyParts))
            if (!printed.contains(word))
                runTogether << word;
        EXPECT_TRUE(runTogether.isEmpty()) << runTogether.size() << " words run together, the first: "
                                           << runTogether.mid(0, 5).join(QLatin1Char(' ')).toStdString();
    }
}


// The two-column protocol of the full board exported as text, with frames and without: every line
// of every data cell stays in its cell. The rows of cells come down the page in order, each on
// lines of its own: the first lines of a row's cells make one line of the file, word for word in
// the cells' order with nothing else on it, their second lines the line right under it, and so on
// ("32-256-" over "12", whichever grid line the row falls on); a cell's later line overlaps the
// columns of its first. With frames, drawn in box-drawing characters (the plain set's "-" and
// "+" are also letters of the values), every stretch of a line between two sides holds at most
// one cell's line, and the frame pieces above and below a row's lines run unbroken along them.
TEST_F(FullBoardReports, EveryLineOfACellStaysInItsCellInTheTextExport)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("protocol.txt"));
    Settings.Print2Column = true;
    reports->ShowReport({});
    ASSERT_GT(PageCount(), 1);
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QString pieces = QStringLiteral("│─┌┐└┘┴├┬┤┼");
    const auto isPiece = [&pieces](QChar c) { return pieces.contains(c); };
    const auto words = [&](QString line) {
        for (QChar& c : line)
            if (isPiece(c))
                c = QLatin1Char(' ');
        return line.split(blanks, Qt::SkipEmptyParts);
    };
    struct TCell {
        int Left, Top;
        QStringList Lines;
    };
    for (const bool frames : {false, true}) {
        SCOPED_TRACE(frames ? "with frames" : "without frames");
        reports->rpTextExport1->ExportFrames = frames;
        reports->rpTextExport1->UsePseudographic = frames;
        ASSERT_TRUE(reports->ExportShownPages(*reports->rpTextExport1, file));
        QFile exported(file);
        ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
        const QStringList pages = QString::fromUtf8(exported.readAll()).split(QStringLiteral("\f\r\n"));
        ASSERT_EQ(pages.size(), PageCount() + 1);   // the last form feed ends the file
        int checked = 0;
        for (int page = 0; page < PageCount(); ++page) {
            SCOPED_TRACE("page " + std::to_string(page + 1));
            const QStringList out = pages[page].split(QStringLiteral("\r\n"));
            // The data cells of the page by row, each row from left to right.
            std::map<int, std::vector<TCell>> rows;
            for (const TPrinted& memo : Printed(page))
                if (memo.Name.startsWith(QLatin1Char('f')))
                    rows[memo.Top].push_back(
                        {memo.Left, memo.Top, memo.Text.isEmpty() ? QStringList() : memo.Text.split('|')});
            int from = 0;
            for (auto& [top, cells] : rows) {
                std::sort(cells.begin(), cells.end(), [](const TCell& a, const TCell& b) { return a.Left < b.Left; });
                qsizetype lines = 0;
                for (const TCell& cell : cells)
                    lines = std::max(lines, cell.Lines.size());
                // The row's words, line by line.
                std::vector<QStringList> expected(static_cast<size_t>(lines));
                for (qsizetype k = 0; k < lines; ++k)
                    for (const TCell& cell : cells)
                        if (k < cell.Lines.size())
                            expected[size_t(k)] += words(cell.Lines[k]);
                int at = from;
                while (at < out.size() && words(out[at]) != expected[0])
                    ++at;
                ASSERT_LT(at, out.size()) << "no line holds the row at " << top << " alone: "
                                          << expected[0].join(' ').toStdString();
                for (qsizetype k = 1; k < lines; ++k) {
                    ASSERT_LT(at + k, out.size());
                    EXPECT_EQ(words(out[at + k]), expected[size_t(k)])
                        << "line " << k + 1 << " of the row at " << top << ": " << out[at + k].toStdString();
                }
                // A later line of a cell overlaps the columns of its first: each line found in the
                // file's line after the lines of the cells left of it.
                std::vector<std::vector<qsizetype>> columns(cells.size());
                for (qsizetype k = 0; k < lines; ++k) {
                    qsizetype after = 0;
                    for (size_t i = 0; i < cells.size(); ++i) {
                        if (k >= cells[i].Lines.size() || cells[i].Lines[k].trimmed().isEmpty())
                            continue;
                        const QString line = cells[i].Lines[k].trimmed();
                        const qsizetype column = out[at + k].indexOf(line, after);
                        ASSERT_GE(column, 0);
                        columns[i].resize(size_t(k) + 1, -1);
                        columns[i][size_t(k)] = column;
                        after = column + line.size();
                    }
                }
                for (size_t i = 0; i < cells.size(); ++i)
                    for (qsizetype k = 1; k < qsizetype(columns[i].size()); ++k) {
                        const qsizetype first = columns[i][0], later = columns[i][size_t(k)];
                        EXPECT_TRUE(first >= 0 && later < first + cells[i].Lines[0].trimmed().size() &&
                                    first < later + cells[i].Lines[k].trimmed().size())
                            << "\"" << cells[i].Lines[k].toStdString() << "\" beside \""
                            << cells[i].Lines[0].toStdString() << "\":\n" << out[at].toStdString() << "\n"
                            << out[at + k].toStdString();
                    }
                if (frames) {
                    // Between two sides, one cell's line at most; and the edges above and below
                    // the row's lines are frame pieces wherever a side or text stands.
                    for (qsizetype k = 0; k < lines; ++k) {
                        QStringList cellLines;
                        for (const TCell& cell : cells)
                            if (k < cell.Lines.size())
                                cellLines << cell.Lines[k].trimmed();
                        QString between;
                        for (const QChar c : out[at + k] + QStringLiteral("│")) {
                            if (!isPiece(c)) {
                                between += c;
                                continue;
                            }
                            EXPECT_TRUE(between.trimmed().isEmpty() || cellLines.contains(between.trimmed()))
                                << "\"" << between.toStdString() << "\" between two sides: " << out[at + k].toStdString();
                            between.clear();
                        }
                    }
                    ASSERT_GE(at, 1);
                    ASSERT_LT(at + lines, out.size());
                    for (const QString& edge : {out[at - 1], out[at + lines]}) {
                        const QString firstLine = out[at];
                        const qsizetype last = firstLine.lastIndexOf(QStringLiteral("│"));
                        for (qsizetype c = firstLine.indexOf(QStringLiteral("│")); c >= 0 && c <= last; ++c)
                            if (c >= edge.size() || !isPiece(edge[c])) {
                                ADD_FAILURE() << "frame broken at column " << c << " around the row at " << top
                                              << ":\n" << edge.toStdString() << "\n" << firstLine.toStdString();
                                break;
                            }
                    }
                }
                from = int(at + lines);
                ++checked;
            }
        }
        EXPECT_EQ(checked, (kSuspensions + 1) / 2);
    }
}

}  // namespace
