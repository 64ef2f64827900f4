/*
 * Stores each distinct index picture once in Tbl_GraficosResultado, under an identifier.
 * IndexPictureIds looks a picture up by its bytes and adds it when it is absent, keeping both
 * statements prepared for repeated calls.
 */
#include "store/IndexPictureTable.h"

#include "store/Database.h"
#include "store/SqliteStatement.h"
#include "store/TableColumns.h"

#include <QSqlQuery>

QByteArray IndexPictureById(const Database& db, qint64 id)
{
    if (!TableOrViewExists(db, QStringLiteral("Tbl_GraficosResultado")))
        return {};
    QSqlQuery q = db.exec(QStringLiteral("SELECT Imagen FROM Tbl_GraficosResultado WHERE ID=?"), {id});
    return q.next() ? q.value(0).toByteArray() : QByteArray();
}

void CreateIndexPictureTable(const Database& db)
{
    // A server's schema has it from the start.
    if (db.isServer())
        return;
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS Tbl_GraficosResultado ("
                           "ID INTEGER PRIMARY KEY, Imagen BLOB NOT NULL UNIQUE)"));
}

IndexPictureIds::IndexPictureIds(const Database& db) : db(db) {}

IndexPictureIds::~IndexPictureIds() = default;

qint64 IndexPictureIds::idOf(const QByteArray& png)
{
    // On the first call the table is created before the statements are prepared, since they name
    // it.
    if (!find) {
        CreateIndexPictureTable(db);
        find = std::make_unique<SqliteStatement>(db, QStringLiteral("SELECT ID FROM Tbl_GraficosResultado WHERE Imagen=?"));
        add = std::make_unique<SqliteStatement>(db, QStringLiteral("INSERT INTO Tbl_GraficosResultado (Imagen) VALUES (?)"));
    }
    find->bindBlob(0, png);
    if (find->next()) {
        const qint64 id = find->int64(0);
        // find is reset on both paths, so the next call can bind a new picture to it.
        find->reset();
        return id;
    }
    find->reset();
    add->bindBlob(0, png);
    add->run();
    return add->lastInsertId();
}
