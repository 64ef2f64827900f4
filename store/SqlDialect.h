#pragma once
#include <QString>

class Database;

// The few places where the embedded file's SQL and the server's differ, so that a
// statement is written once for both.
namespace SqlDialect {

// The column that orders a table without a key as its rows were added.
QString InsertionOrder(const Database& db);

// A name as the file's schema spells it ("CodMuestra"), for a name the server gives
// back in lower case ("codmuestra"); a name the schema does not have is kept.
QString FileSpelling(const QString& name);

// The file's declared type for a server column type ("double precision" -> "DOUBLE"),
// which the program reads to tell integers, reals, booleans, dates and pictures apart.
QString FileDeclaredType(const QString& serverType);

// A statement written for the file as the server runs it: the file's NOCASE
// collation named as the server's. Every statement of a server database passes here
// (Database::query and the native statements), so the store writes COLLATE NOCASE
// once for both engines.
QString ForServer(const QString& sql);

} // namespace SqlDialect
