#pragma once
#include <QByteArray>

class Database;

// Tbl_GraficosResultado (ID, Imagen): each distinct index picture once.

// The picture stored under an identifier; an empty array when the table or the row
// is not there.
QByteArray IndexPictureById(const Database& db, qint64 id);

// Creates the table when it is missing (a database made before pictures were shared).
void CreateIndexPictureTable(const Database& db);
