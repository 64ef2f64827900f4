/*
 * Reads and writes the name-to-value items of the publication metadata table. Reading returns
 * nothing when the table is absent. Writing applies each given item as an upsert or a delete
 * inside one transaction.
 */
#include "store/PublicationMetadataStore.h"

#include "store/Database.h"
#include "store/TableColumns.h"

#include <QSqlQuery>

namespace {

const QString MetadataTable = QStringLiteral("Tbl_MetadatosPublicacion");

bool HasMetadataTable(const Database& db)
{
    return TableOrViewExists(db, MetadataTable);
}

} // namespace

QMap<QString, QString> ReadPublicationMetadata(const Database& db)
{
    QMap<QString, QString> items;
    // This is checked first so that a database without the table reads as empty instead of failing
    // on the SELECT.
    if (!HasMetadataTable(db))
        return items;
    QSqlQuery q = db.exec(QStringLiteral("SELECT Clave, Valor FROM Tbl_MetadatosPublicacion"));
    while (q.next()) {
        // Rows holding NULL are skipped, so an item with a NULL value reads as absent.
        if (!q.value(1).isNull())
            items.insert(q.value(0).toString(), q.value(1).toString());
    }
    return items;
}

void WritePublicationMetadata(const Database& db, const QMap<QString, QString>& items)
{
    Transaction transaction(db);
    for (auto it = items.begin(); it != items.end(); ++it) {
        // A value of only blanks, e.g. "  ", counts as empty and deletes the item; other values
        // are stored untrimmed.
        if (it.value().trimmed().isEmpty())
            db.exec(QStringLiteral("DELETE FROM Tbl_MetadatosPublicacion WHERE Clave = ?"), {it.key()});
        else
            db.exec(QStringLiteral("INSERT INTO Tbl_MetadatosPublicacion (Clave, Valor) VALUES (?, ?) "
                                   "ON CONFLICT (Clave) DO UPDATE SET Valor = excluded.Valor"),
                    {it.key(), it.value()});
    }
    transaction.commit();
}
