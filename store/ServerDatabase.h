#pragma once
#include "store/SchemaVersion.h"

#include <QString>

class PgConnection;

// A HIDROVAL database on a PostgreSQL server: preparing an empty one and checking that
// one is ready for this version of the program.
namespace ServerDatabase {

// The schema version this program writes and reads.
constexpr int CurrentSchemaVersion = HidrovalSchemaVersion;

// Creates the tables, views, indexes, the shared-use bookkeeping and the starter
// reference data in the (empty) database the connection is on, in one transaction:
// nothing is left half made. Raises DatabaseError saying what to do when the database
// already holds HIDROVAL's tables, or when the user may not create tables there.
void Initialize(const PgConnection& connection);

// The schema alone (no reference data), in the caller's transaction, with its
// version recorded.
void CreateSchema(const PgConnection& connection);

// Whether the database already holds the program's tables (prepared or copied into).
bool HasProgramTables(const PgConnection& connection);

// The schema version recorded in the database, 0 when it has none (not prepared).
int SchemaVersion(const PgConnection& connection);

// Makes sure the database can be used: prepared (else a message naming
// "hidroval-cli init-db"), not made by a newer version of the program (else a message
// asking to update it), and brought up to date when an older version made it.
void CheckSchema(const PgConnection& connection);

// Whether the connection's user may change stations, samples and lines (the server's
// rights decide: a reader browses, reports and exports only).
bool CanEdit(const PgConnection& connection);

// Connects with a libpq connection string (as ConnectionString::serverConninfo gives
// it), prepares the database as Initialize does and answers its name.
QString Initialize(const QString& conninfo);

// Why the connection's user may not edit, for a window to show from the start (empty
// when they may).
QString ReadOnlyReason(const PgConnection& connection);

// The SQL an administrator runs once on a prepared database to give people their
// rights: the group roles hidroval_editor and hidroval_lector and what each may do,
// with examples of a person's login role in its comments. Running it again changes
// nothing.
QString RolesScript();

} // namespace ServerDatabase
