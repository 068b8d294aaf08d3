/*
 * Builds the commutator's switch request, wraps it as an FT3 frame and runs it through a retry
 * loop. SwitchFrame makes a fresh frame for each attempt, carrying the attempt's number. The local
 * Exchange either sends it on the line or puts the fixed no-port reply in its place, then treats a
 * refusing reply as a failed attempt. SwitchMBCmd retries without logging failures and rethrows
 * the last one; SwitchRelay logs every attempt and returns false instead of throwing.
 */
#include "core/Exchange/CommutatorCommands.h"

#include "base/Format.h"
#include "base/HexText.h"
#include "comm/ControllerCommand.h"
#include "comm/PortException.h"
#include "core/Exchange/CommLine.h"
#include "core/Parameters.h"

#include <exception>
#include <string>

namespace {

constexpr uint8_t kFunctionSwitch = 0x50;

// The attempt is cast to one octet; attempts run from 0 to kSwitchAttempts - 1 (14), so the value
// never wraps.
DynByteArray SwitchFrame(uint8_t target, bool on, int attempt)
{
    DynByteArray frame = SwitchRequest(target, on, static_cast<uint8_t>(attempt));
    MakePackageFT31(frame, 0);
    return frame;
}

// The command as the operator knows it, for the text of its refusal.
std::string CommandName(uint8_t target, bool on)
{
    if (target == kRelayModule)
        return on ? "Включить реле" : "Отключить реле";
    // Blocks are shown counted from 1: target 2 reads "№3".
    return Format(on ? "Включить местный блок №%d" : "Отключить местный блок №%d", target + 1);
}

// One attempt: the frame in the buffer goes out and the reply's user data comes back in it. A
// reply refusing the command fails the attempt as silence does: the commutator did not switch.
void Exchange(TCommLine& line, const Parameters& settings, DynByteArray& buffer, uint8_t target, bool on)
{
    if (settings.NoCom)
        buffer = NoComSwitchReply();
    else
        line.Exchange(buffer, settings.TimeoutData);
    // The refusal check runs on the fixed no-port reply as well as on a real one.
    if (controller_command::Refused(buffer, kCommutatorAddress))
        throw EPortException(Format("Коммутатор КС-4 не принял команду \"%s\"", CommandName(target, on).c_str()));
}

} // namespace

DynByteArray SwitchRequest(uint8_t target, bool on, uint8_t attempt)
{
    return {0xDB, kCommutatorAddress, kFT3OwnAddress, 0x00, 0x00, kFunctionSwitch, target,
            static_cast<uint8_t>(on ? 1 : 0), attempt};
}

DynByteArray NoComSwitchReply()
{
    return {0x80, 0xFA, 0x00, 0x00, 0x00, 0xD0, 0x00, 0x01, 0x00, 0x00};
}

bool SwitchMBCmd(TCommLine& line, const Parameters& settings, const ExchangeLogSink& log, uint8_t block, bool on,
                 const std::function<bool()>& stopRequested)
{
    // The loop has no bound of its own: the failure of attempt 14 (the 15th) is rethrown, and a
    // success or a stop returns.
    for (int attempt = 0;; ++attempt) {
        // Stop is never asked before attempt 0, so each command goes out at least once.
        if (attempt > 0 && stopRequested && stopRequested())
            return false;
        DynByteArray buffer = SwitchFrame(block, on, attempt);
        PostExchangeLog(log, BytesToHex(buffer), kLogSent);
        try {
            Exchange(line, settings, buffer, block, on);
        } catch (const std::exception&) {
            if (attempt + 1 >= kSwitchAttempts)
                throw;
            continue;
        }
        PostExchangeLog(log, BytesToHex(buffer), kLogReply);
        return true;
    }
}

bool SwitchRelay(TCommLine& line, const Parameters& settings, const ExchangeLogSink& log, bool on)
{
    for (int attempt = 0; attempt < kSwitchAttempts; ++attempt) {
        DynByteArray buffer = SwitchFrame(kRelayModule, on, attempt);
        PostExchangeLog(log, "<-: " + BytesToHex(buffer), kLogSent);
        try {
            Exchange(line, settings, buffer, kRelayModule, on);
            PostExchangeLog(log, "->: " + BytesToHex(buffer), kLogReply);
            return true;
        } catch (const std::exception& e) {
            // On failure the buffer holds whatever the failed attempt left in it.
            PostExchangeLog(log, "->: " + BytesToHex(buffer), kLogReply);
            PostExchangeLog(log, std::string("Error: ") + e.what(), kLogError);
        }
    }
    return false;
}
