/*
 * Checks how values pass between what a user types or a caller gives, the typed value a field
 * holds, and what the database stores. FieldTypeFromDeclaration maps a column's declared type to a
 * FieldType and a size. ValueForField converts input to the field's kind, or throws a
 * DatabaseError whose message names the field. ValueToStore and ValueFromStore are checked as
 * inverses on the same cases. The tests compare against Spanish (Spain) locale forms that TestMain
 * sets.
 */
#include "store/DatabaseError.h"
#include "store/FieldValues.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>

namespace {

// Every field built here is named "Campo", so refusal messages can be matched word for word. Size
// stays 0 for kinds that have no width.
FieldInfo fieldOf(FieldType type, int size = 0)
{
    FieldInfo f;
    f.name = QStringLiteral("Campo");
    f.type = type;
    f.size = size;
    return f;
}

} // namespace

// Declarations match in any case ("tinyint", "varchar(1)"). A number in parentheses becomes the
// size and is 0 otherwise. Empty or unknown words such as "JSON" give Unknown.
TEST(FieldTypeFromDeclaration, EveryDeclarationOfTheSchemaAndItsNeighbours)
{
    const struct {
        const char* declared;
        FieldType type;
        int size;
    } cases[] = {
        {"INTEGER", FieldType::Integer, 0},     {"LONG", FieldType::Integer, 0},
        {"SMALLINT", FieldType::SmallInt, 0},   {"tinyint", FieldType::SmallInt, 0},
        {"BYTE", FieldType::SmallInt, 0},       {"BOOLEAN", FieldType::Boolean, 0},
        {"BIT", FieldType::Boolean, 0},         {"YESNO", FieldType::Boolean, 0},
        {"DOUBLE", FieldType::Double, 0},       {"REAL", FieldType::Double, 0},
        {"FLOAT", FieldType::Double, 0},        {"DECIMAL(8)", FieldType::Double, 8},
        {"DATE", FieldType::Date, 0},           {"DATETIME", FieldType::DateTime, 0},
        {"TIMESTAMP", FieldType::DateTime, 0},  {"BLOB", FieldType::Blob, 0},
        {"LONGBINARY", FieldType::Blob, 0},     {"IMAGE", FieldType::Blob, 0},
        {"MEMO", FieldType::Memo, 0},           {"TEXT", FieldType::Memo, 0},
        {"CLOB", FieldType::Memo, 0},           {"VARCHAR(100)", FieldType::Text, 100},
        {"varchar(1)", FieldType::Text, 1},     {"NCHAR(3)", FieldType::Text, 3},
        {"", FieldType::Unknown, 0},            {"JSON", FieldType::Unknown, 0},
    };
    for (const auto& c : cases) {
        // Starts at -1, so a call that leaves size untouched fails each case, since every expected
        // size is 0 or more.
        int size = -1;
        EXPECT_EQ(FieldTypeFromDeclaration(QString::fromLatin1(c.declared), size), c.type) << c.declared;
        EXPECT_EQ(size, c.size) << c.declared;
    }
}

// TestMain sets the Spanish (Spain) locale: decimal comma, dates as dd/MM/yy.
TEST(ValueForField, TypedTextAndValuesBecomeTheFieldsKind)
{
    // The cases show spaces trimmed, empty text and null both becoming null, 2.9 cut to 2 for
    // SmallInt, a decimal comma and C-form fallback for doubles, and several spellings for
    // booleans.
    const struct {
        FieldInfo field;
        QVariant given;
        QVariant held;
    } cases[] = {
        {fieldOf(FieldType::Integer), "12", 12},
        {fieldOf(FieldType::Integer), " 7 ", 7},
        {fieldOf(FieldType::SmallInt), 2.9, 2},
        {fieldOf(FieldType::Integer), "", QVariant()},
        {fieldOf(FieldType::Integer), QVariant(), QVariant()},
        {fieldOf(FieldType::Double), "1,5", 1.5},
        {fieldOf(FieldType::Double), " 2,25 ", 2.25},
        {fieldOf(FieldType::Double), "0.5", 0.5}, // the C form when the locale's fails
        {fieldOf(FieldType::Double), 3, 3.0},
        {fieldOf(FieldType::Boolean), "0", false},
        {fieldOf(FieldType::Boolean), " False ", false},
        {fieldOf(FieldType::Boolean), "NO", false},
        {fieldOf(FieldType::Boolean), "sí", true},
        {fieldOf(FieldType::Boolean), 1, true},
        {fieldOf(FieldType::Date), "2024-03-01", QDate(2024, 3, 1)},
        {fieldOf(FieldType::Date), "2024-03-01T10:30:00", QDate(2024, 3, 1)},
        {fieldOf(FieldType::Date), "01/03/2024", QDate(2024, 3, 1)},
        {fieldOf(FieldType::Date), QDateTime(QDate(2024, 3, 1), QTime(23, 59)), QDate(2024, 3, 1)},
        {fieldOf(FieldType::Date), "", QVariant()},
        {fieldOf(FieldType::Text, 3), "abc", "abc"},
        {fieldOf(FieldType::Text, 3), "", ""},
        {fieldOf(FieldType::Memo), QString(300, QLatin1Char('x')), QString(300, QLatin1Char('x'))},
        {fieldOf(FieldType::Unknown), 42, 42},
    };
    // typeId is checked as well, so a value equal in content but of another kind, such as 3 held
    // as int where 3.0 as double is wanted, fails.
    for (const auto& c : cases) {
        const QVariant held = ValueForField(c.field, c.given);
        EXPECT_EQ(held, c.held) << int(c.field.type) << " " << c.given.toString().toStdString();
        EXPECT_EQ(held.typeId(), c.held.typeId()) << int(c.field.type) << " " << c.given.toString().toStdString();
    }
}

// Each refusal is a DatabaseError whose whole message, with the offending input in quotes and the
// field's name, is compared.
TEST(ValueForField, ValuesThatDoNotFitAreRefusedNamingTheField)
{
    const struct {
        FieldInfo field;
        QVariant given;
        const char* message;
    } cases[] = {
        {fieldOf(FieldType::Integer), "doce", "\"doce\" no es un valor entero válido para el campo Campo."},
        {fieldOf(FieldType::Double), "1,5,2", "\"1,5,2\" no es un valor numérico válido para el campo Campo."},
        {fieldOf(FieldType::Date), "31/02/2024", "\"31/02/2024\" no es una fecha válida para el campo Campo."},
        {fieldOf(FieldType::Date), "mañana", "\"mañana\" no es una fecha válida para el campo Campo."},
        {fieldOf(FieldType::Text, 3), "abcd", "El valor es demasiado largo para el campo Campo (máximo 3 caracteres)."},
    };
    // A case that does not throw is reported through ADD_FAILURE, and the loop goes on to the next
    // case.
    for (const auto& c : cases) {
        try {
            ValueForField(c.field, c.given);
            ADD_FAILURE() << "accepted " << c.given.toString().toStdString();
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
}

// Booleans are stored as 1 and 0, dates as ISO text, date-times as ISO text to the second, and
// null stays null; each stored form must read back as the original.
TEST(ValueToStore, WhatTheDatabaseKeepsReadsBackAsTheSameValue)
{
    const struct {
        FieldInfo field;
        QVariant value;
        QVariant stored;
    } cases[] = {
        {fieldOf(FieldType::Boolean), true, 1},
        {fieldOf(FieldType::Boolean), false, 0},
        {fieldOf(FieldType::Date), QDate(2024, 3, 1), "2024-03-01"},
        {fieldOf(FieldType::DateTime), QDateTime(QDate(2024, 3, 1), QTime(10, 30)), "2024-03-01T10:30:00"},
        {fieldOf(FieldType::Integer), 12, 12},
        {fieldOf(FieldType::Double), 1.5, 1.5},
        {fieldOf(FieldType::Text), "Ñandú", "Ñandú"},
        {fieldOf(FieldType::Date), QVariant(), QVariant()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ValueToStore(c.field, c.value), c.stored) << c.value.toString().toStdString();
        EXPECT_EQ(ValueFromStore(c.field, c.stored), c.value) << c.stored.toString().toStdString();
    }
}

TEST(ValueFromStore, StoredTextThatIsNoDateIsShownAsItIs)
{
    // Older databases may hold free text in a date column; it is shown, not lost.
    EXPECT_EQ(ValueFromStore(fieldOf(FieldType::Date), "pendiente"), QVariant("pendiente"));
    // Stored text with a space and a time part still reads back as the date alone.
    EXPECT_EQ(ValueFromStore(fieldOf(FieldType::Date), "2024-03-01 00:00:00"), QVariant(QDate(2024, 3, 1)));
    // A stored 5 reads back as true, not only 1.
    EXPECT_EQ(ValueFromStore(fieldOf(FieldType::Boolean), 5), QVariant(true));
}
