/*
 * Reads a data-file element's attributes into indices and points, and turns the stream reader's
 * error state into exceptions. Every failure goes through Fail, which throws Exception carrying
 * the message as a std::string.
 */
#include "core/DataFile/PointXml.h"

#include "base/Exception.h"
#include "core/DataFile/PointText.h"

#include <QLatin1StringView>
#include <QString>
#include <QXmlStreamAttributes>
#include <QXmlStreamReader>


namespace {

[[noreturn]] void Fail(const QString& message)
{
    throw Exception(message.toStdString());
}

// Presence is checked before reading, because value() alone gives an empty view for a missing
// attribute, which would then be reported as unreadable text rather than as absent.
QStringView Required(const QXmlStreamAttributes& attributes, QLatin1StringView name)
{
    if (!attributes.hasAttribute(name))
        Fail(QStringLiteral("нет атрибута \"%1\"").arg(name));
    return attributes.value(name);
}

} // namespace

int ReadIndexAttribute(const QXmlStreamAttributes& attributes, QLatin1StringView name)
{
    const QStringView text = Required(attributes, name);
    const auto index = ParseIndex(text);
    if (!index)
        Fail(QStringLiteral("\"%1\" не является целым числом (атрибут \"%2\")").arg(text, name));
    return *index;
}

TTITPoint ReadPoint(const QXmlStreamAttributes& attributes)
{
    const QStringView timeText = Required(attributes, QLatin1StringView("time"));
    // Both texts are required before either is parsed, so a missing "time" is reported ahead of a
    // missing "value".
    const QStringView valueText = Required(attributes, QLatin1StringView("value"));
    TTITPoint point;
    if (const auto time = ParsePointTime(timeText)) {
        point.SetTime(*time);
    } else if (const auto unixTime = ParseUnixPointTime(attributes.value(QLatin1StringView("unixtime")))) {
        point.SetTime(*unixTime);
    } else {
        Fail(QStringLiteral("\"%1\" не является датой и временем").arg(timeText));
    }
    const auto value = ParsePointValue(valueText);
    if (!value)
        Fail(QStringLiteral("\"%1\" не является числом").arg(valueText));
    point.Value = *value;
    return point;
}

void ThrowOnXmlError(const QXmlStreamReader& xml)
{
    if (!xml.hasError())
        return;
    // A document that is cut short is reported by the line where it stops; any other error also
    // gives the column and the reader's own text.
    if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
        Fail(QStringLiteral("файл обрывается в строке %1").arg(xml.lineNumber()));
    Fail(QStringLiteral("ошибка XML в строке %1, позиции %2: %3")
             .arg(xml.lineNumber())
             .arg(xml.columnNumber())
             .arg(xml.errorString()));
}
