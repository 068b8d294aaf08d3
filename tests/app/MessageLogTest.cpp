// The message log: device names put in for addresses 0 and 1 only, frame dumps cut off, the
// debug log file, the debug page's limits and the error list.
#include "AppTestEnvironment.h"

#include "app/exchange/MessageLog.h"
#include "comm/ExchangeLog.h"

#include <QFile>
#include <QListWidget>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

TEST(MessageLogTest, LinesNameTheDevicesAtAddressesZeroAndOneAndLoseTheFrameDump)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Нет ответа от контроллера с адресом 0", "Нет ответа от коммутатора КС-4"},
        {"Нет ответа от контроллера с адресом 1", "Нет ответа от местного блока Р5-22К"},
        {"Нет ответа от контроллера с адресом 10", "Нет ответа от контроллера с адресом 10"},
        {"Нет ответа от контроллера с адресом 12", "Нет ответа от контроллера с адресом 12"},
        {"Ошибка КОНТРОЛЛЕРА С АДРЕСОМ 1: CRC", "Ошибка местного блока Р5-22К: CRC"},
        {"контроллера с адресом 0 и контроллера с адресом 1", "коммутатора КС-4 и местного блока Р5-22К"},
        {"Ошибка CRC для контроллера с адресом 1 <- 00 FA 01", "Ошибка CRC "},
        {"Таймаут для контроллера с адресом 10", "Таймаут "},
        {"<-:  05 64 0A", "<-:  05 64 0A"},
        // Any decimal digit after the address makes it another address; a letter does not.
        {"Блок контроллера с адресом 1\u0663", "Блок контроллера с адресом 1\u0663"},
        {"Блок контроллера с адресом 1a", "Блок местного блока Р5-22Кa"},
        {"Контроллера С Адресом 0 и контроллера с адресом 0", "коммутатора КС-4 и коммутатора КС-4"},
        {"Нет ответа от контроллера с адресом ", "Нет ответа от контроллера с адресом "},
        {"контроллера с адресом 2, контроллера с адресом 1", "контроллера с адресом 2, местного блока Р5-22К"},
        {"", ""},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(RewriteLogLine(QString::fromUtf8(text)), QString::fromUtf8(shown)) << text;
}

TEST(MessageLogTest, LinesGoToTheDebugFileThePageAndRedOnesToTheErrorList)
{
    TAppFolders folders;
    QListWidget page, errors;
    TMessageLog log(page, errors);
    log.Add(QStringLiteral("Запрос контроллера с адресом 1"), kLogSent, false, true);
    log.Add(QStringLiteral("Нет ответа от контроллера с адресом 0"), kLogError, false, true);
    EXPECT_EQ(page.count(), 0);
    ASSERT_EQ(errors.count(), 1);
    EXPECT_TRUE(errors.item(0)->text().endsWith(QStringLiteral(" : Нет ответа от коммутатора КС-4")));
    EXPECT_EQ(errors.item(0)->foreground().color(), QColor(Qt::red));

    log.Add(QStringLiteral("Ответ"), kLogReply, true, false);
    log.Add(QStringLiteral("Сбой"), kLogError, true, false);
    ASSERT_EQ(page.count(), 2);
    EXPECT_TRUE(page.item(0)->text().endsWith(QStringLiteral("Сбой")));   // newest on top
    EXPECT_EQ(page.item(1)->foreground().color(), QColor(0, 0x80, 0));
    EXPECT_EQ(errors.count(), 1);
    EXPECT_GT(log.Widest(), 0);

    log.FlushFile();
    QFile debug(folders.HomeFile("debug.log"));
    ASSERT_TRUE(debug.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(debug.readAll());
    EXPECT_EQ(written.count(QStringLiteral("\r\n")), 4);
    EXPECT_TRUE(written.contains(QStringLiteral("Запрос местного блока Р5-22К")));

    // A double click empties a list.
    emit errors.itemDoubleClicked(errors.item(0));
    EXPECT_EQ(errors.count(), 0);
}

// The window takes a line in without waiting for the debug log file: here another instance
// holds the file's lock (a rotation that frees the older file holds a busy disk as long). The
// line reaches the file once the lock is let go.
TEST(MessageLogTest, ALineIsTakenInWhileTheDebugFileIsHeldElsewhere)
{
    TAppFolders folders;
    QListWidget page, errors;
    TMessageLog log(page, errors);
    const QByteArray path = QFile::encodeName(folders.HomeFile("debug.log"));
    const int held = open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    // Should the line wait for the file after all, the lock is let go after a while, so that the
    // test ends and says so.
    std::promise<void> added;
    std::atomic<bool> letGo{false};
    std::thread watchdog([&, taken = added.get_future()] {
        if (taken.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            letGo = true;
            flock(held, LOCK_UN);
        }
    });
    log.Add(QStringLiteral("Строка при занятом файле"), kLogSent, false, false);
    added.set_value();
    watchdog.join();
    EXPECT_FALSE(letGo) << "the line waited for the file's lock";

    flock(held, LOCK_UN);
    close(held);
    log.FlushFile();
    QFile debug(folders.HomeFile("debug.log"));
    ASSERT_TRUE(debug.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(debug.readAll()).endsWith(QStringLiteral(" : Строка при занятом файле\r\n")));
}

TEST(MessageLogTest, TheDebugPageIsCutBackToFiveHundredLinesPastAThousand)
{
    TAppFolders folders;
    QListWidget page, errors;
    TMessageLog log(page, errors);
    for (int i = 1; i <= 1000; ++i)
        log.Add(QString::number(i), kLogPlain, true, false);
    EXPECT_EQ(page.count(), 1000);
    log.Add(QStringLiteral("1001"), kLogPlain, true, false);
    ASSERT_EQ(page.count(), 500);
    EXPECT_TRUE(page.item(0)->text().endsWith(QStringLiteral(" : 1001")));
    EXPECT_TRUE(page.item(499)->text().endsWith(QStringLiteral(" : 502")));
}
