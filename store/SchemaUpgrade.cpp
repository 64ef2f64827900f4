#include "store/SchemaUpgrade.h"

#include "store/Database.h"
#include "store/QueryHelpers.h"
#include "store/TableColumns.h"

#include <QSqlQuery>

namespace {

// Columns added after the first schema, each with its declaration as Schema.sql has it.
struct AddedColumn {
    const char* table;
    const char* column;
    const char* declaration;
};

constexpr AddedColumn AddedColumns[] = {
    // The name of a pasted line as the user wrote it, before conversion.
    {"Tbl_MuestraDat", "TextoOriginal", "MEMO COLLATE NOCASE"},
    // The field campaign of a sample.
    {"Tbl_Muestra", "Campana", "VARCHAR(100) COLLATE NOCASE CHECK (length(Campana) <= 100)"},
};

// Tables added after the first schema, each created as Schema.sql creates it.
struct AddedTable {
    const char* table;
    const char* creation;
};

constexpr AddedTable AddedTables[] = {
    // What a published dataset says about itself, kept between exports.
    {"Tbl_MetadatosPublicacion",
     "CREATE TABLE Tbl_MetadatosPublicacion (Clave VARCHAR(50) PRIMARY KEY COLLATE NOCASE, Valor MEMO)"},
};

// Indexes added after the first schema, on columns that may themselves be added above.
struct AddedIndex {
    const char* name;
    const char* table;
    const char* column;
};

constexpr AddedIndex AddedIndexes[] = {
    // The campaign pick list seeks its distinct values on it.
    {"IX_Muestra_Campana", "Tbl_Muestra", "Campana"},
};

bool tableExists(const Database& db, const QString& table)
{
    return !QueryFirstValue(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"),
                            {table})
                .isEmpty();
}

} // namespace

bool TableHasColumn(const Database& db, const QString& table, const QString& column)
{
    if (db.isServer()) {
        for (const TableColumn& c : TableColumns(db, table))
            if (c.name.compare(column, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }
    QSqlQuery info = db.exec(QStringLiteral("PRAGMA table_info(%1)").arg(CheckedIdentifier(table)));
    while (info.next()) {
        if (info.value(1).toString().compare(column, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void UpgradeSchema(const Database& db)
{
    for (const AddedColumn& added : AddedColumns) {
        const QString table = QString::fromLatin1(added.table);
        const QString column = QString::fromLatin1(added.column);
        if (!tableExists(db, table) || TableHasColumn(db, table, column))
            continue;
        db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                    .arg(CheckedIdentifier(table), CheckedIdentifier(column), QString::fromLatin1(added.declaration)));
    }
    for (const AddedIndex& added : AddedIndexes) {
        const QString table = QString::fromLatin1(added.table);
        if (!tableExists(db, table))
            continue;
        db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                    .arg(CheckedIdentifier(QString::fromLatin1(added.name)), CheckedIdentifier(table),
                         CheckedIdentifier(QString::fromLatin1(added.column))));
    }
    // A file without the program's own tables is not one of its databases: it gets
    // nothing of its own either.
    if (!tableExists(db, QStringLiteral("Tbl_Muestra")))
        return;
    for (const AddedTable& added : AddedTables) {
        if (!tableExists(db, QString::fromLatin1(added.table)))
            db.exec(QString::fromLatin1(added.creation));
    }
}
