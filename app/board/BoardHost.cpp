/*
 * Builds one TfrSiLoBin per configured silo block on the board panel, loads the layout file into
 * them, fills the one-block exchange submenu from their captions, and then arranges them. Each
 * frame posts WM_ARRANGE_SILOBINS to the window once ArrangeOnResize is on, and eventFilter turns
 * that event into WMArrangeSiloBins; the pointer entering the panel runs BoardMouseEnter.
 * placeFrame_ is set by each frame's select callback, cleared by ReleaseBoard and read when the
 * pointer comes back. unreadLayout_ keeps a path that failed to load until that same path loads,
 * opens or is saved.
 */
#include "app/board/BoardHost.h"

#include "app/board/FrameSiloBin.h"
#include "app/board/SiloBinGrid.h"
#include "app/board/SiloBinLayout.h"
#include "app/main/UnhandledException.h"
#include "app/board/BinPanel.h"
#include "base/Exception.h"
#include "core/Device/Silos.h"
#include "core/ExchangeLog.h"
#include "core/Monitor.h"
#include "core/WindowMessages.h"

#include <QAction>
#include <QMenu>
#include <QScrollArea>

#include <algorithm>

namespace {

// Two frames overlap when the rectangle holding both is no wider and no higher than the two
// side by side: frames that only touch count as overlapping.
bool Overlap(const QRect& a, const QRect& b)
{
    // Example: a = (0,0,100x50) and b = (0,50,100x50) unite to a height of 100, and 50 + 50 >=
    // 100, so touching frames count as overlapping; with b at y = 51 the height is 101 and they do
    // not. An empty union is never an overlap.
    const QRect both = a.united(b);
    return !both.isEmpty() && a.width() + b.width() >= both.width() && a.height() + b.height() >= both.height();
}

// An arrangement steps by one table row; a first frame without rows steps by the board's grid.
int ArrangeStep(const TfrSiLoBin& first)
{
    // The step is kept at 1 or more so that the push-down loop in WMArrangeSiloBins always ends.
    return first.RowCount() > 0 ? std::max(first.RowHeight(), 1) : kBoardGridStep;
}

QString LayoutPath(const Parameters& settings)
{
    return settings.SiloBinsFile.isEmpty() ? DefaultSiloBinsFile() : settings.SiloBinsFile;
}

QString UnreadText(const QString& path, const QString& error)
{
    return QStringLiteral("Файл конфигурации силкорпусов \"%1\" не прочитан: %2").arg(path, error);
}

} // namespace

// Parented to the window, so the host goes with it. Filtering both the window and the panel is
// what routes the arrange event and the panel's Enter into eventFilter.
TBoardHost::TBoardHost(TMonitor& monitor, const TBoardWindow& window, TBinPanel& panel)
    : QObject(window.Window), monitor_(monitor), window_(window), panel_(panel)
{
    window_.Window->installEventFilter(this);
    panel_.installEventFilter(this);
}

TfrSiLoBin* TBoardHost::GetSiloBin(int index) const
{
    // An out-of-range index gives nullptr, which makes FrameSuspensions return an empty list.
    return index >= 0 && index < SiloBinCount() ? siloBins_[static_cast<size_t>(index)] : nullptr;
}

QString TBoardHost::BuildBoard()
{
    window_.Grid->hide();
    // The destructor shows the grid again on every way out of BuildBoard, including an exception
    // raised while the frames are made or the layout is read.
    struct TShowAgain {
        QWidget* grid;
        ~TShowAgain() { grid->show(); }
    } showAgain{window_.Grid};

    for (int i = 0; i < monitor_.Settings.SiloBinCount; ++i) {
        auto* frame = new TfrSiLoBin(monitor_, static_cast<uint8_t>(i + 1), this, &panel_);
        siloBins_.push_back(frame);
        frame->SetEditMode(window_.EditMode->isChecked());
        // The frame is recorded before the window's callback runs, so BoardMouseEnter can later
        // return the focus to it.
        frame->OnSelectSilo = [this, frame](TSilos* silos) {
            placeFrame_ = frame;
            if (OnSelectSilo)
                OnSelectSilo(silos);
        };
        frame->show();
    }
    // The layout is read only after every frame exists. A failure still leaves a built board, and
    // its text is returned.
    const QString failure = LoadSiloBinLayout();
    // The menu is filled after the layout because its item texts are the captions that the layout
    // may set.
    FillBlockMenu();
    // Turned on only now, so the SetGridSize calls made while loading post no arrange events; the
    // single arrangement runs directly below.
    for (TfrSiLoBin* frame : siloBins_)
        frame->ArrangeOnResize = true;
    WMArrangeSiloBins();
    return failure;
}

void TBoardHost::FillBlockMenu()
{
    QMenu* menu = window_.BlockMenu;
    menu->clear();
    for (int i = 0; i < SiloBinCount(); ++i) {
        QAction* item = menu->addAction(siloBins_[static_cast<size_t>(i)]->GetCaption());
        item->setData(i);
        // i is captured by value and is the frame index passed to ExchangeOneBlock.
        connect(item, &QAction::triggered, this, [this, i] {
            if (ExchangeOneBlock)
                RunGuarded(this, [&] { ExchangeOneBlock(i); });
        });
    }
}

void TBoardHost::ReleaseBoard()
{
    placeFrame_ = nullptr;
    std::vector<TfrSiLoBin*> frames;
    // siloBins_ is emptied before any frame is deleted, so the board reads as empty while they are
    // destroyed.
    frames.swap(siloBins_);
    for (TfrSiLoBin* frame : frames)
        delete frame;
    window_.BlockMenu->clear();
}

void TBoardHost::RepaintBoard()
{
    for (TfrSiLoBin* frame : siloBins_)
        frame->vtTree->update();
}

void TBoardHost::WMArrangeSiloBins()
{
    if (siloBins_.empty())
        return;
    const int step = ArrangeStep(*siloBins_.front());
    // Each later frame is pushed down, one step at a time, below each earlier one it overlaps.
    // Example with step 20: fixed at y 0 with height 100, moved at y 50 with height 100 goes to
    // 70, 90, 110 and stops there, because at 100 the two still touch. Frames never move sideways,
    // and frames that are apart horizontally stay where they are.
    for (size_t i = 0; i < siloBins_.size(); ++i)
        for (size_t j = i + 1; j < siloBins_.size(); ++j) {
            const QRect fixed = siloBins_[i]->geometry();
            QRect moved = siloBins_[j]->geometry();
            while (Overlap(fixed, moved))
                moved.translate(0, step);
            // Only a frame whose top changed is moved.
            if (moved.top() != siloBins_[j]->y())
                siloBins_[j]->move(moved.topLeft());
        }
}

void TBoardHost::BoardMouseEnter()
{
    if (siloBins_.empty())
        return;
    const auto focused = std::find_if(siloBins_.begin(), siloBins_.end(),
        [](const TfrSiLoBin* frame) { return frame->vtTree->hasFocus(); });
    // Order of preference: the table that has focus, then placeFrame_, then frame 0.
    TfrSiLoBin* frame = focused != siloBins_.end() ? *focused : placeFrame_ ? placeFrame_ : siloBins_.front();
    frame->vtTree->setFocus(Qt::MouseFocusReason);
}

void TBoardHost::SetEditMode(bool on)
{
    for (TfrSiLoBin* frame : siloBins_)
        frame->SetEditMode(on);
}

QString TBoardHost::LoadSiloBinLayout()
{
    const QString path = LayoutFile();
    const TLayoutLoadResult result = ::LoadSiloBinLayout(siloBins_, path);
    // On a failure the path is remembered, so LayoutUnread blocks writing over it, and the text is
    // logged and returned.
    if (result.State == TLayoutLoadResult::Failed) {
        unreadLayout_ = path;
        const QString failure = UnreadText(path, result.Error);
        monitor_.Log.Post(failure, kLogError);
        return failure;
    }
    // A later success clears the mark only for the same path.
    if (unreadLayout_ == path)
        unreadLayout_.clear();
    // Any state other than Loaded leaves the caption unchanged.
    if (result.State == TLayoutLoadResult::Loaded)
        ShowLayoutFileInCaption();
    return {};
}

// What the frames held is put back when the new file fails part-way, so that nothing changes.
void TBoardHost::OpenSiloBinLayout(const QString& path)
{
    // The current frames are saved as text, so a failed read can be undone by loading that text
    // back before throwing. Settings stay untouched on that path.
    const QByteArray before = LayoutText();
    const TLayoutLoadResult result = ::LoadSiloBinLayout(siloBins_, path);
    if (result.State == TLayoutLoadResult::Failed) {
        LoadSiloBinLayoutText(siloBins_, before);
        throw Exception(UnreadText(path, result.Error).toStdString());
    }
    monitor_.Settings.SiloBinsFile = path;
    unreadLayout_.clear();
    ShowLayoutFileInCaption();
}

void TBoardHost::SaveSiloBinLayout(const QString& path)
{
    ::SaveSiloBinLayout(siloBins_, path);
    // If the save throws, these lines are skipped, and the setting and the unread mark stay as
    // they were.
    monitor_.Settings.SiloBinsFile = path;
    if (unreadLayout_ == path)
        unreadLayout_.clear();
    ShowLayoutFileInCaption();
}

QString TBoardHost::LayoutFile() const
{
    return LayoutPath(monitor_.Settings);
}

QByteArray TBoardHost::LayoutText() const
{
    return SiloBinLayoutText(siloBins_);
}

void TBoardHost::ShowLayoutFileInCaption()
{
    QString caption = window_.Window->windowTitle();
    // Whatever follows the first '|' is replaced. Example: "Product | a.xml" becomes "Product",
    // then "Product | b.xml".
    const qsizetype bar = caption.indexOf(QLatin1Char('|'));
    if (bar >= 0) {
        caption.truncate(bar);
        while (caption.endsWith(QLatin1Char(' ')))
            caption.chop(1);
    }
    window_.Window->setWindowTitle(caption + QStringLiteral(" | ") + LayoutPath(monitor_.Settings));
}

std::vector<TSilos*> TBoardHost::Suspensions() const
{
    std::vector<TSilos*> all;
    for (int i = 0; i < SiloBinCount(); ++i) {
        const std::vector<TSilos*> frame = FrameSuspensions(i);
        all.insert(all.end(), frame.begin(), frame.end());
    }
    return all;
}

std::vector<TSilos*> TBoardHost::SelectedSuspensions() const
{
    std::vector<TSilos*> selected = Suspensions();
    // The filter keeps only Selected entries; a suspension that sits in two cells still comes
    // twice.
    std::erase_if(selected, [](const TSilos* silos) { return !silos->Selected; });
    return selected;
}

std::vector<TSilos*> TBoardHost::FrameSuspensions(int index) const
{
    std::vector<TSilos*> silos;
    if (const TfrSiLoBin* frame = GetSiloBin(index))
        for (int row = 0; row < frame->RowCount(); ++row)
            for (int col = 0; col < frame->ColCount(); ++col)
                if (TSilos* s = frame->GetSilo(row, col))
                    silos.push_back(s);
    return silos;
}

void TBoardHost::ShowSilosDetail(const QString& caption, TSilos* silos)
{
    if (ShowDetail)
        ShowDetail(caption, silos);
}

bool TBoardHost::eventFilter(QObject* watched, QEvent* event)
{
    // The arrange event is consumed here. Enter is only observed and is passed on.
    if (watched == window_.Window && event->type() == WM_ARRANGE_SILOBINS) {
        RunUnattended(this, [this] { WMArrangeSiloBins(); });
        return true;
    }
    if (watched == &panel_ && event->type() == QEvent::Enter)
        RunUnattended(this, [this] { BoardMouseEnter(); });
    return QObject::eventFilter(watched, event);
}
