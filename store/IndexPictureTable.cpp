#include "store/IndexPictureTable.h"

#include "store/Database.h"

#include <QSqlQuery>

QByteArray IndexPictureById(const Database& db, qint64 id)
{
    QSqlQuery exists =
        db.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name='Tbl_GraficosResultado'"));
    if (!exists.next())
        return {};
    QSqlQuery q = db.exec(QStringLiteral("SELECT Imagen FROM Tbl_GraficosResultado WHERE ID=?"), {id});
    return q.next() ? q.value(0).toByteArray() : QByteArray();
}

void CreateIndexPictureTable(const Database& db)
{
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS Tbl_GraficosResultado ("
                           "ID INTEGER PRIMARY KEY, Imagen BLOB NOT NULL UNIQUE)"));
}
