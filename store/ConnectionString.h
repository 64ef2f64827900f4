#pragma once
#include <QString>

// Connection strings keep the "key=value;" form: "Provider=SQLite;Data Source=/path/HIDROVAL.sqlite;".
// A shared database on a PostgreSQL server is named by a libpq URI
// ("postgresql://user@host:port/db?sslmode=require") or by keywords:
// "Provider=PostgreSQL;Host=servidor;Port=5432;Database=hidroval;User=campo1;SSLMode=require;"
// (Service=NAME names an entry of the user's pg_service.conf instead). A password is
// never part of it: libpq reads it from ~/.pgpass, PGPASSFILE or the service file.
namespace ConnectionString {

// The value of a key, matched without regard to case; empty when absent.
QString value(const QString& connectionString, const QString& key);

// The connection string for a database file.
QString forFile(const QString& databasePath);

// The provider name this program understands.
inline const QString providerName = QStringLiteral("SQLite");

// Whether the string names a PostgreSQL server rather than a database file.
bool isServer(const QString& connectionString);

// The libpq connection string of a server's connection string (the URI as written,
// the keywords turned into libpq's "key='value'" form).
QString serverConninfo(const QString& connectionString);

// Whether the string carries a password (in the URI's user part, its password
// parameter, or a Password keyword).
bool hasPassword(const QString& connectionString);

// The same string with any password taken out, as it may be kept in the settings
// file and shown.
QString withoutPassword(const QString& connectionString);

inline const QString serverProviderName = QStringLiteral("PostgreSQL");

} // namespace ConnectionString
