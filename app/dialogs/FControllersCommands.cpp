// The controllers dialog's work on the data-collecting controller: address, clock, archive and
// parameters, each command sent at once through the controller commands of comm/RControl.h.
#include "app/dialogs/FControllers.h"

#include "app/dialogs/CoefficientFraction.h"
#include "app/dialogs/LineCommand.h"
#include "app/dialogs/ProgressThread.h"
#include "app/main/ModalRunner.h"
#include "app/main/UnhandledException.h"
#include "base/Exception.h"
#include "base/DateTime.h"
#include "comm/ControllerCommand.h"
#include "comm/PortException.h"
#include "comm/RControl.h"
#include "core/Exchange/CommLine.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>

#include <algorithm>
#include <iterator>
#include <limits>

namespace {

// The parameters in the order "Считать все параметры" and "Записать все параметры" go through.
constexpr int kAllParams[] = {332, 300, 301, 302, 303, 304, 3051, 3052, 3053, 3054, 3055, 3056};

constexpr uint8_t kWriteMark = 0x57;   // "W"
constexpr uint8_t kHighestControllerAddress = 249;

bool IsCorrection(int code)
{
    return code >= 3051 && code <= 3056;
}

bool IsKnownParam(int code)
{
    return std::find(std::begin(kAllParams), std::end(kAllParams), code) != std::end(kAllParams);
}

// The number on the wire: the channel corrections all share parameter 305.
uint16_t ParamNumber(int code)
{
    return static_cast<uint16_t>(code <= 1000 ? code : code / 10);
}

// Octets of a parameter's value.
size_t ValueSize(int code)
{
    switch (code) {
    case 301:
    case 302:
    case 303:
        return 2;
    case 304:
        return 4;
    default:
        return 1;
    }
}

// The name the single-parameter buttons show, in quotation marks.
QString ParamName(int code)
{
    QString name;
    switch (code) {
    case 300: name = QStringLiteral("Сопротивление терморезистора"); break;
    case 301: name = QStringLiteral("Сопротивление делителя R1"); break;
    case 302: name = QStringLiteral("Сопротивление делителя R2"); break;
    case 303: name = QStringLiteral("Сопротивление измерительного\nшунта"); break;
    case 304: name = QStringLiteral("Коэффициент преобразования"); break;
    case 332: name = QStringLiteral("Адрес порта"); break;
    default:
        if (!IsCorrection(code))
            return {};
        name = QStringLiteral("Коэффициент коррекции\nканал №%1").arg(code - 3050);
    }
    return QLatin1Char('"') + name + QLatin1Char('"');
}

void PutWord(DynByteArray& block, int value)
{
    block.push_back(static_cast<uint8_t>(value & 0xFF));
    block.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

QDateTime ToQDateTime(TDateTime value)
{
    const DateTimeParts parts = DecodeDateTime(value);
    return QDateTime(QDate(parts.year, parts.month, parts.day),
                     QTime(parts.hour, parts.minute, parts.second, parts.msec));
}

// Reads a parameter into the block (see ReadControllerParam); a reply too short for the
// parameter's value fails as a reply of the wrong length.
void ReadParamBlock(TCommPort& port, uint8_t address, int code, DynByteArray& block)
{
    ReadControllerParam(port, address, block);
    // The value starts at octet 2.
    controller_command::RequireLength(block, 2 + ValueSize(code), address);
}

class TBusyCursor {
public:
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

} // namespace

void TfmControllers::InstallActions()
{
    acRead = new QAction(QStringLiteral("Cчитать параметр"), this);
    acRead->setObjectName(QStringLiteral("acRead"));
    acRead->setData(0);
    acWrite = new QAction(QStringLiteral("Записать параметр"), this);
    acWrite->setObjectName(QStringLiteral("acWrite"));
    acWrite->setData(0);

    // The caption names the parameter of the control entered last; changed only when it differs,
    // so that the buttons do not flicker on every update.
    const auto update = [this](const QString& verb) {
        return [this, verb](QAction& action) {
            const int code = ParamTag();
            action.setData(code);
            const QString name = ParamName(code);
            const QString caption = name.isEmpty() ? verb : verb + QLatin1Char('\n') + name;
            if (action.text() != caption)
                action.setText(caption);
            action.setEnabled(IsKnownParam(code));
        };
    };
    FActions.SetUpdate(acRead, update(QStringLiteral("Cчитать параметр")));
    FActions.SetUpdate(acWrite, update(QStringLiteral("Записать параметр")));
    FActions.SetWork(acRead, [this] { ReadParam(acRead->data().toInt()); });
    FActions.SetWork(acWrite, [this] { WriteParam(acWrite->data().toInt()); });
}

int TfmControllers::ParamTag() const
{
    return acRead->data().toInt();
}

void TfmControllers::UpdateActions()
{
    FActions.UpdateAll();
}

TCommLine& TfmControllers::CommandLine() const
{
    if (!Line)
        throw EPortException("Порт обмена не задан");
    return *Line;
}

TCommPort& TfmControllers::CommandPort() const
{
    return CommandLine().Port;
}

uint8_t TfmControllers::Address() const
{
    return static_cast<uint8_t>(edAddr->value());
}

uint8_t TfmControllers::SubIndex(int code) const
{
    if (code == 332)
        return static_cast<uint8_t>(ed332_1->value());
    if (IsCorrection(code))
        return static_cast<uint8_t>(code - 3050);
    return 0;
}

void TfmControllers::OnLine(const QString& caption, TLineUse use, const std::function<void(TProgressThread&)>& command)
{
    if (!RunLineCommand(this, caption, 0, CommandLine().Owner, use, command))
        throw Exception(kLineCommandStopped);
}

void TfmControllers::btGetAddrClick()
{
    TCommPort& port = CommandPort();
    uint8_t address = 0;
    OnLine(btGetAddr->text(), TLineUse::Reads, [&](TProgressThread&) { address = ReadControllerID(port); });
    edAddr->setValue(address);
}

void TfmControllers::btSetAddrClick()
{
    // Addresses above 249 are the program's own, "any controller" and other reserved ones: a
    // controller given one could no longer be told apart on the line.
    const int newAddress = edAddr->value();
    if (newAddress > kHighestControllerAddress)
        throw EPortException("Адрес контроллера должен быть от 0 до 249");
    TCommPort& port = CommandPort();
    uint8_t address = 0;
    OnLine(btSetAddr->text(), TLineUse::ChangesState, [&](TProgressThread&) {
        address = ReadControllerID(port);
        SetControllerAddress(port, address, static_cast<uint8_t>(newAddress));
    });
    edAddr->setValue(address);
}

void TfmControllers::btGetTimeClick()
{
    TCommPort& port = CommandPort();
    const uint8_t address = Address();
    TDateTime value = 0;
    OnLine(btGetTime->text(), TLineUse::Reads, [&](TProgressThread&) { value = GetControllerTime(port, address); });
    const QDateTime clock = ToQDateTime(value);
    edDate->setDate(clock.date());
    edTime->setTime(clock.time());
}

// The computer's time is taken when the command goes out, which may be after a pass has ended.
void TfmControllers::btSetTimeClick()
{
    const bool computersTime =
        AskUser(this, QMessageBox::Question, QStringLiteral("Установить текущее время компьютера?"),
                QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
    const QDate date = edDate->date();
    const QTime time = edTime->time();
    const TDateTime shown = EncodeDate(date.year(), date.month(), date.day())
                            + EncodeTime(time.hour(), time.minute(), time.second(), time.msec());
    TCommPort& port = CommandPort();
    const uint8_t address = Address();
    OnLine(btSetTime->text(), TLineUse::ChangesState,
           [&](TProgressThread&) { SetControllerTime(port, address, computersTime ? Now() : shown); });
}

// Clearing takes the controller up to the time-out given: the operator may stop waiting for it.
// An archive pass reading the controller meanwhile would lose what it had not read yet, or read
// half a block: the clearing waits for the pass's end.
void TfmControllers::btClearArchiveClick()
{
    TCommPort& port = CommandPort();
    const uint8_t address = Address();
    const auto seconds = static_cast<uint16_t>(edClrTO->value());
    OnLine(btClearArchive->text(), TLineUse::ChangesState, [&](TProgressThread& worker) {
        ClearMeasureArchive(port, address, seconds, [&worker] { return worker.IsCancelled(); });
    });
}

DynByteArray TfmControllers::ReadRequest(int code) const
{
    DynByteArray block;
    PutWord(block, ParamNumber(code));
    block.insert(block.end(), {SubIndex(code), 0, 0});
    return block;
}

void TfmControllers::ShowParam(int code, const DynByteArray& block)
{
    const auto word = [&block](size_t at) { return controller_command::Word(block, at); };
    switch (code) {
    case 300: ed300->setValue(block[2]); break;
    case 301: ed301->setValue(word(2)); break;
    case 302: ed302->setValue(word(2)); break;
    case 303: ed303->setValue(word(2)); break;
    case 304:
        ed304_1->setValue(word(2));
        ed304_2->setValue(word(4));   // a denominator of 0 shows as the control's least, 1
        break;
    case 332: ed332_2->setValue(block[2]); break;
    default: ed305[size_t(code - 3051)]->setValue(static_cast<int8_t>(block[2])); break;
    }
}

DynByteArray TfmControllers::WriteRequest(int code) const
{
    DynByteArray block{kWriteMark};
    PutWord(block, ParamNumber(code));
    block.insert(block.end(), {SubIndex(code), 0});
    switch (code) {
    case 300: block.push_back(static_cast<uint8_t>(ed300->value())); break;
    case 301: PutWord(block, ed301->value()); break;
    case 302: PutWord(block, ed302->value()); break;
    case 303: PutWord(block, ed303->value()); break;
    case 304:
        PutWord(block, ed304_1->value());
        PutWord(block, ed304_2->value());
        break;
    case 332: block.push_back(static_cast<uint8_t>(ed332_2->value())); break;
    default: block.push_back(static_cast<uint8_t>(static_cast<int8_t>(ed305[size_t(code - 3051)]->value()))); break;
    }
    return block;
}

// A reply too short for the value changes no control.
void TfmControllers::ReadParam(int code)
{
    if (!IsKnownParam(code))
        return;
    TCommPort& port = CommandPort();
    const uint8_t address = Address();
    DynByteArray block = ReadRequest(code);
    OnLine(QStringLiteral("Считать параметр"), TLineUse::Reads, [&](TProgressThread&) { ReadParamBlock(port, address, code, block); });
    ShowParam(code, block);
}

void TfmControllers::WriteParam(int code)
{
    if (!IsKnownParam(code))
        return;
    TCommPort& port = CommandPort();
    const uint8_t address = Address();
    DynByteArray block = WriteRequest(code);
    OnLine(QStringLiteral("Записать параметр"), TLineUse::ChangesState, [&](TProgressThread&) { WriteControllerParam(port, address, block); });
}

void TfmControllers::RunCommand(const char* failed, void (TfmControllers::*command)())
{
    try {
        (this->*command)();
    } catch (...) {
        ReportUnhandledMessage(this, std::string(failed) + ":\n" + ExceptionMessage(std::current_exception()),
                               TFailureChannel::Asked);
    }
}

void TfmControllers::ReadAllParams()
{
    RunAllParams(false);
}

void TfmControllers::WriteAllParams()
{
    RunAllParams(true);
}

// Some parameters may already be in the controller when one fails, or when the operator stops
// the sequence: he is told which. The values read before then go into their controls.
void TfmControllers::RunAllParams(bool write)
{
    TCommPort& port = CommandPort();
    const uint8_t address = Address();
    std::vector<DynByteArray> blocks;
    for (int code : kAllParams)
        blocks.push_back(write ? WriteRequest(code) : ReadRequest(code));
    const int total = static_cast<int>(std::size(kAllParams));
    int done = 0;   // written by the command, read once it has ended
    const auto sequence = [&](TProgressThread& worker) {
        for (int code : kAllParams) {
            StopIfCancelled(&worker);
            DynByteArray& block = blocks[size_t(done)];
            if (write)
                WriteControllerParam(port, address, block);
            else
                ReadParamBlock(port, address, code, block);
            ++done;
            worker.AdvanceRow();
        }
    };
    const QString caption = write ? btWriteAll->text() : btReadAll->text();
    std::string why;
    try {
        if (!RunLineCommand(this, caption, total, CommandLine().Owner, write ? TLineUse::ChangesState : TLineUse::Reads,
                            sequence))
            why = kLineCommandStopped;
    } catch (const std::exception& e) {
        const QString name = ParamName(kAllParams[done]).replace(QLatin1Char('\n'), QLatin1Char(' '));
        why = (write ? QStringLiteral("Не удалось записать параметр %1:\n") : QStringLiteral("Не удалось считать параметр %1:\n"))
                  .arg(name)
                  .toStdString()
              + e.what();
    }
    if (!write)
        for (int i = 0; i < done; ++i)
            ShowParam(kAllParams[i], blocks[size_t(i)]);
    if (why.empty())
        return;
    // Why comes last: the log leaves out a controller's address tail after it.
    const QString counts = write ? QStringLiteral("Записано параметров: %1 из %2, не записано: %3.\n")
                                 : QStringLiteral("Считано параметров: %1 из %2, не считано: %3.\n");
    throw Exception(counts.arg(done).arg(total).arg(total - done).toStdString() + why);
}

void TfmControllers::ed304Change()
{
    const int denominator = ed304_2->value();
    FKUpdating = true;
    edK->setValue(denominator == 0 ? double(std::numeric_limits<int32_t>::max())
                                   : double(ed304_1->value()) / denominator);
    FKUpdating = false;
}

void TfmControllers::edKExit()
{
    if (FKUpdating)
        return;
    TBusyCursor cursor;
    const TFraction found = FindCoefficientFraction(edK->value());
    if (found.Numerator != ed304_1->value() || found.Denominator != ed304_2->value()) {
        ed304_1->setValue(found.Numerator);
        ed304_2->setValue(found.Denominator);
    }
    ed304Change();
}
