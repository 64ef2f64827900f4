#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <vector>

// The reference data a new database starts with (taxa with their flags and scores,
// countries, name conversions, documents and links), as compiled into the program.
struct ReferenceTable {
    QString csv;          // the resource's name under :/data
    QString table;        // the table it fills
    QStringList columns;  // the table's columns, in the order of each row's values
};

// The tables, in the order they are filled.
std::vector<ReferenceTable> ReferenceTables();

// A table's rows: the CSV's cells under the columns it maps, trimmed, an empty cell as
// NULL (an invalid QVariant). Raises DatabaseError when the resource or a column is
// missing.
std::vector<QVariantList> ReadReferenceRows(const ReferenceTable& table);
