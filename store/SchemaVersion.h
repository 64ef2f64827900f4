#pragma once

// The version of a HIDROVAL database's schema, one number for both homes of a database:
// the embedded file keeps it in its header (PRAGMA user_version, 0 in every file made
// before versions were kept), the server in hidroval_schema.
//   1  the first server schema.
//   2  text compared alike on both engines: the file's NOCASE indexes kept in dictionary
//      order, the server's hidroval_fold for searches.
// A database made by an older version is brought up to date when it is opened; one made
// by a newer version is refused.
constexpr int HidrovalSchemaVersion = 2;

// The first version whose file keeps its NOCASE indexes in dictionary order; the indexes
// of an older file are in code-point order and are read in that order until it is
// brought up to date.
constexpr int DictionaryTextOrderVersion = 2;
