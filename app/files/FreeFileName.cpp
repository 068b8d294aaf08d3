/*
 * Probes with QFileInfo::exists from the plain name up, numbering from 2: with a.txt and a (2).txt
 * taken, returns a (3).txt.
 */
#include "app/files/FreeFileName.h"

#include <QDir>
#include <QFileInfo>

QString FreeFileName(const QString& folder, const QString& stem, const QString& extension)
{
    const QDir dir(folder);
    QString path = dir.filePath(stem + extension);
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(stem + QStringLiteral(" (%1)").arg(n) + extension);
    return path;
}
