#pragma once
#include "store/MarkerPlaces.h"
#include "store/TypedRowCursor.h"

#include <QList>
#include <QString>
#include <QStringList>

class Database;

// The rows a layer of markers is made from, as the engine stores them: each place's
// identifier, its label (a station's name, a sample's code), its longitude and its
// latitude, in the order the engine gives them. A place chosen outside MarkerPlaces
// raises DatabaseError.
class MarkerPlaceRows {
public:
    enum Column { Id = 0, Label = 1, Longitude = 2, Latitude = 3 };
    static TypedRowCursor read(const Database& db, MarkerPlaces places);

    // The stored columns those rows are made of, by table: a write that changes none
    // of them leaves the layer's markers as they are.
    struct SourceColumns {
        QString table;
        QStringList columns;
    };
    static QList<SourceColumns> sourceColumns(MarkerPlaces places);
};
