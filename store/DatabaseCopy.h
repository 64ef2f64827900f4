#pragma once
#include <QString>

#include <functional>

// Copies a whole HIDROVAL database to a new one, on the same engine or the other: an
// embedded file into a PostgreSQL server and back. Every row of every table of the
// program (stations with their pictures, samples with their results, lines,
// reference data, documents and links, publication metadata) arrives as it was,
// identifiers included. The destination is made by the copy: a file that does not
// exist yet, or a server database without HIDROVAL's tables. It is written in one
// transaction, so a copy that fails leaves nothing half made.
struct DatabaseCopyResult {
    qint64 rows = 0; // rows copied, every table counted
};

// from and to: a file path, a file's connection string or a server's URI or keywords.
// progress, when given, is told each table's name and rows as they are copied.
DatabaseCopyResult CopyDatabase(const QString& from, const QString& to,
                                const std::function<void(const QString& table, qint64 rows)>& progress = {});
