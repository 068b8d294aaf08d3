/*
 * Builds the fixed head of a service request, runs its exchange with logging through
 * ExchangeFT3Timed, and checks replies before their octets are read; Exchange hands back the same
 * vector it framed, now holding the reply's user data.
 */
#include "comm/ControllerCommand.h"

#include "base/Format.h"
#include "base/HexText.h"
#include "comm/ExchangeLog.h"
#include "comm/FT3Exceptions.h"
#include "comm/FT3Exchange.h"

namespace controller_command {

DynByteArray Request(uint8_t control, uint8_t address, uint8_t function)
{
    return {control, address, kFT3OwnAddress, 0x00, 0x00, function};
}

void LogName(const TCommPort& port, const std::string& name)
{
    PostExchangeLog(port.LogSink(), name, kLogPlain);
}

void LogOk(const TCommPort& port)
{
    PostExchangeLog(port.LogSink(), "Ok", kLogPlain);
}

DynByteArray Exchange(TCommPort& port, DynByteArray request, uint32_t timeoutMs,
                      const std::function<bool()>& stopRequested)
{
    // The length octet would wrap and the frame go out with a false length.
    if (request.size() > kFT3MaxUserData)
        throw EShareFT3Exception(kFT3OutOfBounds);
    MakePackageFT31(request, 0);
    // The exchange overwrites the request vector with the reply, so the first post is the only
    // place the sent frame is logged.
    PostExchangeLog(port.LogSink(), "<- " + BytesToHex(request), kLogSent);
    ExchangeFT3Timed(port, request, timeoutMs, stopRequested);
    PostExchangeLog(port.LogSink(), "-> " + BytesToHex(request), kLogSent);
    return request;
}

void RequireLength(const DynByteArray& reply, size_t octets, uint8_t address)
{
    if (reply.size() < octets)
        throw ENoReply(Format("Не совпала длина при ответе от контроллера с адресом %d", address));
}

bool Refused(const DynByteArray& reply, uint8_t address)
{
    RequireLength(reply, 1, address);
    // A control octet 0x41 gives 0x41 & 0x0F = 1, refused; 0x48 gives 8, not refused.
    return (reply[0] & 0x0F) == 1;
}

uint16_t Word(const DynByteArray& octets, size_t at)
{
    // Octets 0x34 0x12 at `at` give 0x1234; at() raises std::out_of_range when at + 1 is past the
    // end.
    return static_cast<uint16_t>(octets.at(at) | octets.at(at + 1) << 8);
}

} // namespace controller_command
