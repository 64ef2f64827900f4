#pragma once
#include <QList>
#include <QString>

class Database;

// A column as the table declares it.
struct TableColumn {
    QString name;
    QString type; // the declared type, e.g. "VARCHAR(15)", "BLOB"; empty when none
};

// The columns of a table in their order; none when there is no such table. The
// table name is the program's own, never user input.
QList<TableColumn> TableColumns(const Database& db, const QString& table);

// Whether a table or view of that name (any letter case) exists.
bool TableOrViewExists(const Database& db, const QString& name);
