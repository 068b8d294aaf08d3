#pragma once
// The writes refused of UnwritableFiles, each with the reason the operator is to be told: the
// system's own words for a read-only file system; for a file he may not write, the text Qt's
// safe file gives (in the language of the translation installed, if any).
#include "support/ReadOnlyMount.h"

#include <QCoreApplication>
#include <QString>

#include <vector>

struct UnwritableCase {
    const char* what;
    QString path;
    QString reason;
};

inline std::vector<UnwritableCase> UnwritableCases(const UnwritableFiles& files)
{
    const QString withoutRight = QString::fromStdString(files.WithoutRight);
    return {
        {"a read-only file system", QString::fromStdString(files.OnReadOnlySystem),
         QStringLiteral("Файловая система доступна только для чтения")},
        {"a read-only file", withoutRight,
         QCoreApplication::translate("QSaveFile", "Existing file %1 is not writable").arg(withoutRight)},
    };
}
