#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>

class Database;

// Runs one statement. When its first six characters are SELECT (any letter case) it
// is a query and the answer is the first column of the first row as text (empty for
// no row or NULL); any other statement, including one with blanks before SELECT, is
// executed as a command and the answer is empty. Values are bound to the "?" marks.
QString QueryFirstValue(const Database& db, const QString& sql, const QVariantList& values = {});

// The largest ID of a table, 0 when the table is empty.
int MaxIdOf(const Database& db, const QString& table);

// The distinct non-NULL values of one column ("group by", so values that differ only
// in letter case count once), in the order the database gives them.
QStringList FillDistinctValues(const Database& db, const QString& table, const QString& column);
void FillDistinctValues(const Database& db, const QString& table, const QString& column, QStringList& list);

// Table and column names are part of the program, never user input; this refuses
// anything that is not a plain name, so no text can change what a statement does.
QString CheckedIdentifier(const QString& name);
