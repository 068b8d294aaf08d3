// The RTF export as a word processor reads it: protocol pages of framed cells (in the page's
// table, some merged down through two rows, and one in a box of its own over another), exported
// to RTF and opened by LibreOffice Writer (converted to PDF), show every cell's text where the
// engine's own PDF of the same pages (the virtual printer) has it. The RTF page holds the printed page at
// 15.05 twips a page unit: 0.7525 pt a unit against the printer's 72 / 91.6256 pt, 95.8 %.
//
// Pages of unusual layouts go the same way: each word stands in the cell it was printed in.
//
// Skipped, saying why, where LibreOffice Writer (soffice) or pdftotext is not installed.
#include "ExportFixture.h"

#include <map>

#include <QStandardPaths>

#include "report/export/RtfAdvExport.h"
#include "report/export/RtfPageGrid.h"
#include "report/objects/LineView.h"
#include "report/paper/ReportPrinter.h"
#include "report/print/QtPrinter.h"
#include "support/PdfWords.h"
#include "support/WriterConversion.h"

namespace {

constexpr int kPages = 3;
constexpr double kRtfPointsPerUnit = 15.05 / 20;
constexpr double kRtfScale = kRtfPointsPerUnit / (72 / 91.6256157635468);
// How far a word's centre may stand from where the engine prints it, scaled, in points (3 pt
// are four page units, a sixth of a row): the cell's inner gap differs (the engine's 2 units,
// 1.5 pt, against the row's \trgaph5, 0.25 pt), texts keep their point size while the page
// shrinks to 95.8 % (a word of a centred line moves by 4.2 % of its distance from the line's
// centre, 2.4 pt for the first word of the 140-pt title), and the reader's line layout sets the
// first line's top a point or so apart (1.4 pt at most, measured).
constexpr double kTolerance = 3.0;

// One cell of a protocol page: box in page units, lines, alignment.
struct TCell {
    QRect Box;
    QStringList Lines;
    int32_t Alignment;
    int Frames;
};

// A protocol page as the state report lays it out: a title, a header of two-line captions,
// rows of readings under names that each stand beside two rows, centred down, and a page
// footer with a signature that overlaps it. Every word is unique on its page.
std::vector<TCell> ProtocolPage(int page)
{
    std::vector<TCell> cells;
    cells.push_back({{36, 18, 680, 24}, {QStringLiteral("Протокол температур 12.03.2024")}, taCenter, 0});
    cells.push_back({{36, 44, 120, 30}, {QStringLiteral("Силос"), QStringLiteral("подвеска")}, taLeft, frAllSides});
    for (int c = 1; c < 8; ++c)
        cells.push_back({{156 + (c - 1) * 80, 44, 80, 30},
                         {QStringLiteral("Датчик_%1").arg(c), QStringLiteral("T%1").arg(c)}, taCenter, frAllSides});
    for (int r = 0; r < 30; ++r) {
        const int top = 74 + r * 18;
        if (r % 2 == 0)
            cells.push_back({{36, top, 120, 36}, {QStringLiteral("С%1-%2").arg(page + 1).arg(r / 2 + 1)},
                             taLeft | taMiddle, frAllSides});
        for (int c = 1; c < 8; ++c)
            cells.push_back({{156 + (c - 1) * 80, top, 80, 18},
                             {QStringLiteral("%1,%2").arg(page * 100 + r).arg(c)}, taRight, frAllSides});
    }
    cells.push_back({{36, 1000, 680, 18}, {QStringLiteral("Страница_%1").arg(page + 1)}, taRight, 0});
    cells.push_back({{36, 990, 200, 30}, {QStringLiteral("Подпись_%1").arg(page + 1)}, taLeft, 0});
    return cells;
}

// Why the export cannot be checked in a word processor here; empty when it can.
QString MissingTool()
{
    for (const char* tool : {"soffice", "pdftotext"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return QString::fromLatin1(tool) + QStringLiteral(" is not installed: the RTF export is not checked in a word "
                                                                "processor (scripts/run-tests.sh installs "
                                                                "libreoffice-writer-nogui and poppler-utils)");
    return {};
}

class RtfInWordProcessor : public ExportFixture {
protected:
    void SetUp() override
    {
        if (const QString missing = MissingTool(); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        context.CurrentReport = context.RootReport = &report;
        context.PlatformPrinter = std::make_unique<TrpQtPrinter>([] { return QStringList(); });
        StartReportPrinter(context);
        context.PdfFileDialog = [this](const QString&) { return Path(QStringLiteral("engine.pdf")); };
        for (int page = 0; page < kPages; ++page) {
            AddPage();
            for (const TCell& cell : ProtocolPage(page))
                Print(page, {cell.Box.x(), cell.Box.y(), cell.Box.width(), cell.Box.height(), cell.Lines,
                             cell.Frames, cell.Alignment},
                      [](TrpMemoView& memo) { memo.Font.Size = 9; });
        }
    }
};

TEST_F(RtfInWordProcessor, CellsStandWhereTheEnginePrintsThem)
{
    ASSERT_TRUE(report.PrintReportPages(QString(), 1, true, ppAll));
    TrpRtfAdvExport filter(context);
    filter.ShowDialog = false;
    ASSERT_TRUE(Export(filter, Path(QStringLiteral("protocol.rtf"))));

    QString error;
    const QString writerPdf = ConvertWithWriter(Path(QStringLiteral("protocol.rtf")), QStringLiteral("pdf"),
                                                Path(QStringLiteral("profile")), Path(QStringLiteral("writer")),
                                                240000, error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const TPdfPages engine = ReadPdfWords(Path(QStringLiteral("engine.pdf")), error);
    const TPdfPages writer = ReadPdfWords(writerPdf, error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(engine.size(), size_t(kPages));
    ASSERT_EQ(writer.size(), size_t(kPages)) << "the reader lays the cells out on pages of their own";

    for (size_t page = 0; page < size_t(kPages); ++page) {
        SCOPED_TRACE(testing::Message() << "page " << page + 1);
        const std::vector<TCell> cells = ProtocolPage(int(page));
        int words = 0;
        for (const TCell& cell : cells)
            for (const QString& line : cell.Lines)
                words += int(line.split(QLatin1Char(' ')).size());
        ASSERT_EQ(int(engine[page].size()), words);
        ASSERT_EQ(int(writer[page].size()), words) << "every word, once";
        std::map<QString, QRectF> written;
        for (const TPdfWord& word : writer[page])
            written.emplace(word.Text, word.Box);
        for (const TPdfWord& word : engine[page]) {
            SCOPED_TRACE(word.Text.toStdString());
            const auto found = written.find(word.Text);
            ASSERT_NE(found, written.end());
            const QRectF& box = found->second;
            // The same place, the engine's page shrunk to the RTF page.
            const QRectF expected(word.Box.topLeft() * kRtfScale, word.Box.bottomRight() * kRtfScale);
            EXPECT_NEAR(box.center().x(), expected.center().x(), kTolerance);
            EXPECT_NEAR(box.top(), expected.top(), kTolerance);
            // And inside the cell the engine printed it in, at the RTF page's 0.7525 pt a unit.
            const QPointF unitsOnPrint = word.Box.center() / (72 / 91.6256157635468);
            const auto cell = std::find_if(cells.begin(), cells.end(),
                                           [&](const TCell& c) { return QRectF(c.Box).contains(unitsOnPrint); });
            ASSERT_NE(cell, cells.end());
            const QRectF cellOnRtf(QPointF(cell->Box.topLeft()) * kRtfPointsPerUnit,
                                   QSizeF(cell->Box.size()) * kRtfPointsPerUnit);
            EXPECT_TRUE(cellOnRtf.contains(box.center()))
                << "cell " << cellOnRtf.left() << "," << cellOnRtf.top() << " " << cellOnRtf.width() << "x"
                << cellOnRtf.height() << ", word at " << box.center().x() << "," << box.center().y();
        }
    }
}

// A page of cells laid out in a way the protocol pages do not show, and what it shows.
struct TLayout {
    const char* What;
    std::vector<TCell> Cells;
};

// Framed cells in rows and columns from the first, each holding the prefix, its row and column.
std::vector<TCell> Grid(int rows, int columns, QRect first, const QString& prefix)
{
    std::vector<TCell> cells;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            cells.push_back({first.translated(c * first.width(), r * first.height()),
                             {prefix + QStringLiteral("%1x%2").arg(r).arg(c)}, taLeft, frAllSides});
    return cells;
}

// Every word is unique on its page. page is the page's size in units.
std::vector<TLayout> UnusualLayouts(QSize page)
{
    std::vector<TLayout> layouts;
    {
        TLayout layout{"three columns a unit apart: cells merged down through bands a unit high", {}};
        for (int i = 0; i < 30; ++i) {
            layout.Cells.push_back({{40, 40 + 20 * i, 100, 20}, {QStringLiteral("L%1").arg(i)}, taLeft, frAllSides});
            layout.Cells.push_back(
                {{140, 41 + 20 * i, 100, 20}, {QStringLiteral("R%1").arg(i)}, taRight | taMiddle, frAllSides});
            layout.Cells.push_back(
                {{240, 42 + 20 * i, 100, 20}, {QStringLiteral("Q%1").arg(i)}, taCenter | taDown, frAllSides});
        }
        layouts.push_back(std::move(layout));
    }
    {
        const int right = page.width() - 100, bottom = page.height() - 20;
        layouts.push_back({"cells in the page's corners, to its very edges",
                           {{{0, 0, 100, 20}, {QStringLiteral("TopLeft")}, taLeft, frAllSides},
                            {{right, 0, 100, 20}, {QStringLiteral("TopRight")}, taRight, frAllSides},
                            {{0, bottom, 100, 20}, {QStringLiteral("BottomLeft")}, taLeft | taDown, frAllSides},
                            {{right, bottom, 100, 20}, {QStringLiteral("BottomRight")}, taRight, frAllSides},
                            {{300, 500, 100, 20}, {QStringLiteral("Middle")}, taLeft, frAllSides}}});
    }
    {
        // The tall cell stands beside as many small ones as a cell may be merged through.
        TLayout layout{"a cell of four lines merged through the most bands, a cell aligned to its bottom, a cell "
                       "without frame, an empty one",
                       {}};
        const int small = 15;
        layout.Cells.push_back({{40, 100, 200, TrpRtfPageGrid::kMaxBands * small},
                                {QStringLiteral("alpha beta"), QStringLiteral("gamma delta"),
                                 QStringLiteral("epsilon zeta"), QStringLiteral("eta theta")},
                                taLeft,
                                frAllSides});
        for (int i = 0; i < TrpRtfPageGrid::kMaxBands; ++i)
            layout.Cells.push_back({{240, 100 + small * i, 80, small}, {QStringLiteral("s%1").arg(i)}, taLeft, frAllSides});
        layout.Cells.push_back({{40, 400, 200, 60}, {QStringLiteral("bottomword")}, taLeft | taDown, frAllSides});
        layout.Cells.push_back({{240, 400, 80, 10}, {QStringLiteral("tiny")}, taLeft, 0});
        layout.Cells.push_back({{240, 410, 80, 50}, {}, taLeft, frAllSides});
        layouts.push_back(std::move(layout));
    }
    layouts.push_back({"a thousand cells in a grid", Grid(50, 20, {20, 20, 36, 20}, QString())});
    layouts.push_back({"cells over a picture", Grid(10, 5, {40, 40, 60, 30}, QStringLiteral("p"))});
    return layouts;
}

class RtfLayoutsInWordProcessor : public ExportFixture {
protected:
    void SetUp() override
    {
        if (const QString missing = MissingTool(); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
    }
};

TEST_F(RtfLayoutsInWordProcessor, EveryWordStandsInItsCell)
{
    AddPage();
    const TPaperGeometry& paper = Pages().Page(0).PaperGeometry;
    const std::vector<TLayout> layouts = UnusualLayouts({paper.PageWidth, paper.PageHeight});
    for (size_t page = 0; page < layouts.size(); ++page) {
        if (page > 0)
            AddPage();
        for (const TCell& cell : layouts[page].Cells)
            Print(int(page),
                  {cell.Box.x(), cell.Box.y(), cell.Box.width(), cell.Box.height(), cell.Lines, cell.Frames,
                   cell.Alignment},
                  [](TrpMemoView& memo) { memo.Font.Size = 8; });
    }
    // A line drawn across the last page's cells goes in as a picture before them.
    auto* line = static_cast<TrpLineView*>(design->AddObject(std::make_unique<TrpLineView>()));
    line->SetBounds(40, 40, 300, 300);
    PrintView(int(layouts.size()) - 1, *line);

    TrpRtfAdvExport filter(context);
    filter.ShowDialog = false;
    ASSERT_TRUE(Export(filter, Path(QStringLiteral("layouts.rtf"))));
    QString error;
    const QString pdf = ConvertWithWriter(Path(QStringLiteral("layouts.rtf")), QStringLiteral("pdf"),
                                          Path(QStringLiteral("profile")), Path(QStringLiteral("writer")), 240000,
                                          error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const TPdfPages words = ReadPdfWords(pdf, error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(words.size(), layouts.size()) << "the reader lays the cells out on pages of their own";

    for (size_t page = 0; page < layouts.size(); ++page) {
        SCOPED_TRACE(layouts[page].What);
        std::map<QString, QRectF> cellOf;   // each word's cell on the RTF page, in points
        for (const TCell& cell : layouts[page].Cells)
            for (const QString& line : cell.Lines)
                for (const QString& word : line.split(QLatin1Char(' ')))
                    cellOf[word] = QRectF(QPointF(cell.Box.topLeft()) * kRtfPointsPerUnit,
                                          QSizeF(cell.Box.size()) * kRtfPointsPerUnit);
        EXPECT_EQ(words[page].size(), cellOf.size()) << "every word, once";
        for (const TPdfWord& word : words[page]) {
            const auto cell = cellOf.find(word.Text);
            if (cell == cellOf.end()) {
                ADD_FAILURE() << "a word no cell holds: " << word.Text.toStdString();
                continue;
            }
            const QRectF& box = cell->second;
            EXPECT_TRUE(box.contains(word.Box.center()))
                << word.Text.toStdString() << " at " << word.Box.center().x() << "," << word.Box.center().y()
                << ", its cell " << box.left() << "," << box.top() << " " << box.width() << "x" << box.height();
        }
    }
}

} // namespace
