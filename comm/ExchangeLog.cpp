/*
 * Counts and cuts UTF-8 text by its lead octets and hands each log line, cut, to a sink.
 */
#include "comm/ExchangeLog.h"

namespace {

bool IsContinuationOctet(unsigned char octet)
{
    return (octet & 0xC0) == 0x80;
}

} // namespace

std::string CutUtf8(std::string_view utf8, size_t maxChars)
{
    size_t chars = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        if (IsContinuationOctet(static_cast<unsigned char>(utf8[i])))
            continue;
        // Continuation octets skip this check, so a cut lands only before a lead octet: "ab" with
        // maxChars 1 stops at i = 1, giving "a".
        if (chars == maxChars)
            return std::string(utf8.substr(0, i));
        ++chars;
    }
    // Text with at most maxChars characters is returned whole.
    return std::string(utf8);
}

size_t Utf8Length(std::string_view utf8)
{
    size_t chars = 0;
    for (const char octet : utf8)
        if (!IsContinuationOctet(static_cast<unsigned char>(octet)))
            ++chars;
    return chars;
}

void PostExchangeLog(const ExchangeLogSink& sink, std::string_view utf8, TColor colour)
{
    if (sink)
        sink(CutUtf8(utf8, kExchangeLogMaxChars), colour);
}
