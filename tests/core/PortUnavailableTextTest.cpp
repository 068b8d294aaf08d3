// What a poll whose port does not open says: one log line, whose advice is never cut.
#include "comm/ExchangeLog.h"
#include "core/Exchange/CommLine.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

std::string Repeat(const std::string& piece, size_t times)
{
    std::string text;
    for (size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

} // namespace

// Port 3 and a scheduled poll leave 250 - 62 - 103 = 85 characters for the system's reason: a
// longer one is cut with an ellipsis so that the advice stays whole.
TEST(PortUnavailableText, TheReasonGivesWaySoThatTheAdviceFitsTheLine)
{
    const std::string advice = "Проверьте, что преобразователь интерфейса подключён к компьютеру и в меню "
                               "«Порт обмена» выбран его порт";
    struct Case {
        const char* what;
        std::string reason;
        std::string shown;
    };
    const Case cases[] = {
        {"short", "Нет такого файла или каталога", "Нет такого файла или каталога"},
        {"just fits", Repeat("я", 85), Repeat("я", 85)},
        {"one too many", Repeat("я", 86), Repeat("я", 84) + "…"},
        {"far too long", Repeat("ж", 400), Repeat("ж", 84) + "…"},
    };
    for (const Case& c : cases) {
        const std::string text = PortUnavailableText(3, ENOENT, c.reason, "опрос по расписанию");
        EXPECT_EQ(text, "Порт COM3 не открывается (" + c.shown + "): опрос по расписанию не выполнен. " + advice)
            << c.what;
        EXPECT_LE(Utf8Length(text), kExchangeLogMaxChars) << c.what;
        EXPECT_EQ(CutUtf8(text, kExchangeLogMaxChars), text) << "nothing cut from the line: " << c.what;
    }
}
