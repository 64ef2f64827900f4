/*
 * Builds a new database file and fills its reference tables inside one transaction. For each
 * table, one INSERT with a "?" per column is prepared, then each row read for it is bound by
 * position and run. A failing row raises DatabaseError before commit is reached.
 */
#include "store/StarterDatabase.h"

#include "store/Database.h"
#include "store/ReferenceData.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>

void CreateStarterDatabase(const QString& path)
{
    InitStoreResources();
    Database::createFile(path);
    Database db(QStringLiteral("hidroval-starter-") + QUuid::createUuid().toString());
    db.openFile(path);
    Transaction transaction(db);
    for (const ReferenceTable& table : ReferenceTables()) {
        QStringList marks;
        for (int i = 0; i < table.columns.size(); ++i)
            marks << QStringLiteral("?");
        QSqlQuery q = db.query(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(table.table, table.columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
        const std::vector<QVariantList> rows = ReadReferenceRows(table);
        for (size_t r = 0; r < rows.size(); ++r) {
            for (int i = 0; i < rows[r].size(); ++i)
                q.bindValue(i, rows[r].at(i));
            // A failing row is reported by its CSV name and r + 2, so the first row read is row 2.
            if (!q.exec())
                throw DatabaseError(QStringLiteral("%1, fila %2: %3").arg(table.csv).arg(r + 2).arg(q.lastError().text()));
        }
    }
    transaction.commit();
}
