#pragma once
#include "store/SampleSelection.h"
#include "store/StoredValue.h"
#include "store/TypedRowCursor.h"

#include <QByteArrayView>
#include <QString>

#include <memory>


class Database;
class SqliteStatement;

// The kind of a value as the engine stores it.
using StoredKind = StoredValue::Kind;

// Walks the rows of one read of the samples a selection chooses, one row at a time,
// and answers the values of the current row as they are stored (a TypedRowCursor).
// The read's statement is prepared once; the selection's values are bound, never
// pasted into it. The readers built on it name their columns (StoredRows). Failures
// raise DatabaseError with the engine's message.
class StoredRowReader : public TypedRowCursor {
protected:
    // What the rows are read from (the samples aliased m, their stations e), the
    // columns read and how the rows are ordered; `condition`, when given, is one more
    // condition on the rows with `conditionValue` as its one value.
    struct Read {
        QString select; // "SELECT ... FROM ..." without conditions
        QString order;  // " ORDER BY ..." or empty
        QString condition;
        QString conditionValue;
    };
    StoredRowReader(const Database& db, const Read& read, const SampleSelection& selection);
    // How many rows a count over the selected samples gives (`select` is its
    // "SELECT COUNT(*) FROM ..." with the samples aliased m, their stations e).
    static qint64 count(const Database& db, const QString& select, const SampleSelection& selection);

private:
    // The read's statement with the selection's values bound.
    static std::unique_ptr<SqliteStatement> prepare(const Database& db, const Read& read, const SampleSelection& selection);
};

// A reader whose columns are named by the enumeration Column, each the column's
// place in the read.
template <typename Column>
class StoredRows : public StoredRowReader {
public:
    StoredValue value(Column c) const { return TypedRowCursor::value(int(c)); }
    StoredKind kind(Column c) const { return TypedRowCursor::kind(int(c)); }
    bool isNull(Column c) const { return TypedRowCursor::isNull(int(c)); }
    qint64 integer(Column c) const { return TypedRowCursor::integer(int(c)); }
    double real(Column c) const { return TypedRowCursor::real(int(c)); }
    // As QtSql converts: NULL as 0, a text as the number it spells in C notation, or 0.
    double number(Column c) const { return TypedRowCursor::toDouble(int(c)); }
    // The text of the value (a null string for NULL).
    QString text(Column c) const { return TypedRowCursor::toString(int(c)); }
    QByteArrayView utf8(Column c) const { return TypedRowCursor::utf8(int(c)); }

protected:
    using StoredRowReader::StoredRowReader;
};
