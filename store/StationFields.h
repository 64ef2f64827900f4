#pragma once
#include "store/FieldValues.h"
#include "store/Station.h"

#include <QString>
#include <QVariant>

#include <vector>

// The columns of Tbl_Estaciones a Station holds, each tied to its member: what a form
// binds by the column's name, a grid shows and a post writes. Values go in as the
// generic tables took them (ValueForField: numbers typed as text, lengths checked).
struct StationField {
    FieldInfo info; // the column: name, type, size
    QVariant (*get)(const Station&);
    void (*set)(Station&, const QVariant&);
    bool isPicture() const { return info.type == FieldType::Blob; }
};

// In the table's order.
const std::vector<StationField>& StationRecordFields();
// The field of a column (its name in any letter case); nullptr for none.
const StationField* FindStationField(const QString& column);
// The columns whose values differ between two records (pictures included).
std::vector<const StationField*> ChangedStationFields(const Station& before, const Station& after);
