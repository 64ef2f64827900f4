#include "rules/PendingEdits.h"

bool PostPendingEdits(MainData& data, MainScreen& screen)
{
    screen.commitStationFields();
    screen.commitSampleFields();
    // The lines are stored as they are typed: only stations and samples wait.
    for (RecordCursor* ds : {static_cast<RecordCursor*>(&data.stations), static_cast<RecordCursor*>(&data.samples)}) {
        if (!ds->isActive())
            continue;
        ds->checkBrowseMode();
        if (ds->isEditing())
            return false;
    }
    return true;
}
