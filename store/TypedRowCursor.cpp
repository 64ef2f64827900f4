#include "store/TypedRowCursor.h"

#include "store/SqliteStatement.h"

TypedRowCursor::TypedRowCursor(std::unique_ptr<SqliteStatement> statement, int columns)
    : statement(std::move(statement)), row(size_t(columns))
{
}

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
    const int count = int(row.size());
    for (int c = 0; c < count; ++c)
        row[size_t(c)] = statement->columnValue(c);
    return row.data();
}

StoredValue::Kind TypedRowCursor::kind(int column) const
{
    return statement->type(column);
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
