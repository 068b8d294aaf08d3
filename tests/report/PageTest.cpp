// The design page: its paper through the report printer, its print limits, its record in every
// template layout, and its script properties. The printer is the virtual one (A4: 758 x 1071
// page units, an unprintable border of 18, printable 722 x 1035).
#include <gtest/gtest.h>

#include <QBuffer>

#include <cmath>
#include <functional>

#include "QtPrinters.h"
#include "report/engine/BandRoom.h"
#include "report/engine/EMFPages.h"
#include "report/engine/Page.h"
#include "report/engine/Report.h"
#include "report/expr/ReportVariant.h"
#include "report/file/StreamPrimitives.h"
#include "report/objects/BandView.h"
#include "report/objects/MemoView.h"
#include "report/runtime/ReportErrors.h"
#include "report/runtime/RunContext.h"

namespace {

// The sheet's side in tenths of a millimetre for a side of that many page units, as the report
// printer measures it: units x 254 / 91.6256157635468, to the nearest tenth.
int TenthsOf(int units)
{
    return int(std::lround(units * 254 / 91.6256157635468));
}

// A sheet's printable area as its geometry in page units gives it, in millimetres.
void TakePrintableFromGeometry(TrpSheet& sheet)
{
    const TPaperGeometry& g = sheet.Geometry;
    const double mm = 25.4 / 91.6256157635468;
    sheet.Printable = QRectF(g.OffsetX * mm, g.OffsetY * mm, g.PrintWidth * mm, g.PrintHeight * mm);
}

class DesignPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        page = report.AddPage();
        page->ApplyPaper(kPaperA4, 0, 0, -1, poPortrait);
    }

    // A page read from a record in the given template layout.
    TrpPage* Read(const QByteArray& record, int version)
    {
        context.TemplateVersion = version;
        QBuffer buffer;
        buffer.setData(record);
        buffer.open(QIODevice::ReadOnly);
        TrpPage* read = report.AddPage();
        read->LoadFromStream(buffer);
        EXPECT_TRUE(buffer.atEnd()) << "version " << version;
        return read;
    }

    TrpRunContext context;
    TrpReport report{context};
    TrpPage* page = nullptr;
};

// Writes the fields of a page record as a test spells them out.
class RecordWriter {
public:
    RecordWriter() { buffer_.open(QIODevice::WriteOnly); }
    RecordWriter& Int(int32_t v) { WriteFrInt(buffer_, v); return *this; }
    RecordWriter& Word(int v) { WriteFrWord(buffer_, v); return *this; }
    RecordWriter& Byte(uint8_t v) { WriteFrByte(buffer_, v); return *this; }
    RecordWriter& String(const QString& v) { WriteFrString(buffer_, v); return *this; }
    RecordWriter& Lines(const QStringList& v) { WriteFrMemo(buffer_, v); return *this; }
    // Paper id, size, margins 72, 36, 108, 50 and the orientation.
    RecordWriter& Paper(int size, int width, int height, uint8_t orientation)
    {
        return Int(size).Int(width).Int(height).Int(72).Int(36).Int(108).Int(50).Byte(orientation);
    }
    QByteArray Bytes() const { return buffer_.data(); }

private:
    QBuffer buffer_;
};

TEST_F(DesignPage, NewPagesStartOnTheDefaultPaperWithDefaults)
{
    TrpPage* fresh = report.AddPage();
    // No printer gave settings: the page follows the virtual printer's A4 sheet.
    EXPECT_EQ(fresh->Size, -1);
    EXPECT_EQ(fresh->PaperWidth, 2100);
    EXPECT_EQ(fresh->PaperHeight, 2970);
    EXPECT_EQ(fresh->PaperBin, kDefaultBin);
    EXPECT_EQ(fresh->PaperGeometry.PageWidth, 758);
    EXPECT_EQ(fresh->Name, QStringLiteral("Page2"));
    EXPECT_TRUE(fresh->MarginsOn);
    EXPECT_TRUE(fresh->Visible);
    EXPECT_EQ(fresh->Type, ptReport);
    EXPECT_EQ(fresh->Caption, QStringLiteral("Form"));
    EXPECT_EQ(fresh->Position, poScreenCenter);

    page->Name = QStringLiteral("PAGE3");
    EXPECT_EQ(report.AddPage()->Name, QStringLiteral("Page1"));
    EXPECT_EQ(report.AddPage()->Name, QStringLiteral("Page4"));
}

TEST_F(DesignPage, PaperComesBackFromThePrinter)
{
    page->ApplyPaper(kPaperA4, 1, 1, 3, poLandscape);
    EXPECT_EQ(page->Size, kPaperA4);
    EXPECT_EQ(page->PaperWidth, 2970);
    EXPECT_EQ(page->PaperHeight, 2100);
    EXPECT_EQ(page->Orientation, poLandscape);
    EXPECT_EQ(page->PaperBin, 3);
    EXPECT_EQ(page->PaperGeometry.PageWidth, 1071);
    page->ApplyPaper(kCustomPaper, 1000, 1500, -1, poPortrait);
    EXPECT_EQ(page->Size, kCustomPaper);
    EXPECT_EQ(page->PaperWidth, 1000);
    EXPECT_EQ(page->PaperBin, kDefaultBin);
    EXPECT_EQ(page->PaperGeometry.PageHeight, 541);
}

TEST_F(DesignPage, PrintLimits)
{
    TrpBand footer(btPageFooter, page);
    footer.Height = 40;

    struct Case {
        const char* what;
        bool marginsOn;
        int left, top, right, bottom;   // margins
        bool footer, printing;
        int leftLimit, topLimit, rightLimit, bottomLimit;
    };
    const Case cases[] = {
        {"margins off", false, 72, 36, 108, 50, false, false, 0, 0, 758, 1071},
        {"margins on", true, 72, 36, 108, 50, false, false, 72, 36, 650, 1021},
        {"zero margins: the printer's border", true, 0, 0, 0, 0, false, false, 18, 18, 740, 1053},
        {"footer while printing", true, 72, 36, 108, 50, true, true, 72, 36, 650, 981},
        {"footer while printing, margins off", false, 72, 36, 108, 50, true, true, 0, 0, 758, 1031},
        {"footer, not printing", true, 0, 0, 0, 0, true, false, 18, 18, 740, 1053},
    };
    for (const Case& c : cases) {
        page->MarginsOn = c.marginsOn;
        page->LeftMargin = c.left;
        page->TopMargin = c.top;
        page->RightMargin = c.right;
        page->BottomMargin = c.bottom;
        page->Bands[btPageFooter] = c.footer ? &footer : nullptr;
        context.PrintModeFlag = c.printing;
        EXPECT_EQ(page->LeftLimit(), c.leftLimit) << c.what;
        EXPECT_EQ(page->TopLimit(), c.topLimit) << c.what;
        EXPECT_EQ(page->RightLimit(), c.rightLimit) << c.what;
        EXPECT_EQ(page->BottomLimit(), c.bottomLimit) << c.what;
        // Read by scripts while a report is printed, the margins are the limits.
        EXPECT_EQ(page->GetPropertyValue(QStringLiteral("BottomMargin")),
                  QVariant(c.printing ? c.bottomLimit : c.bottom)) << c.what;
    }
    page->Bands[btPageFooter] = nullptr;
}

// The least room a page's bands need: above the Page footer, the taller of the first page's
// title, page header (when it prints there) and column header, and a later page's page header
// and column header with the tallest flowing band and the column footer's room.
TEST_F(DesignPage, TheRoomItsBandsNeedDecidesWhetherASheetTakesThem)
{
    constexpr uint16_t onFirst = bfOnFirstPage | bfOnLastPage;
    struct TBand {
        int type, height;
        uint16_t flags = 0;
    };
    struct Case {
        const char* what;
        std::vector<TBand> bands;
        int needed;
    };
    const Case cases[] = {
        // 20 + max(92 + 89, 89 + 22)
        {"the protocol", {{btReportTitle, 92}, {btPageHeader, 89, onFirst}, {btMasterData, 22}, {btPageFooter, 20}},
         201},
        // 20 + max(92, 89 + 22)
        {"a page header kept off the first page",
         {{btReportTitle, 92}, {btPageHeader, 89}, {btMasterData, 22}, {btPageFooter, 20}},
         131},
        // 20 + max(50 + 30 + 10, 30 + 10 + 300 + 15)
        {"a tall record with column header and footer",
         {{btReportTitle, 50}, {btPageHeader, 30, onFirst}, {btColumnHeader, 10}, {btMasterData, 300},
          {btColumnFooter, 15}, {btPageFooter, 20}},
         375},
        // the tallest of the flowing bands; overlays and cross bands lie on the page, not in its flow
        {"flowing, overlaid and cross bands",
         {{btGroupHeader, 120}, {btMasterData, 22}, {btReportSummary, 60}, {btOverlay, 2000}, {btCrossData, 900}},
         120},
        {"no bands", {}, 0},
    };
    for (const Case& c : cases) {
        TrpReport own(context);
        TrpPage* p = own.AddPage();
        for (const TBand& b : c.bands) {
            auto* band = static_cast<TrpBandView*>(p->AddObject(std::make_unique<TrpBandView>()));
            band->FrameTyp = uint16_t(b.type);
            band->Height = b.height;
            band->Flags = b.flags;
        }
        EXPECT_EQ(BandsHeight(*p), c.needed) << c.what;
    }

    // The protocol's bands on sheets of the room they need and one unit less: with the margins
    // off the room is the whole sheet; with them on, what the margins leave (the printer's
    // border of 18 where a margin is 0).
    TrpReport protocol(context);
    TrpPage* p = protocol.AddPage();
    for (const TBand& b : cases[0].bands) {
        auto* band = static_cast<TrpBandView*>(p->AddObject(std::make_unique<TrpBandView>()));
        band->FrameTyp = uint16_t(b.type);
        band->Height = b.height;
        band->Flags = b.flags;
    }
    TrpSheet sheet;
    sheet.Geometry.OffsetY = 18;
    sheet.Geometry.OffsetX = 18;
    sheet.Geometry.PageWidth = 758;
    sheet.Geometry.PrintWidth = 722;
    sheet.Width = 2100;
    struct Room {
        bool marginsOn;
        int pageHeight;
        QMargins margins;
        bool fits;
    };
    const Room rooms[] = {
        // With the margins off the page is drawn into what the margins leave of the printable
        // area (165 units high here, 45.74 mm), at least two thirds of the sheet's 55.7 mm, 37.14 mm:
        // 30 units of margins (8.33 mm at 5 mm to 18) leave 37.41 mm, 31 (8.61 mm) 37.13 mm.
        {false, 201, {72, 15, 72, 15}, true},
        {false, 201, {72, 16, 72, 15}, false},
        {false, 200, {}, false},
        {true, 201 + 36, {}, true},
        {true, 200 + 36, {}, false},
        {true, 201 + 30 + 10, {0, 30, 0, 10}, true},
        {true, 200 + 30 + 10, {0, 30, 0, 10}, false},
    };
    for (const Room& r : rooms) {
        p->MarginsOn = r.marginsOn;
        sheet.Geometry.PageHeight = r.pageHeight;
        sheet.Geometry.PrintHeight = r.pageHeight - 36;
        sheet.Height = TenthsOf(r.pageHeight);
        TakePrintableFromGeometry(sheet);
        const QString refusal = BandsRoomRefusal(protocol, sheet, r.margins);
        EXPECT_EQ(refusal.isEmpty(), r.fits) << r.pageHeight << " " << refusal.toStdString();
    }
    // Without margins given, the page's own count.
    p->MarginsOn = true;
    p->TopMargin = 30;
    p->BottomMargin = 10;
    sheet.Geometry.PageHeight = 241;
    sheet.Height = TenthsOf(241);
    TakePrintableFromGeometry(sheet);
    EXPECT_TRUE(BandsRoomRefusal(protocol, sheet).isEmpty());
    p->BottomMargin = 11;
    EXPECT_FALSE(BandsRoomRefusal(protocol, sheet).isEmpty());
    // A hidden page prints no bands.
    p->Visible = false;
    EXPECT_TRUE(BandsRoomRefusal(protocol, sheet).isEmpty());
}

// Across, a page needs room from its left limit to the right edge of its columns: the objects of
// its flowing bands that stand where they were put. Objects aligned to the band's width or sides
// follow the limits, and a title wider than the columns only has blank room cut: neither counts.
TEST_F(DesignPage, TheRoomItsColumnsNeedDecidesWhetherASheetTakesThem)
{
    TrpReport report(context);
    report.Title = QStringLiteral("Протокол температур");
    TrpPage* p = report.AddPage();
    const auto band = [p](int type, int top) {
        auto* view = static_cast<TrpBandView*>(p->AddObject(std::make_unique<TrpBandView>()));
        view->FrameTyp = uint16_t(type);
        view->Top = top;
        view->Width = 2000;   // a band is as wide as whatever page it is on
        view->Height = 30;
    };
    const auto memo = [p](int top, int left, int width, uint8_t align) {
        TrpView* view = p->AddObject(std::make_unique<TrpMemoView>());
        view->Top = top;
        view->Left = left;
        view->Width = width;
        view->Height = 20;
        view->BandAlign = align;
    };
    band(btReportTitle, 0);
    memo(0, 16, 900, baNone);         // the title, wider than the columns
    band(btMasterData, 30);
    memo(32, 16, 300, baNone);
    memo(32, 316, 200, baBottom);     // the columns end at 516
    memo(32, 0, 3000, baWidth);
    memo(32, 1000, 100, baCenter);
    band(btGroupHeader, 60);
    memo(89, 400, 100, baNone);       // its last row of units: still in the band
    memo(90, 700, 100, baNone);       // below every band
    EXPECT_EQ(ColumnsRight(*p), 516);

    TrpSheet sheet;
    sheet.Geometry.OffsetX = sheet.Geometry.OffsetY = 18;
    sheet.Geometry.PageHeight = 1071;
    sheet.Geometry.PrintHeight = 1035;
    sheet.Height = 2970;
    struct Room {
        const char* what;
        bool marginsOn;
        int pageWidth;
        QMargins margins;
        bool fits;
    };
    const Room rooms[] = {
        // margins off: the whole sheet from 0, the columns to 516
        {"margins off, as wide as the columns", false, 516, {}, true},
        {"margins off, a unit narrower", false, 515, {}, false},
        // margins on: from 72 to the sheet less 72, 516 - 72 = 444 wide
        {"margins on, 444 between them", true, 588, {72, 0, 72, 0}, true},
        {"margins on, 443 between them", true, 587, {72, 0, 72, 0}, false},
        // margins of 0 take the printer's border of 18: 516 - 18 = 498 across the printable area
        {"the printer's border, 498 between", true, 534, {}, true},
        {"the printer's border, 497 between", true, 533, {}, false},
    };
    for (const Room& r : rooms) {
        SCOPED_TRACE(r.what);
        p->MarginsOn = r.marginsOn;
        sheet.Geometry.PageWidth = r.pageWidth;
        sheet.Geometry.PrintWidth = r.pageWidth - 36;
        sheet.Width = TenthsOf(r.pageWidth);
        TakePrintableFromGeometry(sheet);
        const QString refusal = BandsRoomRefusal(report, sheet, r.margins);
        EXPECT_EQ(refusal.isEmpty(), r.fits) << refusal.toStdString();
        if (!r.fits) {
            EXPECT_TRUE(refusal.startsWith(QStringLiteral("Столбцы отчёта «Протокол температур» не помещаются")))
                << refusal.toStdString();
        }
    }
}

// The figures told are those compared: the sheet's side as chosen and the least side that takes
// the report, in millimetres to one decimal, so that the sheet taken never falls short of the
// figure; a page 254 / 91.6256157635468 = 0.277215 mm a unit. The columns end at 516 units:
// 143.0 mm are round(1430 / 2.77215) = round(515.85) = 516 units, 142.9 mm round(515.48) = 515.
// With margins of 72 units on either side the sheet needs 516 - 72 + 72 = 588 units: 162.9 mm
// are round(587.63) = 588, 162.8 mm round(587.27) = 587. The margins of a page laid out on the
// whole sheet leave it two thirds of A4, 140,0 mm across and 198,0 mm down, of the 200 x 287 mm the
// virtual printer prints on, margins at 5 mm to 18 units: 216 units across are 60 mm and leave
// 140 mm, 218 are 60.56 mm and leave 139.44 mm (told as 139,4); 320 down are 88.89 mm and leave
// 198.11 mm, 321 are 89.17 mm and leave 197.83 mm (told as 197,8).
TEST_F(DesignPage, ARefusalTellsTheSheetAndTheLeastSheetAsCompared)
{
    TrpReport report(context);
    report.Title = QStringLiteral("Протокол температур");
    TrpPage* p = report.AddPage();
    auto* data = static_cast<TrpBandView*>(p->AddObject(std::make_unique<TrpBandView>()));
    data->FrameTyp = btMasterData;
    data->Height = 30;
    TrpView* cell = p->AddObject(std::make_unique<TrpMemoView>());
    cell->SetBounds(16, 0, 500, 20);   // the columns end at 516
    struct Case {
        const char* what;
        bool marginsOn;
        int sheetTenths;
        QMargins margins;
        const char* refusal;   // none: taken
    };
    const Case cases[] = {
        {"143.0 mm", false, 1430, {}, nullptr},
        {"142.9 mm", false, 1429, {},
         "Столбцы отчёта «Протокол температур» не помещаются на листе шириной 142,9 мм: нужен лист шириной не "
         "меньше 143,0 мм"},
        {"162.9 mm between margins", true, 1629, {72, 0, 72, 0}, nullptr},
        {"162.8 mm between margins", true, 1628, {72, 0, 72, 0},
         "Столбцы отчёта «Протокол температур» не помещаются на листе шириной 162,8 мм при этих полях: нужен лист "
         "шириной не меньше 162,9 мм"},
        {"A4, 216 units of margins across", false, 2100, {108, 0, 108, 0}, nullptr},
        {"A4, 218 units of margins across", false, 2100, {109, 0, 109, 0},
         "Поля оставляют отчёту «Протокол температур» 139,4 мм в ширину, а ему нужно не меньше 140,0 мм — две трети "
         "листа, иначе его не прочесть"},
        {"A4, 320 units of margins down", false, 2100, {0, 160, 0, 160}, nullptr},
        {"A4, 321 units of margins down", false, 2100, {0, 161, 0, 160},
         "Поля оставляют отчёту «Протокол температур» 197,8 мм в высоту, а ему нужно не меньше 198,0 мм — две трети "
         "листа, иначе его не прочесть"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        p->MarginsOn = c.marginsOn;
        TrpSheet sheet;
        sheet.Width = c.sheetTenths;
        sheet.Height = 2970;
        sheet.Geometry.PageWidth = int(std::lround(c.sheetTenths / 2.7721505376344084));
        sheet.Geometry.PageHeight = 1071;
        sheet.Geometry.OffsetX = sheet.Geometry.OffsetY = 18;
        sheet.Geometry.PrintWidth = sheet.Geometry.PageWidth - 36;
        sheet.Geometry.PrintHeight = 1035;
        sheet.Printable = QRectF(5, 5, c.sheetTenths / 10.0 - 10, 287);
        EXPECT_EQ(BandsRoomRefusal(report, sheet, c.margins).toStdString(), c.refusal ? c.refusal : "");
    }
}

// Margins as typed, on the sheets as chosen: a page laid out on the whole sheet needs two thirds
// of it between its margins, compared to the hundredth of a millimetre the margins are typed in.
// The virtual printer prints A4 on 200 x 287 mm (a 5 mm border); a printer at 600 dpi with
// 100 pixels unprinted on every side on 201.5067 x 288.5440 mm of 4960 x 7016 pixels (4.2333 mm
// a border). Two thirds of A4 are 140,0 mm across and 198,0 mm down on either, of A5 98.667 mm
// across, told as 98,7; a room refused is told rounded down (139.99 as 139,9), so that it never
// reads as what it lacks.
TEST_F(DesignPage, TypedMarginsLeaveTwoThirdsOfTheSheet)
{
    TrpReport report(context);
    report.Title = QStringLiteral("Протокол температур");
    TrpPage* p = report.AddPage();
    p->MarginsOn = false;
    const auto onVirtual = [](int widthTenths, int heightTenths) {
        TrpSheet sheet;
        sheet.Width = widthTenths;
        sheet.Height = heightTenths;
        sheet.Printable = QRectF(5, 5, widthTenths / 10.0 - 10, heightTenths / 10.0 - 10);
        return sheet;
    };
    TrpSheet at600;
    at600.Width = 2100;
    at600.Height = 2970;
    at600.Printable = QRectF(4.2333, 4.2333, 201.5067, 288.5440);
    const TrpSheet a4 = onVirtual(2100, 2970), a4Landscape = onVirtual(2970, 2100), a5 = onVirtual(1480, 2100);
    const QString told = QStringLiteral("Поля оставляют отчёту «Протокол температур» %1 мм %2, а ему нужно не "
                                        "меньше %3 мм — две трети листа, иначе его не прочесть");
    struct Case {
        const char* what;
        const TrpSheet& sheet;
        int left, top, right, bottom;   // hundredths of a millimetre, as typed
        QString refusal;                // none: taken
    };
    const Case cases[] = {
        {"A4, 60,00 mm across", a4, 3000, 0, 3000, 0, {}},
        {"A4, 60,01 mm across", a4, 3000, 0, 3001, 0, told.arg("139,9", "в ширину", "140,0")},
        {"A4, 89,00 mm down", a4, 0, 4450, 0, 4450, {}},
        {"A4, 89,01 mm down", a4, 0, 4450, 0, 4451, told.arg("197,9", "в высоту", "198,0")},
        {"A4, 95 and 95 mm across", a4, 9500, 0, 9500, 0, told.arg("10,0", "в ширину", "140,0")},
        {"A4 on a printer, 61,51 mm across", at600, 3075, 0, 3076, 0, {}},
        {"A4 on a printer, 61,52 mm across", at600, 3076, 0, 3076, 0, told.arg("139,9", "в ширину", "140,0")},
        {"A4 lying, 89,00 mm across", a4Landscape, 4450, 0, 4450, 0, {}},
        {"A4 lying, 89,01 mm across", a4Landscape, 4450, 0, 4451, 0, told.arg("197,9", "в ширину", "198,0")},
        {"A5, 39,33 mm across", a5, 1966, 0, 1967, 0, {}},
        {"A5, 39,34 mm across", a5, 1967, 0, 1967, 0, told.arg("98,6", "в ширину", "98,7")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto units = [](int hundredths) { return MmToPageUnits(hundredths / 100.0); };
        const QMarginsF margins(units(c.left), units(c.top), units(c.right), units(c.bottom));
        EXPECT_EQ(MarginsRoomRefusal(report, c.sheet, margins).toStdString(), c.refusal.toStdString());
    }
}

// Pages read from a file are judged by what they draw: a framed cell by its box, to 516 units
// (143.0 mm take it, 142.9 mm do not, as for the template above); a text without frame by its
// text, not by the blank rest of its box (a title 400 units wide from 300 does not need 700). A
// page whose box a damaged file places two thousand million units away is refused with the
// reader's reason instead of throwing out of the page-setup dialog.
TEST_F(DesignPage, PreparedPagesAreJudgedByWhatTheyDraw)
{
    const auto printPage = [this](std::vector<std::function<void(TrpMemoView&)>> memos) {
        report.EMFPages->Clear();
        page->Objects.clear();
        report.EMFPages->AddPage(*page);
        TrpEMFPage& prepared = report.EMFPages->Page(0);
        prepared.MarginsOn = false;
        for (const auto& setUp : memos) {
            auto* memo = static_cast<TrpMemoView*>(page->AddObject(std::make_unique<TrpMemoView>()));
            setUp(*memo);
            memo->PrintedForm = true;
            memo->PrintToStream(prepared.ObjectStream);
        }
    };
    const auto cell = [](int left, int width) {
        return [left, width](TrpMemoView& memo) {
            memo.SetBounds(left, 36, width, 20);
            memo.FrameTyp = frAllSides;
            memo.Memo = QStringList{QStringLiteral("12,5")};
        };
    };
    const auto title = [](TrpMemoView& memo) {
        memo.SetBounds(300, 0, 400, 20);
        memo.Memo = QStringList{QStringLiteral("Протокол")};
    };
    const auto sheetOf = [](int widthTenths) {
        TrpSheet sheet;
        sheet.Width = widthTenths;
        sheet.Height = 2970;
        sheet.Geometry.PageWidth = int(std::lround(widthTenths / 2.7721505376344084));
        sheet.Geometry.PageHeight = 1071;
        sheet.Geometry.OffsetX = sheet.Geometry.OffsetY = 18;
        sheet.Geometry.PrintWidth = sheet.Geometry.PageWidth - 36;
        sheet.Geometry.PrintHeight = 1035;
        TakePrintableFromGeometry(sheet);
        return sheet;
    };
    const QString caption = QStringLiteral("протокол.rpp");

    printPage({cell(16, 500)});
    EXPECT_EQ(PreparedPagesRoomRefusal(*report.EMFPages, caption, sheetOf(1430)), QString());
    EXPECT_EQ(PreparedPagesRoomRefusal(*report.EMFPages, caption, sheetOf(1429)).toStdString(),
              "Страницы отчёта «протокол.rpp» не помещаются на листе шириной 142,9 мм: нужен лист шириной не меньше "
              "143,0 мм");

    printPage({cell(16, 100), title});
    EXPECT_EQ(PreparedPagesRoomRefusal(*report.EMFPages, caption, sheetOf(1900)), QString())
        << "190 mm, 685 units: the title's text ends well before its box's 700";

    printPage({cell(2000000000, 2000000000)});
    EXPECT_EQ(PreparedPagesRoomRefusal(*report.EMFPages, caption, sheetOf(2970)).toStdString(),
              "Сохранённый отчёт повреждён на странице 1");
}

TEST_F(DesignPage, RecordRoundTrip)
{
    page->ApplyPaper(kCustomPaper, 1000, 1500, 5, poLandscape);
    page->LeftMargin = 72;
    page->TopMargin = 36;
    page->RightMargin = 108;
    page->BottomMargin = 50;
    page->MarginsOn = false;
    page->PrintToPrevPage = true;
    page->Columns = 2;
    page->ColumnGap = 10;
    page->Type = ptDialog;
    page->Name = QStringLiteral("Страница");
    page->BorderStyle = bsSizeable;
    page->Caption = QStringLiteral("Выбор");
    page->Color = 0xC0C0C0;
    page->Left = 1;
    page->Top = 2;
    page->Width = 3;
    page->Height = 4;
    page->Position = poDesigned;
    page->Script = QStringList{QStringLiteral("begin"), QStringLiteral("  X := 1;"), QStringLiteral("end")};

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    page->SaveToStream(buffer);
    const QByteArray bytes = buffer.data();
    EXPECT_EQ(bytes.left(8), QByteArray("\xFF\xFF\xFF\xFF\x00\x01\x00\x00", 8));   // marker, custom size

    const TrpPage* read = Read(bytes, kCurrentTemplateVersion);
    EXPECT_EQ(read->Size, kCustomPaper);
    EXPECT_EQ(read->PaperWidth, 1000);
    EXPECT_EQ(read->PaperHeight, 1500);
    EXPECT_EQ(read->Orientation, poLandscape);
    EXPECT_EQ(read->PaperBin, 5);
    EXPECT_EQ(read->LeftMargin, 72);
    EXPECT_EQ(read->TopMargin, 36);
    EXPECT_EQ(read->RightMargin, 108);
    EXPECT_EQ(read->BottomMargin, 50);
    EXPECT_FALSE(read->MarginsOn);
    EXPECT_TRUE(read->PrintToPrevPage);
    EXPECT_EQ(read->Columns, 2);
    EXPECT_EQ(read->ColumnGap, 10);
    EXPECT_EQ(read->Type, ptDialog);
    EXPECT_EQ(read->Name, page->Name);
    EXPECT_EQ(read->BorderStyle, bsSizeable);
    EXPECT_EQ(read->Caption, page->Caption);
    EXPECT_EQ(read->Color, 0xC0C0C0u);
    EXPECT_EQ(read->Left, 1);
    EXPECT_EQ(read->Top, 2);
    EXPECT_EQ(read->Width, 3);
    EXPECT_EQ(read->Height, 4);
    EXPECT_EQ(read->Position, poDesigned);
    EXPECT_EQ(read->Script, page->Script);
}

TEST_F(DesignPage, OlderRecordLayouts)
{
    // Layout 22: six more octets after the orientation, no source, no name or form.
    const TrpPage* v22 = Read(RecordWriter()
                                  .Paper(kPaperA4, 0, 0, poPortrait)
                                  .Int(0x11111111)
                                  .Word(0x2222)
                                  .Word(0xFFFF)   // PrintToPrevPage
                                  .Word(0)        // MarginsOn
                                  .Int(0)
                                  .Int(7)
                                  .Bytes(),
                              22);
    EXPECT_EQ(v22->Size, kPaperA4);
    EXPECT_EQ(v22->PaperWidth, 2100);
    EXPECT_EQ(v22->BottomMargin, 50);
    EXPECT_EQ(v22->PaperBin, kDefaultBin);
    EXPECT_TRUE(v22->PrintToPrevPage);
    EXPECT_FALSE(v22->MarginsOn);
    EXPECT_EQ(v22->ColumnGap, 7);
    EXPECT_EQ(v22->Name, QStringLiteral("Page2"));
    EXPECT_EQ(v22->Caption, QStringLiteral("Form"));

    // Layout 23: a script marker leaves no script to read yet.
    const TrpPage* v23 = Read(RecordWriter()
                                  .Int(-1)
                                  .Paper(kPaperA4, 0, 0, poLandscape)
                                  .Word(0)
                                  .Word(1)
                                  .Int(3)
                                  .Int(0)
                                  .Bytes(),
                              23);
    EXPECT_EQ(v23->Size, kPaperA4);
    EXPECT_EQ(v23->PaperWidth, 2970);
    EXPECT_EQ(v23->PaperBin, kDefaultBin);
    EXPECT_TRUE(v23->MarginsOn);
    EXPECT_EQ(v23->Columns, 3);
    EXPECT_EQ(v23->Name, QStringLiteral("Page3"));
    EXPECT_TRUE(v23->Script.isEmpty());

    // Layout 24 without the marker: the source, the name and the form, but no script. Border
    // styles 0 and 1 were the dialog and sizeable borders; any position but 0 centres the form.
    const auto v24 = [&](uint8_t border, uint8_t position) {
        return Read(RecordWriter()
                        .Paper(kCustomPaper, 1000, 1500, poPortrait)
                        .Int(kDefaultBin)
                        .Word(0)
                        .Word(0xFFFF)
                        .Int(0)
                        .Int(0)
                        .Byte(ptDialog)
                        .String(QStringLiteral("Диалог"))
                        .Byte(border)
                        .String(QStringLiteral("Заголовок"))
                        .Int(0xFF00000F)
                        .Int(10)
                        .Int(20)
                        .Int(300)
                        .Int(200)
                        .Byte(position)
                        .Bytes(),
                    24);
    };
    const struct {
        uint8_t storedBorder, storedPosition, border, position;
    } forms[] = {{0, 1, bsDialog, poScreenCenter},
                 {1, 0, bsSizeable, poDesigned},
                 {3, 4, bsDialog, poScreenCenter},
                 {2, 7, bsSizeable, poScreenCenter}};
    for (const auto& f : forms) {
        const TrpPage* read = v24(f.storedBorder, f.storedPosition);
        EXPECT_EQ(read->BorderStyle, f.border) << int(f.storedBorder);
        EXPECT_EQ(read->Position, f.position) << int(f.storedPosition);
        EXPECT_EQ(read->Type, ptDialog);
        EXPECT_EQ(read->Name, QStringLiteral("Диалог"));
        EXPECT_EQ(read->Caption, QStringLiteral("Заголовок"));
        EXPECT_EQ(read->Width, 300);
        EXPECT_EQ(read->PaperWidth, 1000);
        EXPECT_EQ(read->PaperBin, kDefaultBin);
    }
}

TEST_F(DesignPage, RecordsThatEndEarlyAreRefused)
{
    QBuffer full;
    full.open(QIODevice::WriteOnly);
    page->Name = QStringLiteral("Страница");
    page->Script = QStringList{QStringLiteral("X := 1;")};
    page->SaveToStream(full);
    const QByteArray bytes = full.data();
    // Cut in the middle of each part: the paper, the flags, the name, the script.
    for (int length : {0, 6, 34, 52, 58, int(bytes.size()) - 1}) {
        QBuffer cut;
        cut.setData(bytes.left(length));
        cut.open(QIODevice::ReadOnly);
        EXPECT_THROW(report.AddPage()->LoadFromStream(cut), EReadError) << length;
    }
    // A name whose length runs past the end.
    QByteArray longName = bytes;
    longName[51] = char(0x7F);   // the high octet of the name's length
    QBuffer damaged;
    damaged.setData(longName);
    damaged.open(QIODevice::ReadOnly);
    EXPECT_THROW(report.AddPage()->LoadFromStream(damaged), EReadError);
}

TEST_F(DesignPage, ReportPageScriptProperties)
{
    const auto get = [this](const char* name) { return page->GetPropertyValue(QString::fromLatin1(name)); };
    const auto set = [this](const char* name, const QVariant& value) {
        page->SetPropertyValue(QString::fromLatin1(name), value);
    };
    EXPECT_EQ(get("Width"), QVariant(756));
    EXPECT_EQ(get("height"), QVariant(1069));
    set("Width", 756);
    EXPECT_EQ(page->PaperWidth, 2100);
    set("WIDTH", 360);
    EXPECT_EQ(page->PaperWidth, 1000);
    EXPECT_EQ(get("Width"), QVariant(360));
    // Writing the paper only stores it: the geometry waits for the next paper change.
    set("Size", 5);
    set("Orientation", poLandscape);
    EXPECT_EQ(page->Size, 5);
    EXPECT_EQ(page->PaperGeometry.PageWidth, 758);

    set("StretchToPrintable", true);
    EXPECT_FALSE(page->MarginsOn);
    EXPECT_EQ(get("StretchToPrintable"), QVariant(true));
    set("ColumnWidth", 200);
    EXPECT_EQ(page->ColumnWidth, 200);
    EXPECT_TRUE(VarIsNull(get("ColumnWidth")));
    set("OnBeforePrint", QStringLiteral("begin\r\nend"));
    EXPECT_EQ(page->Script, (QStringList{"begin", "end"}));
    EXPECT_EQ(get("OnBeforePrint"), QVariant(QStringLiteral("begin\r\nend\r\n")));
    EXPECT_TRUE(VarIsNull(get("Nothing")));

    EnsurePropertiesDeclared(page);
    const TrpPropRec* size = page->FindProperty(QStringLiteral("size"));
    ASSERT_NE(size, nullptr);
    ASSERT_TRUE(size->EnumNames.has_value());
    EXPECT_EQ(size->EnumNames->size(), 67);
    EXPECT_EQ(size->EnumNames->at(8), QStringLiteral("A4, 210 x 297 mm"));
    EXPECT_EQ(size->EnumValues.toList().at(8), QVariant(kPaperA4));
    EXPECT_NE(page->FindProperty(QStringLiteral("BottomMargin")), nullptr);
    EXPECT_EQ(page->FindProperty(QStringLiteral("Caption")), nullptr);
}

TEST_F(DesignPage, DialogPageScriptProperties)
{
    page->Type = ptDialog;
    page->SetPropertyValue(QStringLiteral("Width"), 500);
    EXPECT_EQ(page->Width, 500);
    EXPECT_EQ(page->PaperWidth, 2100);
    EXPECT_EQ(page->GetPropertyValue(QStringLiteral("Height")), QVariant(300));
    page->SetPropertyValue(QStringLiteral("Caption"), QStringLiteral("Период"));
    EXPECT_EQ(page->Caption, QStringLiteral("Период"));

    EnsurePropertiesDeclared(page);
    const struct {
        const char* name;
        QStringList names;
        QVariantList values;
    } enums[] = {
        {"BorderStyle", {"bsDialog", "bsSizeable"}, {3, 2}},
        {"Position", {"poDesigned", "poScreenCenter"}, {0, 4}},
        {"Type", {"ptReport", "ptDialog"}, {0, 1}},
    };
    for (const auto& e : enums) {
        const TrpPropRec* rec = page->FindProperty(QString::fromLatin1(e.name));
        ASSERT_NE(rec, nullptr) << e.name;
        EXPECT_EQ(rec->EnumNames, e.names) << e.name;
        EXPECT_EQ(rec->EnumValues.toList(), e.values) << e.name;
    }
    EXPECT_EQ(page->FindProperty(QStringLiteral("Size")), nullptr);
    EXPECT_NE(page->FindProperty(QStringLiteral("OnActivate")), nullptr);
}

}  // namespace
