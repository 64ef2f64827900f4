#include "store/Database.h"

#include "store/ConnectionString.h"
#include "store/FileKind.h"
#include "store/PendingFile.h"
#include "store/PgConnection.h"
#include "store/ServerDatabase.h"
#include "store/SqlDialect.h"
#include "store/SchemaMigration.h"
#include "store/SchemaUpgrade.h"
#include "store/SchemaVersion.h"
#include "store/UnicodeCollation.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <sqlite3.h>

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>

#include <libpq-fe.h>

#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

// The schema and the reference data are compiled into this library.
void InitStoreResources()
{
    Q_INIT_RESOURCE(store);
}

namespace {

QString errorText(const QSqlError& error)
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    return text;
}

// Files up to this size are checked page by page when opened.
constexpr qint64 QuickCheckLimit = 64 * 1024 * 1024;

QString damagedDatabase(const QString& file, const QString& engineText)
{
    if (engineText.startsWith(QLatin1String("La base de datos")))
        return engineText;
    return QStringLiteral("La base de datos \"%1\" está dañada (%2). Recupérela de la copia anterior que la "
                          "compactación al cerrar deja con \".orig\" en el nombre, o de otra copia de seguridad.")
        .arg(file, engineText);
}

} // namespace

// The tables whose changed rows are counted, each with its count. Few tables are
// watched, so the engine's callback for each written row only compares a name or two.
struct Database::ChangeCounts {
    std::vector<std::pair<QByteArray, quint64>> tables;

    static void rowWritten(void* data, int, const char*, const char* table, sqlite3_int64)
    {
        for (auto& [name, count] : static_cast<ChangeCounts*>(data)->tables)
            if (sqlite3_stricmp(name.constData(), table) == 0)
                ++count;
    }
};

// Qt's registry of connections is created on first use and destroyed in the reverse
// order of creation. Used once before main, it outlives every Database, even one kept
// in a static (a container of them) made later: such a Database is closed while the
// registry still exists.
[[maybe_unused]] const bool ConnectionRegistryFirst = QSqlDatabase::contains(QStringLiteral("hidroval"));

Database::Database(const QString& connectionName) : name(connectionName), changes(std::make_unique<ChangeCounts>()) {}

Database::~Database()
{
    close();
}

void Database::open(const QString& connectionString)
{
    if (ConnectionString::isServer(connectionString)) {
        openServer(ConnectionString::serverConninfo(connectionString));
        return;
    }
    const QString provider = ConnectionString::value(connectionString, QStringLiteral("Provider"));
    if (!provider.isEmpty() && provider.compare(ConnectionString::providerName, Qt::CaseInsensitive) != 0)
        throw DatabaseError(QStringLiteral("Proveedor de datos no admitido: \"%1\". Use Provider=%2.")
                                .arg(provider, ConnectionString::providerName));
    const QString file = ConnectionString::value(connectionString, QStringLiteral("Data Source"));
    if (file.isEmpty())
        throw DatabaseError(QStringLiteral("La cadena de conexión no indica el archivo de base de datos (Data Source)."));
    openFile(file);
}

void Database::openFile(const QString& file, Access access)
{
    close();
    const QFileInfo info(file);
    // A folder, a FIFO or a device under the name exists, but is no database: say
    // what it is rather than that nothing is there.
    const QString notAFile = NonFileKind(file, Links::Followed);
    if (!notAFile.isEmpty())
        throw DatabaseError(QStringLiteral("\"%1\" %2, no un archivo de base de datos.").arg(file, notAFile));
    if (!info.exists() || !info.isFile())
        throw DatabaseError(QStringLiteral("No se encuentra el archivo de base de datos \"%1\".").arg(file));

    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(info.absoluteFilePath());
        db.setConnectOptions(access == Access::ReadOnly ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000;QSQLITE_OPEN_READONLY")
                                                        : QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
        if (!db.open()) {
            const QString message = errorText(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw DatabaseError(message);
        }
    }
    path = info.absoluteFilePath();
    static QAtomicInteger<quint64> openings;
    opening = openings.fetchAndAddRelaxed(1) + 1;
    try {
        sqlite3* h = handle();
        if (!h)
            throw DatabaseError(QStringLiteral("El controlador SQLite no ofrece su conexión nativa."));
        RegisterUnicodeTextFunctions(h);
        changes->tables.clear();
        sqlite3_update_hook(h, &ChangeCounts::rowWritten, changes.get());
        // Reading the catalogue is what tells a database from any other file, and a
        // database locked by another program from a free one.
        QSqlQuery probe = exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        probe.finish();
        // A damaged page would otherwise show up only when some later query reaches it,
        // in the middle of the user's work. Checking every page costs little for the
        // sizes a field database has; a very large file is checked by its use.
        if (info.size() <= QuickCheckLimit) {
            QSqlQuery check = exec(QStringLiteral("PRAGMA quick_check(1)"));
            const QString verdict = check.next() ? check.value(0).toString() : QString();
            check.finish();
            if (verdict != QLatin1String("ok"))
                throw DatabaseError(damagedDatabase(file, verdict));
        }
        exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
        // Only the program's own files have its versions; any other file is read in
        // dictionary order and left as it is.
        const bool programFile = HoldsProgramTables(*this);
        const int version = programFile ? FileSchemaVersion(*this) : HidrovalSchemaVersion;
        RefuseNewerSchema(file, version);
        // The indexes of a file made before dictionary order are sought in their own
        // order until the file is brought up to date.
        if (StoredTextOrder(version) != TextOrder::Dictionary)
            SetTextOrder(h, StoredTextOrder(version));
        if (access == Access::ReadWrite) {
            // A database made by an earlier version is brought up to date, a copy of it
            // kept first; one of this version still gets any column it lacks. One that
            // cannot be written now (a read-only file, another writer holding it) is
            // still opened as it is: the readers of the added columns do without them.
            try {
                if (version < HidrovalSchemaVersion)
                    BringFileSchemaUpToDate(*this);
                else
                    UpgradeSchema(*this);
            } catch (const DatabaseError&) {
            }
        }
    } catch (const DatabaseError& e) {
        close();
        // The engine's words, and for a damaged file what the user can do about it.
        const QString text = e.message();
        if (text.contains(QLatin1String("malformed")) || text.contains(QLatin1String("not a database")))
            throw DatabaseError(damagedDatabase(file, text));
        throw;
    } catch (...) {
        close();
        throw;
    }
}

void Database::openServer(const QString& conninfo)
{
    close();
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        throw DatabaseError(QStringLiteral("Falta el controlador de PostgreSQL de Qt (paquete libqt6sql6-psql): "
                                           "instálelo para abrir una base de datos de un servidor."));
    // QtSql's driver takes the parts apart; libpq reads the string the user wrote. A
    // password is never among them: libpq finds it in ~/.pgpass or PGPASSFILE.
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.toUtf8().constData(), &error);
    if (!options) {
        const QString detail = QString::fromUtf8(error ? error : "").trimmed();
        PQfreemem(error);
        throw DatabaseError(ServerConnectionFailure(detail.isEmpty() ? QStringLiteral("invalid connection option") : detail));
    }
    QString host, database, user;
    int port = -1;
    QStringList extra;
    QStringList given;
    for (PQconninfoOption* o = options; o->keyword; ++o) {
        if (!o->val)
            continue;
        const QString key = QString::fromUtf8(o->keyword);
        const QString value = QString::fromUtf8(o->val);
        given << key;
        if (key == QLatin1String("host"))
            host = value;
        else if (key == QLatin1String("port"))
            port = value.toInt();
        else if (key == QLatin1String("dbname"))
            database = value;
        else if (key == QLatin1String("user"))
            user = value;
        else if (key != QLatin1String("password"))
            extra << key + QLatin1Char('=') + value;
    }
    PQconninfoFree(options);
    for (const ServerConnectionDefault& d : ServerConnectionDefaults)
        if (!given.contains(QLatin1String(d.keyword)))
            extra << QLatin1String(d.keyword) + QLatin1Char('=') + QLatin1String(d.value);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(host);
        if (port > 0)
            db.setPort(port);
        db.setDatabaseName(database);
        db.setUserName(user);
        db.setConnectOptions(extra.join(QLatin1Char(';')));
        if (!db.open()) {
            const QString detail = errorText(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw DatabaseError(ServerConnectionFailure(detail));
        }
        const QVariant h = db.driver()->handle();
        if (!h.isValid() || (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0)) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw DatabaseError(QStringLiteral("El controlador de PostgreSQL de Qt no ofrece su conexión nativa."));
        }
        server = PgConnection::borrow(*static_cast<PGconn* const*>(h.data()));
    }
    static QAtomicInteger<quint64> serverOpenings;
    opening = (quint64(1) << 62) + serverOpenings.fetchAndAddRelaxed(1) + 1;
    try {
        server->exec(QStringLiteral("SET DateStyle = 'ISO, YMD'"));
        ServerDatabase::CheckSchema(*server);
    } catch (...) {
        close();
        throw;
    }
}

void Database::close()
{
    server.reset();
    if (!QSqlDatabase::contains(name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(name);
    path.clear();
    opening = 0;
    transactionDepth = 0;
    changes->tables.clear();
}

quint64 Database::rowChanges(const QString& table) const
{
    const QByteArray wanted = table.toUtf8();
    for (const auto& [name, count] : changes->tables)
        if (sqlite3_stricmp(name.constData(), wanted.constData()) == 0)
            return count;
    changes->tables.emplace_back(wanted, 0);
    return 0;
}

bool Database::isOpen() const
{
    return QSqlDatabase::contains(name) && QSqlDatabase::database(name, false).isOpen();
}

QSqlDatabase Database::connection() const
{
    return QSqlDatabase::database(name, false);
}

sqlite3* Database::handle() const
{
    const QVariant v = connection().driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.data());
}

QSqlQuery Database::query(const QString& sql, const QVariantList& values) const
{
    if (!isOpen())
        throw DatabaseError(QStringLiteral("La base de datos no está abierta."));
    QSqlQuery q(connection());
    q.setForwardOnly(true);
    if (!q.prepare(server ? SqlDialect::ForServer(sql) : sql))
        throw DatabaseError(errorText(q.lastError()));
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    return q;
}

QSqlQuery Database::exec(const QString& sql, const QVariantList& values) const
{
    QSqlQuery q = query(sql, values);
    if (!q.exec())
        throw DatabaseError(errorText(q.lastError()));
    return q;
}

void Database::execScript(const QString& script) const
{
    if (server) {
        server->execScript(script);
        return;
    }
    char* error = nullptr;
    if (sqlite3_exec(handle(), script.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : "error");
        sqlite3_free(error);
        throw DatabaseError(message);
    }
}

// BEGIN, COMMIT, ROLLBACK and savepoints: on a server they go straight to its session
// (its driver would try to prepare them, which the server refuses).
void Database::control(const QString& sql) const
{
    if (server)
        server->exec(sql);
    else
        exec(sql);
}

void Database::beginTransaction() const
{
    // The engine may have ended a transaction by itself (some failures roll it back):
    // the next one then starts afresh.
    if (transactionDepth > 0 && !server && sqlite3_get_autocommit(handle()) != 0)
        transactionDepth = 0;
    control(transactionDepth == 0 ? QStringLiteral("BEGIN") : QStringLiteral("SAVEPOINT nested_%1").arg(transactionDepth));
    ++transactionDepth;
}

void Database::commit() const
{
    if (transactionDepth <= 1) {
        control(QStringLiteral("COMMIT"));
        transactionDepth = 0;
        return;
    }
    control(QStringLiteral("RELEASE nested_%1").arg(transactionDepth - 1));
    --transactionDepth;
}

void Database::rollback() const
{
    if (transactionDepth <= 1) {
        transactionDepth = 0;
        control(QStringLiteral("ROLLBACK"));
        return;
    }
    --transactionDepth;
    control(QStringLiteral("ROLLBACK TO nested_%1").arg(transactionDepth));
    control(QStringLiteral("RELEASE nested_%1").arg(transactionDepth));
}

void Database::createFile(const QString& file)
{
    // Created only where nothing stands: O_EXCL also refuses a link, dangling or not,
    // so a new database never lands wherever a link at its name leads.
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST)
        throw DatabaseError(QStringLiteral("El archivo \"%1\" ya existe.").arg(file));
    if (fd < 0)
        throw DatabaseError(QStringLiteral("No se puede crear \"%1\": %2").arg(file, FileErrorReason(errno)));
    ::close(fd);
    InitStoreResources();
    Database db(QStringLiteral("hidroval-create-%1").arg(quintptr(&file)));
    db.openFile(file);
    QFile schema(QStringLiteral(":/store/Schema.sql"));
    schema.open(QIODevice::ReadOnly);
    db.execScript(QString::fromUtf8(schema.readAll()));
    db.exec(QStringLiteral("PRAGMA user_version = %1").arg(HidrovalSchemaVersion));
}

void ProbeDatabase(const QString& connectionString)
{
    static QAtomicInt serial;
    Database probe(QStringLiteral("hidroval-probe-%1").arg(serial.fetchAndAddRelaxed(1)));
    probe.open(connectionString);
    probe.exec(QStringLiteral("SELECT COUNT(*) FROM Tbl_Estaciones"));
}
