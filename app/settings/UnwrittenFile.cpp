#include "app/settings/UnwrittenFile.h"

#include "platform/posix/AtomicFile.h"
#include "platform/posix/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString UnwrittenFileName(const QString& file)
{
    const QFileInfo info(file);
    const QString suffix = info.suffix();
    const QString base = suffix.isEmpty() ? info.fileName() : info.completeBaseName();
    const QString name = base + QStringLiteral(".unsaved") + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    return QDir(info.path()).filePath(name);
}

QString KeepUnwrittenText(const QString& file, const QByteArray& text)
{
    const QString beside = UnwrittenFileName(file);
    const QString inProgramFolder =
        QString::fromStdString(ProgramFile(QFile::encodeName(QFileInfo(beside).fileName()).toStdString()));
    for (const QString& place : {beside, inProgramFolder}) {
        if (place != beside && QFileInfo(place).absoluteFilePath() == QFileInfo(beside).absoluteFilePath())
            break;
        if (WriteFileAtomically(QFile::encodeName(place).toStdString(), std::string_view(text.constData(), size_t(text.size()))))
            return place;
    }
    return {};
}

QString UnwrittenMessage(const QString& failure, const QString& kept)
{
    if (kept.isEmpty())
        return failure + QStringLiteral("\r\nНесохранённый текст не удалось записать и в другой файл.");
    return failure + QStringLiteral("\r\nНесохранённый текст записан в файл \"%1\".").arg(kept);
}
