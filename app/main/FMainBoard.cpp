// The main window's board and passes: the silo-block frames on the board panel, the layout
// file, the exchanges started from the menus, the end of a pass, the data file and the
// message log.
#include "app/main/FMain.h"

#include "app/detail/DetailControl.h"
#include "app/files/DatabaseActions.h"
#include "app/board/BoardHost.h"
#include "app/files/DataFileActions.h"
#include "app/detail/DetailTree.h"
#include "app/exchange/ExchangeControl.h"
#include "app/board/FrameSiloBin.h"
#include "app/detail/HistoryTree.h"
#include "app/exchange/MessageLog.h"
#include "app/exchange/PortControl.h"
#include "app/main/ModalRunner.h"
#include "app/main/UnhandledException.h"
#include "app/board/BinPanel.h"
#include "app/schedule/PollHold.h"
#include "app/widgets/FileDialog.h"
#include "base/Exception.h"
#include "core/Exchange/CommLine.h"
#include "core/Monitor.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QScrollArea>
#include <QTreeView>

namespace {

// The layout file's dialogs: "*.xml" files first, then every file.
QString AskLayoutFile(QWidget* parent, QFileDialog::AcceptMode mode)
{
    return AskFileName(parent,
                       mode == QFileDialog::AcceptOpen ? QStringLiteral("OpenCnfDialog") : QStringLiteral("SaveCnfDialog"),
                       mode, {QStringLiteral("*.xml (*.xml)"), QStringLiteral("Все файлы (*)")}, QStringLiteral("xml"));
}

} // namespace

void TfmMain::InstallBoard()
{
    BinPanel = new TBinPanel;
    spGrid->setWidget(BinPanel);
    spGrid->viewport()->installEventFilter(this);

    Board = new TBoardHost(Monitor, {this, spGrid, acEdit, mnExchangeOneBlock}, *BinPanel);
    Board->ShowDetail = [this](const QString& caption, TSilos* silos) {
        if (IDetailView* detail = DetalViewOf(*vtDetal))
            detail->ShowSilosDetail(caption, silos);
    };
    Board->OnSelectSilo = [this](TSilos* silos) { ShowSiloGraph(silos); };
    Board->ExchangeOneBlock = [this](int index) { ExchangeOneBlock(index); };

    Exchange = new TExchangeControl(Monitor, {pcMain, tsMain, tsExchg, lblTitle, pbExchg, btn1}, *Taskbar,
                                    [this](bool on) { EnableMainMenu(on); }, this);
    Exchange->ExchangeFinished = [this] { ExchangeFinished(); };
    // After any change of the readings every frame and the detail show what memory holds: a
    // history without polls chooses none, and nothing else would repaint them.
    const auto readingsChanged = [this] {
        Detail->RebuildHistory();
        RepaintBoard();
    };
    DataFileActions = std::make_unique<TDataFileActions>(
        Monitor, TDataFileWindow{this, sBarPanels[3], &Modified, readingsChanged,
                                 [this] { DatabaseActions->ExportAfterSave(); }, [this] { return Board->Suspensions(); },
                                 [this](const QString& text) { TellUnattendedFailure(text); },
                                 [this] { return SendTH() != nullptr; }, [this] { return PollHold->Hold(); },
                                 [this] { Detail->History->Clear(); },
                                 [this](THistoryRows rows) {
                                     Detail->TakeHistory(std::move(rows));
                                     RepaintBoard();
                                 }});
    // An import replaces the histories, rescued readings taken back with them.
    const auto readingsImported = [this, readingsChanged] {
        DataFileActions->KeepRescueFiles();
        readingsChanged();
    };
    DatabaseActions = std::make_unique<TDatabaseActions>(
        Monitor, TDatabaseWindow{this, &Modified, FormStorage1.get(), [this] { return Board->Suspensions(); },
                                 readingsImported, [this](const QString& text) { TellUnattendedFailure(text); },
                                 [this](const QString& text) { TellLineFailure(text.toStdString()); },
                                 [this](std::function<void()> work) { DataFileActions->WhenIdle(std::move(work)); }});
    MessageLog = std::make_unique<TMessageLog>(*lbMsg, *lbErr);

    aList.SetWork(acFullExchg, [this] {
        StartPass([this] { return Board->Suspensions(); }, FScheduledPoll ? nullptr : acFullExchg);
    });
    aList.SetWork(acSelectExchg, [this] { StartPass([this] { return Board->SelectedSuspensions(); }, acSelectExchg); });
    aList.SetWork(acOpenCnf, [this] { acOpenCnfExecute(); });
    aList.SetWork(acSaveCnf, [this] { acSaveCnfExecute(); });
    aList.SetWork(acEdit, [this] { Board->SetEditMode(acEdit->isChecked()); });
    // The file dialog, and the question before it, hold scheduled polls: the file read next
    // replaces the readings.
    aList.SetWork(acOpenDAT, [this] {
        WhenReadingsAtRest(acOpenDAT, [this] {
            const std::shared_ptr<void> held = PollHold->Hold();
            ReadingsMayGo(QStringLiteral("Данные не открыты"), [this, held] {
                aList.RunLater(*acOpenDAT, [this] { DataFileActions->acOpenDATExecute(); });
            });
        });
    });
    aList.SetWork(acSaveDAT, [this] { DataFileActions->acSaveDATExecute(); });
    aList.SetWork(acSaveAsDAT, [this] { DataFileActions->acSaveAsDATExecute(); });
    aList.SetWork(acClearRetro, [this] { DataFileActions->acClearRetroExecute(); });
    aList.SetWork(acParamCom, [this] { PortControl->acParamComExecute(); });
    aList.SetWork(acExport, [this] { WhenReadingsAtRest(acExport, [this] { DatabaseActions->acExportExecute(); }); });
    // The import replaces the readings: scheduled polls wait for its end, its questions too.
    aList.SetWork(acImport, [this] {
        WhenReadingsAtRest(acImport, [this] {
            const std::shared_ptr<void> held = PollHold->Hold();
            DatabaseActions->acImportExecute();
        });
    });
    aList.SetWork(acSelExportDB, [this] { DatabaseActions->acSelExportDBExecute(); });
}

// The menu is disabled by the rule of "Полный обмен"; an item chosen all the same (from a menu
// opened before the port closed) says why it polls nothing.
void TfmMain::ExchangeOneBlock(int index)
{
    if (!ExchangeIdle())
        throw Exception("Опрос не выполнен: выполняется другой опрос или работа с базой данных");
    if (!Settings.NoCom && !PortIsOpen())
        throw Exception(PortUnavailableText(Port->Number(), Port->OpenError(), Port->Status()));
    StartPass([this, index] { return Board->FrameSuspensions(index); }, mnExchangeOneBlock->menuAction());
}

// A pass stores readings into the tree the save after the last pass may still be writing. The
// suspensions are chosen when it starts: the board may have been rebuilt meanwhile.
void TfmMain::StartPass(std::function<std::vector<TSilos*>()> choose, QAction* chosen)
{
    FPassWaiting = true;
    WhenReadingsAtRest(chosen, [this, choose = std::move(choose)] {
        FPassWaiting = false;
        Exchange->StartPass(choose());
    });
}

// At rest the work runs at once, through WhenIdle all the same: once the window has closed it
// runs no more.
void TfmMain::WhenReadingsAtRest(QAction* chosen, std::function<void()> work)
{
    if (DataFileActions->AtRest())
        return DataFileActions->WhenIdle(std::move(work));
    DataFileActions->WhenIdle([this, chosen, work = std::move(work)] {
        if (chosen)
            aList.RunLater(*chosen, work);
        else
            RunUnattended(this, work);
    });
}

void TfmMain::ExchangeFinished()
{
    Modified = true;
    Detail->RefreshHistory();   // the pass's poll is the newest: it is chosen and shown
    RepaintBoard();
    Execute(acMainView);
    DataFileActions->SaveAfterPass();
    DataFileActions->PassEnded();
}

// The layout is written before the frames go, a failure told with where its text was kept.
void TfmMain::ClearBoard()
{
    const QString failure = WriteLayout();
    if (!failure.isEmpty())
        AskUser(this, QMessageBox::Warning, failure);
    Board->ReleaseBoard();
}

// A layout file that cannot be read is told, at start too: the board then lacks what the file
// holds, and the file is kept until the operator saves a layout on purpose. A data file read
// only in part is told when its load ends.
void TfmMain::RebuildConfiguration(bool treeReplaced)
{
    ResetDetalRows(*vtDetal, HardConfig ? HardConfig->TITPerSilos() : 0);
    const QString layoutFailure = Board->BuildBoard();
    if (treeReplaced) {
        DataFileActions->LoadDataFile();
    } else {
        Detail->RebuildHistory();
        RepaintBoard();
    }
    if (!layoutFailure.isEmpty())
        AskUser(this, QMessageBox::Warning,
                layoutFailure + QStringLiteral("\r\nСилкорпуса показаны без непрочитанной части. Файл не будет "
                                               "перезаписан, пока конфигурация не сохранена командой "
                                               "«Сохранить конфигурацию...»."));
}

void TfmMain::RepaintBoard()
{
    RepaintDetal(*vtDetal);
    Board->RepaintBoard();
}

void TfmMain::acOpenCnfExecute()
{
    const QString path = AskLayoutFile(this, QFileDialog::AcceptOpen);
    if (path.isEmpty())
        return;
    try {
        Board->OpenSiloBinLayout(path);
    } catch (const std::exception& error) {
        AskUser(this, QMessageBox::Warning,
                QString::fromUtf8(error.what()) + QStringLiteral("\r\nКонфигурация силкорпусов не изменена."));
    }
}

void TfmMain::acSaveCnfExecute()
{
    const QString path = AskLayoutFile(this, QFileDialog::AcceptSave);
    if (path.isEmpty())
        return;
    try {
        Board->SaveSiloBinLayout(path);
    } catch (const std::exception& error) {
        AskUser(this, QMessageBox::Warning,
                QString::fromUtf8(error.what()) +
                    QStringLiteral("\r\nФайлом конфигурации силкорпусов остаётся \"%1\".").arg(Board->LayoutFile()));
    }
}
