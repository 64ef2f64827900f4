/*
 * True at the first source table whose drawn columns were written; false when none were touched.
 */
#include "rules/MarkerChanges.h"

#include "store/MarkerPlaceRows.h"

bool MarkersShowChangesOf(const MarkerLayer& layer, const ChangedRows& rows)
{
    for (const MarkerPlaceRows::SourceColumns& drawn : MarkerPlaceRows::sourceColumns(layer.places)) {
        if (rows.changedAny(drawn.table, drawn.columns))
            return true;
    }
    return false;
}
