#include "report/ui/PrinterProperties.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPageSetupDialog>
#include <QPageSize>

#include "report/paper/PaperTable.h"
#include "report/paper/ReportPrinter.h"
#include "report/runtime/ReportErrors.h"

namespace {

bool SameSheet(const TrpDeviceMode& a, const TrpDeviceMode& b)
{
    if (a.PaperSize != b.PaperSize || a.Orientation != b.Orientation)
        return false;
    return a.PaperSize != kCustomPaper || (a.PaperWidth == b.PaperWidth && a.PaperHeight == b.PaperHeight);
}

// Qt's dialog opens a printer's sheet of a size its driver does not list at the driver's default
// paper: a custom sheet is set in it as its own "Custom" size, in millimetres.
void ShowCustomSheet(QPageSetupDialog& dialog, const TrpDeviceMode& mode)
{
    if (mode.PaperSize != kCustomPaper || mode.PaperWidth <= 0 || mode.PaperHeight <= 0)
        return;
    auto* sizes = dialog.findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
    auto* units = dialog.findChild<QComboBox*>(QStringLiteral("unitCombo"));
    auto* width = dialog.findChild<QDoubleSpinBox*>(QStringLiteral("pageWidth"));
    auto* height = dialog.findChild<QDoubleSpinBox*>(QStringLiteral("pageHeight"));
    if (!sizes || !units || !width || !height)
        return;
    // The custom item is the one without a size of its own.
    int custom = -1;
    for (int i = 0; i < sizes->count(); ++i)
        if (!sizes->itemData(i).value<QPageSize>().isValid())
            custom = i;
    const int millimetres = units->findData(QVariant::fromValue(QPageLayout::Millimeter));
    if (custom < 0 || millimetres < 0)
        return;
    units->setCurrentIndex(millimetres);
    sizes->setCurrentIndex(custom);
    // Upright, as the dialog asks it; the orientation is its own choice.
    const bool lying = mode.Orientation == poLandscape;
    width->setValue((lying ? mode.PaperHeight : mode.PaperWidth) / 10.0);
    height->setValue((lying ? mode.PaperWidth : mode.PaperHeight) / 10.0);
}

}  // namespace

TrpJobProperties::TrpJobProperties(TrpPrinter& printer) : printer_(printer) {}

TrpJobProperties::~TrpJobProperties()
{
    Forget();
}

bool TrpJobProperties::Edit(QWidget* parent)
{
    auto* device = dynamic_cast<TrpQtPrinter*>(printer_.Platform());
    if (printer_.IsVirtual() || !device)
        return false;
    if (changed_ != device) {
        Forget();
        changed_ = device;
        saved_ = device->SaveDevice();
        paper_ = printer_.DeviceMode();
    }
    const TrpDeviceMode report = printer_.DeviceMode();
    try {
        // The dialog shows the sheet of this job: the one chosen before, else the report's.
        device->WriteSettings(sheet_.value_or(report));
    } catch (const EPrinter&) {
        // A paper the printer does not take: the dialog shows the printer's own.
    }
    QPageSetupDialog dialog(&device->Device(), parent);
    ShowCustomSheet(dialog, sheet_.value_or(report));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    device->JobMargins = device->Device().pageLayout().margins(QPageLayout::Millimeter);
    const std::optional<TrpDeviceSettings> chosen = device->ReadSettings();
    sheet_.reset();
    if (chosen) {
        const TrpDeviceMode taken{chosen->PaperSize, chosen->PaperWidth, chosen->PaperHeight, chosen->Orientation,
                                  report.PaperBin};
        if (!SameSheet(taken, report))
            sheet_ = taken;
    }
    return true;
}

void TrpJobProperties::Forget()
{
    sheet_.reset();
    if (!changed_)
        return;
    changed_->RestoreDevice(saved_);
    changed_ = nullptr;
    // A job on a sheet of its own has left it in the report printer: the report's paper again.
    try {
        printer_.SetPaper(paper_.PaperSize, paper_.PaperWidth, paper_.PaperHeight, paper_.PaperBin,
                          paper_.Orientation, true);
    } catch (const EPrinter&) {
        // The printer keeps the paper it had: the next paper change applies its own.
    }
}
