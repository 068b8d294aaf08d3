/*
 * Builds the data file's markup in one string buffer and hands it to the open descriptor whenever
 * the buffer holds a chunk (1 MiB) or more. Append and AppendInteger add raw text without looking
 * at the size. DeviceStart and Point add a whole tag and only then check, so the buffer may pass
 * the chunk by the length of one tag. The caller must call Flush after the last piece, or the
 * buffered tail never reaches the file. A failed write raises Exception naming the path.
 */
#include "core/DataFile/DataFileWriter.h"

#include "base/Exception.h"
#include "core/DataFile/PointText.h"
#include "platform/posix/FileDescriptor.h"
#include "platform/posix/SystemError.h"

#include <QXmlStreamWriter>

#include <cerrno>

namespace {

// Large enough that the file system sees few writes, small beside any history worth saving.
constexpr size_t kChunk = 1 << 20;

} // namespace

TDataFileWriter::TDataFileWriter(int descriptor, const QString& path) : descriptor_(descriptor), path_(path)
{
    // The spare 4,096 octets leave room for the tag that carries the buffer over a chunk before
    // FlushWhenFull empties it.
    buffer_.reserve(kChunk + 4096);
}

void TDataFileWriter::Append(std::string_view text)
{
    buffer_.append(text);
}

void TDataFileWriter::AppendInteger(int64_t value)
{
    TPointTextBuffer text;
    buffer_.append(FormatInteger(value, text));
}

void TDataFileWriter::DeviceStart(int addr, int no, const QString& silosName)
{
    QByteArray tag;
    QXmlStreamWriter xml(&tag);
    xml.writeStartElement(QStringLiteral("device"));
    xml.writeAttribute(QStringLiteral("Addr"), QString::number(addr));
    xml.writeAttribute(QStringLiteral("No"), QString::number(no));
    xml.writeAttribute(QStringLiteral("SilosName"), silosName);
    xml.writeCharacters(QString());   // closes the start tag
    if (xml.hasError())
        FailWrite(QStringLiteral("имя \"%1\" нельзя записать в XML").arg(silosName));
    buffer_.append(tag.constData(), static_cast<size_t>(tag.size()));
    FlushWhenFull();
}

void TDataFileWriter::Point(const TTITPoint& point)
{
    TPointTextBuffer text;
    buffer_.append("<point time=\"");
    buffer_.append(FormatPointTime(point.Time, text));
    buffer_.append("\" value=\"");
    buffer_.append(FormatPointValue(point.Value, text));
    buffer_.append("\" unixtime=\"");
    buffer_.append(FormatInteger(point.UnixTime, text));
    buffer_.append("\"/>");
    FlushWhenFull();
}

void TDataFileWriter::FlushWhenFull()
{
    if (buffer_.size() >= kChunk)
        Flush();
}

void TDataFileWriter::Flush()
{
    if (buffer_.empty())
        return;
    if (!WriteAll(descriptor_, buffer_))
        FailWrite(QString::fromStdString(SystemErrorText(errno)));
    buffer_.clear();
}

void TDataFileWriter::FailWrite(const QString& reason) const
{
    throw Exception(QStringLiteral("не удаётся записать файл \"%1\": %2").arg(path_, reason).toStdString());
}
