#pragma once
#include "store/FieldValues.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class Database;

// The rows of a table or saved query as a copy to a spreadsheet takes them: every
// column but the pictures, with its declared type, and the rows in key order with
// their values as the program reads them (dates as dates, whole numbers as integers).
struct CopiedTable {
    QList<FieldInfo> columns;
    QList<QVariantList> rows;
};

// The rows whose key column holds one of `keys`. `columns` names the columns to take,
// in that order (empty: all the table's, in its order); pictures are left out either
// way. Table and column names are the program's own; the keys are bound. A missing
// table or column raises DatabaseError.
CopiedTable ReadTableForCopy(const Database& db, const QString& table, const QString& keyColumn,
                             const QList<qint64>& keys, const QStringList& columns = {});
