#pragma once
#include <QByteArray>

#include <memory>

class Database;
class SqliteStatement;

// Tbl_GraficosResultado (ID, Imagen): each distinct index picture once.

// The picture stored under an identifier; an empty array when the table or the row
// is not there.
QByteArray IndexPictureById(const Database& db, qint64 id);

// Creates the table when it is missing (a database made before pictures were shared).
void CreateIndexPictureTable(const Database& db);

// The identifiers of pictures, for writing many samples: the table is created when
// missing before the first look-up, and the statements are prepared once.
class IndexPictureIds {
public:
    explicit IndexPictureIds(const Database& db);
    ~IndexPictureIds();
    IndexPictureIds(const IndexPictureIds&) = delete;
    IndexPictureIds& operator=(const IndexPictureIds&) = delete;

    // The identifier the picture is stored under, adding it when it is not there yet.
    qint64 idOf(const QByteArray& png);

private:
    const Database& db;
    std::unique_ptr<SqliteStatement> find;
    std::unique_ptr<SqliteStatement> add;
};
