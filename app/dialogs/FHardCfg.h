#pragma once
// The hardware configuration "Конфигурация": the numbers of silo blocks, local blocks,
// suspensions per block and sensors per suspension, and where the air-temperature sensor is.
// On "Сохранить" a hardware tree of the new counts is made, to replace the old one as a whole;
// the old tree's readings, cards and calibration go with it (the board's rebuild reads them back
// from the layout and data files). The opener replaces it (TakeTree), once no save reads the old.
#include <QDialog>

#include <memory>

class IniFile;
class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;
class QTabWidget;
class THardConfig;
class TKeptPlacement;
struct Parameters;

class TfmHardCfg : public QDialog {
public:
    // current: the tree the dialog shows (none: the defaults).
    TfmHardCfg(Parameters& settings, const THardConfig* current, IniFile* placement, QWidget* parent = nullptr);
    ~TfmHardCfg() override;

    QTabWidget* PageControl1 = nullptr;
    QSpinBox* edSilBinCount = nullptr;   // 1 .. 32
    QSpinBox* edBinCount = nullptr;      // 1 .. 256
    QSpinBox* edDevCount = nullptr;      // 1 .. 12
    QSpinBox* edTITCount = nullptr;      // 1 .. 6
    QWidget* taAir = nullptr;
    QCheckBox* chUseAirTemp = nullptr;
    QComboBox* cbAirMB = nullptr;
    QComboBox* cbAirDev = nullptr;
    QComboBox* cbAirTIT = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

    // The air sensor's position as chosen, indices from 0; -1: none.
    int AirMB() const { return FAirMB; }
    int AirSilos() const { return FAirSilos; }
    int AirTIT() const { return FAirTIT; }

    void done(int result) override;
    // The tree made on "Сохранить"; none after a cancel (or once taken).
    std::unique_ptr<THardConfig> TakeTree() { return std::move(FTree); }

private:
    void FormShow();
    void PageControl1Change();
    void chUseAirTempClick();
    void FormClose();

    Parameters& Settings;
    const THardConfig* const HardConfig;
    std::unique_ptr<THardConfig> FTree;
    int FAirMB = -1;
    int FAirSilos = -1;
    int FAirTIT = -1;
    std::unique_ptr<TKeptPlacement> placement_;
};
