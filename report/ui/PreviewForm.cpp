/*
 * Builds and runs the preview window: a toolbar strip, a page area with its own scroll bars and
 * page buttons, a bottom strip with the page label, and a zoom menu. The window takes the report's
 * prepared pages with TakePages and gives them back with ReturnPages, so only one side holds them
 * at a time. FormResize lays every page out at the current scale and sets the scroll ranges.
 * Scrolling moves the page box and works out which page is current, and that page number drives
 * the label, the page buttons, links and the search. Keys pressed on the window or on its page
 * area all go through FormKeyDown.
 */
#include "report/ui/PreviewForm.h"

#include <algorithm>
#include <exception>
#include <optional>

#include <QActionGroup>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScrollBar>

#include "base/Rounding.h"
#include "report/engine/EMFPages.h"
#include "report/engine/Report.h"
#include "report/runtime/ModalResult.h"
#include "report/runtime/RunContext.h"
#include "report/runtime/TextRoutines.h"
#include "report/ui/ContextHelp.h"
#include "report/ui/FormPosition.h"
#include "report/ui/FormRoutines.h"
#include "report/ui/PBox.h"
#include "report/ui/PageTexts.h"
#include "report/ui/PreviewGlyphs.h"
#include "report/ui/PreviewSearchForm.h"
#include "report/ui/SpeedButton.h"

namespace {

// ScrollToPage subtracts it, so a page's top edge comes to rest this far below the top of the box.
constexpr int kGap = 10;   // the layout's margin round the pages
// One arrow key, or one click on a scroll bar's arrow, moves the view by this many pixels.
constexpr int kSmallStep = 10;
// PageUp and PageDown without Ctrl, and a click on a scroll bar's track, move the view by this
// many pixels.
constexpr int kLargeStep = 200;
// The zoom button's least width.
constexpr int kZoomButtonWidth = 53;
// The page label's least width, and room beyond its text for the font's overhang.
constexpr int kPageLabelWidth = 90;
// Added to the measured text width in ShowPageNumber, after the layout margins and the frame.
constexpr int kPageLabelSlack = 2;

QScrollBar* MakeScrollBar(Qt::Orientation orientation, const char* name, QWidget* parent)
{
    auto* bar = Named(new QScrollBar(orientation, parent), name);
    // This range only holds until FormResize sets it from the page layout, or to 0 when there are
    // no pages.
    bar->setRange(0, 32000);
    bar->setPageStep(kLargeStep);
    bar->setSingleStep(kSmallStep);
    // The bar never takes the keyboard focus, so keys stay with ScrollBox1 and its event filter.
    bar->setFocusPolicy(Qt::NoFocus);
    return bar;
}

// A sunken frame round a label of the bottom strip.
QFrame* MakeBevel(const char* name, QLabel*& label, const char* labelName, int width, QWidget* parent)
{
    auto* bevel = Named(new QFrame(parent), name);
    bevel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bevel->setFixedWidth(width);
    // The frame and its label carry the same help tag, so either one answers for the page labels.
    bevel->setProperty("Tag", htPageLabels);
    label = Named(new QLabel(bevel), labelName);
    label->setProperty("Tag", htPageLabels);
    auto* inside = new QHBoxLayout(bevel);
    inside->setContentsMargins(3, 0, 3, 0);
    inside->addWidget(label);
    return bevel;
}

// The page a link names with "@" and a number after it; none for any other link.
std::optional<int> LinkedPage(const QString& link)
{
    // For "@5" this gives 5. With no "@", the number flag stays false and the result is none.
    // "x@abc" and a trailing "@" fail toInt and also give none. "@-3" gives -3, which
    // GoToLinkedPage raises to page 1.
    const qsizetype at = link.indexOf(QLatin1Char('@'));
    bool number = false;
    const int page = at < 0 ? 0 : link.mid(at + 1).toInt(&number);
    return number ? std::optional<int>(page) : std::nullopt;
}

} // namespace

TrpPreviewForm::TrpPreviewForm(TrpRunContext& context, KeyValueStore* store, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      context_(context), store_(store)
{
    setObjectName(QStringLiteral("rpPreviewForm"));
    // The driver names a window it shows; until then it is a preview.
    setWindowTitle(LoadFrResString(context_, 55207));   // "Preview"
    resize(459, 293);
    // The window opens maximized, so the size above only applies once it is restored.
    setWindowState(Qt::WindowMaximized);
    MakeToolbar();
    MakePageArea();
    // These three must run before Localize below, because it sets the texts of the zoom items and
    // the tool tips of the buttons they create.
    MakeZoomMenu();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(TPanel);
    // The page area takes all the stretch, and the toolbar keeps its fixed 33-pixel height.
    column->addWidget(PreviewPanel, 1);
    Localize();
}

TrpPreviewForm::~TrpPreviewForm()
{
    // Pages outlive their report only when a window of their own outlived it: they are dropped
    // unfreed then, since freeing them would reach into the report.
    if (pages_ && !report_)
        (void)pages_.release();
}

TrpTBButton* TrpPreviewForm::AddButton(const char* name, int width, int helpTag)
{
    // Every button is a child of Panel1, so SetupButtons can find them all among Panel1's
    // children.
    auto* button = Named(new TrpTBButton(Panel1), name);
    button->setFixedSize(width, 24);
    button->SetGrayedInactive(false);
    // The help tag is stored as the "Tag" property. HelpBtn gets 0.
    button->setProperty("Tag", helpTag);
    return button;
}

TrpTBSeparator* TrpPreviewForm::AddSeparator(const char* name)
{
    auto* separator = Named(new TrpTBSeparator(Panel1), name);
    separator->setFixedSize(8, 24);
    separator->SetDrawBevel(false);
    return separator;
}

void TrpPreviewForm::MakeToolbar()
{
    TPanel = Named(new QWidget(this), "TPanel");
    TPanel->setFixedHeight(33);
    Bevel2 = Named(new QFrame(TPanel), "Bevel2");
    Bevel2->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    Bevel2->setFixedHeight(2);
    Panel1 = Named(new QWidget(TPanel), "Panel1");
    Panel1->setFixedHeight(24);
    auto* strip = new QHBoxLayout(Panel1);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(0);
    strip->setAlignment(Qt::AlignLeft);
    auto* bar = new QVBoxLayout(TPanel);
    bar->setContentsMargins(4, 0, 4, 3);
    bar->setSpacing(4);
    bar->addWidget(Bevel2);
    bar->addWidget(Panel1);

    ZoomBtn = AddButton("ZoomBtn", kZoomButtonWidth, htZoom);
    ZoomBtn->SetMargin(3);
    rpTBSeparator1 = AddSeparator("rpTBSeparator1");
    LoadBtn = AddButton("LoadBtn", 24, htLoad);
    SaveBtn = AddButton("SaveBtn", 24, htSave);
    PrintBtn = AddButton("PrintBtn", 24, htPrint);
    PageSetupBtn = AddButton("PageSetupBtn", 18, htPrint);
    rpTBSeparator2 = AddSeparator("rpTBSeparator2");
    FindBtn = AddButton("FindBtn", 24, htFind);
    HelpBtn = AddButton("HelpBtn", 24, 0);
    rpTBSeparator3 = AddSeparator("rpTBSeparator3");
    ExitBtn = AddButton("ExitBtn", 24, htExit);

    // Pairs each button with its glyph, so one loop can set all eight.
    const std::pair<TrpTBButton*, TPreviewGlyph> glyphs[] = {
        {ZoomBtn, TPreviewGlyph::Zoom}, {LoadBtn, TPreviewGlyph::Open},       {SaveBtn, TPreviewGlyph::Save},
        {PrintBtn, TPreviewGlyph::Print}, {PageSetupBtn, TPreviewGlyph::PageSetup}, {FindBtn, TPreviewGlyph::Find},
        {HelpBtn, TPreviewGlyph::Help}, {ExitBtn, TPreviewGlyph::Exit},
    };
    for (const auto& [button, glyph] : glyphs)
        button->SetGlyph(PreviewGlyph(glyph));

    ZoomBtn->OnClick = [this](QObject*) { ZoomBtnClick(); };
    LoadBtn->OnClick = [this](QObject*) { LoadBtnClick(); };
    SaveBtn->OnClick = [this](QObject*) { SaveBtnClick(); };
    PrintBtn->OnClick = [this](QObject*) { PrintBtnClick(); };
    PageSetupBtn->OnClick = [this](QObject*) { PageSetupBtnClick(); };
    FindBtn->OnClick = [this](QObject*) { FindBtnClick(); };
    // The context help is created with the form and the help button before that button is given
    // its click handler.
    help_ = new TrpContextHelp(*this, *HelpBtn);
    HelpBtn->OnClick = [this](QObject*) { HelpBtnClick(); };
    ExitBtn->OnClick = [this](QObject*) { ExitBtnClick(); };
}

void TrpPreviewForm::MakePageArea()
{
    PreviewPanel = Named(new QWidget(this), "PreviewPanel");
    ScrollBox1 = Named(new QWidget(PreviewPanel), "ScrollBox1");
    ScrollBox1->setFocusPolicy(Qt::StrongFocus);
    // Key presses on the page area reach FormKeyDown through eventFilter, even while the page area
    // sits in another window.
    ScrollBox1->installEventFilter(this);
    PBox = new TrpPBox(*this, ScrollBox1);
    auto* box = new QVBoxLayout(ScrollBox1);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(PBox);

    RPanel = Named(new QWidget(PreviewPanel), "RPanel");
    RPanel->setFixedWidth(16);
    VScrollBar = MakeScrollBar(Qt::Vertical, "VScrollBar", RPanel);
    PgUp = Named(new TrpSpeedButton(RPanel), "PgUp");
    PgDown = Named(new TrpSpeedButton(RPanel), "PgDown");
    // Sized to the 16-pixel width of the right strip.
    for (TrpSpeedButton* button : {PgUp, PgDown})
        button->setFixedSize(16, 16);
    PgUp->SetGlyph(PreviewGlyph(TPreviewGlyph::PageUp));
    PgDown->SetGlyph(PreviewGlyph(TPreviewGlyph::PageDown));
    auto* strip = new QVBoxLayout(RPanel);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(0);
    strip->addWidget(VScrollBar, 1);
    strip->addSpacing(1);
    strip->addWidget(PgUp);
    strip->addWidget(PgDown);

    BPanel = Named(new QWidget(PreviewPanel), "BPanel");
    BPanel->setFixedHeight(18);
    Bevel1 = MakeBevel("Bevel1", Label1, "Label1", kPageLabelWidth, BPanel);
    Bevel3 = MakeBevel("Bevel3", Label2, "Label2", 200, BPanel);
    HScrollBar = MakeScrollBar(Qt::Horizontal, "HScrollBar", BPanel);
    auto* bottom = new QHBoxLayout(BPanel);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    bottom->addWidget(Bevel1);
    bottom->addWidget(Bevel3);
    bottom->addWidget(HScrollBar, 1);
    // The bar ends where the right strip begins.
    corner_ = Named(new QWidget(BPanel), "Corner");
    // Matches RPanel's width, so the horizontal bar stops where the vertical strip starts.
    // ShowScrollBars hides it together with that strip.
    corner_->setFixedWidth(16);
    bottom->addWidget(corner_);

    auto* grid = new QGridLayout(PreviewPanel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(ScrollBox1, 0, 0);
    grid->addWidget(RPanel, 0, 1);
    grid->addWidget(BPanel, 1, 0, 1, 2);
    connect(VScrollBar, &QScrollBar::valueChanged, this, [this](int position) { VScrollBarChange(position); });
    connect(HScrollBar, &QScrollBar::valueChanged, this, [this](int position) { HScrollBarChange(position); });
    PgUp->OnClick = [this](QObject*) { PgUpClick(); };
    PgDown->OnClick = [this](QObject*) { PgDownClick(); };
}

void TrpPreviewForm::MakeZoomMenu()
{
    ProcMenu = Named(new QMenu(this), "ProcMenu");
    zoomItems_ = new QActionGroup(this);
    // A tag is either a percentage or a scale mode. Localize and N3Click treat smPageWidth through
    // smTwoPages as one run of mode tags that no percentage shares. Only 100 starts out checked.
    for (const int tag : {200, 150, 100, 75, 50, 25, 10, int(smPageWidth), int(smWholePage), int(smTwoPages)}) {
        QAction* item = ProcMenu->addAction(QStringLiteral("%1%").arg(tag));
        item->setData(tag);
        item->setCheckable(true);
        item->setChecked(tag == 100);
        zoomItems_->addAction(item);
    }
    connect(ProcMenu, &QMenu::triggered, this, [this](QAction* item) { N3Click(item); });
}

void TrpPreviewForm::Localize()
{
    // Called from the constructor, ShowPreview and showEvent. Each mode item reads its text at
    // 53020 plus its distance from smPageWidth, so a tag one past smPageWidth reads 53021. The
    // percentage items keep the "%1%" texts they were given.
    for (QAction* item : zoomItems_->actions()) {
        const int tag = item->data().toInt();
        if (tag >= smPageWidth && tag <= smTwoPages)
            item->setText(LoadFrResString(context_, 53020 + tag - smPageWidth));
    }
    const std::pair<TrpTBButton*, int> hints[] = {
        {ZoomBtn, 53024}, {LoadBtn, 53025}, {SaveBtn, 53026}, {PrintBtn, 53027},
        {FindBtn, 53028}, {HelpBtn, 53032}, {ExitBtn, 53023},
    };
    for (const auto& [button, id] : hints)
        button->setToolTip(LoadFrResString(context_, id));
    // The engine's texts have none for it.
    PageSetupBtn->setToolTip(QStringLiteral("Параметры страницы"));
}

void TrpPreviewForm::ShowScrollBars(bool vertical, bool horizontal)
{
    // The corner goes with the vertical strip, so a hidden strip leaves no empty square at the end
    // of the horizontal bar.
    RPanel->setVisible(vertical);
    corner_->setVisible(vertical);
    BPanel->setVisible(horizontal);
}

int TrpPreviewForm::PageCount() const
{
    return pages_ ? pages_->Count() : 0;
}

bool TrpPreviewForm::ToolbarOnWindow() const
{
    // False once the toolbar panel has been moved under another widget. SetupButtons then hides
    // Help and Close.
    return TPanel->parentWidget() == this;
}

void TrpPreviewForm::TakePages(TrpReport& report)
{
    report_ = &report;
    // The window now owns the pages and the report gets a new, empty list. That is why a failed
    // load or a failed command leaves the report's list empty.
    pages_ = std::move(report.EMFPages);
    pagesRebuildable_ = report.Rebuildable;
    report.EMFPages = std::make_unique<TrpEMFPages>(report);
}

void TrpPreviewForm::ReturnPages()
{
    if (!report_ || !pages_)
        return;
    // Hands the pages and their rebuildable flag back, and the report's empty list is replaced.
    // pages_ is then null, so HoldsPages stays false until the next TakePages.
    report_->EMFPages = std::move(pages_);
    report_->Rebuildable = pagesRebuildable_;
}

void TrpPreviewForm::CheckZoomItem()
{
    // A fixed scale of 0.75 gives tag 75 and checks the 75% item. A scale of 0.8 gives 80, which
    // no item has. The group is exclusive, so in that case the item checked before stays checked.
    const int tag = ScaleMode == smFixed ? int(Round(Scale * 100)) : int(ScaleMode);
    for (QAction* item : zoomItems_->actions())
        if (item->data().toInt() == tag)
            item->setChecked(true);
}

void TrpPreviewForm::ResetView(bool toFirstPage)
{
    // The scale and mode come from the run context, where N3Click last stored them, so a rebuild
    // or a new preview opens at the same zoom.
    Scale = context_.LastScale;
    ScaleMode = TrpScaleMode(context_.LastScaleMode);
    CheckZoomItem();
    Found = false;
    if (toFirstPage) {
        CurPage = 1;
        ScrollOffsetX = ScrollOffsetY = 0;
        lastHPosition_ = lastVPosition_ = 0;
        // The signals are blocked so that the reset values do not run the change handlers, which
        // would scroll the box by the old offset and pick a current page from the old layout.
        const QSignalBlocker vertical(VScrollBar);
        const QSignalBlocker horizontal(HScrollBar);
        VScrollBar->setValue(0);
        HScrollBar->setValue(0);
    }
    // A rebuild may have left fewer pages than the page shown.
    CurPage = std::clamp(CurPage, 1, std::max(PageCount(), 1));
    ShowPageNumber();
    FormResize();
    for (int i = 0; i < PageCount(); ++i) {
        // Every page is marked not visible and its objects are released. The search relies on this
        // flag to decide which pages' objects it may release again.
        pages_->Page(i).Visible = false;
        pages_->ReleaseObjects(i);
    }
    PBox->update();
}

void TrpPreviewForm::FormResize()
{
    if (!HoldsPages()) {
        // An empty preview: nothing to lay out or scroll.
        layout_ = {};
        for (QScrollBar* bar : {VScrollBar, HScrollBar}) {
            bar->setRange(0, 0);
            bar->setEnabled(false);
        }
        return;
    }
    // Held false while the scale, layout and scroll ranges change, and set true once they are
    // consistent again.
    PaintEnabled = false;
    const QSize box = PBox->size();
    const TPaperGeometry& current = pages_->Page(CurPage - 1).PaperGeometry;
    // For a fit mode the scale comes from the current page's size in the box. For smFixed the
    // scale passed in stays as it is.
    Scale = ModeScale(ScaleMode, Scale, box, QSize(current.PageWidth, current.PageHeight));
    if (ScaleMode == smFixed)
        CheckZoomItem();
    const QString zoom = QStringLiteral("%1%").arg(Round(Scale * 100));
    ZoomBtn->SetCaption(zoom);
    // Wide enough for the zoom's whole caption, and no narrower than for "200%", so that it does
    // not jump at every zoom.
    ZoomBtn->setFixedWidth(std::max({kZoomButtonWidth, ZoomBtn->FittingWidth(zoom),
                                     ZoomBtn->FittingWidth(QStringLiteral("200%"))}));
    std::vector<QSize> sizes;
    sizes.reserve(size_t(PageCount()));
    for (int i = 0; i < PageCount(); ++i) {
        const TPaperGeometry& g = pages_->Page(i).PaperGeometry;
        sizes.emplace_back(g.PageWidth, g.PageHeight);
    }
    // Gives each page's rectangle at this scale together with the horizontal and vertical scroll
    // ranges.
    layout_ = LayOutPages(sizes, Scale, box, ScaleMode);
    HScrollBar->setRange(0, layout_.HorzRange);
    HScrollBar->setEnabled(layout_.HorzRange > 0);
    VScrollBar->setRange(0, layout_.VertRange);
    VScrollBar->setEnabled(layout_.VertRange > 0);
    // The focus is only set while the window is shown, since focus on a hidden window would not
    // stick.
    if (isVisible())
        ScrollBox1->setFocus();
    // After a new layout, the current page is brought back to the top of the view.
    ScrollToPage();
    PaintEnabled = true;
    PBox->update();
}

void TrpPreviewForm::ShowPageNumber()
{
    if (!HoldsPages()) {
        Label1->clear();
        return;
    }
    const QString word = LoadFrResString(context_, 55004);
    // With 12 pages on page 3, the label shows the word, then "3/12". The width is measured for
    // "12/12".
    const QString text = QStringLiteral("%1 %2/%3").arg(word).arg(CurPage).arg(PageCount());
    Label1->setText(text);
    // Wide enough for the page count's digits in both numbers: no number is ever cut, and the
    // strip does not jump while the pages are turned.
    const QFontMetrics metrics(Label1->font());
    const QString widest = QStringLiteral("%1 %2/%2").arg(word).arg(PageCount());
    const int textWidth = std::max(metrics.horizontalAdvance(widest), metrics.horizontalAdvance(text));
    const QMargins inside = Bevel1->layout()->contentsMargins();
    Bevel1->setFixedWidth(std::max(kPageLabelWidth, textWidth + inside.left() + inside.right() +
                                                        2 * Bevel1->frameWidth() + kPageLabelSlack));
    // Runs each time the page number is shown, whether the page changed by scrolling, a button, a
    // key, a link or a search.
    if (OnPageChanged)
        OnPageChanged(CurPage);
}

void TrpPreviewForm::ScrollToPage()
{
    if (HoldsPages() && size_t(CurPage) <= layout_.PageRects.size())
        VScrollBar->setValue(layout_.PageRects[size_t(CurPage - 1)].top() - kGap);
}

void TrpPreviewForm::VScrollBarChange(int position)
{
    // Moving the bar from 100 to 300 scrolls the content 200 pixels up, by the difference from the
    // last position.
    PBox->scroll(0, lastVPosition_ - position);
    lastVPosition_ = position;
    ScrollOffsetY = -position;
    // The page whose row holds the line just below the top edge (the current one when its row
    // does); between rows nothing changes. At the end the view shows the last row whole: its
    // last page is the one named.
    const int line = position + kGap + 1;
    const auto holdsLine = [&](size_t i) {
        const QRect& r = layout_.PageRects[i];
        return r.top() < line && line < r.top() + r.height();
    };
    const size_t current = size_t(CurPage - 1);
    // Once the view is at the bottom, the page picked by the line rule may not be the last one, so
    // the last page is named directly.
    if (position > 0 && position >= VScrollBar->maximum()) {
        CurPage = PageCount();
    } else if (current >= layout_.PageRects.size() || !holdsLine(current)) {
        for (size_t i = 0; i < layout_.PageRects.size(); ++i)
            if (holdsLine(i)) {
                CurPage = int(i) + 1;
                break;
            }
    }
    ShowPageNumber();
}

void TrpPreviewForm::HScrollBarChange(int position)
{
    // Same as the vertical case: the box is scrolled by the difference, and the offset is kept
    // negative for painting.
    PBox->scroll(lastHPosition_ - position, 0);
    lastHPosition_ = position;
    ScrollOffsetX = -position;
}

void TrpPreviewForm::PgUpClick()
{
    if (!HoldsPages())
        return;
    // On the first page the number stays, but the view still scrolls back to that page's top.
    if (CurPage > 1)
        --CurPage;
    ShowPageNumber();
    ScrollToPage();
}

void TrpPreviewForm::PgDownClick()
{
    if (!HoldsPages())
        return;
    if (CurPage < PageCount())
        ++CurPage;
    ShowPageNumber();
    ScrollToPage();
}

void TrpPreviewForm::ZoomBtnClick()
{
    ProcMenu->popup(ZoomBtn->mapToGlobal(QPoint(0, ZoomBtn->height())));
}

void TrpPreviewForm::N3Click(QAction* item)
{
    if (!HoldsPages())
        return;
    ScrollOffsetX = 0;
    const int tag = item->data().toInt();
    // A mode tag keeps the current Scale for FormResize to replace. Any other tag is a fixed
    // percentage, so 75 gives a scale of 0.75.
    if (tag >= smPageWidth && tag <= smTwoPages) {
        ScaleMode = TrpScaleMode(tag);
    } else {
        ScaleMode = smFixed;
        Scale = tag / 100.0;
    }
    item->setChecked(true);
    Found = false;
    // The view returns to the left edge, and ScrollOffsetX is cleared above to match.
    HScrollBar->setValue(0);
    FormResize();
    // Stored after FormResize, so a fit mode saves the scale it worked out. ResetView restores
    // both.
    context_.LastScale = Scale;
    context_.LastScaleMode = ScaleMode;
    PBox->update();
}

bool TrpPreviewForm::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // Returns whether the key was taken. Without pages, none is taken, so the host or the dialog
    // handles it.
    if (!HoldsPages())
        return false;
    const bool control = modifiers & Qt::ControlModifier;
    const auto step = [](QScrollBar* bar, int by) { bar->setValue(bar->value() + by); };
    switch (key) {
    case Qt::Key_Up:
        step(VScrollBar, -kSmallStep);
        break;
    case Qt::Key_Down:
        step(VScrollBar, kSmallStep);
        break;
    case Qt::Key_Left:
        step(HScrollBar, -kSmallStep);
        break;
    case Qt::Key_Right:
        step(HScrollBar, kSmallStep);
        break;
    case Qt::Key_PageUp:
        // Ctrl turns a whole page. Without Ctrl the view scrolls by one large step.
        control ? PgUpClick() : step(VScrollBar, -kLargeStep);
        break;
    case Qt::Key_PageDown:
        control ? PgDownClick() : step(VScrollBar, kLargeStep);
        break;
    case Qt::Key_Space:
        ZoomBtnClick();
        break;
    case Qt::Key_Escape:
        // An embedded page area has no window of its own to close: the host's Escape stays its.
        if (PreviewPanel->window() != this)
            return false;
        ExitBtnClick();
        break;
    case Qt::Key_Home:
        if (!control)
            return false;
        VScrollBar->setValue(0);
        break;
    case Qt::Key_End:
        if (!control)
            return false;
        CurPage = PageCount();
        ShowPageNumber();
        ScrollToPage();
        break;
    case Qt::Key_O:
    case Qt::Key_S:
    case Qt::Key_F:
    case Qt::Key_P:
        if (!control)
            return false;
        if (key == Qt::Key_O)
            LoadBtnClick();
        else if (key == Qt::Key_S)
            SaveBtnClick();
        else if (key == Qt::Key_F)
            FindBtnClick();
        else if (PrintBtn->isEnabled())
            PrintBtnClick();
        break;
    // Ctrl+F3 is taken and does nothing. F3 goes on with the last search, starting from the
    // current page.
    case Qt::Key_F3:
        if (control)
            break;
        if (!SearchText.isEmpty()) {
            StartSearchAtCurrentPage();
            FindNextText();
        }
        break;
    default:
        // Any other key with Ctrl is taken without doing anything.
        return control;
    }
    return true;
}

void TrpPreviewForm::keyPressEvent(QKeyEvent* event)
{
    if (FormKeyDown(event->key(), event->modifiers()))
        return;
    // Not the dialog's key handling: Escape and Enter never end the window by themselves.
    QWidget::keyPressEvent(event);
}

bool TrpPreviewForm::eventFilter(QObject* watched, QEvent* event)
{
    // The keys of the page area are the window's, also while an embedded preview borrows it.
    if (watched == ScrollBox1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // A key FormKeyDown does not take goes on to the page area as usual.
        if (FormKeyDown(key->key(), key->modifiers()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

QString TrpPreviewForm::LinkCaption(const QString& link) const
{
    const std::optional<int> page = LinkedPage(link);
    // "@4" gives the page word followed by 4. Any other link is shown as it is.
    return page ? QStringLiteral("%1 %2").arg(LoadFrResString(context_, 55004)).arg(*page) : link;
}

void TrpPreviewForm::GoToLinkedPage(const QString& link)
{
    const std::optional<int> page = LinkedPage(link);
    // A page past the last one is ignored. A page of 0 or below goes to page 1.
    if (!page || *page > PageCount())
        return;
    CurPage = std::max(*page, 1);
    ShowPageNumber();
    ScrollToPage();
}

// ---- Search

void TrpPreviewForm::StartSearchAtCurrentPage()
{
    // SearchPage is counted from 0 and CurPage from 1. If a hit was found on page index 2 at
    // record 5, SearchPage is 2 and SearchRecord is 6. On page 3 the next search goes on from
    // record 6. On page 5 it starts over at index 4, record 0.
    if (CurPage != SearchPage + 1) {
        SearchPage = CurPage - 1;
        SearchRecord = 0;
    }
}

void TrpPreviewForm::FindBtnClick()
{
    if (!report_ || !pages_)
        return;
    TrpPreviewSearchForm dialog(context_, DialogParent());
    if (dialog.exec() != mrOk || dialog.Edit1->text().isEmpty())
        return;
    // The place marked was found for the search before: a search for this text that finds
    // nothing must not leave it marked as if found there.
    if (Found) {
        Found = false;
        PBox->update();
    }
    SearchCaseSensitive = dialog.CB1->isChecked();
    // Without case sensitivity the text is upper-cased here and the flag is passed to
    // FindDrawnText, so both sides compare in one case.
    SearchText = SearchCaseSensitive ? dialog.Edit1->text() : dialog.Edit1->text().toUpper();
    // RB1 starts from the first page. Otherwise the search goes on from the current page.
    if (dialog.RB1->isChecked()) {
        SearchPage = 0;
        SearchRecord = 0;
    } else {
        StartSearchAtCurrentPage();
    }
    FindNextText();
}

void TrpPreviewForm::FindNextText()
{
    if (!HoldsPages() || SearchText.isEmpty())
        return;
    PaintEnabled = false;
    // The search runs from SearchPage to the last page and does not wrap. Only the first page
    // starts at SearchRecord; every later page starts at record 0.
    for (int page = std::max(SearchPage, 0); page < PageCount(); ++page) {
        TrpEMFPage& p = pages_->Page(page);
        const QRect whole(0, 0, p.PaperGeometry.PageWidth, p.PaperGeometry.PageHeight);
        std::optional<TrpTextHit> hit;
        try {
            // The page is read at scale 1.0 over its whole size, so the hit's bounds are in page
            // units, and ShowFound scales them.
            hit = FindDrawnText(DrawnTexts(*pages_, page, PageDrawRect(p, whole, 1.0)), SearchText,
                                SearchCaseSensitive, page == SearchPage ? SearchRecord : 0);
        } catch (const std::exception& error) {
            // A page whose texts cannot be read is logged and skipped, and the search goes on with
            // the next page.
            context_.Log(QString::fromUtf8(error.what()));
        }
        // Objects loaded just for this search are released unless the page is on screen.
        if (!p.Visible)
            pages_->ReleaseObjects(page);
        if (hit) {
            SearchPage = page;
            // One past the hit, so the next F3 finds the next text and not this one again.
            SearchRecord = hit->Record + 1;
            PaintEnabled = true;
            ShowFound(page, hit->Bounds);
            return;
        }
    }
    // Nothing further: the view and the place to go on from stay as they were.
    PaintEnabled = true;
}

void TrpPreviewForm::ShowFound(int page, const QRect& bounds)
{
    const QRect& r = layout_.PageRects[size_t(page)];
    // With bounds starting at 100, a scale of 0.5 and the page's rect starting at 10, the place
    // starts at 60.
    const QRect place(r.left() + int(Round(bounds.left() * Scale)), r.top() + int(Round(bounds.top() * Scale)),
                      int(Round(bounds.width() * Scale)), int(Round(bounds.height() * Scale)));
    // The page's top (left) edge just inside the box, unless the place would be beyond the box
    // then: the place just inside the box's far edge.
    const auto position = [](int pageStart, int placeEnd, int boxLength) {
        const int start = pageStart - kGap;
        // With a page top of 1230, start is 1220. If the place ends at 2000 in a box 600 high, 780
        // is more than 600, so the bar goes to 2000 − 600 + 10 = 1410. Otherwise it goes to 1220.
        return placeEnd - start > boxLength ? placeEnd - boxLength + kGap : start;
    };
    VScrollBar->setValue(position(r.top(), place.top() + place.height(), PBox->height()));
    HScrollBar->setValue(position(r.left(), place.left() + place.width(), PBox->width()));
    // After scrolling, which makes the first page of the row current.
    CurPage = page + 1;
    ShowPageNumber();
    Found = true;
    // The marked page and bounds are kept for painting. FindBtnClick clears Found before a new
    // search.
    FoundPage = page;
    FoundRect = bounds;
    // Painted at once, not queued, so the mark appears before any further search.
    PBox->repaint();
}

// ---- Context help

void TrpPreviewForm::HelpBtnClick()
{
    help_->Start();
}

void TrpPreviewForm::showEvent(QShowEvent* event)
{
    // The texts are loaded again each time the window is shown, before it appears.
    Localize();
    QDialog::showEvent(event);
}
