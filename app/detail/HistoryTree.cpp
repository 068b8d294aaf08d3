/*
 * Wraps the history QTreeView around a THistoryModel that it creates and owns through Qt's parent
 * chain. Rebuild, Refresh and Adopt each hand their rows to the model and then move the tree's
 * current row to the newest poll. That move raises the selection model's currentChanged signal,
 * which runs vtHistoryFocusChanged, which applies the poll to the hardware config and emits
 * PollApplied. A header click flips the model's direction, updates the sort indicator and emits
 * SortDirectionChanged.
 */
#include "app/detail/HistoryTree.h"

#include "app/detail/HistoryActions.h"
#include "app/detail/HistoryModel.h"
#include "app/detail/HistoryRows.h"
#include "core/Device/HardConfig.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTreeView>

#include <algorithm>

namespace {
constexpr int kColumnWidth = 110;
}

THistoryTree::THistoryTree(QTreeView& tree, const std::unique_ptr<THardConfig>& hardConfig,
                           const Parameters& settings)
    : QObject(&tree), FTree(tree), FHardConfig(hardConfig), FSettings(settings), FModel(new THistoryModel(this))
{
    // setModel must come before the connect at the end: the selection model that the tree's
    // currentChanged comes from is the one made for this model, and a connection made earlier
    // would stay on the old one.
    FTree.setModel(FModel);
    FTree.setSelectionBehavior(QAbstractItemView::SelectRows);
    FTree.setSelectionMode(QAbstractItemView::SingleSelection);
    FTree.setAllColumnsShowFocus(true);
    FTree.setUniformRowHeights(true);
    FTree.setSortingEnabled(false);   // the model keeps its own order
    QHeaderView* header = FTree.header();
    header->resizeSection(0, kColumnWidth);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    ShowSortIndicator();
    // The lambda passes no section, so a click on any column flips the same time order.
    connect(header, &QHeaderView::sectionClicked, this, [this] { vtHistoryHeaderClick(); });
    connect(FTree.selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { vtHistoryFocusChanged(current); });
}

void THistoryTree::Clear()
{
    FModel->Clear();
}

void THistoryTree::Rebuild(const std::vector<TSilos*>& suspensions)
{
    FModel->Rebuild(suspensions);
    ChooseNewest();
}

void THistoryTree::Refresh(const std::vector<TSilos*>& suspensions)
{
    FModel->Refresh(suspensions);
    ChooseNewest();
}

void THistoryTree::Adopt(THistoryRows rows, const std::vector<TSilos*>& suspensions)
{
    FModel->Adopt(std::move(rows), suspensions);
    ChooseNewest();
}

void THistoryTree::ChooseNewest()
{
    // The poll the tree shows selected is the one chosen: focusing it shows it on the sensors,
    // so the board and the reports have it from the start, without a click on it.
    FTree.setCurrentIndex(QModelIndex());
    const QModelIndex newest = FModel->NewestPoll();
    if (!newest.isValid())
        return;
    // A single row is selected as well as made current, so FirstSelectedPoint and FocusedPoint
    // both give the newest poll.
    FTree.selectionModel()->setCurrentIndex(newest, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    FTree.scrollTo(newest, QAbstractItemView::PositionAtCenter);
}

void THistoryTree::AddSilos(const TSilos* silos)
{
    FModel->AddSilos(silos);
}

int THistoryTree::SortDirection() const
{
    return FModel->Direction();
}

void THistoryTree::SetSortDirection(int direction)
{
    // The header indicator is redrawn from the model's direction after the change, so it can never
    // show the old order.
    FModel->SetDirection(direction);
    ShowSortIndicator();
}

void THistoryTree::ShowSortIndicator()
{
    // Newest first is a descending order of time.
    FTree.header()->setSortIndicator(
        0, FModel->Direction() == THistoryModel::kOldestFirst ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void THistoryTree::vtHistoryHeaderClick()
{
    const int flipped = SortDirection() == THistoryModel::kOldestFirst ? THistoryModel::kNewestFirst
                                                                        : THistoryModel::kOldestFirst;
    SetSortDirection(flipped);
    // Only the operator's click emits this; SetSortDirection called from code stays silent, so a
    // direction restored from the settings is not echoed back.
    emit SortDirectionChanged(flipped);
}

std::optional<TTITPoint> THistoryTree::FocusedPoint() const
{
    return FModel->PointAt(FTree.currentIndex());
}

QModelIndex THistoryTree::FirstSelected() const
{
    // Single selection with whole rows keeps this list at no more than one entry.
    QModelIndexList selected = FTree.selectionModel()->selectedRows();
    if (selected.isEmpty())
        return {};
    return selected.first();
}

std::optional<TTITPoint> THistoryTree::FirstSelectedPoint() const
{
    return FModel->PointAt(FirstSelected());
}

void THistoryTree::vtHistoryFocusChanged(const QModelIndex& index)
{
    const auto point = FModel->PointAt(index);
    // FHardConfig refers to the owner's unique_ptr, so a replaced hardware tree is seen here; with
    // no tree, or no point at the index, nothing is applied and no repaint is asked for.
    if (!point || !FHardConfig)
        return;
    ApplyPoll(*FHardConfig, point->UnixTime, FSettings);
    emit PollApplied();
}

void THistoryTree::ApplyFirstSelected()
{
    vtHistoryFocusChanged(FirstSelected());
}
