/*
 * Walks a record's fields and gives each writable integer, Boolean and double field the zero of
 * its type.
 */
#include "store/NewRecordDefaults.h"

#include "store/DataSet.h"

void ZeroNumericFields(DataSet& record)
{
    for (const FieldInfo& field : record.fields()) {
        // Read-only fields keep their current value.
        if (field.readOnly)
            continue;
        switch (field.type) {
        case FieldType::Integer:
            record.setValue(field.name, 0);
            break;
        case FieldType::Boolean:
            record.setValue(field.name, false);
            break;
        case FieldType::Double:
            record.setValue(field.name, 0.0);
            break;
        // Any other field type, text or date for instance, is left as it is.
        default:
            break;
        }
    }
}
