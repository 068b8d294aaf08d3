/*
 * Saves readings that could not reach the data file to a rescue file, lists such files in the
 * order they were written, and merges one back into the sensor tree. Saving tries the folders in
 * turn and collects each failure. Listing reads the stamp and the " (n)" number back out of each
 * name to sort the files. Merging loads the file into a separate tree of the same shape, then adds
 * its points sensor by sensor.
 */
#include "app/files/RescuedReadings.h"

#include "app/files/FreeFileName.h"
#include "base/Exception.h"
#include "core/DataFile/DataFile.h"
#include "core/Device/Device.h"
#include "core/Device/HardConfig.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

const QString kRescuePrefix = QStringLiteral("Несохранённые показания ");
const QString kRescueSuffix = QStringLiteral(".dxml");

} // namespace

QString RescueFileName(const QString& folder, const QDateTime& at)
{
    // The stamp runs from year down to second, so that names of the same length sort as their
    // times do.
    return FreeFileName(folder, kRescuePrefix + at.toString(QStringLiteral("yyyy-MM-dd hh.mm.ss")), kRescueSuffix);
}

QString WriteRescueFile(const THardConfig& config, const QStringList& folders, const QDateTime& at)
{
    // One reason per folder tried; the first folder that takes the file ends the loop, and later
    // folders are not tried.
    QStringList reasons;
    for (const QString& folder : folders) {
        const QString path = RescueFileName(folder, at);
        try {
            SaveDataFile(config, path);
            return path;
        } catch (const std::exception& e) {
            reasons << QString::fromUtf8(e.what());
        }
    }
    // Reached only when no folder took the file; with an empty folder list the message is empty.
    throw Exception(reasons.join(QStringLiteral("; ")).toStdString());
}

// The names carry the time with its fields from the largest, then the number a name taken in
// the same second got (none counts as 1), so that order is the order they were written in.
QStringList RescueFiles(const QStringList& folders)
{
    // Splits a stem such as "… 10.00.00 (3)" into "… 10.00.00" and 3; an unnumbered stem counts as
    // 1, so it sorts before its " (2)".
    static const QRegularExpression numbered(QStringLiteral("^(.*) \\((\\d+)\\)$"));
    QStringList all;
    for (const QString& folder : folders) {
        const QDir dir(folder);
        std::vector<std::tuple<QString, int, QString>> found;
        for (const QString& name : dir.entryList({kRescuePrefix + QLatin1Char('*') + kRescueSuffix}, QDir::Files)) {
            const QString stem = name.chopped(kRescueSuffix.size());
            const QRegularExpressionMatch match = numbered.match(stem);
            found.emplace_back(match.hasMatch() ? match.captured(1) : stem, match.hasMatch() ? match.captured(2).toInt() : 1,
                               dir.absoluteFilePath(name));
        }
        // Tuples sort by stamp, then by number as an integer, so " (10)" follows " (2)", which a
        // plain name sort would not do.
        std::sort(found.begin(), found.end());
        // A folder listed twice adds no path twice; the result stays ordered folder by folder.
        for (const auto& [stamp, number, path] : found)
            if (!all.contains(path))
                all << path;
    }
    return all;
}

QString MergeRescueFile(const THardConfig& config, const QString& path, int averagePeriod, const ExchangeLogSink& log)
{
    // A fresh tree of the same dimensions, so that a failing load leaves the live readings
    // untouched.
    const THardConfig rescued(config.MBCount(), config.SilosPerMB(), config.TITPerSilos());
    // The error is only kept: whatever the load read is still merged below.
    const QString error = LoadDataFile(rescued, path, 0, log).error;
    for (int b = 0; b < config.MBCount(); ++b)
        for (int s = 0; s < config.SilosPerMB(); ++s) {
            TSilos* own = config.GetMB(b)->GetSilos(s);
            const TSilos* found = rescued.GetMB(b)->GetSilos(s);
            // Skips a suspension missing on either side and stops at the smaller sensor count.
            for (int t = 0; own && found && t < own->TITCount() && t < found->TITCount(); ++t)
                own->GetTIT(t)->MergePoints(found->GetTIT(t)->Points(), averagePeriod);
        }
    return error;
}
