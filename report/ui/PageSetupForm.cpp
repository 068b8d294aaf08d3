/*
 * Builds and runs the page setup dialog over a TrpPrinter: it lists the printers, papers and
 * sources, and takes orientation, a custom size and margins. The constructor records the printer's
 * starting printer and paper. Choosing another printer switches it at once and refills every list
 * through ShowPrinterChoices. On OK, SheetAccepted applies the chosen paper, asks the optional
 * CheckSheet callback, then puts the printer's own paper back; on cancel a switched printer gets
 * back its starting printer and paper. Margins are kept in hundredths of a millimetre and sides in
 * tenths.
 */
#include "report/ui/PageSetupForm.h"

#include <algorithm>
#include <cmath>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "base/Rounding.h"
#include "report/paper/PaperGeometry.h"
#include "report/paper/PaperTable.h"
#include "report/paper/PlatformPrinter.h"
#include "report/paper/ReportPrinter.h"
#include "report/runtime/ErrorBox.h"
#include "report/runtime/ModalResult.h"
#include "report/runtime/ReportErrors.h"
#include "report/ui/FormRoutines.h"

namespace {

// A custom size: from 1 cm to 3 m a side, in tenths of a millimetre as printers take it.
constexpr double kLeastSideMm = 10;
constexpr double kLargestSideMm = 3000;
constexpr int kA4Width = 2100, kA4Height = 2970;

// Two decimals of a millimetre match the whole hundredths that Margins returns, so a margin set
// through SetMargins reads back unchanged.
QDoubleSpinBox* MarginEdit(const char* name, QWidget* parent)
{
    auto* edit = Named(new QDoubleSpinBox(parent), name);
    edit->setDecimals(2);
    edit->setRange(0, 500);
    edit->setSuffix(QStringLiteral(" мм"));
    return edit;
}

// One decimal of a millimetre matches the tenths the printer takes; the range holds each side
// between 10 and 3000 mm.
QDoubleSpinBox* SideEdit(const char* name, QWidget* parent)
{
    auto* edit = Named(new QDoubleSpinBox(parent), name);
    edit->setDecimals(1);
    edit->setRange(kLeastSideMm, kLargestSideMm);
    edit->setSuffix(QStringLiteral(" мм"));
    return edit;
}

int Tenths(const QDoubleSpinBox* edit)
{
    // lround rather than truncation, so a value a hair under 210.0 still gives 2100.
    return int(std::lround(edit->value() * 10));
}

// Fills the list with the items and chooses the one with the id (else the first).
void FillChoice(QComboBox* box, const QStringList& names, const std::vector<int>& ids, int current)
{
    box->clear();
    // The shorter of the two lists decides how many items appear; each item carries its id as
    // data.
    for (size_t i = 0; i < ids.size() && i < size_t(names.size()); ++i)
        box->addItem(names[qsizetype(i)], ids[i]);
    // findData gives -1 when no item has the id, which max turns into the first item; an empty
    // list has no current item.
    box->setCurrentIndex(std::max(box->findData(current), 0));
}

} // namespace

int PageUnitsToHundredthsMm(double units)
{
    // Rounded to whole hundredths, the unit the margin edits show exactly.
    return int(Round(PageUnitsToMm(units) * 100));
}

double HundredthsMmToPageUnits(int hundredths)
{
    return MmToPageUnits(hundredths / 100.0);
}

// The starting printer and paper are kept for a cancel; done restores them only when the printer
// was switched.
TrpPageSetupForm::TrpPageSetupForm(const TrpRunContext& context, TrpPrinter& printer, QWidget* parent)
    : QDialog(parent),
      context_(context),
      printer_(printer),
      startPrinter_(printer.CurrentIndex),
      startSize_(printer.PaperSize),
      startWidth_(printer.PaperWidth),
      startHeight_(printer.PaperHeight),
      startBin_(printer.PaperBin),
      startOrientation_(printer.Orientation)
{
    setObjectName(QStringLiteral("rpPageSetupForm"));
    setWindowTitle(QStringLiteral("Параметры страницы"));

    auto* device = Named(new QGroupBox(QStringLiteral("Принтер"), this), "GroupBox4");
    CBPrinter = Named(new QComboBox(device), "CBPrinter");
    CBPrinter->addItems(printer.Printers);
    // activated fires only on the user's choice, not on setCurrentIndex in ShowPrinterChoices, so
    // refilling the lists never switches the printer again.
    connect(CBPrinter, &QComboBox::activated, this, [this](int index) { CBPrinterChange(index); });
    auto* deviceRow = new QFormLayout(device);
    deviceRow->addRow(QStringLiteral("Имя:"), CBPrinter);

    auto* paper = Named(new QGroupBox(QStringLiteral("Бумага"), this), "GroupBox1");
    CBPaper = Named(new QComboBox(paper), "CBPaper");
    CBBin = Named(new QComboBox(paper), "CBBin");
    EWidth = SideEdit("EWidth", paper);
    EHeight = SideEdit("EHeight", paper);
    auto* paperRows = new QFormLayout(paper);
    paperRows->addRow(QStringLiteral("Размер:"), CBPaper);
    paperRows->addRow(QStringLiteral("Ширина:"), EWidth);
    paperRows->addRow(QStringLiteral("Высота:"), EHeight);
    paperRows->addRow(QStringLiteral("Подача:"), CBBin);
    // currentIndexChanged also fires on changes made in code; ShowPrinterChoices blocks it while
    // filling and calls CBPaperChange once at the end.
    connect(CBPaper, &QComboBox::currentIndexChanged, this, [this] { CBPaperChange(); });
    // A custom size without a sheet starts as A4.
    EWidth->setValue(kA4Width / 10.0);
    EHeight->setValue(kA4Height / 10.0);

    auto* orientation = Named(new QGroupBox(QStringLiteral("Ориентация"), this), "GroupBox2");
    RBPortrait = Named(new QRadioButton(QStringLiteral("Книжная"), orientation), "RBPortrait");
    RBLandscape = Named(new QRadioButton(QStringLiteral("Альбомная"), orientation), "RBLandscape");
    // Called after the size, source and orientation controls exist, since it fills all of them;
    // the margin edits, made after, start at zero until SetMargins.
    ShowPrinterChoices();
    auto* orientationColumn = new QVBoxLayout(orientation);
    orientationColumn->addWidget(RBPortrait);
    orientationColumn->addWidget(RBLandscape);

    auto* margins = Named(new QGroupBox(QStringLiteral("Поля"), this), "GroupBox3");
    ELeft = MarginEdit("ELeft", margins);
    ERight = MarginEdit("ERight", margins);
    ETop = MarginEdit("ETop", margins);
    EBottom = MarginEdit("EBottom", margins);
    auto* grid = new QGridLayout(margins);
    grid->addWidget(new QLabel(QStringLiteral("Левое:"), margins), 0, 0);
    grid->addWidget(ELeft, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Правое:"), margins), 0, 2);
    grid->addWidget(ERight, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Верхнее:"), margins), 1, 0);
    grid->addWidget(ETop, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Нижнее:"), margins), 1, 2);
    grid->addWidget(EBottom, 1, 3);

    auto* column = new QVBoxLayout(this);
    column->addWidget(device);
    column->addWidget(paper);
    column->addWidget(orientation);
    column->addWidget(margins);
    column->addLayout(MakeOkCancel(*this, context, Button1, Button2));
}

void TrpPageSetupForm::CBPrinterChange(int index)
{
    try {
        // A refused printer is reported, but the lists are still refilled so they show whichever
        // printer the object now has.
        printer_.ChoosePrinter(index);
    } catch (const EPrinter& error) {
        ShowErrorBox(context_, QString::fromUtf8(error.what()));
    }
    ShowPrinterChoices();
}

void TrpPageSetupForm::ShowPrinterChoices()
{
    // A printer that gives no settings hands over to the virtual one: the list shows which.
    CBPrinter->setCurrentIndex(printer_.CurrentIndex);
    {
        // Filling the list passes through its papers: the size shown is the one chosen at the end.
        const QSignalBlocker quiet(CBPaper);
        FillChoice(CBPaper, printer_.PaperNames, printer_.PaperIds, printer_.PaperSize);
    }
    // The sheet the printer has, upright.
    if (printer_.PaperWidth > 0 && printer_.PaperHeight > 0) {
        const bool lying = printer_.Orientation == poLandscape;
        // A landscape sheet is held as it lies, so its sides swap back to upright: width 2970 and
        // height 2100 show as 210.0 by 297.0.
        EWidth->setValue((lying ? printer_.PaperHeight : printer_.PaperWidth) / 10.0);
        EHeight->setValue((lying ? printer_.PaperWidth : printer_.PaperHeight) / 10.0);
    }
    FillChoice(CBBin, printer_.BinNames, printer_.BinIds, printer_.PaperBin);
    (printer_.Orientation == poLandscape ? RBLandscape : RBPortrait)->setChecked(true);
    // Sets the size edits' enabled state and values for the paper just chosen.
    CBPaperChange();
}

void TrpPageSetupForm::CBPaperChange()
{
    // Only the custom paper lets the user edit the sides.
    const bool custom = PaperSize() == kCustomPaper;
    EWidth->setEnabled(custom);
    EHeight->setEnabled(custom);
    // A paper of its own size shows that size, upright; the custom size goes on from it.
    if (const TPaperInfo* paper = custom ? nullptr : FindPaper(PaperSize()); paper && paper->Width > 0) {
        EWidth->setValue(paper->Width / 10.0);
        EHeight->setValue(paper->Height / 10.0);
    }
}

bool TrpPageSetupForm::SheetAccepted()
{
    // The printer's paper before the test, put back below whether the test passed or not.
    const TrpDeviceMode own = printer_.DeviceMode();
    QString refusal;
    try {
        // The chosen paper is applied first so that CurrentSheet reports the sheet the user
        // picked.
        printer_.SetPaper(PaperSize(), PaperWidth(), PaperHeight(), PaperBin(), Orientation(), false);
        const TrpSheet sheet = printer_.CurrentSheet();
        const QMargins m = Margins();
        // The callback takes the margins in page units; without a callback any sheet the printer
        // takes is accepted.
        if (CheckSheet)
            refusal = CheckSheet(sheet, QMarginsF(HundredthsMmToPageUnits(m.left()), HundredthsMmToPageUnits(m.top()),
                                                  HundredthsMmToPageUnits(m.right()),
                                                  HundredthsMmToPageUnits(m.bottom())));
    } catch (const EPrinter& error) {
        refusal = QString::fromUtf8(error.what());
    }
    // The restore runs even after a failure, and its own error replaces any earlier refusal.
    try {
        printer_.SetPaper(own.PaperSize, own.PaperWidth, own.PaperHeight, own.PaperBin, own.Orientation, true);
    } catch (const EPrinter& error) {
        refusal = QString::fromUtf8(error.what());
    }
    if (refusal.isEmpty())
        return true;
    // A refusal is shown and keeps the dialog open.
    ShowErrorBox(context_, refusal);
    return false;
}

void TrpPageSetupForm::done(int result)
{
    // OK with a refused sheet returns without closing, leaving the dialog open for another choice.
    if (result == mrOk && !SheetAccepted())
        return;
    // A cancel after switching printers puts the starting printer and paper back; an unswitched
    // printer is left as it is.
    if (result != mrOk && printer_.CurrentIndex != startPrinter_) {
        // The printer chosen back starts on its own paper: the one it had is set again.
        try {
            printer_.ChoosePrinter(startPrinter_);
            printer_.SetPaper(startSize_, startWidth_, startHeight_, startBin_, startOrientation_, true);
        } catch (const EPrinter& error) {
            ShowErrorBox(context_, QString::fromUtf8(error.what()));
        }
    }
    QDialog::done(result);
}

void TrpPageSetupForm::SetMargins(const QMargins& hundredths)
{
    ELeft->setValue(hundredths.left() / 100.0);
    ETop->setValue(hundredths.top() / 100.0);
    ERight->setValue(hundredths.right() / 100.0);
    EBottom->setValue(hundredths.bottom() / 100.0);
}

QMargins TrpPageSetupForm::Margins() const
{
    // Each edit in millimetres becomes whole hundredths: 12.5 mm gives 1250.
    const auto hundredths = [](const QDoubleSpinBox* edit) { return int(std::lround(edit->value() * 100)); };
    return QMargins(hundredths(ELeft), hundredths(ETop), hundredths(ERight), hundredths(EBottom));
}

int TrpPageSetupForm::PaperSize() const
{
    return CBPaper->currentData().toInt();
}

int TrpPageSetupForm::PaperWidth() const
{
    // A listed paper reports no custom side, zero, leaving the size to its id.
    if (PaperSize() != kCustomPaper)
        return 0;
    // Sides are reported as the sheet lies: upright edits of 210 by 297 mm in landscape give width
    // 2970 and height 2100.
    return Orientation() == poLandscape ? Tenths(EHeight) : Tenths(EWidth);
}

int TrpPageSetupForm::PaperHeight() const
{
    if (PaperSize() != kCustomPaper)
        return 0;
    return Orientation() == poLandscape ? Tenths(EWidth) : Tenths(EHeight);
}

int TrpPageSetupForm::PaperBin() const
{
    // -1 when the printer lists no sources.
    return CBBin->count() > 0 ? CBBin->currentData().toInt() : -1;
}

uint8_t TrpPageSetupForm::Orientation() const
{
    return RBLandscape->isChecked() ? poLandscape : poPortrait;
}

void TrpPageSetupForm::reject()
{
    // Escape and the close button call reject, so they go through done and restore a switched
    // printer like Cancel.
    done(mrCancel);
}
