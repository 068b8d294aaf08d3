/*
 * Saves the device tree's points to an XML data file and loads them back. Saving refuses a file
 * that RefusalToOverwrite objects to, writes an XML declaration and a devices root holding each
 * suspension's points through a file replacement, and commits that replacement only after the
 * writer is flushed. Loading first tries ScanDataFile; when it returns false or throws,
 * LoadDataFileByStream reads the file element by element instead. The stream loader throws
 * nothing: a failure is logged as an error line and returned as a Partial result, keeping the
 * points read before it.
 */
#include "core/DataFile/DataFile.h"

#include "base/Exception.h"
#include "core/DataFile/DataFileScan.h"
#include "core/DataFile/DataFileWriter.h"
#include "core/DataFile/PointXml.h"
#include "core/Device/HardConfig.h"
#include "core/ExchangeLog.h"
#include "platform/posix/AtomicFile.h"
#include "platform/posix/WriteRefusal.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <unistd.h>

namespace {

[[noreturn]] void Fail(const QString& message)
{
    throw Exception(message.toStdString());
}

// Each child of the root names a block by Addr and a suspension by No; a child whose block or
// suspension does not exist is skipped whole, so the reader stays at the next sibling. The
// progress is handed the file's byte position after each child.
void ReadDevices(const THardConfig& config, QFile& file, int averagePeriod, TPointsRead& read,
                 const TLoadProgress& progress)
{
    QXmlStreamReader xml(&file);
    // No root element: a parse error, when there is one, is raised first; otherwise the file is
    // reported as holding no data.
    if (!xml.readNextStartElement()) {
        ThrowOnXmlError(xml);
        Fail(QStringLiteral("в файле нет данных"));
    }
    while (xml.readNextStartElement()) {
        const QXmlStreamAttributes attributes = xml.attributes();
        TSilos* silos = nullptr;
        // The suspension's number is looked at only when its block exists.
        if (TMB* mb = config.GetMB(ReadIndexAttribute(attributes, QLatin1StringView("Addr"))))
            silos = mb->GetSilos(ReadIndexAttribute(attributes, QLatin1StringView("No")));
        if (silos)
            silos->LoadPoints(xml, averagePeriod, read);
        else
            xml.skipCurrentElement();
        if (progress)
            progress(file.pos());
    }
    // The loop ends at the root's end tag or at a parse error; only this check tells the two
    // apart.
    ThrowOnXmlError(xml);
}

} // namespace

void SaveDataFile(const THardConfig& config, const QString& path)
{
    const auto failToCreate = [&](const QString& reason) {
        Fail(QStringLiteral("не удаётся создать файл \"%1\": %2").arg(path, reason));
    };
    // A data file made read-only is not to be written over.
    if (const std::string refusal = RefusalToOverwrite(QFile::encodeName(path).toStdString()); !refusal.empty())
        failToCreate(QString::fromStdString(refusal));
    TFileReplacement replacement(QFile::encodeName(path).toStdString());
    std::string error;
    if (!replacement.Open(&error))
        failToCreate(QString::fromStdString(error));
    // The declaration names no encoding: the document is UTF-8, the default of XML.
    TDataFileWriter out(replacement.Descriptor(), path);
    out.Append("<?xml version=\"1.0\"?>\n");
    // The root's start tag goes before the first suspension with points; without one it is empty.
    bool started = false;
    // Handed to each suspension's SavePoints, so the root's start tag is written once, just before
    // the first points.
    const auto start = [&] {
        if (!started)
            out.Append("<devices>");
        started = true;
    };
    for (int b = 0; b < config.MBCount(); ++b) {
        const TMB* mb = config.GetMB(b);
        for (int s = 0; s < config.SilosPerMB(); ++s)
            if (const TSilos* silos = mb->GetSilos(s))
                silos->SavePoints(out, start);
    }
    // When no suspension wrote points, the file ends as an empty root, "<devices/>".
    out.Append(started ? "</devices>\n" : "<devices/>\n");
    out.Flush();
    if (!replacement.Commit(&error))
        Fail(QStringLiteral("не удаётся записать файл \"%1\": %2").arg(path, QString::fromStdString(error)));
}

TDataFileLoad LoadDataFile(const THardConfig& config, const QString& path, int averagePeriod,
                           const ExchangeLogSink& log, const TLoadProgress& progress)
{
    // An empty path or a missing file returns a default TDataFileLoad without reading or logging
    // anything.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return {};
    TDataFileLoad load;
    try {
        // A false result, as much as an exception, sends the load to the stream reader below.
        if (ScanDataFile(config, path, averagePeriod, load.read, progress)) {
            load.result = TDataFileLoad::Result::Complete;
            return load;
        }
    } catch (const std::exception&) {
        // Out of memory, say: the tree is as it was, and the stream reader tells the failure.
    }
    return LoadDataFileByStream(config, path, averagePeriod, log, progress);
}

TDataFileLoad LoadDataFileByStream(const THardConfig& config, const QString& path, int averagePeriod,
                                   const ExchangeLogSink& log, const TLoadProgress& progress)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return {};
    TDataFileLoad load;
    try {
        std::string error;
        const int descriptor = OpenToRead(QFile::encodeName(path).toStdString(), &error);
        if (descriptor < 0)
            Fail(QString::fromStdString(error));
        QFile file;
        // Once opened, the QFile owns the descriptor and closes it; when opening fails it is
        // closed here instead.
        if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            close(descriptor);
            Fail(file.errorString());
        }
        ReadDevices(config, file, averagePeriod, load.read, progress);
        load.result = TDataFileLoad::Result::Complete;
        return load;
    } catch (const std::exception& e) {
        // The failure's text is kept in the result and logged; the points read before it stay in
        // load.read.
        load.error = QString::fromUtf8(e.what());
    }
    PostExchangeLog(log, QStringLiteral("При чтении файла \"%1\" ошибка: %2").arg(path, load.error), kLogError);
    load.result = TDataFileLoad::Result::Partial;
    return load;
}
