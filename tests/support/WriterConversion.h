#pragma once
// A document converted by LibreOffice Writer without a display (soffice --headless
// --convert-to), in a user profile of its own, so that it neither meets nor waits for another
// LibreOffice running on the machine. The first conversion in a new profile also makes it.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QString>

// The file converted into outputFolder as format ("pdf", "txt", "odt"); its path, or empty
// with the reason in error when soffice fails or takes longer than timeoutMs.
inline QString ConvertWithWriter(const QString& file, const QString& format, const QString& profileFolder,
                                 const QString& outputFolder, int timeoutMs, QString& error)
{
    QProcess writer;
    writer.start(QStringLiteral("soffice"),
                 {QStringLiteral("-env:UserInstallation=file://") + QDir(profileFolder).absolutePath(),
                  QStringLiteral("--headless"), QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"),
                  outputFolder, file});
    if (!writer.waitForFinished(timeoutMs) || writer.exitStatus() != QProcess::NormalExit || writer.exitCode() != 0) {
        if (writer.state() != QProcess::NotRunning) {
            writer.kill();
            writer.waitForFinished();
        }
        error = QStringLiteral("soffice ") + file + QStringLiteral(": ") + QString::fromUtf8(writer.readAllStandardError());
        return {};
    }
    const QString converted = QDir(outputFolder).filePath(QFileInfo(file).completeBaseName() + QLatin1Char('.') + format);
    if (!QFileInfo::exists(converted))
        error = QStringLiteral("soffice did not write ") + converted;
    return QFileInfo::exists(converted) ? converted : QString();
}
