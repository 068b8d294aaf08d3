// The preview window over prepared pages: an empty page list, paging by buttons, keys and the
// scroll bar, the zoom kept for the next preview, painting only what shows, links on the pages
// and the text search with F3.
#include <gtest/gtest.h>

#include <tuple>

#include <QDesktopServices>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QPainter>
#include <QUrl>

#include "PreviewFixture.h"
#include "report/engine/EMFPages.h"
#include "report/runtime/TextRoutines.h"
#include "report/ui/Preview.h"
#include "report/ui/SpeedButton.h"

namespace {

class PreviewForm : public PreviewFixture {
protected:
    // Pages with a memo each; the memo shows the page's number.
    void PrintPages(int count)
    {
        for (int i = 0; i < count; ++i)
            Print(AddPage(), {40, 40, 300, 20, {QStringLiteral("Лист %1").arg(i + 1)}});
    }

    QImage Painted()
    {
        QImage image(form.PBox->size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        form.PBox->PaintPages(painter, QRegion(image.rect()));
        return image;
    }
};

TEST_F(PreviewForm, AnEmptyPageListShowsAnEmptyPreview)
{
    ShowPages();
    ASSERT_EQ(form.PageCount(), 0);
    EXPECT_TRUE(form.Label1->text().isEmpty());
    EXPECT_FALSE(form.VScrollBar->isEnabled());
    EXPECT_FALSE(form.HScrollBar->isEnabled());

    // Every way in that needs pages does nothing.
    for (const int key : {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_End, Qt::Key_F3, Qt::Key_Space})
        Key(key, key == Qt::Key_End ? Qt::ControlModifier : Qt::NoModifier);
    form.N3Click(ZoomItem(smPageWidth));
    form.PgDownClick();
    form.PgUpClick();
    form.SearchText = QStringLiteral("ЛИСТ");
    form.FindNextText();
    Click(QPoint(50, 50));
    form.resize(500, 400);
    EXPECT_EQ(form.CurPage, 1);
    EXPECT_FALSE(form.Found);
    EXPECT_EQ(context.LastScaleMode, smFixed) << "no zoom is chosen without pages";
    EXPECT_EQ(Painted().pixelColor(5, 5), form.palette().color(QPalette::Button));
}

TEST_F(PreviewForm, PagingByButtonsKeysAndTheScrollBar)
{
    PrintPages(3);
    context.LastScale = 0.5;   // one page a row in the box, the rows taller than it
    ShowPages();
    std::vector<int> told;
    form.OnPageChanged = [&told](int pageNo) { told.push_back(pageNo); };
    const std::vector<QRect> rects = form.PageRects();
    ASSERT_EQ(rects.size(), 3u);
    ASSERT_EQ(rects[0].left(), rects[1].left()) << "one page a row";
    const int row2 = rects[1].top() - 10;

    const struct {
        const char* what;
        std::function<void()> act;
        int page;
        int position;   // vertical; -1: not checked
    } steps[] = {
        {"next page button", [&] { form.PgDownClick(); }, 2, row2},
        {"Ctrl+PageDown", [&] { Key(Qt::Key_PageDown, Qt::ControlModifier); }, 3, rects[2].top() - 10},
        {"next page on the last page", [&] { form.PgDownClick(); }, 3, -1},
        {"Ctrl+Home", [&] { Key(Qt::Key_Home, Qt::ControlModifier); }, 1, 0},
        {"Home alone does nothing", [&] { Key(Qt::Key_Home); }, 1, 0},
        {"PageDown scrolls 200", [&] { Key(Qt::Key_PageDown); }, 1, 200},
        {"Down scrolls 10", [&] { Key(Qt::Key_Down); }, 1, 210},
        {"Up scrolls back 10", [&] { Key(Qt::Key_Up); }, 1, 200},
        {"the bar into the gap between rows", [&] { form.VScrollBar->setValue(rects[0].bottom() - 10); }, 1, -1},
        {"the bar into the second row", [&] { form.VScrollBar->setValue(row2 + 5); }, 2, row2 + 5},
        {"Ctrl+End", [&] { Key(Qt::Key_End, Qt::ControlModifier); }, 3, rects[2].top() - 10},
        {"previous page button", [&] { form.PgUpClick(); }, 2, row2},
        {"Ctrl+PageUp", [&] { Key(Qt::Key_PageUp, Qt::ControlModifier); }, 1, 0},
        {"previous page on the first page", [&] { form.PgUpClick(); }, 1, 0},
    };
    const QString word = LoadFrResString(context, 55004);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        told.clear();
        step.act();
        EXPECT_EQ(form.CurPage, step.page);
        if (step.position >= 0) {
            EXPECT_EQ(form.VScrollBar->value(), step.position);
        }
        EXPECT_EQ(form.Label1->text(), QStringLiteral("%1 %2/3").arg(word).arg(step.page));
        EXPECT_TRUE(told.empty() || told.back() == step.page);
    }
}

TEST_F(PreviewForm, TheZoomChosenIsTheNextPreviewsStartingZoom)
{
    PrintPages(2);
    ShowPages();
    form.N3Click(ZoomItem(50));
    EXPECT_DOUBLE_EQ(form.Scale, 0.5);
    EXPECT_EQ(form.ZoomBtn->Caption(), QStringLiteral("50%"));
    EXPECT_EQ(context.LastScale, 0.5);
    EXPECT_EQ(context.LastScaleMode, smFixed);

    TrpPreviewForm next(context);
    next.ResetView(true);
    EXPECT_DOUBLE_EQ(next.Scale, 0.5);
    for (QAction* item : next.ProcMenu->actions())
        EXPECT_EQ(item->isChecked(), item->data().toInt() == 50) << item->text().toStdString();

    // Page width follows the box's width, and a resize keeps the current page at the top.
    form.N3Click(ZoomItem(smPageWidth));
    EXPECT_EQ(context.LastScaleMode, smPageWidth);
    const int pageWidth = form.Pages()->Page(0).PaperGeometry.PageWidth;
    EXPECT_DOUBLE_EQ(form.Scale, double(form.PBox->width() - 20) / pageWidth);
    form.PgDownClick();
    const int wide = form.PBox->width();
    form.resize(600, 500);
    ASSERT_LT(form.PBox->width(), wide);
    EXPECT_DOUBLE_EQ(form.Scale, double(form.PBox->width() - 20) / pageWidth);
    EXPECT_EQ(form.CurPage, 2);
    EXPECT_EQ(form.VScrollBar->value(), form.PageRects()[1].top() - 10);
    EXPECT_EQ(form.ZoomBtn->Caption(), QStringLiteral("%1%").arg(qRound(form.Scale * 100)));
}

TEST_F(PreviewForm, OnlyPagesInViewAreDrawnAndKeepTheirObjects)
{
    PrintPages(3);
    Print(0, {40, 100, 300, 200, {}}, [](TrpMemoView& memo) { memo.FillColor = 0x0000FF; });   // red
    context.LastScale = 0.5;
    ShowPages();
    const QImage image = Painted();
    const QRect first = form.PageRects()[0];
    EXPECT_EQ(image.pixelColor(first.left() - 5, first.top() + 5), QColor(0x80, 0x80, 0x80)) << "grey round the pages";
    EXPECT_EQ(image.pixelColor(first.left() + 5, first.top() + 5), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(first.left() + 100, first.top() + 100), QColor(Qt::red)) << "the objects at the scale";
    EXPECT_EQ(image.pixelColor(first.left(), first.top()), QColor(Qt::black)) << "the page's outline";
    EXPECT_NE(form.Pages()->Page(0).LivePage, nullptr);
    EXPECT_TRUE(form.Pages()->Page(0).Visible);
    EXPECT_FALSE(form.Pages()->Page(2).Visible) << "below the box";
    EXPECT_EQ(form.Pages()->Page(2).LivePage, nullptr);
}

// A page laid out on the whole sheet is drawn into what its margins leave of the printable area;
// margins that leave nothing (a damaged or hand-made prepared report) draw nothing, never a
// mirror of the page beside it. Margins that leave a little still draw the page there.
TEST_F(PreviewForm, MarginsWiderThanTheSheetDrawNothing)
{
    PrintPages(1);
    Print(0, {40, 100, 300, 200, {}}, [](TrpMemoView& memo) { memo.FillColor = 0x0000FF; });   // red
    context.LastScale = 0.5;
    ShowPages();
    TrpEMFPage& page = form.Pages()->Page(0);
    const int printable = page.PaperGeometry.PrintWidth;
    ASSERT_GT(printable, 100);
    const auto redPixels = [&] {
        const QImage image = Painted();
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                red += image.pixelColor(x, y) == QColor(Qt::red) ? 1 : 0;
        return red;
    };
    page.MarginsOn = false;
    for (const auto& [left, right, drawn] : {std::tuple{0, printable - 100, true}, std::tuple{0, printable, false},
                                             std::tuple{printable, printable, false}}) {
        SCOPED_TRACE(testing::Message() << left << ", " << right);
        page.LeftMargin = left;
        page.RightMargin = right;
        EXPECT_EQ(redPixels() > 0, drawn);
    }
}

// The keys of the key table reach the page area after a click on a page, wherever the focus was
// before, also in a preview embedded in a window of the host's; the wheel scrolls the pages as
// it scrolls their bar: three lines of 10 a notch.
TEST_F(PreviewForm, AClickGivesThePageAreaTheKeysAndTheWheelScrollsThePages)
{
    PrintPages(3);
    context.LastScale = 0.5;   // one page a row, the rows taller than the box
    QWidget host;
    auto* edit = new QLineEdit(&host);
    auto* preview = new TrpPreview(context, &host);
    auto* column = new QVBoxLayout(&host);
    column->addWidget(edit);
    column->addWidget(preview, 1);
    host.resize(800, 600);
    host.show();
    preview->Connect(report);
    TrpPreviewForm& shown = *preview->Window;
    ASSERT_EQ(shown.PageCount(), 3);
    const std::vector<QRect> rects = shown.PageRects();
    edit->setFocus();
    ASSERT_EQ(host.focusWidget(), edit);

    const QPoint onPage(rects[0].center().x(), rects[0].top() + 20);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(onPage), QPointF(shown.PBox->mapToGlobal(onPage)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(shown.PBox, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(onPage), QPointF(shown.PBox->mapToGlobal(onPage)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(shown.PBox, &release);
    ASSERT_EQ(host.focusWidget(), shown.ScrollBox1);

    const struct {
        const char* what;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool used;
        int page;
        int position;
    } keys[] = {
        {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, true, 3, rects[2].top() - 10},
        {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, true, 1, 0},
        {"PageDown", Qt::Key_PageDown, Qt::NoModifier, true, 1, 200},
        {"Down", Qt::Key_Down, Qt::NoModifier, true, 1, 210},
        {"Up", Qt::Key_Up, Qt::NoModifier, true, 1, 200},
        {"PageUp", Qt::Key_PageUp, Qt::NoModifier, true, 1, 0},
        {"Ctrl+PageDown", Qt::Key_PageDown, Qt::ControlModifier, true, 2, rects[1].top() - 10},
        {"Ctrl+PageUp", Qt::Key_PageUp, Qt::ControlModifier, true, 1, 0},
        // The host's: an embedded preview has no window of its own to close.
        {"Escape", Qt::Key_Escape, Qt::NoModifier, false, 1, 0},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.what);
        QKeyEvent event(QEvent::KeyPress, k.key, k.modifiers);
        QApplication::sendEvent(host.focusWidget(), &event);
        EXPECT_EQ(event.isAccepted(), k.used);
        EXPECT_EQ(shown.CurPage, k.page);
        EXPECT_EQ(shown.VScrollBar->value(), k.position);
    }
    EXPECT_EQ(shown.PageCount(), 3);

    // One notch down, then as many as reach the second page's row, which becomes current.
    const auto turn = [&](int notches) {
        const QPoint at = rects[0].center();
        for (int i = 0; i < std::abs(notches); ++i) {
            QWheelEvent wheel(QPointF(at), QPointF(shown.PBox->mapToGlobal(at)), QPoint(),
                              QPoint(0, notches > 0 ? -120 : 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            QApplication::sendEvent(shown.PBox, &wheel);
        }
    };
    const int notch = QApplication::wheelScrollLines() * 10;
    turn(1);
    EXPECT_EQ(shown.VScrollBar->value(), notch);
    turn(-1);
    EXPECT_EQ(shown.VScrollBar->value(), 0);
    turn((rects[1].top() + notch - 1) / notch);
    EXPECT_EQ(shown.CurPage, 2);
}

// The label names the page the view shows at its top, and the last page once the view reaches the
// end, where the last row of 140 pages shows whole: four pages a row at 25% (137 to 140). With
// "two pages" a page is taller than the view: Ctrl+End shows the top of the last row, 139 and
// 140, and names the last page, which that row holds.
TEST_F(PreviewForm, ThePageLabelNamesTheLastPageAtTheEnd)
{
    PrintPages(140);
    ShowPages();
    const QString last = QStringLiteral("%1 140/140").arg(LoadFrResString(context, 55004));
    form.N3Click(ZoomItem(25));
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(form.VScrollBar->value(), form.VScrollBar->maximum());
    EXPECT_EQ(form.Label1->text(), last);
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(form.CurPage, 1);
    form.VScrollBar->setValue(form.VScrollBar->maximum());
    EXPECT_EQ(form.Label1->text(), last) << "the bar dragged to its end";

    form.N3Click(ZoomItem(smTwoPages));
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(form.Label1->text(), last);
    Key(Qt::Key_Down);
    EXPECT_EQ(form.Label1->text(), last) << "scrolled within the last row";
}

// The zoom button shows its whole caption beside its glyph at every zoom, also in a large font
// ("100%", "161%" were cut to "100", "161" and half a sign); the page-setup button says what it is.
TEST_F(PreviewForm, TheToolbarsButtonsShowWhatTheyAre)
{
    PrintPages(2);
    QFont large = form.ZoomBtn->font();
    large.setPointSize(16);
    form.ZoomBtn->setFont(large);
    ShowPages();
    for (const int zoom : {100, 200, 10, int(smPageWidth), int(smTwoPages)}) {
        form.N3Click(ZoomItem(zoom));
        const TrpTBButton& button = *form.ZoomBtn;
        SCOPED_TRACE(button.Caption().toStdString());
        // Where the button paints its caption: it lies inside the button.
        const TButtonLayoutResult place =
            CalcButtonLayout(button.rect(), button.Glyph().size(),
                             button.fontMetrics().size(Qt::TextSingleLine, button.Caption()), button.Layout(),
                             button.Margin(), button.Spacing());
        EXPECT_LE(place.TextRect.right(), button.rect().right());
    }
    EXPECT_EQ(form.PageSetupBtn->toolTip(), QStringLiteral("Параметры страницы"));
}

// The page label holds its whole text at every page of a report of many pages: "Страница 2/12"
// is never cut to "Страница 2/1".
TEST_F(PreviewForm, ThePageLabelHoldsItsWholeText)
{
    PrintPages(120);
    context.LastScale = 0.1;
    ShowPages();
    const QString word = LoadFrResString(context, 55004);
    for (const int page : {1, 2, 12, 99, 120}) {
        SCOPED_TRACE(page);
        form.CurPage = page;
        form.ShowPageNumber();
        form.BPanel->layout()->activate();
        form.Bevel1->layout()->activate();
        EXPECT_EQ(form.Label1->text(), QStringLiteral("%1 %2/120").arg(word).arg(page));
        EXPECT_GE(form.Label1->contentsRect().width(),
                  form.Label1->fontMetrics().horizontalAdvance(form.Label1->text()));
    }
}

} // namespace
