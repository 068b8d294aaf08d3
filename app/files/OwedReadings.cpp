#include "app/files/OwedReadings.h"

#include "base/Exception.h"
#include "core/DB/ConnectionString.h"
#include "platform/posix/AtomicFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>

namespace {

// A list of a few thousand rows takes well under a megabyte; a file this large is none.
constexpr qint64 kMaxListOctets = 16 * 1024 * 1024;

[[noreturn]] void Fail(const QString& message)
{
    throw Exception(message.toStdString());
}

void WriteSensor(QXmlStreamWriter& xml, const TSensorKey& sensor)
{
    xml.writeAttribute(QStringLiteral("SilosName"), std::get<0>(sensor));
    if (xml.hasError())
        Fail(QStringLiteral("имя \"%1\" нельзя записать в XML").arg(std::get<0>(sensor)));
    xml.writeAttribute(QStringLiteral("DevAddr"), QString::number(std::get<1>(sensor)));
    xml.writeAttribute(QStringLiteral("DevNo"), QString::number(std::get<2>(sensor)));
    xml.writeAttribute(QStringLiteral("TIT"), QString::number(std::get<3>(sensor)));
}

// Times are written with every digit a double has, so that a row is found again exactly.
QString TimeText(double time)
{
    return QString::number(time, 'g', 17);
}

int IntegerAttribute(const QXmlStreamAttributes& attributes, QLatin1StringView name)
{
    bool ok = false;
    const int value = attributes.value(name).toInt(&ok);
    if (!ok)
        Fail(QStringLiteral("у элемента нет целого атрибута %1").arg(name));
    return value;
}

double TimeAttribute(const QXmlStreamAttributes& attributes, QLatin1StringView name)
{
    bool ok = false;
    const double value = attributes.value(name).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        Fail(QStringLiteral("у элемента нет числового атрибута %1").arg(name));
    return value;
}

TSensorKey SensorAttributes(const QXmlStreamAttributes& attributes)
{
    if (!attributes.hasAttribute(QStringLiteral("SilosName")))
        Fail(QStringLiteral("у элемента нет атрибута SilosName"));
    return {attributes.value(QStringLiteral("SilosName")).toString(), IntegerAttribute(attributes, QLatin1StringView("DevAddr")),
            IntegerAttribute(attributes, QLatin1StringView("DevNo")), IntegerAttribute(attributes, QLatin1StringView("TIT"))};
}

// The program never writes a document type. Its entities would let a few octets stand for
// texts of any length (a name of 80,000 characters from 4 KiB): without one, what is read is
// never longer than the file.
void ReadListStart(QXmlStreamReader& xml)
{
    while (!xml.atEnd() && !xml.isStartElement()) {
        xml.readNext();
        if (xml.isDTD())
            Fail(QStringLiteral("в списке есть объявление типа документа, которого программа не пишет"));
    }
    if (!xml.isStartElement() || xml.name() != u"autoexport")
        Fail(QStringLiteral("это не список невыгруженных показаний"));
}

void ReadList(QXmlStreamReader& xml, TOwedReadings& owed)
{
    ReadListStart(xml);
    owed.Target = xml.attributes().value(QStringLiteral("target")).toLatin1();
    while (xml.readNextStartElement()) {
        const QXmlStreamAttributes attributes = xml.attributes();
        const TSensorKey sensor = SensorAttributes(attributes);
        if (xml.name() == u"sensor") {
            owed.Newest[sensor] = TimeAttribute(attributes, QLatin1StringView("newest"));
        } else if (xml.name() == u"unsent") {
            const auto& [name, addr, no, tit] = sensor;
            owed.Unsent.insert({name, addr, no, tit, TimeAttribute(attributes, QLatin1StringView("FixTime"))});
        } else {
            Fail(QStringLiteral("неизвестный элемент %1").arg(xml.name()));
        }
        xml.skipCurrentElement();
    }
    if (xml.hasError())
        Fail(QStringLiteral("строка %1: %2").arg(xml.lineNumber()).arg(xml.errorString()));
}

// The list's text, as written; raises Exception when a name cannot be written in XML.
QByteArray OwedReadingsText(const TOwedReadings& owed)
{
    QByteArray text;
    QXmlStreamWriter xml(&text);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("autoexport"));
    xml.writeAttribute(QStringLiteral("target"), QString::fromLatin1(owed.Target));
    for (const auto& [sensor, newest] : owed.Newest) {
        xml.writeEmptyElement(QStringLiteral("sensor"));
        WriteSensor(xml, sensor);
        xml.writeAttribute(QStringLiteral("newest"), TimeText(newest));
    }
    for (const auto& [name, addr, no, tit, time] : owed.Unsent) {
        xml.writeEmptyElement(QStringLiteral("unsent"));
        WriteSensor(xml, {name, addr, no, tit});
        xml.writeAttribute(QStringLiteral("FixTime"), TimeText(time));
    }
    xml.writeEndDocument();
    if (xml.hasError())
        Fail(QStringLiteral("список невыгруженных показаний не составлен"));
    return text;
}

} // namespace

QString OwedReadingsPath(const QString& dataFile)
{
    return dataFile + QStringLiteral(".autoexport");
}

QByteArray OwedTarget(const QString& connectionString, const QString& table)
{
    QString identity = connectionString;
    try {
        const TDBConnectionParams params = ParseConnectionString(connectionString);
        identity = QStringList{params.Driver, params.DatabaseName, params.HostName, QString::number(params.Port),
                               params.UserName}
                       .join(QLatin1Char('\n'));
    } catch (const Exception&) {
        // A string that names no database is its own identity; no export reaches it anyway.
    }
    identity += QLatin1Char('\n') + table;
    return QCryptographicHash::hash(identity.toUtf8(), QCryptographicHash::Sha256).toHex();
}

TOwedReadings ReadOwedReadings(const QString& path)
{
    const QString why = QStringLiteral("файл \"%1\": ").arg(path);
    const QFileInfo file(path);
    if (!file.exists())   // also where a folder of the path is none: no list was ever kept there
        return {};
    if (file.size() > kMaxListOctets)
        Fail(why + QStringLiteral("файл слишком велик для списка"));
    std::string octets, error;
    switch (ReadWholeFile(QFile::encodeName(path).toStdString(), octets, &error)) {
    case ReadResult::Missing:
        return {};
    case ReadResult::Failed:
        Fail(why + QString::fromStdString(error));
    case ReadResult::Ok:
        break;
    }
    QXmlStreamReader xml(QByteArray::fromStdString(octets));
    TOwedReadings owed;
    try {
        ReadList(xml, owed);
        OwedReadingsText(owed);   // a list that reads can be written again: a later save keeps it
    } catch (const Exception& e) {
        Fail(why + QString::fromUtf8(e.what()));
    }
    return owed;
}

void WriteOwedReadings(const QString& path, const TOwedReadings& owed)
{
    const QByteArray text = OwedReadingsText(owed);
    std::string error;
    if (!WriteFileAtomically(QFile::encodeName(path).toStdString(), std::string_view(text.constData(), size_t(text.size())),
                             &error))
        Fail(QStringLiteral("файл \"%1\": %2").arg(path, QString::fromStdString(error)));
}
