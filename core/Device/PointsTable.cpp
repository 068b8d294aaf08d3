// The sensors' and suspensions' rows of the readings table.
#include "core/DB/ReadingsTable.h"
#include "core/Device/Silos.h"
#include "core/Device/TIT.h"

void TTIT::SaveToTable(TReadingsTable& table) const
{
    TReadingRow row;
    if (owner_) {
        row.SilosName = owner_->GetName();
        row.DevAddr = owner_->GetMBAddr() + 1;
        row.DevNo = owner_->No() + 1;
    }
    row.TIT = no_ + 1;
    for (const TTITPoint& point : Points()) {
        row.FixTime = point.Time;
        row.Val = point.Value;
        // The table counts the rows it writes, reports those it refuses and sees a cancellation;
        // what it raises is a failure of the whole database, which ends the export.
        table.Append(row);
    }
}

void TSilos::SaveToTable(TReadingsTable& table) const
{
    for (const auto& tit : tits_)
        tit->SaveToTable(table);
}
