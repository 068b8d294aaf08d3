/*
 * Derives the name under which a text that failed to reach its file is kept, writes the text there
 * and builds the message the operator sees. UnwrittenFileName and Keep both rest on UnwrittenName.
 * Keep remembers in kept_ the place it wrote each file to, so later calls in the same run write
 * over that place.
 */
#include "app/settings/UnwrittenFile.h"

#include "app/files/FreeFileName.h"
#include "platform/posix/AtomicFile.h"
#include "platform/posix/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

// "<name>.unsaved" and ".<ext>" (nothing without one) for "<folder>/<name>.<ext>".
struct TUnwrittenName {
    QString stem;
    QString extension;
};

// For "/d/a.b.ini" the stem is "a.b.unsaved" and the extension ".ini"; for "/d/README" the stem is
// "README.unsaved" and there is no extension.
TUnwrittenName UnwrittenName(const QString& file)
{
    const QFileInfo info(file);
    const QString suffix = info.suffix();
    const QString base = suffix.isEmpty() ? info.fileName() : info.completeBaseName();
    return {base + QStringLiteral(".unsaved"), suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix};
}

} // namespace

QString UnwrittenFileName(const QString& file)
{
    const TUnwrittenName name = UnwrittenName(file);
    return QDir(QFileInfo(file).path()).filePath(name.stem + name.extension);
}

QString TUnwrittenFiles::Keep(const QString& file, const QByteArray& text)
{
    const TUnwrittenName name = UnwrittenName(file);
    const QString beside = QFileInfo(file).path();
    const QString programFolder = QString::fromStdString(ProgramFolder());
    QStringList folders{beside};
    // Absolute paths are compared so that one folder is not tried twice.
    if (QFileInfo(programFolder).absoluteFilePath() != QFileInfo(beside).absoluteFilePath())
        folders << programFolder;
    for (const QString& folder : folders) {
        // The key is the unnumbered path. A new entry starts empty and stays empty when the write
        // fails, so a free name is sought again on the next call.
        QString& kept = kept_[QDir(folder).filePath(name.stem + name.extension)];
        const QString place = kept.isEmpty() ? FreeFileName(folder, name.stem, name.extension) : kept;
        if (WriteFileAtomically(QFile::encodeName(place).toStdString(), std::string_view(text.constData(), size_t(text.size())))) {
            kept = place;
            return place;
        }
    }
    return {};
}

QString UnwrittenMessage(const QString& failure, const QString& kept)
{
    if (kept.isEmpty())
        return failure + QStringLiteral("\r\nНесохранённый текст не удалось записать и в другой файл.");
    return failure + QStringLiteral("\r\nНесохранённый текст записан в файл \"%1\".").arg(kept);
}
