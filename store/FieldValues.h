#pragma once
#include <QDate>
#include <QString>
#include <QVariant>

// The kinds of column the store declares, and how a value of each kind goes from
// what the user or a rule gives, to what a record holds, to what the database keeps.

enum class FieldType { Integer, SmallInt, Double, Boolean, Text, Memo, Date, DateTime, Blob, Unknown };

struct FieldInfo {
    QString name;
    FieldType type = FieldType::Unknown;
    int size = 0;          // characters, for sized text
    bool readOnly = false; // every field of records opened read-only
};

// The kind of a column from its declared type ("VARCHAR(50)", "SMALLINT", "DATETIME"...);
// size receives the length in brackets, 0 when there is none.
FieldType FieldTypeFromDeclaration(const QString& declared, int& size);

// A value given for a field, as the field holds it: numbers typed in the locale's form
// (or the C form), yes/no words, dates in ISO form or the locale's short form with the
// year in full. An empty text is NULL except for text fields. Raises DatabaseError
// when the value does not fit the field.
QVariant ValueForField(const FieldInfo& field, const QVariant& value);

// An integer as a field holds it: an int when it fits in one, a 64-bit integer
// otherwise (never cut down).
QVariant IntegerVariant(qlonglong n);

// A value read from the database as the field holds it (dates and Booleans are kept
// as text and integers).
QVariant ValueFromStore(const FieldInfo& field, const QVariant& stored);

// A date as a query returns it: a date, a date-time, or the ISO text the database keeps
// (anything after the day ignored); an invalid date for NULL or other text.
QDate StoredDate(const QVariant& stored);

// A field's value as the database keeps it: Booleans as 0/1, dates as ISO text.
QVariant ValueToStore(const FieldInfo& field, const QVariant& value);
