/*
 * Wraps one statement in two ways. On a file connection it prepares a SQLite statement and binds,
 * steps and reads columns through the C API. On a server connection an OnServer object keeps the
 * bound values, runs the SQL with them on the first next(), and serves columns from the held
 * result, converted to the kinds the file would give. Each public method checks served first. The
 * cycle is: bind, then next() until false (or run()), then reset(), which clears the bindings for
 * the next run.
 */
#include "store/SqliteStatement.h"

#include "store/PgConnection.h"
#include "store/SqlDialect.h"

#include "store/Database.h"

#include <QStringDecoder>

#include <sqlite3.h>

// Kind's values are the engine's type codes, so the file path casts sqlite3_column_type and
// sqlite3_value_type straight to Kind.
static_assert(int(SqliteStatement::Kind::Integer) == SQLITE_INTEGER && int(SqliteStatement::Kind::Real) == SQLITE_FLOAT
              && int(SqliteStatement::Kind::Text) == SQLITE_TEXT && int(SqliteStatement::Kind::Blob) == SQLITE_BLOB
              && int(SqliteStatement::Kind::Null) == SQLITE_NULL);

SqliteStatement::SqliteStatement(const Database& db, const QString& sql) : SqliteStatement(NativeConnection(db), sql)
{
}

// A statement on a server: the values bound are kept until it runs, and its rows are
// then held with the value of each column as the embedded store would give it.
struct SqliteStatement::OnServer {
    const PgConnection* connection;
    QString sql;
    QVariantList values;
    PgResult result;
    // Set by the first next() after construction or reset(); until then the result is empty, and
    // columnCount asks the server separately.
    bool ran = false;
    // next() increments before comparing, so -1 means before the first row.
    int row = -1;
    mutable std::vector<QByteArray> bytes; // what utf8Text and columnValue lend

    // Gives the value as the file stores it: a boolean becomes the integer 0 or 1, a date ISO
    // text, and a timestamp ISO text with milliseconds; other values pass unchanged.
    QVariant at(int c) const
    {
        const QVariant v = result.value(row, c);
        switch (v.typeId()) {
        case QMetaType::Bool:
            return QVariant(qint64(v.toBool() ? 1 : 0));
        case QMetaType::QDate:
            return QVariant(v.toDate().toString(Qt::ISODate));
        case QMetaType::QDateTime:
            return QVariant(v.toDateTime().toString(Qt::ISODateWithMs));
        default:
            return v;
        }
    }
    // Classifies after at(), so booleans count as integers and dates as text; any type other than
    // an invalid variant, qint64, double or byte array reads as Text.
    StoredValue::Kind kind(int c) const
    {
        const QVariant v = at(c);
        switch (v.typeId()) {
        case QMetaType::UnknownType: return StoredValue::Kind::Null;
        case QMetaType::LongLong: return StoredValue::Kind::Integer;
        case QMetaType::Double: return StoredValue::Kind::Real;
        case QMetaType::QByteArray: return StoredValue::Kind::Blob;
        default: return StoredValue::Kind::Text;
        }
    }
    // Pads the list with null variants so values can be bound at any index in any order; binding
    // index 2 first makes three entries, the first two NULL.
    void bind(int index, const QVariant& v)
    {
        while (values.size() <= index)
            values << QVariant();
        values[index] = v;
    }
    // Keeps a copy for the column, so the bytes handed out outlive this call until next() clears
    // them or the same column is asked for again.
    const QByteArray& held(int c, const QByteArray& value) const
    {
        if (bytes.size() <= size_t(c))
            bytes.resize(size_t(c) + 1);
        bytes[size_t(c)] = value;
        return bytes[size_t(c)];
    }
};

SqliteStatement::SqliteStatement(const NativeConnection& lent, const QString& sql) : connection(lent.handle)
{
    // On a server, the SQL is adapted (NOCASE collation first, then the "?" placeholders) and
    // nothing runs until next().
    if (lent.server) {
        served = std::make_unique<OnServer>();
        served->connection = lent.server;
        served->sql = ServerPlaceholders(SqlDialect::ForServer(sql));
        return;
    }
    // A file database that is not open has no handle.
    if (!connection)
        throw DatabaseError(QStringLiteral("La base de datos no está abierta."));
    const QByteArray text = sql.toUtf8();
    // The length passed counts the terminating NUL that QByteArray keeps after its data; with no
    // tail pointer, only the first statement in the text is prepared.
    check(sqlite3_prepare_v2(connection, text.constData(), int(text.size()) + 1, &statement, nullptr));
}

SqliteStatement::~SqliteStatement()
{
    if (statement)
        sqlite3_finalize(statement);
}

void SqliteStatement::check(int rc) const
{
    // SQLITE_ROW and SQLITE_DONE count as success alongside SQLITE_OK; any other code throws with
    // the connection's current message.
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(connection)));
}

void SqliteStatement::bindNull(int i)
{
    if (served)
        return served->bind(i, QVariant());
    // SQLite numbers parameters from 1, hence i + 1, while callers count from 0.
    check(sqlite3_bind_null(statement, i + 1));
}

void SqliteStatement::bindInt64(int i, qint64 value)
{
    if (served)
        return served->bind(i, QVariant(value));
    check(sqlite3_bind_int64(statement, i + 1, value));
}

void SqliteStatement::bindDouble(int i, double value)
{
    if (served)
        return served->bind(i, QVariant(value));
    check(sqlite3_bind_double(statement, i + 1, value));
}

void SqliteStatement::bindText(int i, const QString& value)
{
    // Tested before the server branch, so a null QString is NULL on both paths; an empty non-null
    // one binds empty text.
    if (value.isNull())
        return bindNull(i);
    if (served)
        return served->bind(i, QVariant(value));
    // The length is in bytes, two per QChar; SQLITE_TRANSIENT makes SQLite copy the text, so the
    // caller's string need not outlive the call.
    check(sqlite3_bind_text16(statement, i + 1, value.utf16(), int(value.size() * sizeof(QChar)), SQLITE_TRANSIENT));
}

void SqliteStatement::bindBlob(int i, const QByteArray& value)
{
    if (value.isNull())
        return bindNull(i);
    if (served)
        return served->bind(i, QVariant(value));
    // SQLITE_STATIC makes SQLite use the bytes in place, so the caller's array must stay alive
    // until reset() clears the binding.
    check(sqlite3_bind_blob(statement, i + 1, value.constData(), int(value.size()), SQLITE_STATIC));
}

bool SqliteStatement::next()
{
    if (served) {
        // The first call after construction or reset() runs the statement with the values bound so
        // far; later calls only move to the next held row.
        if (!served->ran) {
            served->result = served->connection->exec(served->sql, served->values);
            served->ran = true;
            served->row = -1;
        }
        served->bytes.clear();
        return ++served->row < served->result.rowCount();
    }
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The message is read first; the statement is then reset so that it can be run again after the
    // error.
    const QString message = QString::fromUtf8(sqlite3_errmsg(connection));
    sqlite3_reset(statement);
    throw DatabaseError(message);
}

void SqliteStatement::run()
{
    // Any row the statement returns is ignored; reset() then clears the bindings for the next run.
    next();
    reset();
}

void SqliteStatement::reset()
{
    if (served) {
        served->ran = false;
        served->result = PgResult();
        served->values.clear();
        served->row = -1;
        return;
    }
    // Reset ends the run, and clear_bindings sets every parameter back to NULL, so a parameter
    // left unbound on the next run is NULL rather than the previous value.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

qint64 SqliteStatement::lastInsertId() const
{
    // On the server this is the value most recently taken from a sequence in this session, which
    // is the new key when the table's key comes from one.
    if (served)
        return served->connection->scalar(QStringLiteral("SELECT lastval()")).toLongLong();
    return sqlite3_last_insert_rowid(connection);
}

SqliteStatement::Kind SqliteStatement::type(int c) const
{
    if (served)
        return served->kind(c);
    return Kind(sqlite3_column_type(statement, c));
}

QByteArrayView SqliteStatement::utf8Text(int c) const
{
    // The text is converted to UTF-8 and held, so the view stays valid after this call returns.
    if (served)
        return QByteArrayView(served->held(c, served->at(c).toString().toUtf8()));
    const auto* utf8 = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
    return QByteArrayView(utf8, sqlite3_column_bytes(statement, c));
}

// The column's value is asked for once (the only call that takes the statement's
// lock); its kind and contents are then read off it.
SqliteStatement::Value SqliteStatement::columnValue(int c) const
{
    if (served) {
        Value value;
        const QVariant v = served->at(c);
        value.kind = served->kind(c);
        if (value.kind == Kind::Integer)
            value.integer = v.toLongLong();
        else if (value.kind == Kind::Real)
            value.real = v.toDouble();
        else if (value.kind != Kind::Null) {
            // Text is held as UTF-8, as the file stores it, so callers read the same bytes on
            // either path.
            const QByteArray& b = served->held(c, value.kind == Kind::Blob ? v.toByteArray() : v.toString().toUtf8());
            value.bytes = b.constData();
            value.size = int(b.size());
        }
        return value;
    }
    sqlite3_value* v = sqlite3_column_value(statement, c);
    Value value;
    // The value is fetched once; its type, number and bytes all come off the same sqlite3_value.
    value.kind = Kind(sqlite3_value_type(v));
    switch (value.kind) {
    case Kind::Integer:
        value.integer = sqlite3_value_int64(v);
        break;
    case Kind::Real:
        value.real = sqlite3_value_double(v);
        break;
    case Kind::Text:
        // The pointer is owned by the engine and lasts until the next step or conversion of this
        // column.
        value.bytes = reinterpret_cast<const char*>(sqlite3_value_text(v));
        value.size = sqlite3_value_bytes(v);
        break;
    case Kind::Blob:
        value.bytes = static_cast<const char*>(sqlite3_value_blob(v));
        value.size = sqlite3_value_bytes(v);
        break;
    case Kind::Null:
        break;
    }
    return value;
}

void SqliteStatement::appendText(int c, QString& text) const
{
    if (served) {
        text.append(served->at(c).toString());
        return;
    }
    // Well-formed UTF-8 is decoded here, as the engine would decode it, and much faster;
    // anything else (broken sequences, U+FFFE and U+FFFF, which the engine turns into
    // U+FFFD) is decoded by the engine, as QtSql has it decode every text.
    const auto* utf8 = reinterpret_cast<const unsigned char*>(sqlite3_column_text(statement, c));
    const int size = sqlite3_column_bytes(statement, c);
    bool ascii = true;
    bool nonCharacter = false; // EF BF BE or EF BF BF
    // One pass over the bytes: any byte of 0x80 or more clears ascii, and (byte & 0xFE) == 0xBE
    // matches both BE and BF after EF BF.
    for (int i = 0; i < size; ++i) {
        if (utf8[i] < 0x80)
            continue;
        ascii = false;
        if (utf8[i] == 0xEF && i + 2 < size && utf8[i + 1] == 0xBF && (utf8[i + 2] & 0xFE) == 0xBE)
            nonCharacter = true;
    }
    const auto* chars = reinterpret_cast<const char*>(utf8);
    if (ascii) {
        // Pure ASCII is appended as Latin-1, which maps each byte to the same code point.
        text.append(QLatin1StringView(chars, size));
        return;
    }
    if (!nonCharacter) {
        // The usual accented letters are two-byte sequences: decoded right here.
        const qsizetype start = text.size();
        // Room is made for one unit per byte, and the string is shrunk afterwards to what was
        // written.
        text.resize(start + size);
        char16_t* out = reinterpret_cast<char16_t*>(text.data()) + start;
        bool shortSequences = true;
        // A lead byte from C2 to DF followed by a continuation byte gives ((lead & 0x1F) << 6) |
        // (next & 0x3F); for example, C3 A9 gives 0xC0 | 0x29 = 0xE9. Any other high byte,
        // including C0 and C1, ends this path.
        for (int i = 0; i < size && shortSequences; ++i) {
            const unsigned char byte = utf8[i];
            if (byte < 0x80)
                *out++ = byte;
            else if (byte >= 0xC2 && byte < 0xE0 && i + 1 < size && (utf8[i + 1] & 0xC0) == 0x80)
                *out++ = char16_t(((byte & 0x1F) << 6) | (utf8[++i] & 0x3F));
            else
                shortSequences = false;
        }
        if (shortSequences) {
            text.resize(out - reinterpret_cast<const char16_t*>(text.constData()));
            return;
        }
        // The partial output is dropped, and the general decoder below starts again on the whole
        // text.
        text.resize(start);
    }
    if (!nonCharacter) {
        // Decoded in place: a text has no more UTF-16 units than UTF-8 bytes. A byte
        // order mark is kept, as the engine keeps it. A text that is not well-formed
        // (the decoder reports it) is left to the engine.
        const qsizetype start = text.size();
        text.resize(start + size);
        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        const QChar* end = decoder.appendToBuffer(text.data() + start, QByteArrayView(chars, size));
        if (!decoder.hasError()) {
            text.resize(end - text.constData());
            return;
        }
        text.resize(start);
    }
    // The engine converts to UTF-16 itself; the byte count is halved to get units.
    const void* utf16 = sqlite3_column_text16(statement, c);
    text.append(static_cast<const QChar*>(utf16), sqlite3_column_bytes16(statement, c) / qsizetype(sizeof(QChar)));
}

int SqliteStatement::columnCount() const
{
    if (served) {
        if (!served->ran) {
            // The columns of a statement not yet run: asked of the server once.
            const PgResult none = served->connection->exec(QStringLiteral("SELECT * FROM (") + served->sql
                                                               + QStringLiteral(") q LIMIT 0"),
                                                           served->values);
            return none.columnCount();
        }
        return served->result.columnCount();
    }
    return sqlite3_column_count(statement);
}

bool SqliteStatement::isNull(int c) const
{
    if (served)
        return served->kind(c) == Kind::Null;
    return sqlite3_column_type(statement, c) == SQLITE_NULL;
}

bool SqliteStatement::isInteger(int c) const
{
    if (served)
        return served->kind(c) == Kind::Integer;
    return sqlite3_column_type(statement, c) == SQLITE_INTEGER;
}

qint64 SqliteStatement::int64(int c) const
{
    if (served)
        return served->at(c).toLongLong();
    return sqlite3_column_int64(statement, c);
}

double SqliteStatement::real(int c) const
{
    if (served)
        return served->at(c).toDouble();
    return sqlite3_column_double(statement, c);
}

QVariant SqliteStatement::value(int c) const
{
    if (served) {
        const QVariant v = served->at(c);
        // A NULL becomes a null QVariant of type QString, the same as the file path's SQLITE_NULL
        // case below.
        return v.isValid() ? v : QVariant(QMetaType::fromType<QString>());
    }
    switch (sqlite3_column_type(statement, c)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(statement, c)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, c));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, c)),
                                   sqlite3_column_bytes(statement, c)));
    default:
        // Text goes through toString, which decodes it with appendText.
        return QVariant(toString(c));
    }
}

// The column's value read once: its type and number then cost no further calls
// into the engine (the usual case of a scan over many rows).
double SqliteStatement::toDouble(int c) const
{
    if (served)
        return served->at(c).toDouble();
    sqlite3_value* v = sqlite3_column_value(statement, c);
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return double(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    case SQLITE_NULL:
        return 0;
    default:
        // Text and blobs take QVariant's conversion, so a text that is not a number gives 0.
        return value(c).toDouble();
    }
}

bool SqliteStatement::toBool(int c) const
{
    if (served)
        return served->at(c).toBool();
    sqlite3_value* v = sqlite3_column_value(statement, c);
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return sqlite3_value_int64(v) != 0;
    case SQLITE_FLOAT:
        return sqlite3_value_double(v) != 0;
    case SQLITE_NULL:
        return false;
    default:
        return value(c).toBool();
    }
}

QString SqliteStatement::toString(int c) const
{
    if (served) {
        const QVariant v = served->at(c);
        if (!v.isValid())
            return QString();
        const QString text = v.toString();
        // An empty non-null string is returned for empty text, so callers can tell it from NULL,
        // which gives a null QString.
        return text.isNull() ? QString(0, Qt::Uninitialized) : text;
    }
    switch (sqlite3_column_type(statement, c)) {
    case SQLITE_TEXT: {
        QString text;
        appendText(c, text);
        // Empty text is an empty string, not a null one, as QtSql gives it.
        return text.isNull() ? QString(0, Qt::Uninitialized) : text;
    }
    case SQLITE_NULL:
        return QString();
    default:
        // Integers, reals and blobs take QVariant's conversion to text.
        return value(c).toString();
    }
}
