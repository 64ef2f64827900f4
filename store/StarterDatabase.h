#pragma once
#include <QString>

// Writes a new database at path: the schema and the reference data (taxa with their
// flags and scores, countries, name conversions, documents and links). Fails when a
// file already exists there, so an existing database is never overwritten.
void CreateStarterDatabase(const QString& path);
