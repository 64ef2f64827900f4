#pragma once
#include "store/MarkerPlaces.h"
#include "store/TypedRowCursor.h"

class Database;

// The rows a layer of markers is made from, as the engine stores them: each place's
// identifier, its label (a station's name, a sample's code), its longitude and its
// latitude, in the order the engine gives them. A place chosen outside MarkerPlaces
// raises DatabaseError.
class MarkerPlaceRows {
public:
    enum Column { Id = 0, Label = 1, Longitude = 2, Latitude = 3 };
    static TypedRowCursor read(const Database& db, MarkerPlaces places);
};
