#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <vector>

class Database;

// A record's row written and read by its ID, column by column. Table and column names
// are the program's own (checked as identifiers), never user input; values are bound.
using ColumnValues = QList<QPair<QString, QVariant>>;

// A new row with these values (its ID among them, or the engine's next); returns its ID.
qint64 InsertRow(const Database& db, const QString& table, const ColumnValues& values);
// Nothing is written for no values.
void UpdateRow(const Database& db, const QString& table, qint64 id, const ColumnValues& values);
void DeleteRow(const Database& db, const QString& table, qint64 id);
// The rows with these IDs, their columns in the order given (the ID first), in one
// statement; each row as the engine gives it, in no particular order.
void ReadRowsWithIds(const Database& db, const QString& table, const QStringList& columns,
                     const std::vector<qint64>& ids, const std::function<void(const QVariantList& row)>& row);
