// The main window's configuration dialogs: hardware, set-points, site details, sensor
// calibration and chart settings. Each is made by its action, shown modally and gone after.
#include "app/main/FMain.h"

#include "app/board/BoardHost.h"
#include "app/detail/DetailModel.h"
#include "app/detail/DetailTree.h"
#include "app/dialogs/FDetalTIT.h"
#include "app/dialogs/FGraphParam.h"
#include "app/dialogs/FHardCfg.h"
#include "app/files/DataFileActions.h"
#include "app/dialogs/FProperties.h"
#include "app/dialogs/FSetMaxT.h"
#include "app/main/ModalRunner.h"
#include "app/schedule/PollHold.h"
#include "core/Device/HardConfig.h"

#include <QAction>
#include <QCheckBox>
#include <QTreeView>

void TfmMain::ConnectConfigurationDialogs()
{
    aList.SetWork(acHardCnfg, [this] { acHardCnfgExecute(); });
    aList.SetWork(acMaxT, [this] {
        TfmSetMaxT dialog(Settings, this);
        ExecModal(dialog);
        RepaintBoard();
    });
    aList.SetWork(acSetProp, [this] {
        TfmProperties dialog(Settings, FormStorage1.get(), this);
        ExecModal(dialog);
    });
    aList.SetWork(acTITParam, [this] { acTITParamExecute(); });
    aList.SetWork(acGraphParam, [this] {
        TfmGraphParam dialog(Settings, FormStorage1.get(), this);
        if (ExecModal(dialog) == QDialog::Accepted)
            ApplyGraphSettings();
    });
}

// The board is cleared (its layout saved) before the dialog, so that no frame or detail row
// points into a tree the dialog may replace, and rebuilt after it whatever the answer. The
// rebuild reads the data file into a new tree, so unsaved readings are saved (or let go) first,
// once the readings are at rest; a cancelled dialog leaves the tree, and the readings in it, as
// they were: still unsaved when they were. Scheduled polls are held from then until the dialog
// has closed: a pass from its modal loop, and the save after it, would use the tree that
// "Сохранить" replaces.
void TfmMain::acHardCnfgExecute()
{
    WhenReadingsAtRest(acHardCnfg, [this] {
        const std::shared_ptr<void> held = PollHold->Hold();
        ReadingsMayGo(QStringLiteral("Конфигурация не открыта"),
                      [this, held] { aList.RunLater(*acHardCnfg, [this] { ConfigureHardware(); }); });
    });
}

// The tree is replaced when the dialog has closed and no save or load reads it: at once, or
// when the one a request from outside began meanwhile has ended.
void TfmMain::ConfigureHardware()
{
    TfmHardCfg dialog(Settings, HardConfig.get(), FormStorage1.get(), this);
    ClearBoard();
    if (TDetalModel* rows = DetalModelOf(*vtDetal))
        rows->Clear();
    ExecModal(dialog);
    const auto tree = std::make_shared<std::unique_ptr<THardConfig>>(dialog.TakeTree());
    WhenReadingsAtRest(acHardCnfg, [this, tree] {
        const bool replaced = *tree != nullptr;
        if (replaced)
            HardConfig = std::move(*tree);
        RebuildConfiguration(replaced);
    });
}

// The data file's thread never reads the calibration, so the dialog opens at once; scheduled
// polls are held while it is open, as a pass reads the calibration it changes.
void TfmMain::acTITParamExecute()
{
    const TDetalModel* rows = DetalModelOf(*vtDetal);
    if (!rows)
        return;
    const std::shared_ptr<void> held = PollHold->Hold();
    TfmDetalTIT dialog(FormStorage1.get(), this);
    dialog.Setup(*rows);
    if (ExecModal(dialog) != QDialog::Accepted)
        return;
    if (dialog.chAllDev->isChecked() && dialog.Silos())
        ApplyCalibrationToSelected(*dialog.Silos(), Board->Suspensions());
    RepaintBoard();
}
