/*
 * Rewrites each posted line: it cuts the frame dump and names the devices at addresses 0 and 1. It
 * then writes the line to the debug file and puts it at the top of the debug page and, for red
 * lines, the error list. It also trims the page and keeps the widest width shown.
 */
#include "app/exchange/MessageLog.h"

#include "platform/qt/QtColour.h"
#include "comm/ExchangeLog.h"
#include "core/LogFile.h"

#include <QFontMetrics>
#include <QListWidget>

namespace {

// Every address phrase followed by the address and then anything but another digit. A plain
// search: a log line comes for every request of a pass, and the window must keep up with them.
QString NameDevice(const QString& text, QChar address, const QString& device)
{
    static const QString phrase = QStringLiteral("контроллера с адресом ");
    QString named;
    qsizetype copied = 0;
    qsizetype from = 0;
    for (qsizetype at; (at = text.indexOf(phrase, from, Qt::CaseInsensitive)) >= 0;) {
        const qsizetype digit = at + phrase.size();
        // Moving one past each match lets a rejected phrase be skipped, and the search goes on
        // after it.
        from = at + 1;
        // For address '1', "адресом 1:" is replaced, but "адресом 12" is kept because a digit
        // follows; a phrase at the very end of the text is kept as well.
        if (digit >= text.size() || text[digit] != address || (digit + 1 < text.size() && text[digit + 1].isDigit()))
            continue;
        named += QStringView(text).sliced(copied, at - copied);
        named += device;
        copied = from = digit + 1;
    }
    if (copied == 0)
        return text;
    named += QStringView(text).sliced(copied);
    return named;
}

} // namespace

QString RewriteLogLine(const QString& text)
{
    QString line = text;
    const qsizetype cut = line.indexOf(QStringLiteral("для контроллера с адресом"));
    if (cut >= 0)
        line.truncate(cut);
    line = NameDevice(line, QLatin1Char('0'), QStringLiteral("коммутатора КС-4"));
    return NameDevice(line, QLatin1Char('1'), QStringLiteral("местного блока Р5-22К"));
}

TMessageLog::TMessageLog(QListWidget& debugPage, QListWidget& errorList)
    : debugPage_(debugPage), errorList_(errorList)
{
    for (QListWidget* list : {&debugPage_, &errorList_})
        QObject::connect(list, &QListWidget::itemDoubleClicked, list, [list] { list->clear(); });
}

void TMessageLog::Add(const QString& text, TColor colour, bool debugShown, bool showErrors)
{
    const QString line = RewriteLogLine(text);
    debugFile_.Write(line);
    if (debugShown)
        Insert(debugPage_, LogLinePrefix(Now()) + line, colour);
    if (colour == kLogError && showErrors)
        Insert(errorList_, LogLinePrefix(Now()) + line, kLogError);
    // Insert puts each line at row 0, so the oldest lines are at the bottom; at 1001 lines the
    // page drops back to 500.
    if (debugPage_.count() > kMaxDebugLines)
        while (debugPage_.count() > kDebugLinesKept)
            delete debugPage_.takeItem(debugPage_.count() - 1);
}

void TMessageLog::WriteFile(const QString& line)
{
    debugFile_.Write(line);
}

void TMessageLog::FlushFile()
{
    debugFile_.Flush();
}

void TMessageLog::Insert(QListWidget& list, const QString& line, TColor colour)
{
    auto* item = new QListWidgetItem(line);
    item->setForeground(ToQColor(colour));
    list.insertItem(0, item);
    // Only ever grows, over both lists, measured in each list's font plus 2 pixels.
    widest_ = std::max(widest_, QFontMetrics(list.font()).horizontalAdvance(line) + 2);
}
