#pragma once
#include "store/FieldValues.h"

#include <QVariant>

#include <functional>
#include <vector>

// A column of a table tied to a member of its typed record: what a form binds by the
// column's name, a grid shows and a post writes. Values go in as the generic tables
// took them (ValueForField: numbers typed as text, lengths checked) and come out as
// they would store them.
template <class Record>
struct RecordField {
    FieldInfo info; // the column: name, type, size
    std::function<QVariant(const Record&)> get;
    std::function<void(Record&, const QVariant&)> set;
    bool isPicture() const { return info.type == FieldType::Blob; }
};

inline FieldInfo ColumnInfo(const QString& name, FieldType type, int size = 0)
{
    FieldInfo f;
    f.name = name;
    f.type = type;
    f.size = size;
    return f;
}

// Whether two values a field gives are the same (NULL apart from any value).
inline bool SameFieldValue(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}
