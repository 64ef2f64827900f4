/*
 * Wraps libpq so the program talks to a PostgreSQL server in Qt types. PgConnection opens or
 * borrows a connection, sends statements with their values as separate parameters, drives nested
 * transactions through a depth counter and savepoints, bulk-loads rows by COPY and collects LISTEN
 * notifications. Each failing call goes through raise(), which turns the server's error into a
 * PgError with a Spanish sentence and the SQLSTATE. Rows come back in a PgResult, which owns the
 * libpq result and converts each text field by its column type. Values go out through textForm()
 * and appendCopyValue(), and come back through PgResult::value(); the two sides use matching
 * spellings for NaN, infinities, dates and bytea.
 */
#include "store/PgConnection.h"

#include <libpq-fe.h>

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>

namespace {

// Type identifiers of the server's built-in types (pg_type.oid), fixed since long ago.
enum : Oid {
    BoolOid = 16,
    ByteaOid = 17,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    OidOid = 26,
    Float4Oid = 700,
    Float8Oid = 701,
    DateOid = 1082,
    TimestampOid = 1114,
    TimestampTzOid = 1184,
    NumericOid = 1700,
};

// A null pointer from libpq becomes empty text, so callers can test isEmpty() and fall back to
// another message.
QString serverText(const char* text)
{
    return QString::fromUtf8(text ? text : "").trimmed();
}

// What the user is told when the server cannot be reached, with what to do about it;
// the server's (or libpq's) own words follow.
QString connectionFailure(const QString& detail)
{
    // The checks run in order and the first match wins, so the authentication wording is tested
    // before the generic "does not exist" cases. A message such as 'database "x" does not exist'
    // picks the database branch because it names neither role nor authentication.
    const QString lower = detail.toLower();
    QString what;
    if (lower.contains(QLatin1String("password authentication failed")) || lower.contains(QLatin1String("no password supplied"))
        || lower.contains(QLatin1String("authentication failed"))) {
        what = QStringLiteral("El servidor rechazó el usuario o la contraseña. La contraseña no se guarda en la "
                              "configuración del programa: escríbala en ~/.pgpass (o en el archivo que indique "
                              "PGPASSFILE) o en un archivo de servicio, y compruebe el usuario de la conexión.");
    } else if (lower.contains(QLatin1String("database")) && lower.contains(QLatin1String("does not exist"))) {
        what = QStringLiteral("La base de datos indicada no existe en el servidor. Créela (createdb) y prepárela con "
                              "\"hidroval-cli init-db\", o corrija su nombre en la conexión.");
    } else if (lower.contains(QLatin1String("role")) && lower.contains(QLatin1String("does not exist"))) {
        what = QStringLiteral("El usuario indicado no existe en el servidor. Pida al administrador que lo cree o "
                              "corrija el usuario de la conexión.");
    } else if (lower.contains(QLatin1String("timeout")) || lower.contains(QLatin1String("timed out"))) {
        what = QStringLiteral("El servidor no respondió a tiempo. Compruebe la red y que el servidor está en marcha.");
    } else if (lower.contains(QLatin1String("pg_hba.conf"))) {
        what = QStringLiteral("El servidor no admite conexiones de este equipo o de este usuario (pg_hba.conf). "
                              "Pida al administrador del servidor que lo permita.");
    } else if (lower.contains(QLatin1String(" uri")) || lower.contains(QLatin1String("invalid connection option"))
               || lower.contains(QLatin1String("missing \"=\"")) || lower.contains(QLatin1String("unterminated quoted"))) {
        what = QStringLiteral("La cadena de conexión no es válida. Escríbala como "
                              "postgresql://usuario@servidor:puerto/base.");
    } else {
        what = QStringLiteral("No se pudo conectar con el servidor de base de datos. Compruebe que está en marcha y "
                              "que el servidor, el puerto y el nombre de la base son correctos.");
    }
    return detail.isEmpty() ? what : what + QStringLiteral(" (") + detail + QLatin1Char(')');
}

// Text form of a parameter as the server parses it. Doubles use 17 significant digits so they come
// back unchanged; NaN and the infinities use the server's own spellings, which value() reads back.
QByteArray textForm(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (std::isnan(d))
            return QByteArrayLiteral("NaN");
        if (std::isinf(d))
            return d > 0 ? QByteArrayLiteral("Infinity") : QByteArrayLiteral("-Infinity");
        return QByteArray::number(d, 'g', 17);
    }
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate).toUtf8();
    case QMetaType::QDateTime:
        return v.toDateTime().toString(Qt::ISODateWithMs).toUtf8();
    default:
        return v.toString().toUtf8();
    }
}

// A field that lacks the "\x" prefix is in the older escape form, which libpq decodes; its buffer
// must be freed with PQfreemem, so it is copied into the QByteArray first.
QByteArray fromHex(const char* text, int length)
{
    // bytea's output form: "\x" and two hex digits per byte.
    if (length >= 2 && text[0] == '\\' && text[1] == 'x')
        return QByteArray::fromHex(QByteArray::fromRawData(text + 2, length - 2));
    size_t size = 0;
    unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
    QByteArray result(reinterpret_cast<const char*>(bytes), qsizetype(size));
    PQfreemem(bytes);
    return result;
}

// The COPY text form of one value: backslash, tab and line ends escaped, NULL as \N.
bool isNullValue(const QVariant& v);

// Bytes become "\x" plus hex, and the escaping loop then doubles the backslash. For example, bytes
// 01 ff go out as \\x01ff, which COPY reads back as \x01ff and bytea takes as hex.
void appendCopyValue(QByteArray& out, const QVariant& v)
{
    if (isNullValue(v)) {
        out += "\\N";
        return;
    }
    QByteArray text;
    if (v.typeId() == QMetaType::QByteArray)
        text = QByteArrayLiteral("\\x") + v.toByteArray().toHex();
    else
        text = textForm(v);
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
}

// NULL as the embedded store's driver takes it: no value, or a null text, bytes, date
// or time.
bool isNullValue(const QVariant& v)
{
    // A QVariant holding an empty but non-null QString is a value, not NULL; only a null string,
    // null bytes or an invalid date or time counts.
    if (!v.isValid() || v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString: return v.toString().isNull();
    case QMetaType::QByteArray: return v.toByteArray().isNull();
    case QMetaType::QDate: return !v.toDate().isValid();
    case QMetaType::QDateTime: return !v.toDateTime().isValid();
    default: return false;
    }
}

// Table, column and channel names are spliced into COPY and LISTEN text, which cannot take
// parameters. Only these unquoted names are let through.
bool isPlainIdentifier(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

} // namespace

// ---- PgResult ----

PgResult::PgResult(pg_result* r) : result(r) {}

PgResult::~PgResult()
{
    if (result)
        PQclear(result);
}

// The source's pointer is cleared so that only one of the two objects calls PQclear on the result.
PgResult::PgResult(PgResult&& other) noexcept : result(other.result)
{
    other.result = nullptr;
}

PgResult& PgResult::operator=(PgResult&& other) noexcept
{
    // The self-check keeps x = std::move(x) from clearing the result it is about to keep.
    if (this != &other) {
        if (result)
            PQclear(result);
        result = other.result;
        other.result = nullptr;
    }
    return *this;
}

int PgResult::rowCount() const { return result ? PQntuples(result) : 0; }
int PgResult::columnCount() const { return result ? PQnfields(result) : 0; }

QString PgResult::columnName(int column) const
{
    return result ? QString::fromUtf8(PQfname(result, column)) : QString();
}

int PgResult::columnIndex(const QString& name) const
{
    // Linear scan that returns the first column whose name matches, so with duplicate names the
    // leftmost wins.
    for (int c = 0; c < columnCount(); ++c)
        if (columnName(c).compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

bool PgResult::isNull(int row, int column) const
{
    // With no result at all, every cell reads as null.
    return !result || PQgetisnull(result, row, column);
}

QVariant PgResult::value(int row, int column) const
{
    // Out-of-range cells and NULL both give an invalid QVariant, so callers cannot tell them
    // apart.
    if (!result || row < 0 || row >= rowCount() || column < 0 || column >= columnCount() || PQgetisnull(result, row, column))
        return {};
    const char* text = PQgetvalue(result, row, column);
    const int length = PQgetlength(result, row, column);
    // A column in binary format is returned as raw bytes without any conversion by type.
    if (PQfformat(result, column) == 1)
        return QByteArray(text, length);
    switch (PQftype(result, column)) {
    case BoolOid:
        // The server's text form of a boolean is "t" or "f".
        return QVariant(text[0] == 't');
    case ByteaOid:
        return fromHex(text, length);
    case Int2Oid:
    case Int4Oid:
    case Int8Oid:
    case OidOid:
        return QVariant(QByteArray::fromRawData(text, length).toLongLong());
    case Float4Oid:
    case Float8Oid:
    // Numeric is read into a double, so values with more digits than a double holds lose precision
    // here.
    case NumericOid: {
        const QByteArray t = QByteArray::fromRawData(text, length);
        if (t == "NaN")
            return QVariant(std::nan(""));
        if (t == "Infinity")
            return QVariant(HUGE_VAL);
        if (t == "-Infinity")
            return QVariant(-HUGE_VAL);
        return QVariant(t.toDouble());
    }
    case DateOid:
        return QDate::fromString(QString::fromLatin1(text, length), Qt::ISODate);
    case TimestampOid:
        // The server writes a space between date and time; Qt's ISO parser needs a T there.
        return QDateTime::fromString(QString::fromLatin1(text, length).replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODateWithMs);
    case TimestampTzOid: {
        // "2026-12-14 10:32:05.123+01": ISO with the space for the T and the offset's minutes optional.
        QString t = QString::fromLatin1(text, length).replace(QLatin1Char(' '), QLatin1Char('T'));
        static const QRegularExpression shortOffset(QStringLiteral("([+-]\\d\\d)$"));
        // An offset with hours only, such as "+01" at the end, becomes "+01:00". An offset like
        // "+05:30" ends in ":30", has no sign before its last three characters, and is left alone.
        t.replace(shortOffset, QStringLiteral("\\1:00"));
        return QDateTime::fromString(t, Qt::ISODateWithMs);
    }
    default:
        return QString::fromUtf8(text, length);
    }
}

QVariant PgResult::value(int row, const QString& column) const
{
    return value(row, columnIndex(column));
}

qint64 PgResult::affectedRows() const
{
    // PQcmdTuples gives an empty string for commands that report no count, and that converts to 0.
    return result ? QByteArray(PQcmdTuples(result)).toLongLong() : 0;
}

// ---- PgConnection ----

PgConnection::PgConnection(const QString& conninfo)
{
    // Defaults first: libpq lets a later keyword (those the string itself gives) win.
    const QByteArray info = conninfo.toUtf8();
    std::vector<const char*> keywords;
    std::vector<const char*> values;
    for (const ServerConnectionDefault& d : ServerConnectionDefaults) {
        keywords.push_back(d.keyword);
        values.push_back(d.value);
    }
    // dbname carries the whole conninfo and is expanded (the 1 passed below), so the string's own
    // keywords override the defaults before it. client_encoding comes after it, so UTF8 holds
    // whatever the string says, matching the UTF-8 conversions used throughout. Both arrays end
    // with nullptr as libpq requires.
    keywords.insert(keywords.end(), {"dbname", "client_encoding", nullptr});
    values.insert(values.end(), {info.constData(), "UTF8", nullptr});
    conn = PQconnectdbParams(keywords.data(), values.data(), 1);
    if (!conn)
        throw DatabaseError(connectionFailure(QStringLiteral("sin memoria")));
    if (PQstatus(conn) != CONNECTION_OK) {
        const QString detail = serverText(PQerrorMessage(conn));
        // The destructor does not run when a constructor throws, so the handle is finished here
        // before throwing.
        PQfinish(conn);
        conn = nullptr;
        throw DatabaseError(connectionFailure(detail));
    }
    // Dates and times travel in ISO form whatever the server's settings.
    exec(QStringLiteral("SET DateStyle = 'ISO, YMD'"));
}

std::unique_ptr<PgConnection> PgConnection::borrow(pg_conn* connection)
{
    // Uses the private default constructor; owned=false keeps the destructor from closing a handle
    // that belongs to its lender.
    std::unique_ptr<PgConnection> lent(new PgConnection());
    lent->conn = connection;
    lent->owned = false;
    return lent;
}

PgConnection::~PgConnection()
{
    if (conn && owned)
        PQfinish(conn);
}

QString ServerConnectionFailure(const QString& detail)
{
    return connectionFailure(detail);
}

QString ServerPlaceholders(const QString& sql)
{
    QString out;
    // Each "?" outside quotes is numbered in order. For example, SELECT '?', ? FROM t WHERE a = ?
    // becomes SELECT '?', $1 FROM t WHERE a = $2. A doubled quote inside a string closes and
    // reopens it, so the state stays right.
    out.reserve(sql.size() + 16);
    int n = 0;
    QChar quote;
    for (QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            out += c;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            out += c;
        } else if (c == QLatin1Char('?')) {
            out += QLatin1Char('$') + QString::number(++n);
        } else {
            out += c;
        }
    }
    return out;
}

namespace {

[[noreturn]] void raise(pg_conn* conn, pg_result* result, const QString& sql)
{
    QString state;
    QString text;
    QString constraint;
    if (result) {
        // The error fields point into the result, so they are copied out before PQclear frees it.
        // raise() always takes ownership of the result it is given.
        state = QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE));
        constraint = QString::fromUtf8(PQresultErrorField(result, PG_DIAG_CONSTRAINT_NAME));
        text = serverText(PQresultErrorMessage(result));
        PQclear(result);
    }
    if (text.isEmpty())
        text = serverText(PQerrorMessage(conn));
    // A lost connection is reported first, under the connection-failure state, whatever state the
    // result carried, because any open transaction went with it.
    if (PQstatus(conn) == CONNECTION_BAD) {
        throw PgError(QStringLiteral("Se perdió la conexión con el servidor de base de datos; lo último no se guardó. "
                                     "Compruebe la red y el servidor y vuelva a intentarlo (%1)")
                          .arg(text),
                      QStringLiteral("08006"));
    }
    if (state == QLatin1String("42501")) {
        throw PgError(QStringLiteral("El servidor no le da permiso para esta operación (%1). Pida al administrador de "
                                     "la base que le conceda el permiso necesario.")
                          .arg(text),
                      state);
    }
    // Only this one unique constraint gets its own wording; other duplicates fall through to the
    // server's own text.
    if (state == QLatin1String("23505") && constraint == QLatin1String("ux_muestradat_muestrataxon")) {
        throw PgError(QStringLiteral("Un muestreo no puede tener dos líneas del mismo taxón; no se guardó la segunda "
                                     "(%1).")
                          .arg(text),
                      state);
    }
    Q_UNUSED(sql);
    throw PgError(text, state);
}

} // namespace

PgResult PgConnection::exec(const QString& sql, const QVariantList& values) const
{
    const QByteArray text = sql.toUtf8();
    pg_result* result = nullptr;
    if (values.isEmpty()) {
        // PQexecParams accepts a single statement only; scripts with several go through
        // execScript. The final 0 asks for text results, which PgResult::value() converts.
        result = PQexecParams(conn, text.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    } else {
        const int n = int(values.size());
        const size_t count = static_cast<size_t>(n);
        std::vector<QByteArray> held(count);
        std::vector<const char*> pointers(count);
        std::vector<int> lengths(count);
        std::vector<int> formats(count);
        std::vector<Oid> types(count);
        for (int i = 0; i < n; ++i) {
            const QVariant& v = values.at(i);
            // A null pointer is how libpq sends NULL; that slot's length, format and type stay
            // zero.
            if (isNullValue(v)) {
                pointers[size_t(i)] = nullptr;
                continue;
            }
            if (v.typeId() == QMetaType::QByteArray) {
                // Bytes go in binary format typed as bytea. Every other value goes as text with
                // type 0, so the server infers the type from the statement.
                held[size_t(i)] = v.toByteArray();
                formats[size_t(i)] = 1;
                types[size_t(i)] = ByteaOid;
            } else {
                held[size_t(i)] = textForm(v);
            }
            // held keeps each value's bytes alive until PQexecParams returns, since pointers only
            // points into it.
            pointers[size_t(i)] = held[size_t(i)].constData();
            lengths[size_t(i)] = int(held[size_t(i)].size());
        }
        result = PQexecParams(conn, text.constData(), n, types.data(), pointers.data(), lengths.data(), formats.data(), 0);
    }
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        raise(conn, result, sql);
    return PgResult(result);
}

void PgConnection::execScript(const QString& script) const
{
    pg_result* result = PQexec(conn, script.toUtf8().constData());
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY)
        raise(conn, result, script);
    PQclear(result);
}

QVariant PgConnection::scalar(const QString& sql, const QVariantList& values) const
{
    const PgResult r = exec(sql, values);
    return r.rowCount() > 0 && r.columnCount() > 0 ? r.value(0, 0) : QVariant();
}

void PgConnection::beginTransaction() const
{
    // Depth counts open levels. BEGIN at depth 0 makes it 1; the next call issues SAVEPOINT
    // nested_1 and makes it 2. commit() and rollback() decrement first, so they name the same
    // nested_1.
    exec(depth == 0 ? QStringLiteral("BEGIN") : QStringLiteral("SAVEPOINT nested_%1").arg(depth));
    ++depth;
}

void PgConnection::commit() const
{
    if (depth <= 0)
        throw DatabaseError(QStringLiteral("No hay ninguna transacción abierta."));
    // Decremented before exec, so the count stays balanced even when the COMMIT or RELEASE throws.
    --depth;
    exec(depth == 0 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE SAVEPOINT nested_%1").arg(depth));
}

void PgConnection::rollback() const
{
    if (depth <= 0)
        throw DatabaseError(QStringLiteral("No hay ninguna transacción abierta."));
    --depth;
    // Once the connection is gone, nothing is sent, and the level is still counted as closed.
    if (PQstatus(conn) == CONNECTION_BAD)
        return; // the server dropped the transaction with the connection
    if (depth == 0) {
        exec(QStringLiteral("ROLLBACK"));
    } else {
        // ROLLBACK TO keeps the savepoint defined, so it is then released to leave the outer level
        // as it was before beginTransaction().
        exec(QStringLiteral("ROLLBACK TO SAVEPOINT nested_%1").arg(depth));
        exec(QStringLiteral("RELEASE SAVEPOINT nested_%1").arg(depth));
    }
}

void PgConnection::copyRows(const QString& table, const QStringList& columns, const std::vector<QVariantList>& rows) const
{
    if (!isPlainIdentifier(table))
        throw DatabaseError(QStringLiteral("Nombre de tabla no válido: %1").arg(table));
    for (const QString& c : columns)
        if (!isPlainIdentifier(c))
            throw DatabaseError(QStringLiteral("Nombre de columna no válido: %1").arg(c));
    // The statement must leave the connection in COPY-in state; any other status, including a
    // normal completion, is treated as failure.
    pg_result* start = PQexec(conn, QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, columns.join(QLatin1Char(','))).toUtf8().constData());
    if (!start || PQresultStatus(start) != PGRES_COPY_IN)
        raise(conn, start, table);
    PQclear(start);
    QByteArray buffer;
    auto flush = [&] {
        if (!buffer.isEmpty() && PQputCopyData(conn, buffer.constData(), int(buffer.size())) != 1) {
            // Ending the COPY with an error message makes the server abort it, so PQgetResult
            // yields the failure that raise() reports.
            PQputCopyEnd(conn, "falló el envío");
            raise(conn, PQgetResult(conn), table);
        }
        buffer.clear();
    };
    for (const QVariantList& row : rows) {
        for (int c = 0; c < row.size(); ++c) {
            if (c > 0)
                buffer += '\t';
            appendCopyValue(buffer, row.at(c));
        }
        buffer += '\n';
        // Rows are sent in chunks of a little over 1 MiB, so memory stays bounded however many
        // rows are given.
        if (buffer.size() > (1 << 20))
            flush();
    }
    flush();
    if (PQputCopyEnd(conn, nullptr) != 1)
        raise(conn, nullptr, table);
    pg_result* end = PQgetResult(conn);
    const bool ok = end && PQresultStatus(end) == PGRES_COMMAND_OK;
    if (!ok)
        raise(conn, end, table);
    PQclear(end);
    // Remaining results are drained so the connection accepts the next command.
    while (pg_result* extra = PQgetResult(conn))
        PQclear(extra);
}

void PgConnection::listen(const QString& channel) const
{
    if (!isPlainIdentifier(channel))
        throw DatabaseError(QStringLiteral("Nombre de canal no válido: %1").arg(channel));
    exec(QStringLiteral("LISTEN %1").arg(channel));
}

std::vector<PgConnection::Notification> PgConnection::takeNotifications() const
{
    std::vector<Notification> received;
    // Reads whatever has already arrived on the socket without waiting. Each notification libpq
    // hands over must be freed with PQfreemem after it is copied.
    PQconsumeInput(conn);
    while (PGnotify* n = PQnotifies(conn)) {
        received.push_back({QString::fromUtf8(n->relname), QString::fromUtf8(n->extra), n->be_pid});
        PQfreemem(n);
    }
    return received;
}

bool PgConnection::inTransaction() const
{
    // Any state other than idle counts, including a transaction in error or an unknown state.
    return conn && PQtransactionStatus(conn) != PQTRANS_IDLE;
}

int PgConnection::socket() const { return PQsocket(conn); }
QString PgConnection::userName() const { return QString::fromUtf8(PQuser(conn)); }
QString PgConnection::databaseName() const { return QString::fromUtf8(PQdb(conn)); }
int PgConnection::backendPid() const { return PQbackendPID(conn); }
// Reflects libpq's last known state; a dropped network shows here only after a call notices it.
bool PgConnection::isAlive() const { return conn && PQstatus(conn) == CONNECTION_OK; }
