/*
 * Writes the board's readings to the table for an export: UniqueSuspensions drops nulls and
 * repeats, CountPoints gives the rows that should go (the progress maximum), and ExportArchiveToDB
 * has each suspension append its rows through one TReadingsTable, then commits.
 */
#include "app/files/DatabaseTransfer.h"

#include "base/Exception.h"
#include "core/DB/ReadingsTable.h"
#include "core/Device/Silos.h"
#include "core/Device/TIT.h"

#include <unordered_set>

std::vector<TSilos*> UniqueSuspensions(const std::vector<TSilos*>& suspensions)
{
    std::vector<TSilos*> unique;
    std::unordered_set<const TSilos*> seen;
    for (TSilos* silos : suspensions)
        if (silos && seen.insert(silos).second)
            unique.push_back(silos);
    return unique;
}

qint64 CountPoints(const std::vector<TSilos*>& suspensions)
{
    qint64 points = 0;
    // Each entry is dereferenced, so the list must hold no nulls, as UniqueSuspensions' result
    // does.
    for (const TSilos* silos : suspensions)
        for (int i = 0; i < silos->TITCount(); ++i)
            points += silos->GetTIT(i)->PointCount();
    return points;
}

void ExportArchiveToDB(const std::vector<TSilos*>& suspensions, const QString& connectionString, const QString& table,
                       IRowProgress* progress, const ExchangeLogSink& log, std::vector<QString>* refusals)
{
    TReadingsTable rows(connectionString, table, progress, log);
    const auto keepRefusals = [&rows, refusals] {
        if (refusals)
            for (const TReadingsTable::TRefusal& refusal : rows.RefusedRows())
                refusals->push_back(refusal.Told);
    };
    try {
        for (const TSilos* silos : suspensions)
            silos->SaveToTable(rows);
        rows.Commit();
    } catch (const Exception&) {
        // Refusals are copied before rethrowing too, so the caller still lists the rows refused
        // before the failure.
        keepRefusals();
        throw;
    }
    keepRefusals();
}
