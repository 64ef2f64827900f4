#pragma once

#include <QString>

struct sqlite3;

// Makes text comparison on a connection ignore letter case for every alphabet, not
// only ASCII: replaces the NOCASE collation (used by =, ORDER BY and GROUP BY on the
// schema's text columns), LIKE, upper() and lower().
void RegisterUnicodeTextFunctions(sqlite3* handle);

// The LIKE rule used on the connection: % any run, _ one character, letter case folded.
// escape is 0 when no escape character is given.
bool UnicodeLikeMatch(const QString& pattern, const QString& text, QChar escape = QChar());
