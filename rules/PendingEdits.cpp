#include "rules/PendingEdits.h"

bool PostPendingEdits(MainData& data, MainScreen& screen)
{
    screen.commitStationFields();
    screen.commitSampleFields();
    // Lines first: posting one stores the sample's results in the sample's record,
    // which is posted after it.
    for (DataSet* ds : {&data.TabMostraDAT, &data.TabEstacions, &data.TabMostra}) {
        if (!ds->isActive())
            continue;
        ds->checkBrowseMode();
        if (ds->isEditing())
            return false;
    }
    return true;
}
