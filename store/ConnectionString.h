#pragma once
#include <QString>

// Connection strings keep the "key=value;" form: "Provider=SQLite;Data Source=/path/HIDROVAL.sqlite;".
namespace ConnectionString {

// The value of a key, matched without regard to case; empty when absent.
QString value(const QString& connectionString, const QString& key);

// The connection string for a database file.
QString forFile(const QString& databasePath);

// The provider name this program understands.
inline const QString providerName = QStringLiteral("SQLite");

} // namespace ConnectionString
