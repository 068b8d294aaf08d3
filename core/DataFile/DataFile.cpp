#include "core/DataFile/DataFile.h"

#include "base/Exception.h"
#include "core/DataFile/DataFileScan.h"
#include "core/DataFile/DataFileWriter.h"
#include "core/DataFile/PointXml.h"
#include "core/Device/HardConfig.h"
#include "core/ExchangeLog.h"
#include "platform/posix/AtomicFile.h"
#include "platform/posix/SystemError.h"
#include "platform/posix/WriteRefusal.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <cerrno>

namespace {

[[noreturn]] void Fail(const QString& message)
{
    throw Exception(message.toStdString());
}

void ReadDevices(const THardConfig& config, QFile& file, int averagePeriod, const TLoadProgress& progress)
{
    QXmlStreamReader xml(&file);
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
            silos->LoadPoints(xml, averagePeriod);
        else
            xml.skipCurrentElement();
        if (progress)
            progress(file.pos());
    }
    ThrowOnXmlError(xml);
}

} // namespace

void SaveDataFile(const THardConfig& config, const QString& path)
{
    const auto failToCreate = [&](const QString& reason) {
        Fail(QStringLiteral("не удаётся создать файл \"%1\": %2").arg(path, reason));
    };
    // A data file made read-only is not to be written over; told by its real cause, since a
    // read-only file system is not a file the operator protected.
    const QFileInfo existing(path);
    if (existing.exists() && !existing.isWritable())
        failToCreate(QString::fromStdString(
            WriteFailureReason(QFile::encodeName(path).toStdString(), SystemErrorText(EACCES))));
    TFileReplacement replacement(QFile::encodeName(path).toStdString());
    std::string error;
    if (!replacement.Open(&error))
        failToCreate(QString::fromStdString(error));
    QFile file;
    if (!file.open(replacement.Descriptor(), QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
        failToCreate(file.errorString());
    // The declaration names no encoding: the document is UTF-8, the default of XML.
    TDataFileWriter out(file, path);
    out.Append("<?xml version=\"1.0\"?>\n");
    // The root's start tag goes before the first suspension with points; without one it is empty.
    bool started = false;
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
    out.Append(started ? "</devices>\n" : "<devices/>\n");
    out.Flush();
    file.close();
    if (!replacement.Commit(&error))
        Fail(QStringLiteral("не удаётся записать файл \"%1\": %2").arg(path, QString::fromStdString(error)));
}

TDataFileLoad LoadDataFile(const THardConfig& config, const QString& path, int averagePeriod,
                           const ExchangeLogSink& log, const TLoadProgress& progress)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return {};
    QString error;
    try {
        if (ScanDataFile(config, path, averagePeriod, progress))
            return {TDataFileLoad::Result::Complete, {}};
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            Fail(file.errorString());
        ReadDevices(config, file, averagePeriod, progress);
        return {TDataFileLoad::Result::Complete, {}};
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    PostExchangeLog(log, QStringLiteral("При чтении файла \"%1\" ошибка: %2").arg(path, error), kLogError);
    return {TDataFileLoad::Result::Partial, error};
}
