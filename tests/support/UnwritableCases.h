#pragma once
// The writes refused of UnwritableFiles, each with the reason the operator is to be told, in the
// system's own words: a read-only file system, a file he may not write.
#include "support/ReadOnlyMount.h"

#include <QString>

#include <vector>

struct UnwritableCase {
    const char* what;
    QString path;
    QString reason;
};

inline std::vector<UnwritableCase> UnwritableCases(const UnwritableFiles& files)
{
    return {
        {"a read-only file system", QString::fromStdString(files.OnReadOnlySystem),
         QStringLiteral("Файловая система доступна только для чтения")},
        {"a read-only file", QString::fromStdString(files.WithoutRight), QStringLiteral("Отказано в доступе")},
    };
}
