/*
 * Prepares, checks and upgrades a HIDROVAL database on a PostgreSQL server, and reports what its
 * user may do there. SQL scripts are read from the program's Qt resources. Initialize refuses a
 * database that already has the tables or a user who cannot create them, then creates the schema
 * and copies the reference rows in one transaction. CheckSchema reads the recorded version and
 * refuses it, accepts it, or runs bringUpToDate, which applies each step from the stored version
 * to the current one while holding a table lock.
 */
#include "store/ServerDatabase.h"

#include "store/Database.h"
#include "store/PgConnection.h"
#include "store/ReferenceData.h"

#include <QFile>
#include <QStringList>

namespace ServerDatabase {

namespace {

QString storeScript(const QString& name)
{
    // The scripts are resources under ":/store/"; InitStoreResources is called on every read,
    // before the file is opened, and a script that cannot be opened raises a DatabaseError naming
    // it.
    InitStoreResources();
    QFile file(QStringLiteral(":/store/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("Falta el archivo %1 del programa.").arg(name));
    return QString::fromUtf8(file.readAll());
}

// The steps from each earlier version to the next, each run in the transaction that
// records the version it reaches.
void stepToVersion(const PgConnection& connection, int version)
{
    // Version 1 needs no case: CheckSchema refuses version 0, so stepping starts at 2 at the
    // lowest, and version 1 is reached only by CreateSchema.
    switch (version) {
    case 2: // searches folding letter case as the embedded store does
        connection.execScript(storeScript(QStringLiteral("ServerTextFunctions.sql")));
        break;
    }
}

void bringUpToDate(const PgConnection& connection)
{
    PgTransaction transaction(connection);
    // One client brings it up to date; any other opening it meanwhile waits here and
    // then finds nothing left to do.
    connection.exec(QStringLiteral("LOCK TABLE hidroval_schema IN EXCLUSIVE MODE"));
    // The version is read only once the lock is held, so a client that waited sees what the first
    // one committed: with stored 1 and current 2, the first runs step 2 and records 2, and the
    // second reads 2 and runs nothing.
    for (int version = SchemaVersion(connection) + 1; version <= CurrentSchemaVersion; ++version) {
        stepToVersion(connection, version);
        connection.exec(QStringLiteral("UPDATE hidroval_schema SET version = $1"), {version});
    }
    // The commit is reached only after every step has run, so a step that raises never gets its
    // version recorded.
    transaction.commit();
}

} // namespace

bool HasProgramTables(const PgConnection& connection)
{
    // to_regclass answers NULL rather than raising when the table is missing, so this question
    // also works on an empty database.
    return connection.scalar(QStringLiteral("SELECT to_regclass('tbl_estaciones') IS NOT NULL")).toBool();
}

int SchemaVersion(const PgConnection& connection)
{
    if (!connection.scalar(QStringLiteral("SELECT to_regclass('hidroval_schema') IS NOT NULL")).toBool())
        return 0;
    return connection.scalar(QStringLiteral("SELECT max(version) FROM hidroval_schema")).toInt();
}

void Initialize(const PgConnection& connection)
{
    // Both are asked because a database may hold the tables with no recorded version, as when rows
    // were copied into it; either case refuses.
    if (HasProgramTables(connection) || SchemaVersion(connection) > 0)
        throw DatabaseError(QStringLiteral("La base de datos \"%1\" ya tiene las tablas de HIDROVAL: no se ha cambiado "
                                           "nada. Para empezar de nuevo, use otra base de datos vacía.")
                                .arg(connection.databaseName()));
    // Asked before the transaction begins, so the user gets a message naming them and the GRANT
    // instead of a failure partway through the script.
    if (!connection.scalar(QStringLiteral("SELECT has_schema_privilege('public', 'CREATE')")).toBool())
        throw DatabaseError(QStringLiteral("El usuario \"%1\" no puede crear tablas en la base de datos \"%2\". "
                                           "Prepárela con el usuario propietario de la base (o pida al administrador: "
                                           "GRANT CREATE ON SCHEMA public TO %1).")
                                .arg(connection.userName(), connection.databaseName()));
    PgTransaction transaction(connection);
    CreateSchema(connection);
    for (const ReferenceTable& table : ReferenceTables())
        connection.copyRows(table.table, table.columns, ReadReferenceRows(table));
    transaction.commit();
}

QString Initialize(const QString& conninfo)
{
    PgConnection connection(conninfo);
    Initialize(connection);
    return connection.databaseName();
}

void CreateSchema(const PgConnection& connection)
{
    connection.execScript(storeScript(QStringLiteral("ServerSchema.sql")));
    connection.execScript(storeScript(QStringLiteral("ServerTextFunctions.sql")));
    // A new database records the current version directly and never passes through stepToVersion.
    connection.exec(QStringLiteral("INSERT INTO hidroval_schema (version) VALUES ($1)"), {CurrentSchemaVersion});
}

void CheckSchema(const PgConnection& connection)
{
    const int version = SchemaVersion(connection);
    if (version == 0)
        throw DatabaseError(QStringLiteral("La base de datos \"%1\" del servidor no está preparada para HIDROVAL. "
                                           "Prepárela una vez con: hidroval-cli init-db %2")
                                .arg(connection.databaseName(), QStringLiteral("postgresql://…/") + connection.databaseName()));
    if (version > CurrentSchemaVersion)
        throw DatabaseError(QStringLiteral("La base de datos \"%1\" la preparó una versión más reciente de HIDROVAL "
                                           "(esquema %2; esta versión conoce hasta el %3). Actualice el programa para "
                                           "usarla.")
                                .arg(connection.databaseName())
                                .arg(version)
                                .arg(CurrentSchemaVersion));
    if (version == CurrentSchemaVersion)
        return;
    try {
        bringUpToDate(connection);
    } catch (const PgError& e) {
        // Only a user who may change the schema (its owner, an administrator) can bring it
        // up to date; everyone else is told who can.
        if (e.sqlState() != QLatin1String("42501"))
            throw;
        throw DatabaseError(QStringLiteral("La base de datos \"%1\" la preparó una versión anterior de HIDROVAL "
                                           "(esquema %2; esta versión usa el %3) y el usuario \"%4\" no puede "
                                           "ponerla al día. Ábrala una vez con esta versión como propietario de la "
                                           "base de datos (o pida al administrador que lo haga).")
                                .arg(connection.databaseName())
                                .arg(version)
                                .arg(CurrentSchemaVersion)
                                .arg(connection.userName()));
    }
}

bool CanEdit(const PgConnection& connection)
{
    // Each right asked for apart: listed together, the server answers whether any is held.
    QStringList checks;
    // Three tables times three rights give nine checks joined by AND, such as "SELECT
    // has_table_privilege('tbl_estaciones', 'INSERT') AND ...", so a single missing right makes
    // the answer false.
    for (const char* table : {"tbl_estaciones", "tbl_muestra", "tbl_muestradat"})
        for (const char* right : {"INSERT", "UPDATE", "DELETE"})
            checks << QStringLiteral("has_table_privilege('%1', '%2')").arg(QLatin1String(table), QLatin1String(right));
    return connection.scalar(QStringLiteral("SELECT ") + checks.join(QStringLiteral(" AND "))).toBool();
}

QString ReadOnlyReason(const PgConnection& connection)
{
    if (CanEdit(connection))
        return {};
    return QStringLiteral("Solo lectura: el usuario «%1» puede consultar, hacer informes y exportar en esta base de "
                          "datos, pero no cambiar estaciones, muestreos ni líneas. Para editar, pida al administrador "
                          "del servidor el rol hidroval_editor.")
        .arg(connection.userName());
}

QString RolesScript()
{
    return storeScript(QStringLiteral("ServerRoles.sql"));
}

} // namespace ServerDatabase
