/*
 * Copies every row of the program's tables from a source store to a destination it creates, each
 * store being an embedded file or a PostgreSQL server behind the common Side interface.
 * CopyDatabase opens the source first and the destination second, calls begin on the destination,
 * then for each table reads the source in batches and passes each batch to the destination's
 * write, and only at the end calls finish, which commits. Only columns that both sides have are
 * copied, without the server's bookkeeping columns. A destination that never reaches finish keeps
 * nothing committed, and a FileSide also removes the file it made.
 */
#include "store/DatabaseCopy.h"

#include "store/ConnectionString.h"
#include "store/Database.h"
#include "store/IndexPictureTable.h"
#include "store/TableColumns.h"
#include "store/PgConnection.h"
#include "store/ServerDatabase.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <vector>

namespace {

// The program's tables, parents before children; keyed ones are read in key order.
struct CopiedTableName {
    const char* name;
    // keyed: read in ID order; ServerSide also pages such a table by ID and throws when its
    // columns have no ID.
    bool keyed;
};
constexpr CopiedTableName Tables[] = {
    {"Tbl_Taxones", true},     {"Tbl_ConvNombres", false}, {"Dic_Paises", false},
    {"Tbl_Docs", true},        {"Tbl_Estaciones", true},   {"Tbl_Muestra", true},
    {"Tbl_MuestraDat", true},  {"Tbl_GraficosResultado", true}, {"Tbl_MetadatosPublicacion", false},
};

// Columns the server keeps for itself (row versions and their authors): never copied,
// the server sets them anew.
bool isServerBookkeeping(const QString& column)
{
    // Case-insensitive because the two engines can report the same column in different case
    // (PostgreSQL folds unquoted names to lower case).
    return column.compare(QLatin1String("Version"), Qt::CaseInsensitive) == 0
        || column.compare(QLatin1String("ModificadoPor"), Qt::CaseInsensitive) == 0
        || column.compare(QLatin1String("ModificadoEn"), Qt::CaseInsensitive) == 0;
}

// Rows per sink call on both sides and the LIMIT of each keyed server page: a file table of 1,203
// rows reaches the sink as 500, 500 and 203.
constexpr int Batch = 500;

// One side of the copy.
class Side {
public:
    virtual ~Side() = default;
    virtual QStringList columns(const QString& table) const = 0;
    // Reads the rows in batches, passing each to sink.
    virtual void read(const QString& table, bool keyed, const QStringList& columns,
                      const std::function<void(std::vector<QVariantList>&)>& sink) const = 0;
    virtual void write(const QString& table, const QStringList& columns, const std::vector<QVariantList>& rows) = 0;
    virtual void begin() = 0;
    virtual void finish() = 0;
};

// A new name for every Database, so the source and destination FileSides of one copy never share a
// named connection.
QString connectionName()
{
    return QStringLiteral("hidroval-copy-") + QUuid::createUuid().toString(QUuid::Id128);
}

class FileSide : public Side {
public:
    FileSide(const QString& path, bool create) : db(connectionName()), filePath(path)
    {
        if (create) {
            Database::createFile(path);
            // Marks the file as made here, so the destructor removes it when the copy does not
            // reach finish.
            created = true;
        }
        if (create) {
            db.openFile(path);
            // Made when the first index picture is stored, on the embedded store; a
            // copy brings the pictures along.
            CreateIndexPictureTable(db);
            return;
        }
        else if (!QFile::exists(path))
            throw DatabaseError(QStringLiteral("No existe el archivo \"%1\".").arg(path));
        db.openFile(path, Database::Access::ReadOnly);
    }
    QStringList columns(const QString& table) const override
    {
        // A file made before a table existed (the index pictures) does not have it.
        QStringList names;
        if (TableOrViewExists(db, table))
            for (const TableColumn& c : TableColumns(db, table))
                names << c.name;
        return names;
    }
    void read(const QString& table, bool keyed, const QStringList& cols,
              const std::function<void(std::vector<QVariantList>&)>& sink) const override
    {
        // Table and column names go into the SQL text, not bound; they come from Tables and from
        // the columns both sides reported.
        QSqlQuery q = db.query(QStringLiteral("SELECT %1 FROM %2%3")
                                   .arg(cols.join(QLatin1Char(',')), table, keyed ? QStringLiteral(" ORDER BY ID") : QString()));
        q.setForwardOnly(true);
        if (!q.exec())
            throw DatabaseError(q.lastError().databaseText());
        std::vector<QVariantList> rows;
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < cols.size(); ++i)
                row << q.value(i);
            rows.push_back(std::move(row));
            // Cleared after each sink call, so no more than Batch rows are held at once, however
            // large the table.
            if (rows.size() >= Batch) {
                sink(rows);
                rows.clear();
            }
        }
        if (!rows.empty())
            sink(rows);
    }
    // One prepared INSERT reused for every row, bound by position in cols order, the order read
    // produced them in; a failing row throws with the table's name and leaves the transaction
    // uncommitted.
    void write(const QString& table, const QStringList& cols, const std::vector<QVariantList>& rows) override
    {
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i)
            marks << QStringLiteral("?");
        QSqlQuery q = db.query(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
        for (const QVariantList& row : rows) {
            for (int i = 0; i < row.size(); ++i)
                q.bindValue(i, row.at(i));
            if (!q.exec())
                throw DatabaseError(QStringLiteral("%1: %2").arg(table, q.lastError().databaseText()));
        }
    }
    // The transaction is released before the connection is closed and the file removed; a source
    // (created false) or a finished copy is left in place.
    ~FileSide() override
    {
        // A copy that did not finish leaves no file behind.
        transaction.reset();
        if (created && !finished) {
            db.close();
            QFile::remove(filePath);
        }
    }
    // Must precede finish, which dereferences transaction.
    void begin() override { transaction = std::make_unique<Transaction>(db); }
    void finish() override
    {
        transaction->commit();
        finished = true;
    }

private:
    Database db;
    QString filePath;
    bool created = false;
    bool finished = false;
    std::unique_ptr<Transaction> transaction;
};

class ServerSide : public Side {
public:
    // A source server has its schema checked at once; a destination gets its schema in begin,
    // inside the transaction.
    ServerSide(const QString& conninfo, bool create) : connection(conninfo), creating(create)
    {
        if (!create)
            ServerDatabase::CheckSchema(connection);
    }
    QStringList columns(const QString& table) const override
    {
        // LIMIT 0 returns no rows, only the result's column names in table order.
        const PgResult r = connection.exec(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(table));
        QStringList names;
        for (int c = 0; c < r.columnCount(); ++c)
            names << r.columnName(c);
        return names;
    }
    void read(const QString& table, bool keyed, const QStringList& cols,
              const std::function<void(std::vector<QVariantList>&)>& sink) const override
    {
        // Keyed tables a batch at a time from the last key read, so that a table of
        // pictures is never held whole in memory; the others are small.
        QVariant last;
        for (;;) {
            // $1 is the last ID read, null on the first page so that every row qualifies; each
            // later page starts after it. With 1,203 rows the pages hold 500, 500 and 203, and the
            // short one ends the loop; with exactly 1,000 a third query returns no rows and
            // nothing more reaches the sink.
            const PgResult r = keyed
                ? connection.exec(QStringLiteral("SELECT %1 FROM %2 WHERE $1::bigint IS NULL OR id > $1::bigint ORDER BY id LIMIT %3")
                                      .arg(cols.join(QLatin1Char(',')), table)
                                      .arg(Batch),
                                  {last})
                : connection.exec(QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QLatin1Char(',')), table));
            std::vector<QVariantList> rows;
            rows.reserve(size_t(r.rowCount()));
            // Position of the ID column among cols, matched case-insensitively; without it a keyed
            // table cannot be paged.
            int key = -1;
            for (int c = 0; c < cols.size(); ++c)
                if (cols.at(c).compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
                    key = c;
            if (keyed && key < 0)
                throw DatabaseError(QStringLiteral("La tabla %1 no tiene la columna ID.").arg(table));
            for (int row = 0; row < r.rowCount(); ++row) {
                QVariantList values;
                for (int c = 0; c < cols.size(); ++c)
                    values << r.value(row, c);
                rows.push_back(std::move(values));
            }
            // The last key is taken before sink runs, since sink gets rows by non-const reference.
            if (keyed && !rows.empty())
                last = rows.back().at(key);
            const bool more = keyed && r.rowCount() == Batch;
            if (!rows.empty())
                sink(rows);
            if (!more)
                break;
        }
    }
    void write(const QString& table, const QStringList& cols, const std::vector<QVariantList>& rows) override
    {
        connection.copyRows(table, cols, rows);
    }
    void begin() override
    {
        // Opened before the emptiness check and the schema creation, so those join the rows in one
        // transaction and a failure commits none of them.
        transaction = std::make_unique<PgTransaction>(connection);
        if (!creating)
            return;
        if (ServerDatabase::HasProgramTables(connection))
            throw DatabaseError(QStringLiteral("La base de datos \"%1\" ya tiene las tablas de HIDROVAL: la copia "
                                               "necesita una base vacía, para no mezclar dos bases.")
                                    .arg(connection.databaseName()));
        ServerDatabase::CreateSchema(connection);
        // The copied rows are the database's starting point, not changes of anyone's:
        // the change history starts after them.
        for (const char* table : {"tbl_estaciones", "tbl_muestra", "tbl_muestradat"})
            connection.exec(QStringLiteral("ALTER TABLE %1 DISABLE TRIGGER record_change").arg(QLatin1String(table)));
    }
    void finish() override
    {
        // Only a destination made here gets its triggers back and its sequences moved.
        if (creating) {
            for (const char* table : {"tbl_estaciones", "tbl_muestra", "tbl_muestradat"}) {
                connection.exec(QStringLiteral("ALTER TABLE %1 ENABLE TRIGGER record_change").arg(QLatin1String(table)));
                // New rows of the server take keys after the copied ones.
                connection.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'id'), "
                                               "COALESCE((SELECT max(id) FROM %1), 0) + 1, false)")
                                    .arg(QLatin1String(table)));
            }
        }
        transaction->commit();
    }

private:
    PgConnection connection;
    bool creating;
    std::unique_ptr<PgTransaction> transaction;
};

// A server name gives a ServerSide; otherwise the connection string's Data Source, or the name
// itself when it has none, is the file path.
std::unique_ptr<Side> openSide(const QString& name, bool create)
{
    if (ConnectionString::isServer(name))
        return std::make_unique<ServerSide>(ConnectionString::serverConninfo(name), create);
    QString path = ConnectionString::value(name, QStringLiteral("Data Source"));
    if (path.isEmpty())
        path = name;
    return std::make_unique<FileSide>(path, create);
}

} // namespace

DatabaseCopyResult CopyDatabase(const QString& from, const QString& to,
                                const std::function<void(const QString&, qint64)>& progress)
{
    InitStoreResources();
    // The source is opened first, so a missing source throws before any destination file is made.
    std::unique_ptr<Side> source = openSide(from, false);
    std::unique_ptr<Side> destination = openSide(to, true);
    destination->begin();
    DatabaseCopyResult result;
    for (const CopiedTableName& t : Tables) {
        const QString table = QString::fromLatin1(t.name);
        const QStringList there = destination->columns(table);
        QStringList columns;
        // Columns keep the source's order and spelling, and only those the destination also has; a
        // table missing on either side gives an empty list and is skipped.
        for (const QString& c : source->columns(table)) {
            if (isServerBookkeeping(c))
                continue;
            for (const QString& d : there)
                if (d.compare(c, Qt::CaseInsensitive) == 0)
                    columns << c;
        }
        if (columns.isEmpty())
            continue;
        qint64 copied = 0;
        // copied grows per written batch; progress is told once per table, after it ends, with the
        // table's total, and skipped tables are not reported.
        source->read(table, t.keyed, columns, [&](std::vector<QVariantList>& rows) {
            destination->write(table, columns, rows);
            copied += qint64(rows.size());
        });
        result.rows += copied;
        if (progress)
            progress(table, copied);
    }
    // Reached only when every table is written; an exception before it leaves the destination
    // uncommitted.
    destination->finish();
    return result;
}
