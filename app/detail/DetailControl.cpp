/*
 * Wires the sensor detail and poll history trees into the main window. The constructor sets up
 * both trees, relays history events to the board repaint and to HistorySortOrder, opens each
 * tree's pop-up menu on request and gives four actions their work. Before each Rebuild, Refresh or
 * Adopt, the history methods put the kept sort direction back on the tree, so a fresh fill keeps
 * the direction last chosen. The action handlers work on the history's focused poll or on the
 * settings dialogs, then mark the readings modified, rebuild averages or repaint the board.
 */
#include "app/detail/DetailControl.h"

#include "app/detail/DetailModel.h"
#include "app/detail/DetailTree.h"
#include "app/detail/FPrecision.h"
#include "app/detail/FTimePeriod.h"
#include "app/detail/HistoryActions.h"
#include "app/detail/HistoryRows.h"
#include "app/detail/HistoryTree.h"
#include "app/main/ActionList.h"
#include "app/main/ModalRunner.h"
#include "core/Device/HardConfig.h"
#include "core/Parameters.h"

#include <QAction>
#include <QMenu>
#include <QTreeView>

namespace {

// A pop-up menu shows its actions as they stand when it opens.
void PopUp(TActionList& actions, QMenu* menu, QAbstractItemView* tree, const QPoint& at)
{
    for (QAction* item : menu->actions())
        actions.Update(item);
    // The request's position is relative to the tree's viewport, so it is mapped from there to
    // screen coordinates.
    menu->popup(tree->viewport()->mapToGlobal(at));
}

} // namespace

TDetailControl::TDetailControl(std::unique_ptr<THardConfig>& hardConfig, Parameters& settings, TDetailWindow window,
                               TActionList& actions, const TDetailActions& work)
    : QObject(window.Window), HardConfig(hardConfig), Settings(settings), window_(std::move(window))
{
    SetupDetalTree(*window_.Detail, Settings);
    History = new THistoryTree(*window_.History, HardConfig, Settings);
    connect(History, &THistoryTree::PollApplied, this, [this] { window_.RepaintBoard(); });
    // The direction set from the header is kept here, so the next Rebuild, Refresh or Adopt
    // restores it.
    connect(History, &THistoryTree::SortDirectionChanged, this,
            [this](int direction) { HistorySortOrder = direction; });
    // actions is captured by reference, so the action list must outlive these connections.
    connect(window_.History, &QWidget::customContextMenuRequested, this,
            [this, &actions](const QPoint& at) { PopUp(actions, window_.HistoryMenu, window_.History, at); });
    connect(window_.Detail, &QWidget::customContextMenuRequested, this,
            [this, &actions](const QPoint& at) { PopUp(actions, window_.DetailMenu, window_.Detail, at); });

    actions.SetWork(work.DelTM, [this] { acDelTMExecute(); });
    actions.SetWork(work.CheckSpeed, [this] { acCheckSpeedExecute(); });
    actions.SetWork(work.TimePeriod, [this] { acTimePeriodExecute(); });
    actions.SetWork(work.Precision, [this] { asPrecisionExecute(); });
}

bool TDetailControl::HistoryNodeFocused() const
{
    return History->FocusedPoint().has_value();
}

bool TDetailControl::DetailRowShowsSensor() const
{
    const TDetalModel* rows = DetalModelOf(*window_.Detail);
    // A tree with no detail model counts as showing no sensor.
    return rows && rows->HasSensor();
}

void TDetailControl::AddSiloHistory(TSilos* silo)
{
    History->AddSilos(silo);
}

void TDetailControl::RebuildHistory()
{
    History->SetSortDirection(HistorySortOrder);
    History->Rebuild(window_.Suspensions());
}

void TDetailControl::RefreshHistory()
{
    History->SetSortDirection(HistorySortOrder);
    History->Refresh(window_.Suspensions());
}

void TDetailControl::TakeHistory(THistoryRows rows)
{
    History->SetSortDirection(HistorySortOrder);
    History->Adopt(std::move(rows), window_.Suspensions());
}

// Deleting needs no confirmation; the data file changes only when it is saved next.
void TDetailControl::acDelTMExecute()
{
    const auto poll = History->FocusedPoint();
    // Nothing happens without a focused poll or a hardware tree.
    if (!poll || !HardConfig)
        return;
    bool& modified = *window_.Modified;
    // Polls inside the window built from the focused poll's Unix second and the averaging period
    // are deleted; only a positive count sets the modified flag.
    if (DeletePolls(*HardConfig, DeletionWindow(poll->UnixTime, Settings.AveragePeriod), Settings.AveragePeriod) > 0)
        modified = true;
    // The history is rebuilt whenever the readings stand modified, including when this deletion
    // removed nothing but an earlier change set the flag.
    if (!modified)
        return;
    RebuildHistory();   // the newest poll left is chosen and shown
}

void TDetailControl::acCheckSpeedExecute()
{
    if (const auto poll = History->FocusedPoint())
        CheckTempSpeed(poll->Time);
}

void TDetailControl::CheckTempSpeed(double time)
{
    const QStringList lines = TempSpeedLines(window_.Suspensions(), time, Settings.CheckSpeed);
    // All lines go into one warning, separated by newlines; an empty list shows no message.
    if (!lines.isEmpty())
        AskUser(window_.Window, QMessageBox::Warning, lines.join(QLatin1Char('\n')), QMessageBox::Ok);
}

void TDetailControl::acTimePeriodExecute()
{
    // Only when the dialog returns true are the board's averages rebuilt, using the period then in
    // the settings.
    if (ShowTimePeriodDialog(Settings, window_.Placement(), window_.Window))
        RebuildAverages(window_.Suspensions(), Settings.AveragePeriod);
}

void TDetailControl::asPrecisionExecute()
{
    // A true return only repaints the board; no readings are recomputed.
    if (ShowPrecisionDialog(Settings, window_.Placement(), window_.Window))
        window_.RepaintBoard();
}
