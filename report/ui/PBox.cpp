/*
 * Implements the preview's page box widget, which reads the page list, page rectangles, scale and
 * scroll offsets from its preview form and keeps none of them itself. Painting marks the pages
 * that meet the repaint region as visible, fills grey around them, draws each visible page with a
 * frame and shadow, and has every other page release its objects. A press on a page first
 * hit-tests its objects to follow a link, and otherwise starts a drag that moves the form's scroll
 * bars. Hovering sets the cursor and the form's link caption.
 */
#include "report/ui/PBox.h"

#include <cstdlib>
#include <exception>

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include "base/Rounding.h"
#include "report/engine/EMFPages.h"
#include "report/engine/Report.h"
#include "report/runtime/RunContext.h"
#include "report/ui/PreviewForm.h"

namespace {

const QColor kBackground(0x80, 0x80, 0x80);

// Converts page units to box pixels at the preview scale, rounded by the engine's Round: 20 units
// at scale 1.5 give 30.
int Scaled(int units, double scale)
{
    return int(Round(units * scale));
}

} // namespace

TrpPBox::TrpPBox(TrpPreviewForm& form, QWidget* parent) : QWidget(parent), form_(form)
{
    setObjectName(QStringLiteral("PBox"));
    setProperty("Tag", htPageBox);
    // The paint covers the whole box: no background is erased first, so the pages do not flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

void TrpPBox::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    PaintPages(painter, event->region());
}

void TrpPBox::PaintPages(QPainter& painter, const QRegion& region)
{
    TrpPreviewForm& f = form_;
    if (!f.PaintEnabled)
        return;
    TrpEMFPages* pages = f.Pages();
    const std::vector<QRect>& rects = f.PageRects();
    // The rectangles must match the pages one to one; while they do not, the box shows only the
    // button face instead of indexing past them.
    if (!pages || pages->Count() == 0 || rects.size() != size_t(pages->Count())) {
        painter.fillRect(region.boundingRect(), palette().color(QPalette::Button));
        return;
    }
    // Page rectangles are in layout coordinates; the scroll offsets move them into box
    // coordinates, the shift that PageUnderPoint undoes.
    const QPoint shift(f.ScrollOffsetX, f.ScrollOffsetY);
    // The grey goes round the pages only: their insides are left out of the fill.
    QRegion around = region;
    for (int i = 0; i < pages->Count(); ++i) {
        const QRect r = rects[size_t(i)].translated(shift);
        TrpEMFPage& page = pages->Page(i);
        // Visible means inside the box's height and meeting the repaint region; this flag also
        // decides which pages are released below and whether the search mark is drawn.
        page.Visible = r.top() < height() && r.bottom() >= 0 && region.intersects(r);
        if (page.Visible)
            around -= r.adjusted(1, 1, -1, -1);
    }
    painter.setClipRegion(around);
    painter.fillRect(rect(), kBackground);
    // Drawing is then clipped to the repaint region alone, so drawRect paints the white insides
    // left out of the grey.
    painter.setClipRegion(region);
    for (int i = 0; i < pages->Count(); ++i) {
        TrpEMFPage& page = pages->Page(i);
        if (!page.Visible) {
            pages->Draw(i, painter, QRect());   // releases its live objects
            continue;
        }
        const QRect r = rects[size_t(i)].translated(shift);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::white);
        // With a 1-pixel pen drawRect covers one pixel more each way, hence the -1; the two lines
        // after it draw a one-pixel shadow below and to the right.
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        painter.drawLine(r.left() + 1, r.bottom() + 1, r.right() + 1, r.bottom() + 1);
        painter.drawLine(r.right() + 1, r.bottom() + 1, r.right() + 1, r.top() + 1);
        // save and restore keep any pen, brush, clip or transform the page drawing sets from
        // reaching the next page.
        painter.save();
        try {
            pages->Draw(i, painter, PageDrawRect(page, r, f.Scale));
        } catch (const std::exception& error) {
            f.Context().Log(QString::fromUtf8(error.what()));
        }
        painter.restore();
    }
    if (f.Found && f.FoundPage < pages->Count() && pages->Page(f.FoundPage).Visible) {
        const QRect r = rects[size_t(f.FoundPage)].translated(shift);
        // FoundRect is in page units; it is scaled, offset from the page's corner and given one
        // extra pixel of height.
        const QRect mark(r.left() + Scaled(f.FoundRect.left(), f.Scale), r.top() + Scaled(f.FoundRect.top(), f.Scale),
                         Scaled(f.FoundRect.width(), f.Scale), Scaled(f.FoundRect.height(), f.Scale) + 1);
        // Difference with white inverts the colours under the mark, so the found text stays
        // readable.
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
        painter.fillRect(mark, Qt::white);
    }
}

void TrpPBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    form_.FormResize();
}

int TrpPBox::PageUnderPoint(QPoint boxPoint, QPoint& pagePoint) const
{
    const TrpPreviewForm& f = form_;
    const QPoint layoutPoint = boxPoint - QPoint(f.ScrollOffsetX, f.ScrollOffsetY);
    const std::vector<QRect>& rects = f.PageRects();
    for (size_t i = 0; i < rects.size(); ++i) {
        if (!rects[i].contains(layoutPoint))
            continue;
        // Example: at scale 0.5 a point 50 pixels right of a page's left edge is at page x 100.
        pagePoint = QPoint(int(Round((layoutPoint.x() - rects[i].left()) / f.Scale)),
                           int(Round((layoutPoint.y() - rects[i].top()) / f.Scale)));
        return int(i);
    }
    return -1;
}

void TrpPBox::mousePressEvent(QMouseEvent* event)
{
    // A click on the pages gives their keys to the page area, wherever the focus was.
    form_.ScrollBox1->setFocus(Qt::MouseFocusReason);
    if (form_.PageCount() == 0)
        return;
    if (event->button() == Qt::LeftButton)
        LeftButtonDown(event->position().toPoint(), event->globalPosition().toPoint());
    else if (event->button() == Qt::RightButton)
        ShowPopupMenu(event->globalPosition().toPoint());
}

void TrpPBox::LeftButtonDown(QPoint boxPoint, QPoint globalPos)
{
    TrpPreviewForm& f = form_;
    // Off the pages the clicked page stays the current one; on a page it becomes that page's
    // number from 1.
    ClickedPage = f.CurPage;
    QPoint pagePoint;
    const int page = PageUnderPoint(boxPoint, pagePoint);
    if (page >= 0) {
        ClickedPage = page + 1;
        TrpObjectHit hit;
        bool handled = false;
        try {
            // Hover makes the same call with false; a page that cannot be read is logged and the
            // press then starts a drag as on empty space.
            handled = f.Pages()->ObjectAt(page, pagePoint, true, hit);
        } catch (const std::exception& error) {
            f.Context().Log(QString::fromUtf8(error.what()));
        }
        if (handled) {
            // Only addresses the pages' one check lets through are ever opened.
            if (!hit.OpenUrl.isEmpty())
                QDesktopServices::openUrl(hit.OpenUrl);
            // A handled hit ends the press: no drag starts and the current page is not changed.
            f.GoToLinkedPage(hit.Text);
            return;
        }
    }
    // Otherwise the press starts a drag from the global position and makes the clicked page
    // current.
    Dragging = true;
    LastMousePos = globalPos;
    f.CurPage = ClickedPage;
    f.ShowPageNumber();
}

void TrpPBox::ShowPopupMenu(QPoint globalPos)
{
    // A popup menu the host supplied takes the place of the form's own.
    QMenu* menu = form_.HostPopupMenu ? form_.HostPopupMenu.data() : form_.ProcMenu;
    menu->popup(globalPos);
}

void TrpPBox::mouseMoveEvent(QMouseEvent* event)
{
    if (form_.PageCount() == 0)
        return;
    if (!Dragging) {
        Hover(event->position().toPoint());
        return;
    }
    const QPoint now = event->globalPosition().toPoint();
    // Global positions hold still while scrolling moves the box under the pointer; the bars move
    // against the pointer, so a 10-pixel move down lowers the vertical bar by 10.
    const QPoint moved = LastMousePos - now;
    form_.HScrollBar->setValue(form_.HScrollBar->value() + moved.x());
    form_.VScrollBar->setValue(form_.VScrollBar->value() + moved.y());
    LastMousePos = now;
}

void TrpPBox::Hover(QPoint boxPoint)
{
    TrpPreviewForm& f = form_;
    QPoint pagePoint;
    const int page = PageUnderPoint(boxPoint, pagePoint);
    // Off the pages, or with no report, the cursor and caption keep what they had.
    if (page < 0 || !f.Report())
        return;
    TrpObjectHit hit;
    bool handled = false;
    try {
        handled = f.Pages()->ObjectAt(page, pagePoint, false, hit);
    } catch (const std::exception&) {
        // A page that cannot be read has no objects to point at; painting tells why.
    }
    // A miss or an unreadable page gives the arrow cursor; the caption is set either way from the
    // hit's text.
    setCursor(handled ? hit.Cursor : Qt::ArrowCursor);
    f.Label2->setText(f.LinkCaption(hit.Text));
}

void TrpPBox::wheelEvent(QWheelEvent* event)
{
    // The wheel moves the pages as it moves their scroll bars; a sideways turn the horizontal one.
    const QPoint turn = event->angleDelta();
    QScrollBar* bar = std::abs(turn.x()) > std::abs(turn.y()) ? form_.HScrollBar : form_.VScrollBar;
    if (bar->isEnabled())
        QApplication::sendEvent(bar, event);
    event->accept();
}

void TrpPBox::mouseReleaseEvent(QMouseEvent*)
{
    Dragging = false;
}

void TrpPBox::mouseDoubleClickEvent(QMouseEvent*)
{
    // Qt sends the double click instead of the second press: it neither clicks nor drags.
    Dragging = false;
    if (form_.PageCount() == 0)
        return;
    // ClickedPage is the page the first press of the double click set.
    form_.CurPage = ClickedPage;
    form_.ShowPageNumber();
}
