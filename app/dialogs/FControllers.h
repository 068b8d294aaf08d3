#pragma once
// "Используемое оборудование": how the program polls (live polling of the silos' controllers,
// with its pauses, time-outs and requests per sensor, or reading the archive of the
// data-collecting controller), and the servicing of that controller: its address, its clock,
// clearing its archive, its parameters. The polling settings are copied from `Settings` by the
// opener and written back only on "Сохранить"; the controller commands go to the line at once,
// whatever the dialog's result, off the window's thread under the progress dialog (LineCommand.h),
// so that a silent controller never holds the window. Those that change the controller (its
// address, its clock, its archive, its parameters written) wait for a pass under way to end;
// reading takes turns with it.
#include "app/main/ActionList.h"
#include "comm/FT3Frame.h"
#include "core/Exchange/LineOwner.h"
#include "core/Parameters.h"

#include <QDialog>

#include <array>
#include <functional>

class TCommLine;
class TCommPort;
class TProgressThread;

class QAction;
class QDateEdit;
class QDoubleSpinBox;
class QPushButton;
class QSpinBox;
class TFlatPageControl;
class QTimeEdit;
class QToolButton;

class TfmControllers : public QDialog {
public:
    explicit TfmControllers(QWidget* owner = nullptr);

    // The page control: page 0 live polling, page 1 the data-collecting controller. Page 1 has
    // no button of its own: it shows only when the dialog opens on it.
    TFlatPageControl* pcInDevice = nullptr;
    QWidget* tsSilosControllers = nullptr;
    QWidget* tsDataCollector = nullptr;

    // Page 0.
    QSpinBox* edCount = nullptr;
    QSpinBox* edPauseOn = nullptr;
    QSpinBox* edPauseOff = nullptr;
    QSpinBox* edPauseGetData = nullptr;
    QSpinBox* edTOSelect = nullptr;
    QSpinBox* edTOGetData = nullptr;

    // Page 1: clock, address, archive.
    QDateEdit* edDate = nullptr;
    QTimeEdit* edTime = nullptr;
    QPushButton* btGetTime = nullptr;
    QPushButton* btSetTime = nullptr;
    QSpinBox* edAddr = nullptr;
    QPushButton* btGetAddr = nullptr;
    QPushButton* btSetAddr = nullptr;
    QPushButton* btClearArchive = nullptr;
    QSpinBox* edClrTO = nullptr;
    QSpinBox* edMaxGet = nullptr;

    // Page 1: the controller's parameters.
    QSpinBox* ed332_1 = nullptr;
    QSpinBox* ed332_2 = nullptr;
    QSpinBox* ed300 = nullptr;
    QSpinBox* ed301 = nullptr;
    QSpinBox* ed302 = nullptr;
    QSpinBox* ed303 = nullptr;
    QSpinBox* ed304_1 = nullptr;
    QSpinBox* ed304_2 = nullptr;
    QDoubleSpinBox* edK = nullptr;
    std::array<QSpinBox*, 6> ed305{};   // ed305_1 .. ed305_6
    QAction* acRead = nullptr;
    QAction* acWrite = nullptr;
    QToolButton* btRead = nullptr;
    QToolButton* btWrite = nullptr;
    QPushButton* btWriteAll = nullptr;
    QPushButton* btReadAll = nullptr;

    QPushButton* btSave = nullptr;

    // The line the commands go to (the context's): its port, and its owner they are handed to.
    TCommLine* Line = nullptr;

    // The opener's part: the page and every polling control from the settings, and back.
    void LoadSettings(const Parameters& settings);
    void StoreSettings(Parameters& settings) const;

    // One parameter by its code (332, 300 .. 304, 3051 .. 3056) read into its controls or
    // written from them. Failures raise, as does the operator's stop.
    void ReadParam(int code);
    void WriteParam(int code);
    // Every parameter in the order of the table; the first failure stops the sequence and raises
    // with the parameter that failed, why, and how many of them were read or written before it.
    // The operator's stop ends it after the parameter under way, and is told with the count.
    void ReadAllParams();
    void WriteAllParams();

    // The code of the parameter whose control was entered last (acRead's tag); -1 for edK.
    int ParamTag() const;
    // Runs the update handlers of the single-parameter actions.
    void UpdateActions();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildSilosPage();
    QWidget* BuildCollectorPage();
    QWidget* BuildClockGroup();
    QWidget* BuildAddressGroup();
    QWidget* BuildArchiveGroup();
    QWidget* BuildParamGroup();
    QWidget* BuildCoefficientGroup();
    void InstallActions();
    void WatchEntering(QWidget* control, int code);

    // A button's command; its failure is told to the operator with what failed.
    void RunCommand(const char* failed, void (TfmControllers::*command)());
    // Runs a command of one or two exchanges on the line under the progress dialog captioned so;
    // the operator's stop raises.
    void OnLine(const QString& caption, TLineUse use, const std::function<void(TProgressThread&)>& command);
    void RunAllParams(bool write);
    // A parameter's request block built from its controls, on the window's thread; the block
    // read back put into its controls.
    DynByteArray ReadRequest(int code) const;
    DynByteArray WriteRequest(int code) const;
    void ShowParam(int code, const DynByteArray& block);

    // The buttons' work: what it needs of the controls is taken first, the line is waited for
    // off the window's thread, the outcome goes into the controls; an error ends it and raises.
    void btGetAddrClick();
    void btSetAddrClick();
    void btGetTimeClick();
    void btSetTimeClick();
    void btClearArchiveClick();

    void ed304Change();
    void edKExit();

    TCommLine& CommandLine() const;
    TCommPort& CommandPort() const;
    uint8_t Address() const;
    uint8_t SubIndex(int code) const;

    TActionList FActions;
    bool FKUpdating = false;   // edK is being set from the fraction: leaving it searches nothing
};

// The main window's action "Используемое оборудование...": the dialog on the settings and the
// given line, shown modally; "Сохранить" writes the polling settings back.
void ShowControllers(QWidget* owner, Parameters& settings, TCommLine* line);
