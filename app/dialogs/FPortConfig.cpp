/*
 * Shows the line settings of one port, starting from the port's current parameters: four choices
 * whose items carry the values the parameters store, a note while the port is closed, and OK and
 * Cancel. On OK the chosen values are written into a copy of the parameters and handed to
 * ApplyParam; a nonzero error from it makes the result false, and the operator sees the system's
 * text for that error.
 */
#include "app/dialogs/FPortConfig.h"

#include "app/main/ModalRunner.h"
#include "comm/CommPort.h"
#include "platform/posix/SystemError.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// Item i shows items[i] and carries values[i], so values needs at least as many entries as items.
// The item carrying current is selected; when none does, findData gives -1 and the first item is
// taken, so a stored rate of 14400 shows as 1200.
QComboBox* Choice(const char* name, const QStringList& items, const QList<int>& values, int current)
{
    auto* box = new QComboBox;
    box->setObjectName(QString::fromLatin1(name));
    for (int i = 0; i < items.size(); ++i)
        box->addItem(items[i], values[i]);
    box->setCurrentIndex(std::max(box->findData(current), 0));
    return box;
}

} // namespace

bool ShowPortConfigDialog(TCommPort& port, QWidget* parent)
{
    // A copy: anything else the parameters hold reaches ApplyParam unchanged.
    TPortParametrs param = port.Param();
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("PortConfigDialog"));
    dialog.setWindowTitle(QStringLiteral("Параметры COM%1").arg(port.Number()));
    const QList<int> rates = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
    QStringList rateTexts;
    for (int rate : rates)
        rateTexts << QString::number(rate);
    auto* rate = Choice("cbBaudRate", rateTexts, rates, static_cast<int>(param.BaudRate));
    auto* bits = Choice("cbByteSize", {"5", "6", "7", "8"}, {5, 6, 7, 8}, param.ByteSize);
    auto* parity = Choice("cbParity", {"Нет", "Нечёт", "Чёт", "Маркер", "Пробел"}, {0, 1, 2, 3, 4}, param.Parity);
    // Stop bits are stored as codes, not counts: 0 for one bit, 1 for one and a half, 2 for two.
    auto* stop = Choice("cbStopBits", {"1", "1.5", "2"}, {0, 1, 2}, param.StopBits);
    auto* form = new QFormLayout(&dialog);
    form->addRow(QStringLiteral("Скорость (бит/с)"), rate);
    form->addRow(QStringLiteral("Биты данных"), bits);
    form->addRow(QStringLiteral("Чётность"), parity);
    form->addRow(QStringLiteral("Стоповые биты"), stop);
    // An open port takes the values at once; a closed one keeps them for its opening.
    const bool open = port.Handle() >= 0;
    if (!open) {
        auto* later = new QLabel(QStringLiteral("Порт закрыт: параметры вступят в силу при его открытии"));
        later->setObjectName(QStringLiteral("lbNextOpening"));
        later->setWordWrap(true);
        form->addRow(later);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    // Cancel, Escape or closing the window returns false and leaves the port as it was.
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    param.BaudRate = static_cast<uint32_t>(rate->currentData().toInt());
    param.ByteSize = static_cast<uint8_t>(bits->currentData().toInt());
    param.Parity = static_cast<uint8_t>(parity->currentData().toInt());
    param.StopBits = static_cast<uint8_t>(stop->currentData().toInt());
    if (const int error = port.ApplyParam(param); error != 0) {
        AskUser(parent, QMessageBox::Warning,
                QStringLiteral("Параметры порта не изменены !\n%1").arg(QString::fromStdString(SystemErrorText(error))));
        return false;
    }
    return true;
}
