#pragma once

#include <QString>

struct sqlite3;

// How NOCASE orders text that differs by more than letter case. Equality is the same in
// both: letter case folded for every alphabet, accents kept apart.
enum class TextOrder {
    // As a dictionary does and as the server's hidroval_nocase does (a < á < b ... n < ñ < o,
    // Z after b, punctuation before digits before letters).
    Dictionary,
    // By the code points of the folded text ("á" after "z"): the order of the indexes
    // of files made before dictionary order, which they are read in until brought up to date.
    CodePoint,
};

// Makes text comparison on a connection ignore letter case for every alphabet, not
// only ASCII: replaces the NOCASE collation (used by =, ORDER BY and GROUP BY on the
// schema's text columns), LIKE, upper() and lower(). Raises DatabaseError when the
// collation cannot be made.
void RegisterUnicodeTextFunctions(sqlite3* handle, TextOrder order = TextOrder::Dictionary);

// Replaces the order of the connection's NOCASE collation (no statement may be running).
void SetTextOrder(sqlite3* handle, TextOrder order);

// The NOCASE comparison in dictionary order (negative, 0 or positive).
int CompareTextNoCase(const QString& left, const QString& right);

// The LIKE rule used on the connection: % any run, _ one character, letter case folded.
// escape is 0 when no escape character is given.
bool UnicodeLikeMatch(const QString& pattern, const QString& text, QChar escape = QChar());
