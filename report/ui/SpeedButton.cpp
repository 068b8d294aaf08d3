/*
 * Implements a button widget that draws a glyph and a caption, plus the tool bar button and
 * separator built on it. CalcButtonLayout places the glyph and the caption inside the content
 * rectangle. paintEvent picks a drawing state from FState, FDown, FFlat, FMouseInControl and the
 * enabled flag, then draws the frame or flat face, the checker pattern of a held-down button, and
 * the glyph and caption. Mouse press, move and release move FState between bsDown and bsUp while
 * FDragging is set. A release toggles FDown for grouped buttons, and UpdateExclusive then makes
 * the same parent's other buttons of that group release.
 */
#include "report/ui/SpeedButton.h"

#include <algorithm>

#include <QEnterEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>
#include <qdrawutil.h>

namespace {

// 8 x 8 of button face with white where row and column have the same parity: the look of a
// button held down while the mouse is elsewhere.
QImage PatternImage(const QColor& face)
{
    // The 8 x 8 image is used as a tiled brush over the content rectangle. For example, pixel
    // (0,0) is white and pixel (1,0) is the face colour.
    QImage pattern(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pattern.setPixel(x, y, (x + y) % 2 == 0 ? 0xFFFFFFFF : face.rgb());
    return pattern;
}

// Measuring (FittingWidth, DrawGlyphAndCaption) and drawing share these flags, so the measured
// size matches what drawText lays out: the "&" is hidden and its letter underlined, on one line.
const int kTextFlags = Qt::TextShowMnemonic | Qt::TextSingleLine;

} // namespace

// Works on one axis: "along" is the layout direction and "across" the other, so one path of code
// serves all four layouts. Positions are found relative to the client and shifted into its
// coordinates at the end.
TButtonLayoutResult CalcButtonLayout(const QRect& client, QSize glyph, QSize caption, TButtonLayout layout,
                                     int margin, int spacing)
{
    // An empty size, including the invalid QSize() passed for an empty caption, becomes (0,0). It
    // then counts as zero length, and isNull below drops the spacing.
    if (glyph.isEmpty())
        glyph = QSize(0, 0);
    if (caption.isEmpty())
        caption = QSize(0, 0);
    const bool horizontal = layout == blGlyphLeft || layout == blGlyphRight;
    const auto along = [horizontal](QSize size) { return horizontal ? size.width() : size.height(); };
    const auto across = [horizontal](QSize size) { return horizontal ? size.height() : size.width(); };
    const int length = along(client.size());
    const int glyphLength = along(glyph);
    const int textLength = along(caption);
    // With only a glyph or only a caption there is no gap between them.
    if (glyph.isNull() || caption.isNull())
        spacing = 0;
    if (margin == -1 && spacing == -1) {
        // Both automatic: the free length is split in three. For example, length 60, glyph 16 and
        // text 20 give margin = spacing = 24/3 = 8, so the glyph sits at 8 and the text at 32.
        margin = (length - glyphLength - textLength) / 3;
        spacing = margin;
    } else if (margin == -1) {
        // The block is centred; the +1 rounds an odd remainder up. For example, with spacing 4:
        // (60-16-4-20+1)/2 = 10.
        margin = (length - glyphLength - spacing - textLength + 1) / 2;
    } else if (spacing == -1) {
        // The margin is fixed and the caption is pushed toward the middle of what is left. For
        // example, with margin 2: (60-2-16-20+1)/2 = 11.
        spacing = (length - margin - glyphLength - textLength + 1) / 2;
    }
    int glyphAt = margin;
    int textAt = margin + glyphLength + spacing;
    // Mirrored: the glyph is measured from the far edge and the text placed before it. For
    // example, length 60, margin 8, glyph 16, spacing 8 and text 20 give glyphAt 36 and textAt 8.
    if (layout == blGlyphRight || layout == blGlyphBottom) {
        glyphAt = length - margin - glyphLength;
        textAt = glyphAt - spacing - textLength;
    }
    // Centred across the layout direction. This goes negative when the glyph or caption is wider
    // than the client.
    const int glyphAcross = (across(client.size()) - across(glyph)) / 2;
    const int textAcross = (across(client.size()) - across(caption)) / 2;
    TButtonLayoutResult result;
    result.GlyphPos = horizontal ? QPoint(glyphAt, glyphAcross) : QPoint(glyphAcross, glyphAt);
    result.TextRect = QRect(horizontal ? QPoint(textAt, textAcross) : QPoint(textAcross, textAt), caption);
    result.GlyphPos += client.topLeft();
    result.TextRect.translate(client.topLeft());
    return result;
}

TrpSpeedButton::TrpSpeedButton(QWidget* parent) : QWidget(parent)
{
    // The default size is 22 x 22.
    resize(22, 22);
}

int TrpSpeedButton::FittingWidth(const QString& caption) const
{
    const int glyph = FGlyph.IsEmpty() ? 0 : FGlyph.ImageSize().width();
    const int text = caption.isEmpty() ? 0 : fontMetrics().size(kTextFlags, caption).width();
    // A margin of -1 (automatic) counts as 0 here. The frame adds 1 pixel for a flat button's
    // pressed shift, and 2 pixels of border per side plus that 1-pixel shift otherwise. For
    // example, a non-flat button with glyph 16, text 40 and spacing 4 gives 0+16+4+40+5 = 65.
    const int margin = std::max(FMargin, 0);
    const int spacing = glyph > 0 && text > 0 ? std::max(FSpacing, 0) : 0;
    const int frame = FFlat ? 1 : 2 * 2 + 1;
    return 2 * margin + glyph + spacing + text + frame;
}

void TrpSpeedButton::SetAllowAllUp(bool value)
{
    // Returning on an unchanged value avoids re-broadcasting to the group.
    if (value == FAllowAllUp)
        return;
    FAllowAllUp = value;
    UpdateExclusive();
}

void TrpSpeedButton::SetGroupIndex(int value)
{
    if (value == FGroupIndex)
        return;
    FGroupIndex = value;
    UpdateExclusive();
}

void TrpSpeedButton::SetDown(bool value)
{
    if (FGroupIndex == 0)
        value = false;
    if (value == FDown || (FDown && !FAllowAllUp))
        return;
    FDown = value;
    // bsExclusive is the held-down look that paintEvent draws with the checker pattern.
    FState = value ? bsExclusive : bsUp;
    update();
    // Called after FDown is set, so the siblings see the new value and release themselves if this
    // one went down.
    UpdateExclusive();
}

void TrpSpeedButton::SetFlat(bool value)
{
    FFlat = value;
    update();
}

void TrpSpeedButton::SetCaption(const QString& caption)
{
    FCaption = caption;
    // The old accelerator is released first, so it no longer clicks the button; an id of 0 means
    // no shortcut is held.
    if (FShortcutId != 0)
        releaseShortcut(FShortcutId);
    // mnemonic gives the Alt-plus-letter sequence of the "&" letter, or an empty sequence when
    // there is none.
    const QKeySequence accelerator = QKeySequence::mnemonic(caption);
    FShortcutId = accelerator.isEmpty() ? 0 : grabShortcut(accelerator);
    update();
}

void TrpSpeedButton::SetGlyph(const QImage& glyph)
{
    FGlyph.SetGlyph(glyph);
    update();
}

void TrpSpeedButton::SetNumGlyphs(int count)
{
    FGlyph.SetNumGlyphs(count);
    update();
}

void TrpSpeedButton::SetGrayedInactive(bool value)
{
    FGrayedInactive = value;
    update();
}

void TrpSpeedButton::SetLayout(TButtonLayout layout)
{
    FLayout = layout;
    update();
}

void TrpSpeedButton::SetMargin(int margin)
{
    if (margin < -1)
        return;
    FMargin = margin;
    update();
}

void TrpSpeedButton::SetSpacing(int spacing)
{
    FSpacing = spacing;
    update();
}

const QImage& TrpSpeedButton::GlyphImage(TButtonState state)
{
    // Passes the current palette colours. changeEvent drops the images on a palette or style
    // change so they are made again with the new colours.
    return FGlyph.Image(state, Colours());
}

void TrpSpeedButton::Click()
{
    if (OnClick)
        OnClick(this);
}

TGlyphColours TrpSpeedButton::Colours() const
{
    return {palette().color(QPalette::Button), palette().color(QPalette::Light), palette().color(QPalette::Dark)};
}

void TrpSpeedButton::UpdateExclusive()
{
    // Only direct children of the same parent form a group; without a parent nothing is broadcast.
    if (!parentWidget())
        return;
    for (QWidget* sibling : parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (auto* button = dynamic_cast<TrpSpeedButton*>(sibling); button && button != this)
            button->ButtonPressed(*this);
}

void TrpSpeedButton::ButtonPressed(const TrpSpeedButton& sender)
{
    // Buttons without a group, or in another group, ignore the broadcast.
    if (FGroupIndex == 0 || sender.FGroupIndex != FGroupIndex)
        return;
    // Only a sender that is down releases this button; a sender going up never presses another.
    if (sender.FDown && FDown) {
        FDown = false;
        FState = bsUp;
        update();
    }
    // AllowAllUp is copied even when nothing is released, so setting it on one button spreads to
    // its whole group.
    FAllowAllUp = sender.FAllowAllUp;
}

bool TrpSpeedButton::Inside(QPointF point) const
{
    // The bottom edge counts as inside, one pixel past the button.
    return point.x() >= 0 && point.x() < width() && point.y() >= 0 && point.y() <= height();
}

// Only flat buttons track the hot flag. Unlike Inside, rect().contains excludes the extra bottom
// row.
void TrpSpeedButton::UpdateHot(QPointF point)
{
    if (FFlat)
        FMouseInControl = isEnabled() && rect().contains(point.toPoint());
}

void TrpSpeedButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isEnabled())
        return QWidget::mousePressEvent(event);
    // A down button keeps its bsExclusive look while pressed. repaint rather than update draws the
    // pressed look at once.
    if (!FDown) {
        FState = bsDown;
        repaint();
    }
    // FDragging marks the press that the move and release handlers follow; paintEvent clears it
    // when the button is disabled.
    FDragging = true;
}

void TrpSpeedButton::mouseMoveEvent(QMouseEvent* event)
{
    if (!FDragging)
        return QWidget::mouseMoveEvent(event);
    // While dragging, the look follows the pointer: pressed inside, up outside. A down button
    // keeps the exclusive look throughout.
    const TButtonState state = FDown ? bsExclusive : Inside(event->position()) ? bsDown : bsUp;
    if (state != FState) {
        FState = state;
        update();
    }
}

void TrpSpeedButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (!FDragging || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    FDragging = false;
    const bool inside = Inside(event->position());
    // An ungrouped button returns to up and drops its hot flag; UpdateHot then sets the flag again
    // if the pointer is still over a flat button.
    if (FGroupIndex == 0) {
        FState = bsUp;
        FMouseInControl = false;
    } else if (inside) {
        // SetDown keeps its rules, so releasing over a down button without AllowAllUp leaves it
        // down.
        SetDown(!FDown);
    } else if (FDown) {
        // A down button released outside returns to its held-down look.
        FState = bsExclusive;
    }
    UpdateHot(event->position());
    update();
    // OnClick fires only for a release inside, after the state and group are updated.
    if (inside)
        Click();
}

void TrpSpeedButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click is handled as an ordinary press first.
    mousePressEvent(event);
    if (FDown && OnDblClick)
        OnDblClick(this);
}

void TrpSpeedButton::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    // Only enabled flat buttons track entering and leaving. The FMouseInControl check keeps
    // repeated events from firing the handlers twice.
    if (!FFlat || !isEnabled() || FMouseInControl)
        return;
    if (OnMouseEnter)
        OnMouseEnter(this);
    FMouseInControl = true;
    update();
}

void TrpSpeedButton::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (!FFlat || !isEnabled() || !FMouseInControl)
        return;
    if (OnMouseLeave)
        OnMouseLeave(this);
    FMouseInControl = false;
    update();
}

void TrpSpeedButton::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::EnabledChange:
        // Asks FGlyph for the image of the new enabled state before the repaint; the returned
        // reference is not kept.
        GlyphImage(isEnabled() ? bsUp : bsDisabled);
        // Disabling clears the hot flag. Re-enabling under the mouse sets it again without waiting
        // for an enter event.
        FMouseInControl = FFlat && isEnabled() && underMouse();
        update();
        break;
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
        FGlyph.FreeImages();   // made with the old colours
        update();
        break;
    case QEvent::FontChange:
        update();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

bool TrpSpeedButton::event(QEvent* event)
{
    // Only this button's own shortcut id is taken. It is consumed even while disabled, when no
    // click happens.
    if (event->type() == QEvent::Shortcut && static_cast<QShortcutEvent*>(event)->shortcutId() == FShortcutId) {
        if (isEnabled())
            Click();
        return true;
    }
    return QWidget::event(event);
}

void TrpSpeedButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The stored state is kept apart, because the local state may be replaced (inactive, disabled)
    // for drawing only, without changing FState.
    const TButtonState remembered = FState;
    const bool enabled = isEnabled();
    TButtonState state = FState;
    // A flat, grayed button that is not hot draws its inactive glyph.
    if (FGrayedInactive && enabled && FFlat && !FMouseInControl)
        state = bsInactive;
    if (!enabled) {
        state = bsDisabled;
        // Disabling ends any drag, so a later release is passed to QWidget and does not click.
        FDragging = false;
    } else if (state == bsDisabled) {
        // A stored disabled state on an enabled button is drawn as exclusive when grouped and
        // down, otherwise as up.
        state = FDown && FGroupIndex != 0 ? bsExclusive : bsUp;
    }

    const QColor face = palette().color(QPalette::Button);
    QRect content = rect();
    // A flat button gets a plain face and shifts its content only while pressed by the mouse.
    // Otherwise a 2-pixel button frame is drawn, the content inset by 2, and shifted by 1 when
    // pressed or held down.
    if (FFlat) {
        painter.fillRect(rect(), face);
        if (state == bsDown)
            content.translate(1, 1);
    } else {
        const bool pressed = state == bsDown || state == bsExclusive;
        const QBrush fill(face);
        qDrawWinButton(&painter, rect(), palette(), pressed, &fill);
        content = rect().adjusted(2, 2, -2, -2);
        if (pressed)
            content.translate(1, 1);
    }
    // For example, a flat down button under the mouse shows no pattern, only the sunken panel;
    // away from the mouse it shows the pattern. A non-flat button shows the pattern whenever it is
    // held down.
    const bool pattern = FFlat
        ? enabled && !FMouseInControl && (state == bsExclusive || (state == bsInactive && remembered == bsExclusive))
        : state == bsExclusive;
    if (pattern)
        painter.fillRect(content, QBrush(PatternImage(face)));
    DrawGlyphAndCaption(painter, content, state);
    // The flat frame is drawn last, over the content: 1 pixel wide, sunken when the stored state
    // is pressed or held, raised otherwise.
    if (FFlat && enabled && (FMouseInControl || remembered == bsExclusive))
        qDrawShadePanel(&painter, rect(), palette(), remembered == bsDown || remembered == bsExclusive, 1);
}

void TrpSpeedButton::DrawGlyphAndCaption(QPainter& painter, const QRect& content, TButtonState state)
{
    // An empty caption passes QSize(), which CalcButtonLayout treats as zero and so also drops the
    // spacing.
    const QSize textSize = FCaption.isEmpty() ? QSize() : fontMetrics().size(kTextFlags, FCaption);
    const TButtonLayoutResult place =
        CalcButtonLayout(content, FGlyph.ImageSize(), textSize, FLayout, FMargin, FSpacing);
    if (!FGlyph.IsEmpty())
        painter.drawImage(place.GlyphPos, GlyphImage(state));
    if (FCaption.isEmpty())
        return;
    painter.setFont(font());
    // The engraved disabled look is white offset by (1,1) with grey on top. Both are aligned
    // top-left, so the two copies stay exactly one pixel apart.
    if (state == bsDisabled) {
        painter.setPen(Qt::white);
        painter.drawText(place.TextRect.translated(1, 1), Qt::AlignLeft | Qt::AlignTop | kTextFlags, FCaption);
        painter.setPen(QColor(0x80, 0x80, 0x80));
        painter.drawText(place.TextRect, Qt::AlignLeft | Qt::AlignTop | kTextFlags, FCaption);
    } else {
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(place.TextRect, Qt::AlignCenter | kTextFlags, FCaption);
    }
}

TrpTBButton::TrpTBButton(QWidget* parent) : TrpSpeedButton(parent)
{
    // Tool bar buttons are always flat, left-aligned and placed by AlignOnToolbar.
    SetFlat(true);
    SetControlAlign(this, alLeft);
    AlignOnToolbar(this);
}

void TrpTBButton::changeEvent(QEvent* event)
{
    // A reparented button is aligned again on its new tool bar.
    if (event->type() == QEvent::ParentChange)
        AlignOnToolbar(this);
    TrpSpeedButton::changeEvent(event);
}

TrpTBSeparator::TrpTBSeparator(QWidget* parent) : QWidget(parent)
{
    resize(8, 8);
    SetControlAlign(this, alLeft);
    AlignOnToolbar(this);
}

void TrpTBSeparator::SetDrawBevel(bool value)
{
    FDrawBevel = value;
    update();
}

void TrpTBSeparator::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ParentChange)
        AlignOnToolbar(this);
    QWidget::changeEvent(event);
}

void TrpTBSeparator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    if (!FDrawBevel)
        return;
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor highlight = palette().color(QPalette::Light);
    // The line runs across the middle: horizontal for a top or bottom alignment, vertical for left
    // or right. Other alignments get only the face fill.
    const TAlign align = ControlAlign(this);
    if (align == alTop || align == alBottom) {
        const int y = height() / 2;
        painter.setPen(shadow);
        // A dark line with a light line just below or beside it gives the etched groove, inset 2
        // pixels at each end.
        painter.drawLine(2, y - 1, width() - 3, y - 1);
        painter.setPen(highlight);
        painter.drawLine(2, y, width() - 3, y);
    } else if (align == alLeft || align == alRight) {
        const int x = width() / 2;
        painter.setPen(shadow);
        painter.drawLine(x - 1, 2, x - 1, height() - 3);
        painter.setPen(highlight);
        painter.drawLine(x, 2, x, height() - 3);
    }
}
