#pragma once
#include "store/IndexPictureTable.h"

#include <QByteArray>
#include <QHash>
#include <QVariant>

class Database;

// A few hundred distinct index pictures exist however many samples there are, so
// each is stored once, in Tbl_GraficosResultado (ID, Imagen: the PNG), and a
// sample's R_GraphResult holds a short reference to it: "GraficoResultado:<ID>".
// A field written before pictures were shared holds the PNG itself. Whoever shows
// or prints a sample's picture reads it through StoredIndexPicture.

// The picture a sample's R_GraphResult stands for: the PNG, or an empty array when
// the field is NULL or names a picture that is not there.
QByteArray StoredIndexPicture(const Database& db, const QVariant& fieldValue);

// Whether a field value is a reference rather than a picture.
bool IsIndexPictureReference(const QByteArray& fieldValue);

// Turns pictures into the references stored in R_GraphResult, adding each picture
// the first time it is met (the table is created when missing). Keeps what it has
// looked up, for writing many samples.
class IndexPictureStore {
public:
    explicit IndexPictureStore(const Database& db);
    ~IndexPictureStore();
    // The reference for a PNG; a null array for a null one.
    QByteArray referenceTo(const QByteArray& png);

private:
    IndexPictureIds ids;
    QHash<QByteArray, QByteArray> known; // PNG -> reference
};
