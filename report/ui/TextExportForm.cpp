/*
 * Builds and runs the text export options dialog. The constructor creates check boxes, a code page
 * combo and two scale fields in one group box, lays them out on a grid, wires the enabling rules,
 * and fills the controls from the filter with Load. Store copies the controls back into the
 * filter's fields, and ShowTextExportOptions calls it after exec whatever the result. The texts
 * come from LoadFrResString with the filter's run context.
 */
#include "report/ui/TextExportForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "report/export/TextExport.h"
#include "report/runtime/ModalResult.h"
#include "report/runtime/TextRoutines.h"
#include "report/ui/FormRoutines.h"

namespace {

QCheckBox* CheckBox(const TrpRunContext& context, QWidget* parent, const char* name, int textId)
{
    // Creates a check box parented to the group, captioned with the run context's resource text
    // and named after its member.
    auto* box = new QCheckBox(LoadFrResString(context, textId), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QString ShortestText(double value)
{
    // FloatingPointShortest gives the shortest text that reads back as the same double. For
    // example, 1.0 becomes "1" and 0.5 becomes "0.5".
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

TrpTXTExportForm::TrpTXTExportForm(const TrpTextExport& filter, QWidget* parent) : QDialog(parent)
{
    const TrpRunContext& context = filter.Context();
    setObjectName(QStringLiteral("rpTXTExportForm"));
    setWindowTitle(LoadFrResString(context, 54800));
    auto* group = new QGroupBox(this);
    CB1 = CheckBox(context, group, "CB1", 54801);
    CB2 = CheckBox(context, group, "CB2", 54802);
    CBCodePage = new QComboBox(group);
    CBCodePage->setObjectName(QStringLiteral("CBCodePage"));
    CBCodePage->addItems({QStringLiteral("UTF-8"), QStringLiteral("Windows-1251")});
    CB3 = CheckBox(context, group, "CB3", 54803);
    CB4 = CheckBox(context, group, "CB4", 54804);
    CB5 = CheckBox(context, group, "CB5", 54805);
    Label1 = new QLabel(LoadFrResString(context, 54806), group);
    Label1->setObjectName(QStringLiteral("Label1"));
    E1 = new QLineEdit(group);
    E1->setObjectName(QStringLiteral("E1"));
    E2 = new QLineEdit(group);
    E2->setObjectName(QStringLiteral("E2"));
    // Each scale field says which way it scales.
    LabelX = new QLabel(QStringLiteral("по горизонтали:"), group);
    LabelX->setObjectName(QStringLiteral("LabelX"));
    LabelX->setBuddy(E1);
    LabelY = new QLabel(QStringLiteral("по вертикали:"), group);
    LabelY->setObjectName(QStringLiteral("LabelY"));
    LabelY->setBuddy(E2);
    QHBoxLayout* buttons = MakeOkCancel(*this, context, OK, Cancel);

    auto* grid = new QGridLayout(group);
    grid->addWidget(CB1, 0, 0, 1, 3);
    grid->addWidget(CB2, 1, 0, 1, 2);
    grid->addWidget(CBCodePage, 1, 2);
    grid->addWidget(CB3, 2, 0, 1, 3);
    grid->addWidget(CB4, 3, 1, 1, 2);   // indented under CB3
    grid->addWidget(CB5, 4, 0, 1, 3);
    grid->addWidget(Label1, 5, 0, 1, 3);
    grid->addWidget(LabelX, 6, 1);
    grid->addWidget(E1, 6, 2);
    grid->addWidget(LabelY, 7, 1);
    grid->addWidget(E2, 7, 2);
    // Column 0 has no widget in the indented rows; its 16-pixel minimum makes the indent for CB4
    // and the scale rows.
    grid->setColumnMinimumWidth(0, 16);
    auto* column = new QVBoxLayout(this);
    column->addWidget(group);
    column->addLayout(buttons);
    resize(229, 209);

    // The combo is disabled while DOS conversion is checked.
    connect(CB2, &QCheckBox::toggled, CBCodePage, [this](bool dos) { CBCodePage->setEnabled(!dos); });
    connect(CB3, &QCheckBox::clicked, this, &TrpTXTExportForm::CB3Click);
    Load(filter);
}

void TrpTXTExportForm::Load(const TrpTextExport& filter)
{
    CB1->setChecked(filter.KillEmptyLines);
    CB2->setChecked(filter.ConvertToOEM);
    CBCodePage->setCurrentIndex(filter.CodePage);
    // toggled fires only when the check actually changes, so the combo's enabled state is set here
    // directly.
    CBCodePage->setEnabled(!filter.ConvertToOEM);
    CB3->setChecked(filter.ExportFrames);
    CB4->setChecked(filter.UsePseudographic);
    CB5->setChecked(filter.PageBreaks);
    E1->setText(ShortestText(filter.ScaleX));
    E2->setText(ShortestText(filter.ScaleY));
    // setChecked does not emit clicked, so CB4's enabled state has to be synced by hand after
    // loading.
    CB3Click();
}

void TrpTXTExportForm::Store(TrpTextExport& filter) const
{
    filter.KillEmptyLines = CB1->isChecked();
    filter.ConvertToOEM = CB2->isChecked();
    // The combo index is cast straight to TTextCodePage, so the item order set in the constructor
    // must follow the enum's order.
    filter.CodePage = TTextCodePage(CBCodePage->currentIndex());
    filter.ExportFrames = CB3->isChecked();
    filter.UsePseudographic = CB4->isChecked();
    filter.PageBreaks = CB5->isChecked();
    filter.ScaleX = ReadTextExportScale(E1->text());
    filter.ScaleY = ReadTextExportScale(E2->text());
}

void TrpTXTExportForm::CB3Click()
{
    CB4->setEnabled(CB3->isChecked());
}

void TrpTXTExportForm::reject()
{
    // Escape and the window's close button go through reject, so exec returns mrCancel instead of
    // QDialog::Rejected.
    done(mrCancel);
}

int ShowTextExportOptions(TrpTextExport& filter)
{
    TrpTXTExportForm form(filter, QApplication::activeWindow());
    const int result = form.exec();
    // Store runs even when the dialog was cancelled, so the controls' values are always written
    // back.
    form.Store(filter);
    return result;
}
