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
// points into a tree the dialog may replace, and rebuilt after it whatever the answer. A new
// tree takes the data file's readings, so unsaved readings are saved (or let go) first; that
// step waits for a save under way too, whose tree the dialog may replace. A cancelled dialog
// leaves the tree, and the readings in it, as they were: still unsaved when they were.
void TfmMain::acHardCnfgExecute()
{
    if (!ReadingsMayGo(QStringLiteral("Конфигурация не открыта")))
        return;
    TfmHardCfg dialog(Settings, HardConfig, FormStorage1.get(), this);
    ClearBoard();
    if (TDetalModel* rows = DetalModelOf(*vtDetal))
        rows->Clear();
    const THardConfig* before = HardConfig.get();
    ExecModal(dialog);
    RebuildConfiguration(HardConfig.get() != before);
}

void TfmMain::acTITParamExecute()
{
    DataFileActions->WaitForSave();
    const TDetalModel* rows = DetalModelOf(*vtDetal);
    if (!rows)
        return;
    TfmDetalTIT dialog(FormStorage1.get(), this);
    dialog.Setup(*rows);
    if (ExecModal(dialog) != QDialog::Accepted)
        return;
    if (dialog.chAllDev->isChecked() && dialog.Silos())
        ApplyCalibrationToSelected(*dialog.Silos(), Board->Suspensions());
    RepaintBoard();
}
