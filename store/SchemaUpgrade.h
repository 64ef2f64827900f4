#pragma once
#include <QString>

class Database;

// Brings a database made by an earlier version of the program up to the schema this
// version writes. Only columns and tables are added (never removed or retyped), so an
// earlier version still opens the upgraded file. Does nothing to a file without the program's
// tables, and nothing when the database is already current.
void UpgradeSchema(const Database& db);

// Whether a table has a column (names compare ignoring letter case).
bool TableHasColumn(const Database& db, const QString& table, const QString& column);
