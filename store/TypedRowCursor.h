#pragma once
#include "store/StoredValue.h"

#include <QByteArrayView>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class SqliteStatement;

// A forward pass over the rows a store reader streams, for loops over many rows that
// take each value as it is stored rather than through a QVariant. Its columns are the
// ones its reader names. A value read as a QVariant, a number or a text is converted
// as QtSql converts it, so a result never depends on which way it was read. Failures
// raise DatabaseError with the engine's message.
class TypedRowCursor {
public:
    explicit TypedRowCursor(std::unique_ptr<SqliteStatement> statement);
    ~TypedRowCursor();
    TypedRowCursor(TypedRowCursor&&) noexcept;
    TypedRowCursor& operator=(TypedRowCursor&&) noexcept;

    // Moves to the next row: false when there is none.
    bool next();

    // The whole value of a column at the cost of one call into the engine.
    StoredValue value(int column) const;
    // The whole value of every column of the row, read at once for a loop that goes
    // over them all; valid until the cursor moves on.
    const StoredValue* values();
    StoredValue::Kind kind(int column) const;
    bool isNull(int column) const;
    // The engine's own conversions: an integer as it stands, a real truncated; any
    // value as a real, a text by its leading number, NULL as 0.
    qint64 integer(int column) const;
    double real(int column) const;
    // The stored UTF-8 bytes of a text, valid until the cursor moves on.
    QByteArrayView utf8(int column) const;
    // As QtSql gives the value (NULL is a null QString variant).
    QVariant variant(int column) const;
    // As variant(column).toDouble() and .toString(), without a QVariant for the usual
    // integer, real, text and NULL values.
    double toDouble(int column) const;
    QString toString(int column) const;
    // Appends a text value to `text`, decoded as the engine decodes it.
    void appendText(int column, QString& text) const;

private:
    std::unique_ptr<SqliteStatement> statement;
    std::vector<StoredValue> row; // for values()
};
