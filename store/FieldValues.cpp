/*
 * Maps declared column types to FieldType, then converts values along three paths. ValueForField
 * checks and converts what the user or a rule gives, throwing when the value does not fit.
 * ValueToStore turns a field's value into what the database keeps, with Booleans as 0/1 and dates
 * as ISO text, and ValueFromStore with StoredDate turns it back. Integers pass through
 * IntegerVariant both on the way in and on the way out, so a value keeps all 64 bits.
 */
#include "store/FieldValues.h"

#include "store/DatabaseError.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>

FieldType FieldTypeFromDeclaration(const QString& declared, int& size)
{
    const QString t = declared.toUpper();
    size = 0;
    // Only digits alone in brackets count, so "CHAR(8)" gives 8 while "DECIMAL(10,2)" gives no
    // size.
    static const QRegularExpression sized(QStringLiteral("\\((\\d+)\\)"));
    if (const auto m = sized.match(t); m.hasMatch())
        size = m.captured(1).toInt();
    // The tests run in order and the first match wins, so narrower names come first: BOOL before
    // INT, SMALLINT and TINYINT before INT, DATETIME before DATE, and plain TEXT (Memo) before any
    // type containing TEXT (Text). "VARCHAR(50)", for example, gives size 50 and Text.
    if (t.contains(QLatin1String("BOOL")) || t == QLatin1String("BIT") || t == QLatin1String("YESNO"))
        return FieldType::Boolean;
    if (t.contains(QLatin1String("SMALLINT")) || t.contains(QLatin1String("TINYINT")) || t.contains(QLatin1String("BYTE")))
        return FieldType::SmallInt;
    if (t.contains(QLatin1String("INT")) || t == QLatin1String("LONG"))
        return FieldType::Integer;
    if (t.contains(QLatin1String("DOUBLE")) || t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA"))
        || t.contains(QLatin1String("NUMERIC")) || t.contains(QLatin1String("DECIMAL")))
        return FieldType::Double;
    if (t.contains(QLatin1String("DATETIME")) || t.contains(QLatin1String("TIMESTAMP")))
        return FieldType::DateTime;
    if (t.contains(QLatin1String("DATE")))
        return FieldType::Date;
    if (t.contains(QLatin1String("BLOB")) || t.contains(QLatin1String("BINARY")) || t.contains(QLatin1String("IMAGE")))
        return FieldType::Blob;
    if (t.contains(QLatin1String("MEMO")) || t == QLatin1String("TEXT") || t.contains(QLatin1String("CLOB")))
        return FieldType::Memo;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT")))
        return FieldType::Text;
    return FieldType::Unknown;
}

QVariant IntegerVariant(qlonglong n)
{
    // For example, 3000000000 is above 2147483647 and stays a 64-bit value, while 42 becomes an
    // int.
    if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
        return int(n);
    return n;
}

QVariant ValueForField(const FieldInfo& f, const QVariant& v)
{
    // An empty text clears every field except text, memo and unknown ones, which keep it as an
    // empty string.
    if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty() && f.type != FieldType::Text
                       && f.type != FieldType::Memo && f.type != FieldType::Unknown))
        return {};
    bool ok = true;
    // Reads the locale's number form first and falls back to the C form; ok ends false only when
    // neither form reads the text.
    auto numberText = [&](const QString& s) {
        double d = QLocale().toDouble(s, &ok);
        if (!ok)
            d = QLocale::c().toDouble(s, &ok);
        return d;
    };
    switch (f.type) {
    case FieldType::Integer:
    case FieldType::SmallInt: {
        // The database keeps 64-bit integers (identifiers among them): a value is
        // taken whole or refused, never cut to 32 bits and so turned into another.
        qlonglong n = 0;
        if (v.typeId() == QMetaType::QString) {
            n = QLocale().toLongLong(v.toString().trimmed(), &ok);
            if (!ok)
                n = v.toString().trimmed().toLongLong(&ok);
        } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
            const double d = v.toDouble();
            // The bound 9.2e18 stays below the 64-bit limit of about 9.22e18; the cast cuts any
            // fraction toward zero, so 2.7 gives 2.
            ok = std::isfinite(d) && std::abs(d) < 9.2e18;
            n = ok ? qlonglong(d) : 0;
        } else {
            n = v.toLongLong(&ok);
        }
        if (!ok)
            throw FieldValueError(v.toString(), f.name, QStringLiteral("no es un valor entero válido"));
        return IntegerVariant(n);
    }
    case FieldType::Double: {
        const double d = v.typeId() == QMetaType::QString ? numberText(v.toString().trimmed()) : v.toDouble(&ok);
        if (!ok)
            throw FieldValueError(v.toString(), f.name, QStringLiteral("no es un valor numérico válido"));
        return d;
    }
    case FieldType::Boolean:
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed().toLower();
            // Any text other than 0, false or no, in any letter case, reads as true; an empty text
            // never gets here, having become NULL above.
            return !(s == QLatin1String("0") || s == QLatin1String("false") || s == QLatin1String("no"));
        }
        return v.toBool();
    case FieldType::Date: {
        if (v.typeId() == QMetaType::QDate)
            return v.toDate();
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().date();
        const QString text = v.toString().trimmed();
        QDate d = QDate::fromString(text.left(10), Qt::ISODate);
        if (!d.isValid()) {
            // The locale's short format, but with the year in full first: a two-digit
            // year would otherwise land in the 1900s.
            QString format = QLocale().dateFormat(QLocale::ShortFormat);
            if (!format.contains(QLatin1String("yyyy")))
                format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
            d = QLocale().toDate(text, format);
        }
        // Last comes the locale's own short format, with its two-digit year.
        if (!d.isValid())
            d = QLocale().toDate(text, QLocale::ShortFormat);
        if (!d.isValid())
            throw FieldValueError(v.toString(), f.name, QStringLiteral("no es una fecha válida"));
        return d;
    }
    case FieldType::DateTime:
        // Text that is not in ISO form gives an invalid date-time here rather than an error.
        return v.typeId() == QMetaType::QDateTime ? v.toDateTime() : QDateTime::fromString(v.toString(), Qt::ISODate);
    case FieldType::Blob:
        return v.toByteArray();
    case FieldType::Text:
    case FieldType::Memo: {
        const QString s = v.toString();
        // size counts the UTF-16 units of the QString, and 0 means there is no limit.
        if (f.size > 0 && s.size() > f.size)
            throw DatabaseError(QStringLiteral("El valor es demasiado largo para el campo %1 (máximo %2 caracteres).")
                                    .arg(f.name)
                                    .arg(f.size));
        return s;
    }
    case FieldType::Unknown:
        return v;
    }
    return v;
}

QDate StoredDate(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    // Only the first ten characters are read, so a time after the day is ignored.
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

QVariant ValueFromStore(const FieldInfo& f, const QVariant& v)
{
    if (v.isNull())
        return {};
    switch (f.type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
        return IntegerVariant(v.toLongLong());
    case FieldType::Double:
        return v.toDouble();
    case FieldType::Boolean:
        return v.toInt() != 0;
    case FieldType::Date: {
        const QDate d = StoredDate(v);
        // A stored text that is not an ISO date is returned as it stands rather than dropped.
        return d.isValid() ? QVariant(d) : v;
    }
    case FieldType::DateTime:
        return QDateTime::fromString(v.toString(), Qt::ISODate);
    case FieldType::Text:
    case FieldType::Memo:
        return v.toString();
    default:
        return v;
    }
}

QVariant ValueToStore(const FieldInfo& f, const QVariant& v)
{
    if (v.isNull())
        return {};
    switch (f.type) {
    case FieldType::Boolean:
        return v.toBool() ? 1 : 0;
    case FieldType::Date:
        // Dates go out as ISO text, which is the form StoredDate reads back.
        return v.toDate().toString(Qt::ISODate);
    case FieldType::DateTime:
        return v.toDateTime().toString(Qt::ISODate);
    default:
        return v;
    }
}
