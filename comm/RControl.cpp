// The controller service commands: identifier, address, clock, parameters, clearing the archive.
#include "comm/RControl.h"

#include "base/Format.h"
#include "base/FormatDateTime.h"
#include "comm/BusyCursor.h"
#include "comm/ControllerCommand.h"
#include "comm/ExchangeLog.h"
#include "comm/FT3Time.h"
#include "comm/PortException.h"

#include <iterator>

using namespace controller_command;

namespace {

// Control octets of the requests (bit 7, the new user-data layout, is added by the builder).
constexpr uint8_t kControlSend = 0x53;
// kControlSend goes with the identifier, address and clearing requests; the clock and parameter
// requests use kControlRequest.
constexpr uint8_t kControlRequest = 0x5B;

// The fixed octets that come before a parameter block in both parameter requests.
constexpr uint8_t kParamHead[] = {0x00, 0x01};

// Offsets in the replies.
constexpr size_t kReplySource = 2;
// The identifier is three octets from here, low first: octets 0x10, 0x20, 0x03 make 0x032010.
constexpr size_t kIdentifierAt = 8;
constexpr size_t kFirmwareDateAt = 11;
// The clock fills seven octets from here, so a clock reply must be at least 13 octets long.
constexpr size_t kClockAt = 6;
// A write's reply echoes the parameter number here in two octets, and it is read only when the
// reply reaches this far.
constexpr size_t kWrittenParamAt = 9;
constexpr size_t kReadParamAt = 6;
// A read reply carries the parameter number at octets 6-7 and the returned block from octet 8 on.
constexpr size_t kReadParamBlockAt = 8;

// The parameter commands use this; its message names neither the address nor the command, unlike
// CheckCommandAccepted.
void CheckAccepted(const DynByteArray& reply, uint8_t address)
{
    if (Refused(reply, address))
        throw EPortException("Данные не приняты");
}

// A command that changes the controller is never taken as done when its reply refuses it.
void CheckCommandAccepted(const DynByteArray& reply, uint8_t address, const char* command)
{
    if (Refused(reply, address))
        throw EPortException(Format("Контроллер с адресом %d не принял команду \"%s\"", address, command));
}

// Both parameter commands use this frame: the request head, the two fixed octets, then the
// caller's block as it stands.
DynByteArray ParamRequest(uint8_t address, uint8_t function, const DynByteArray& block)
{
    DynByteArray request = Request(kControlRequest, address, function);
    request.insert(request.end(), std::begin(kParamHead), std::end(kParamHead));
    request.insert(request.end(), block.begin(), block.end());
    return request;
}

} // namespace

uint8_t ReadControllerID(TCommPort& port)
{
    LogName(port, "Считать идентификатор контроллера");
    // The request goes to kAnyController because the caller does not yet know the address, and the
    // length check reports that address too.
    const DynByteArray reply = Exchange(port, Request(kControlSend, kAnyController, kReadId));
    RequireLength(reply, kFirmwareDateAt + 5, kAnyController);
    const uint8_t address = reply[kReplySource];
    const uint32_t identifier = reply[kIdentifierAt] | reply[kIdentifierAt + 1] << 8
                                | static_cast<uint32_t>(reply[kIdentifierAt + 2]) << 16;
    std::string text;
    DecodeIDDevFT3(identifier, text);
    PostExchangeLog(port.LogSink(), "Контроллер: " + text, kLogPlain);
    // An EConvertError from the firmware date is not caught here, unlike in GetControllerTime, so
    // the command fails before Ok.
    const TDateTime firmwareDate = DecodeTime_2a(reply, kFirmwareDateAt, false);
    PostExchangeLog(port.LogSink(), FormatDateTime("Дата резидента : ddddd t", firmwareDate), kLogPlain);
    LogOk(port);
    return address;
}

void SetControllerAddress(TCommPort& port, uint8_t& address, uint8_t newAddress)
{
    LogName(port, "Установить новый адрес");
    DynByteArray request = Request(kControlSend, address, kSetAddress);
    request.push_back(newAddress);
    const DynByteArray reply = Exchange(port, std::move(request));
    // Refusal is checked before the length, and against the address the request went to.
    CheckCommandAccepted(reply, address, "Установить новый адрес");
    RequireLength(reply, kReplySource + 1, address);
    // The caller's address takes the reply's source octet, not newAddress, so it holds the address
    // the controller actually answered from.
    address = reply[kReplySource];
    LogOk(port);
}

void SetControllerTime(TCommPort& port, uint8_t address, TDateTime value)
{
    LogName(port, "Установить время контроллера");
    DynByteArray request = Request(kControlRequest, address, kSetTime);
    const auto time = EncodeTime_2a(value);
    request.insert(request.end(), time.begin(), time.end());
    // Only refusal is checked here, and nothing else in the reply is read.
    CheckCommandAccepted(Exchange(port, std::move(request)), address, "Установить время контроллера");
    LogOk(port);
}

TDateTime GetControllerTime(TCommPort& port, uint8_t address)
{
    LogName(port, "Запрос времени контроллера");
    const DynByteArray reply = Exchange(port, Request(kControlRequest, address, kGetTime));
    // The length is checked before decoding, so a short reply raises ENoReply instead of returning
    // 0.
    RequireLength(reply, kClockAt + 7, address);
    TDateTime value = 0;
    try {
        value = DecodeTime_2a(reply, kClockAt, true);
    } catch (const EConvertError&) {
        // A clock that has lost its time reads as no time rather than failing the request.
    }
    LogOk(port);
    return value;
}

void WriteControllerParam(TCommPort& port, uint8_t address, DynByteArray& block)
{
    // Three octets are the fewest that hold the write mark and the two-octet number read next.
    if (block.size() < 3)
        throw Exception("Нет дополнительной информации для формирования команды \"Установить параметр\"");
    const uint16_t number = Word(block, 1);
    LogName(port, Format("Установить парвметр №%d", number));
    const DynByteArray reply = Exchange(port, ParamRequest(address, kWriteParam, block));
    CheckAccepted(reply, address);
    // An accepted reply too short to hold the echo passes unchecked; writing parameter 5 and
    // getting 6 back raises.
    if (reply.size() >= kWrittenParamAt + 2 && Word(reply, kWrittenParamAt) != number)
        throw EPortException(Format("При выполнении команды \"Записать параметр %d\", принят код параметра %d",
                                    number, Word(reply, kWrittenParamAt)));
    LogOk(port);
}

void ReadControllerParam(TCommPort& port, uint8_t address, DynByteArray& block)
{
    if (block.size() < 2)
        throw Exception("Нет дополнительной информации для формирования команды \"считать параметр\"");
    const uint16_t number = Word(block, 0);
    LogName(port, Format("Считать параметр №%d", number));
    const DynByteArray reply = Exchange(port, ParamRequest(address, kReadParam, block));
    CheckAccepted(reply, address);
    // A reply without its parameter number and at least one octet after it carries no value.
    RequireLength(reply, kReadParamBlockAt + 1, address);
    // The number at reply octets 6-7 must match the one asked for, or the block is not taken.
    if (Word(reply, kReadParamAt) != number)
        throw EPortException(Format("При выполнении команды \"Считать параметр %d\", принят код параметра %d",
                                    number, Word(reply, kReadParamAt)));
    // The caller's block is replaced, not appended to: a 12-octet reply leaves a 4-octet block.
    block.assign(reply.begin() + kReadParamBlockAt, reply.end());
    LogOk(port);
}

uint32_t ClearArchiveTimeoutMs(uint16_t seconds)
{
    // The value is widened before multiplying: the largest input, 65535 seconds, gives 65535000
    // ms, which fits.
    return uint32_t{seconds} * 1000;
}

void ClearMeasureArchive(TCommPort& port, uint8_t address, uint16_t seconds,
                         const std::function<bool()>& stopRequested)
{
    LogName(port, "Очистка архива измерений");
    // The busy cursor is tied to this scope, so it lasts until the command returns or raises.
    ScopedBusyCursor cursor(port.BusyCursor());
    // Unlike the other commands, this one passes Exchange its own time-out and the stop callback.
    CheckCommandAccepted(Exchange(port, Request(kControlSend, address, kClearArchive), ClearArchiveTimeoutMs(seconds),
                                  stopRequested),
                         address, "Очистка архива измерений");
    LogOk(port);
}
