// The RTF export: the document's head and tables, the memos and rich texts of a page as cells of
// the page's table or, where it cannot hold them, one-cell rows in boxes of their own, escaping
// with the engine's RTF reader, page ranges with page breaks only between exported pages, and
// pictures of other objects.
#include "ExportFixture.h"

#include <QTextDocument>

#include "report/export/RtfAdvExport.h"
#include "report/file/RtfReader.h"
#include "report/objects/LineView.h"
#include "report/objects/RichView.h"
#include "report/runtime/ReportErrors.h"

namespace {

constexpr TColor kRed = 0x0000FF;

class RtfExport : public ExportFixture {
protected:
    RtfExport()
    {
        filter.ShowDialog = false;
    }

    // The document of one page holding the memo.
    QByteArray OneMemo(const TMemoPlacement& placement, const std::function<void(TrpMemoView&)>& setUp = {})
    {
        report.EMFPages->Clear();
        AddPage();
        Print(0, placement, setUp);
        EXPECT_TRUE(Export(filter, Path()));
        return Contents(Path());
    }

    // The options dialog as the user fills it: the page range typed.
    void TypeRange(const QString& range)
    {
        filter.ShowDialog = true;
        context.ExportOptionsDialog = [range](TrpExportFilter& f) {
            static_cast<TrpRtfAdvExport&>(f).PageRange = range;
            return int(mrOk);
        };
    }

    TrpRtfAdvExport filter{context};
};

// The text box every page's table stands in, from the page's top left to width x height twips.
QByteArray PageBox(int width, int height)
{
    return "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright" + QByteArray::number(width) + "\\shpbottom" +
           QByteArray::number(height) +
           "\\shpbxpage\\shpbypage\\shpwr3{\\sp{\\sn shapeType}{\\sv 202}}{\\sp{\\sn fLine}{\\sv 0}}"
           "{\\sp{\\sn fFilled}{\\sv 0}}{\\sp{\\sn dxTextLeft}{\\sv 0}}{\\sp{\\sn dxTextRight}{\\sv 0}}"
           "{\\sp{\\sn dyTextTop}{\\sv 0}}{\\sp{\\sn dyTextBottom}{\\sv 0}}{\\shptxt ";
}

TEST_F(RtfExport, OneMemoGivesHeadTablesAndOneCell)
{
    const QByteArray rtf = OneMemo({10, 20, 100, 30, {"Hello"}}, [](TrpMemoView& memo) { memo.Font.Size = 8; });
    // The memo's edges at 10, 110, 20 and 50 page units are 150.5, 1655.5, 301 and 752.5 twips,
    // rounded with halves to even: 150, 1656, 301, 752. The page's table: an empty row of exactly
    // 301 twips down to it, then the memo's row of exactly 451, an empty cell from the page's
    // left to the memo's, its line followed by CR LF.
    const QByteArray table("\\trowd\\trgaph5\\trrh-301\\trftsWidth3\\trwWidth1656\\cellx1656\r\n"
                           "\\pard\\intbl\\cell\\row\r\n"
                           "\\trowd\\trgaph5\\trrh-451\\trftsWidth3\\trwWidth1656\\cellx150\\cellx1656\r\n"
                           "\\pard\\intbl\\cell\\pard\\intbl{\\f0\\fs16\\cf1 Hello\r\n}\\cell\\row\r\n\\pard");
    // In a text box from the page's top left to the table's right and bottom, and again as the
    // box's result.
    EXPECT_EQ(rtf, QByteArray("{\\rtf1\\ansi\\ansicpg1251\r\n"
                              "\\paperw11907\\paperh16840\\margl0\\margr0\\margt600\\margb600\r\n"
                              "{\\fonttbl{\\f0\\fcharset204 Arial;}}\r\n"
                              "{\\colortbl;\\red0\\green0\\blue0;}\r\n"
                              "\\margtsxn0 \r\n\\par ") +
                       PageBox(1656, 752) + table + "}}{\\shprslt " + table + "}}" + "\\pard\r\n\\par}");
}

// Memos the page's table cannot hold each keep a text box of their size at their place, holding
// a one-cell row with its position words, and again as the box's result: here two that overlap.
TEST_F(RtfExport, OverlappingMemosStandInBoxesOfTheirOwn)
{
    AddPage();
    Print(0, {10, 20, 100, 30, {"Hello"}}, [](TrpMemoView& memo) { memo.Font.Size = 8; });
    Print(0, {60, 40, 100, 30, {"World"}}, [](TrpMemoView& memo) { memo.Font.Size = 8; });
    ASSERT_TRUE(Export(filter, Path()));
    const QByteArray rtf = Contents(Path());
    // From (150, 301) to (150 + 1505, 301 + 452) twips of the page, its width also the row's own.
    const QByteArray row("\\trowd\\posx150\\posy301\\absw1505\\absh452\\trgaph5\\trrh452\\trftsWidth3\\trwWidth1505"
                         "\\cellx1505\\ql{\\f0\\fs16\\cf1 Hello\r\n}\\cell\\pard\\intbl\\intbl\\row\\pard");
    const QByteArray box("{\\shp{\\*\\shpinst\\shpleft150\\shptop301\\shpright1655\\shpbottom753\\shpbxpage\\shpbypage"
                         "\\shpwr3{\\sp{\\sn shapeType}{\\sv 202}}{\\sp{\\sn fLine}{\\sv 0}}{\\sp{\\sn fFilled}{\\sv 0}}"
                         "{\\sp{\\sn dxTextLeft}{\\sv 0}}{\\sp{\\sn dxTextRight}{\\sv 0}}{\\sp{\\sn dyTextTop}{\\sv 0}}"
                         "{\\sp{\\sn dyTextBottom}{\\sv 0}}{\\shptxt ");
    EXPECT_TRUE(rtf.contains("\\par " + box + row + "}}{\\shprslt " + row + "}}{\\shp{")) << rtf.constData();
    // The other from (903, 602), 60 and 40 page units in.
    EXPECT_TRUE(rtf.contains("{\\shptxt \\trowd\\posx903\\posy602\\absw1505\\absh452\\trgaph5")) << rtf.constData();
    EXPECT_FALSE(rtf.contains("shpleft0\\shptop0")) << "no table of the page";
}

// A framed memo, centred down, as tall as two memos beside it is merged down through their two
// rows: the first part holds its text and its frame's top, the last its frame's bottom. The
// memos' edges fall on whole twips: 20 page units are 301, 40 are 602, 120 are 1806.
TEST_F(RtfExport, ATallMemoIsMergedDownThroughTheRowsBesideIt)
{
    AddPage();
    Print(0, {20, 20, 100, 40, {"tall"}, frAllSides, taMiddle});
    Print(0, {120, 20, 100, 20, {"upper"}});
    Print(0, {120, 40, 100, 20, {"lower"}});
    ASSERT_TRUE(Export(filter, Path()));
    const QByteArray rtf = Contents(Path());
    const QByteArray frameSides = "\\clbrdrl\\brdrw15\\brdrs\\clbrdrr\\brdrw15\\brdrs";
    const QByteArray table = "\\trowd\\trgaph5\\trrh-301\\trftsWidth3\\trwWidth3311\\cellx3311\r\n"
                             "\\pard\\intbl\\cell\\row\r\n"
                             "\\trowd\\trgaph5\\trrh-301\\trftsWidth3\\trwWidth3311\\cellx301\\clvmgf" +
                             frameSides + "\\clbrdrt\\brdrw15\\brdrs\\clvertalc\\cellx1806\\cellx3311\r\n"
                             "\\pard\\intbl\\cell\\pard\\intbl{\\f0\\fs20\\cf1 tall\r\n}\\cell"
                             "\\pard\\intbl{\\f0\\fs20\\cf1 upper\r\n}\\cell\\row\r\n"
                             "\\trowd\\trgaph5\\trrh-301\\trftsWidth3\\trwWidth3311\\cellx301\\clvmrg" +
                             frameSides + "\\clbrdrb\\brdrw15\\brdrs\\clvertalc\\cellx1806\\cellx3311\r\n"
                             "\\pard\\intbl\\cell\\pard\\intbl\\cell"
                             "\\pard\\intbl{\\f0\\fs20\\cf1 lower\r\n}\\cell\\row\r\n\\pard";
    EXPECT_TRUE(rtf.contains(PageBox(3311, 903) + table + "}}{\\shprslt " + table + "}}")) << rtf.constData();
}

TEST_F(RtfExport, CellsCarryTheMemosLook)
{
    // The memo's cell from 150 to 1656 twips: its definition after the empty cell up to 150, and
    // the start of its text after the empty cell's.
    const struct {
        const char* name;
        std::function<void(TrpMemoView&)> setUp;
        QByteArray definition;
        QByteArray text;
        QByteArray colours;  // the colour table
    } cases[] = {
        {"plain", {}, "\\cellx150\\cellx1656\r\n", "\\pard\\intbl\\cell\\pard\\intbl{\\f0\\fs20\\cf1 Hello",
         "{\\colortbl;\\red0\\green0\\blue0;}"},
        {"bold and italic", [](TrpMemoView& m) { m.Font.Style = fsBold | fsItalic; }, "\\cellx150\\cellx1656\r\n",
         "\\cell\\pard\\intbl{\\f0\\fs20\\b\\i\\cf1 ", "{\\colortbl;\\red0\\green0\\blue0;}"},
        {"white text is written black", [](TrpMemoView& m) { m.Font.Color = clWhite; }, "\\cellx150\\cellx1656\r\n",
         "\\cell\\pard\\intbl{\\f0\\fs20\\cf1 ", "{\\colortbl;\\red0\\green0\\blue0;}"},
        {"fill and frames", [](TrpMemoView& m) { m.FillColor = kRed; m.FrameTyp = frAllSides; },
         "\\cellx150\\clcbpat1\\clbrdrl\\brdrw15\\brdrs\\clbrdrr\\brdrw15\\brdrs\\clbrdrt\\brdrw15\\brdrs"
         "\\clbrdrb\\brdrw15\\brdrs\\cellx1656\r\n",
         "\\cell\\pard\\intbl{\\f0\\fs20\\cf2 ", "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue0;}"},
        {"system colour fill", [](TrpMemoView& m) { m.FillColor = clBtnFace; }, "\\cellx150\\clcbpat1\\cellx1656\r\n",
         "\\cell\\pard\\intbl{\\f0\\fs20\\cf2 ", "{\\colortbl;\\red240\\green240\\blue240;\\red0\\green0\\blue0;}"},
        {"white fill has none", [](TrpMemoView& m) { m.FillColor = clWhite; },
         "\\trwWidth1656\\cellx150\\cellx1656\r\n", "\\cell\\pard\\intbl{", ""},
        {"right and bottom", [](TrpMemoView& m) { m.Alignment = taRight | taDown; },
         "\\cellx150\\clvertalb\\cellx1656\r\n", "\\cell\\pard\\intbl\\qr{", ""},
        {"centred", [](TrpMemoView& m) { m.Alignment = taCenter | taMiddle; }, "\\cellx150\\clvertalc\\cellx1656\r\n",
         "\\cell\\pard\\intbl\\qc{", ""},
        {"justified", [](TrpMemoView& m) { m.Alignment = taJustify; }, "\\cellx150\\cellx1656\r\n",
         "\\cell\\pard\\intbl\\qj{", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray rtf = OneMemo({10, 20, 100, 30, {"Hello"}}, c.setUp);
        EXPECT_TRUE(rtf.contains(c.definition)) << rtf.constData();
        EXPECT_TRUE(rtf.contains(c.text)) << rtf.constData();
        EXPECT_TRUE(rtf.contains(c.colours)) << rtf.constData();
    }
}

// Each font and colour is listed once, in the order the cells first use them (a cell's fill
// before its text), and cells name them by that place; the next export of the same filter
// starts its tables anew.
TEST_F(RtfExport, FontsAndColoursAreListedOnceInTheOrderOfUse)
{
    constexpr TColor kBlue = 0xFF0000;
    AddPage();
    Print(0, {10, 20, 100, 30, {"first"}}, [](TrpMemoView& m) { m.FillColor = kRed; });
    Print(0, {10, 60, 100, 30, {"second"}}, [](TrpMemoView& m) { m.Font.Name = QStringLiteral("Courier New"); });
    Print(0, {10, 100, 100, 30, {"third"}}, [](TrpMemoView& m) {
        m.FillColor = kBlue;
        m.Font.Color = kRed;
    });
    ASSERT_TRUE(Export(filter, Path()));
    QByteArray rtf = Contents(Path());
    // Red fill 1, black text 2, blue fill 3; Arial 0, Courier New 1.
    EXPECT_TRUE(rtf.contains("{\\fonttbl{\\f0\\fcharset204 Arial;}{\\f1\\fcharset204 Courier New;}}\r\n")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"))
        << rtf.constData();
    for (const char* cell : {"{\\f0\\fs20\\cf2 first", "{\\f1\\fs20\\cf2 second", "{\\f0\\fs20\\cf1 third"})
        EXPECT_TRUE(rtf.contains(cell)) << cell;

    report.EMFPages->Clear();
    AddPage();
    Print(0, {10, 20, 100, 30, {"again"}}, [](TrpMemoView& m) { m.Font.Name = QStringLiteral("Courier New"); });
    ASSERT_TRUE(Export(filter, Path()));
    rtf = Contents(Path());
    EXPECT_TRUE(rtf.contains("{\\fonttbl{\\f0\\fcharset204 Courier New;}}\r\n{\\colortbl;\\red0\\green0\\blue0;}\r\n"))
        << rtf.constData();
    EXPECT_TRUE(rtf.contains("{\\f0\\fs20\\cf1 again")) << rtf.constData();
}

TEST_F(RtfExport, TextIsEscapedAndReadsBack)
{
    const QByteArray rtf = OneMemo({10, 20, 300, 60, {"Зерно {силос}", "C:\\путь"}});
    EXPECT_TRUE(rtf.contains("{\\f0\\fs20\\cf1 \\'c7\\'e5\\'f0\\'ed\\'ee \\{\\'f1\\'e8\\'eb\\'ee\\'f1\\}\\line\r\n"
                             "C:\\\\\\'ef\\'f3\\'f2\\'fc\r\n}\\cell"))
        << rtf.constData();
    QTextDocument document;
    ReadRtf(rtf, document);
    EXPECT_TRUE(document.toPlainText().contains(QStringLiteral("Зерно {силос}\nC:\\путь")))
        << document.toPlainText().toStdString();
}

TEST_F(RtfExport, EmptyMemosAreLeftOutAndTiesGoShorterFirst)
{
    AddPage();
    Print(0, {10, 20, 100, 30, {"longer"}});
    Print(0, {10, 20, 100, 30, {}});
    Print(0, {10, 20, 100, 30, {}, frBottom});   // a frame alone still gives a cell
    Print(0, {10, 20, 100, 30, {"short"}});
    ASSERT_TRUE(Export(filter, Path()));
    const QByteArray rtf = Contents(Path());
    EXPECT_EQ(rtf.count("{\\shptxt \\trowd"), 3);
    const qsizetype framed = rtf.indexOf("\\clbrdrb");
    const qsizetype shortText = rtf.indexOf(" short\r\n}");
    EXPECT_TRUE(framed >= 0 && framed < shortText && shortText < rtf.indexOf(" longer\r\n}"));
}

TEST_F(RtfExport, PageRangesChooseThePagesAndBreaksGoBetweenThem)
{
    for (int page = 1; page <= 15; ++page)
        Print(AddPage(), {10, 20, 100, 30, {QStringLiteral("Page%1").arg(page)}});
    const auto exported = [](const QByteArray& rtf) {
        QList<int> pages;
        for (int page = 1; page <= 15; ++page)
            if (rtf.contains(" Page" + QByteArray::number(page) + "\r\n}"))
                pages.append(page);
        return pages;
    };
    const struct {
        const char* range;
        bool pageBreaks;
        QList<int> pages;
    } cases[] = {
        {"1,3,5-12", true, {1, 3, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"", false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {" 14 - 40 ", true, {14, 15}},   // clamped to the report
        {"9-7,2", true, {2}},             // a range backwards takes nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range);
        TypeRange(QString::fromUtf8(c.range));
        filter.PageBreaks = c.pageBreaks;
        ASSERT_TRUE(Export(filter, Path()));
        const QByteArray rtf = Contents(Path());
        EXPECT_EQ(exported(rtf), c.pages);
        EXPECT_EQ(rtf.count("\\page\r\n"), c.pageBreaks ? c.pages.size() - 1 : 0);
        EXPECT_TRUE(rtf.endsWith("\\pard\r\n\\par}"));
    }
}

TEST_F(RtfExport, RangesThatCannotBeExportedAreRefused)
{
    for (int page = 0; page < 3; ++page)
        Print(AddPage(), {10, 20, 100, 30, {"x"}});
    const struct {
        const char* range;
        const char* message;
    } cases[] = {
        {"5-", "Неверный диапазон страниц: \"5-\""},
        {"1,,2", "Неверный диапазон страниц: \"1,,2\""},
        {"99999999999", "Неверный диапазон страниц: \"99999999999\""},
        {"4-9", "В отчёте 3 стр.: диапазон \"4-9\" не выбирает ни одной"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range);
        TypeRange(QString::fromUtf8(c.range));
        try {
            Export(filter, Path(QStringLiteral("refused.rtf")));
            ADD_FAILURE() << "exported";
        } catch (const EConvertError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        EXPECT_FALSE(QFile::exists(Path(QStringLiteral("refused.rtf"))));
    }
}

TEST_F(RtfExport, RichTextsBecomeCellsOfTheirPlainText)
{
    AddPage();
    auto* rich = static_cast<TrpRichView*>(design->AddObject(std::make_unique<TrpRichView>()));
    rich->SetBounds(10, 20, 100, 30);
    rich->FrameTyp = frLeft | frTop;
    rich->FillColor = kRed;
    ReadRtf("{\\rtf1\\ansi\\ansicpg1251 {\\b \\'d2\\'e5\\'ea\\'f1\\'f2} \\{x\\}\\par \\qc second}", *rich->RichEdit);
    PrintView(0, *rich);

    ASSERT_TRUE(Export(filter, Path()));
    const QByteArray rtf = Contents(Path());
    EXPECT_TRUE(rtf.contains("\\trowd\\trgaph5\\trrh-451\\trftsWidth3\\trwWidth1656"
                             "\\cellx150\\clbrdrl\\brdrw15\\brdrs\\clbrdrt\\brdrw15\\brdrs\\cellx1656\r\n"
                             "\\pard\\intbl\\cell\\pard\\intbl"
                             "{\\'d2\\'e5\\'ea\\'f1\\'f2 \\{x\\}\\line\r\nsecond\r\n}\\cell\\row\r\n"))
        << rtf.constData();
    EXPECT_FALSE(rtf.contains("\\pict")) << "not a picture";
    EXPECT_FALSE(rtf.contains("\\clcbpat")) << "no fill";
}

TEST_F(RtfExport, OtherObjectsBecomePictures)
{
    AddPage();
    design->ApplyPaper(kPaperA4, 0, 0, -1, poLandscape);
    const int landscape = AddPage();
    auto* line = static_cast<TrpLineView*>(design->AddObject(std::make_unique<TrpLineView>()));
    line->SetBounds(20, 40, 60, 0);
    PrintView(landscape, *line);
    Print(landscape, {10, 20, 100, 30, {"x"}});

    ASSERT_TRUE(Export(filter, Path()));
    QByteArray rtf = Contents(Path());
    EXPECT_EQ(rtf.count("\\lndscpsxn "), 1);
    const qsizetype picture = rtf.indexOf("\\pard\\phmrg\\pvpg\\posx301\\posy602\\absh0\\absw903{\\pict\\wmetafile8\\picw1588"
                                          "\\pich0 \\picbmp\\picbpp4\r\n010009000003");
    ASSERT_GE(picture, 0) << rtf.constData();
    EXPECT_LT(picture, rtf.indexOf("\\margtsxn0", picture));
    EXPECT_GT(rtf.indexOf("030000000000}\\par\r\n", picture), picture);

    // Half the width and twice the height: cells follow both scales, pictures only move across.
    filter.ShowDialog = true;
    context.ExportOptionsDialog = [](TrpExportFilter& f) {
        auto& rtf = static_cast<TrpRtfAdvExport&>(f);
        rtf.ScaleX = 0.5;
        rtf.ScaleY = 2;
        return int(mrOk);
    };
    ASSERT_TRUE(Export(filter, Path()));
    rtf = Contents(Path());
    EXPECT_TRUE(rtf.contains("\\pard\\phmrg\\pvpg\\posx150\\posy602\\absh0\\absw903{")) << rtf.constData();
    // The cell from 5 to 55 page units across (75.25 and 827.75 twips), 40 to 100 down (602 to
    // 1505).
    EXPECT_TRUE(rtf.contains("\\trowd\\trgaph5\\trrh-903\\trftsWidth3\\trwWidth828\\cellx75\\cellx828\r\n"))
        << rtf.constData();

    filter.ExportPictures = false;
    ASSERT_TRUE(Export(filter, Path()));
    EXPECT_FALSE(Contents(Path()).contains("\\pict"));
}

TEST_F(RtfExport, PicturesAreCutToThePage)
{
    // A4 is 758 x 1071 page units. A line 3000 units each way from (20, 40) would be a bitmap of
    // 3001 x 3001; cut to the page it is 738 x 1031 (0x2E2 x 0x407), placed where it was.
    AddPage();
    const auto printLine = [this](int left, int top, int width, int height) {
        auto* line = static_cast<TrpLineView*>(design->AddObject(std::make_unique<TrpLineView>()));
        line->SetBounds(left, top, width, height);
        PrintView(0, *line);
    };
    printLine(20, 40, 3000, 3000);
    printLine(-3000, 40, 100, 100);   // wholly left of the page
    ASSERT_TRUE(Export(filter, Path()));
    const QByteArray rtf = Contents(Path());
    EXPECT_EQ(rtf.count("{\\pict"), 1);
    // 738 x 15.05 = 11106.9, 1031 x 15.05 = 15516.55; extents x 26.46875.
    EXPECT_TRUE(rtf.contains("\\posx301\\posy602\\absh15517\\absw11107{\\pict\\wmetafile8\\picw19534\\pich27289"))
        << rtf.left(400).constData();
    EXPECT_TRUE(rtf.contains("050000000c020704E202")) << "window extent: height, width";
}

} // namespace
