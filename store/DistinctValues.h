#pragma once
#include <QString>
#include <QStringList>

class Database;

// The distinct values of a column as "SELECT column FROM table GROUP BY column"
// lists them (in the column's collation order, each group shown by its first row in
// that order, NULL left out), found by one seek per distinct value on an index of
// the column instead of a pass over every row: a pick list of a few hundred authors
// costs the same with 100 samples or 100 000. Without an index on the column each
// seek is a scan; use it for indexed columns only.
QStringList DistinctValuesBySeeking(const Database& db, const QString& table, const QString& column);
