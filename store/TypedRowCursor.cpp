/*
 * Wraps one owned SqliteStatement and forwards every read to it for the current row, while next()
 * advances it. Only values() keeps state of its own: one StoredValue per column, refilled on each
 * call.
 */
#include "store/TypedRowCursor.h"

#include "store/SqliteStatement.h"

TypedRowCursor::TypedRowCursor(std::unique_ptr<SqliteStatement> s)
    : statement(std::move(s)), row(size_t(statement->columnCount()))
{
}

// Defined here, where SqliteStatement is complete, because unique_ptr needs the full type to
// delete it.
TypedRowCursor::~TypedRowCursor() = default;
TypedRowCursor::TypedRowCursor(TypedRowCursor&&) noexcept = default;
TypedRowCursor& TypedRowCursor::operator=(TypedRowCursor&&) noexcept = default;

bool TypedRowCursor::next()
{
    return statement->next();
}

StoredValue TypedRowCursor::value(int column) const
{
    return statement->columnValue(column);
}

const StoredValue* TypedRowCursor::values()
{
    // Overwrites the same buffer on each call, so the returned pointer shows only the latest row
    // read.
    const int count = int(row.size());
    for (int c = 0; c < count; ++c)
        row[size_t(c)] = statement->columnValue(c);
    return row.data();
}

StoredValue::Kind TypedRowCursor::kind(int column) const
{
    return statement->type(column);
}

bool TypedRowCursor::isNull(int column) const
{
    return statement->isNull(column);
}

qint64 TypedRowCursor::integer(int column) const
{
    return statement->int64(column);
}

double TypedRowCursor::real(int column) const
{
    return statement->real(column);
}

QByteArrayView TypedRowCursor::utf8(int column) const
{
    return statement->utf8Text(column);
}

QVariant TypedRowCursor::variant(int column) const
{
    return statement->value(column);
}

double TypedRowCursor::toDouble(int column) const
{
    return statement->toDouble(column);
}

QString TypedRowCursor::toString(int column) const
{
    return statement->toString(column);
}

void TypedRowCursor::appendText(int column, QString& text) const
{
    statement->appendText(column, text);
}
