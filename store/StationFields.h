#pragma once
#include "store/RecordField.h"
#include "store/Station.h"

#include <QString>

#include <vector>

// The columns of Tbl_Estaciones a Station holds, in the table's order.
const std::vector<RecordField<Station>>& StationRecordFields();
// The field of a column (its name in any letter case); nullptr for none.
const RecordField<Station>* FindStationField(const QString& column);
