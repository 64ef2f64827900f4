#pragma once
#include "store/UnicodeCollation.h"

#include <QString>

class Database;
struct sqlite3;

// The schema version of database files (see SchemaVersion.h) as the file's connection
// reads it, and the bringing up to date of a file made by an earlier version.

// The version recorded in the open file's header (0 in files made before versions).
int FileSchemaVersion(const Database& db);

// Whether the open file holds the program's tables: another SQLite file has no version
// of the program's and is never brought up to date.
bool HoldsProgramTables(const Database& db);

// The order a file of this version keeps its NOCASE indexes in.
TextOrder StoredTextOrder(int version);

// Gives a connection opened straight on a database file (not through Database) the
// program's text functions, NOCASE in the order the file's indexes are kept in: the
// engine's own NOCASE would not find what those indexes hold. Raises DatabaseError
// when the collation cannot be made.
void RegisterFileTextFunctions(sqlite3* handle);

// Raises DatabaseError asking to update the program when the file's version is newer
// than this program knows.
void RefuseNewerSchema(const QString& file, int version);

// Brings the open file (of the program's, read-write, on a connection whose NOCASE is in
// the file's order) up to this version: a copy of the file is written beside it first
// ("<file>.esquema-<version>.bak", else "...esquema-<version>-2.bak" and on: an
// existing copy is never overwritten), then in one transaction it gets the columns and tables added
// since, its NOCASE indexes rebuilt in dictionary order and the version recorded.
// Answers the copy's path, or nothing when another connection brought it up to date
// meanwhile. Raises DatabaseError, leaving the file and the connection's order as they
// were, when any step fails (the copy cannot be written, the file is read-only or held).
QString BringFileSchemaUpToDate(const Database& db);
