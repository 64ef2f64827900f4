#include "store/TypedRowCursor.h"

#include "store/SqliteStatement.h"

static_assert(int(StoredValue::Kind::Integer) == int(SqliteStatement::Kind::Integer)
              && int(StoredValue::Kind::Real) == int(SqliteStatement::Kind::Real)
              && int(StoredValue::Kind::Text) == int(SqliteStatement::Kind::Text)
              && int(StoredValue::Kind::Blob) == int(SqliteStatement::Kind::Blob)
              && int(StoredValue::Kind::Null) == int(SqliteStatement::Kind::Null));

TypedRowCursor::TypedRowCursor(std::unique_ptr<SqliteStatement> statement) : statement(std::move(statement))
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
    const SqliteStatement::Value v = statement->columnValue(column);
    return {StoredValue::Kind(v.kind), v.integer, v.real, v.bytes, v.size};
}

StoredValue::Kind TypedRowCursor::kind(int column) const
{
    return StoredValue::Kind(statement->type(column));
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
